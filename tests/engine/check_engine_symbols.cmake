# Fails when an object of the engine library calls one of the C library's
# transcendental functions (exp, log, pow, sin, cos, tan and their relatives,
# in any of their float, long double or internal forms). The engine computes
# those itself (EngineMath, LfoTables), because each platform's C library
# rounds them differently. Reads the undefined symbols with nm, so a call
# that the compiler made behind the source's back (a std:: overload, a builtin
# left as a call) counts as well.
#   cmake -DNM=<nm> -DLIBRARY=<libtonvale_engine.a> -P check_engine_symbols.cmake
execute_process(COMMAND "${NM}" --undefined-only "${LIBRARY}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${LIBRARY}: ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(undefined 0)
set(found "")
foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*U[ \t]+([^ \t]+)$")
        math(EXPR undefined "${undefined} + 1")
        set(symbol "${CMAKE_MATCH_1}")
        if(symbol MATCHES "^_*(exp|exp2|exp10|expm1|log|log2|log10|log1p|pow|pow10|sin|cos|tan|sincos|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|cbrt|hypot|erf|erfc|lgamma|tgamma)(f|l|f32|f64|f128|f32x|f64x)?(_finite)?(@.*)?$")
            list(APPEND found "${symbol}")
        endif()
    endif()
endforeach()
# An archive whose objects call nothing at all would mean nm read nothing.
if(undefined EQUAL 0)
    message(FATAL_ERROR "no undefined symbols listed for ${LIBRARY}: is it the engine library?")
endif()
if(found)
    list(REMOVE_DUPLICATES found)
    message(FATAL_ERROR "the engine calls the C library's ${found}")
endif()
message(STATUS "${undefined} undefined symbols, none a C library transcendental function")
