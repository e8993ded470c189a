# The objects of the AVX build of the render loops may define no symbol that
# code outside them could bind to (global, weak or unique) unless its name is
# that build's own (the namespace avxLanes, or a template named by it): an
# inline function compiled with AVX there and without it elsewhere would be
# one symbol, and the linker may keep the AVX copy for the baseline too.
#
# Type information is the one exception: the type_info object of a class
# (_ZTI, "typeinfo for") and its name string (_ZTS, "typeinfo name for") are
# data the compiler writes the same whatever instructions it may use, and
# which copy the linker keeps changes nothing. Builds that check dynamic types
# (UndefinedBehaviorSanitizer's vptr check) define them in every object that
# casts, the AVX ones included. They pass only as data (nm's symbol types V,
# R, D and B); code under such a name, and every other symbol, vtables
# included, is still held to the namespace.
#   cmake -DNM=<nm> -DOBJECTS=<objects> -P check_lane_objects.cmake
cmake_minimum_required(VERSION 3.25) # lists keep their empty elements
set(_own 0)
set(_typeInfo 0)
set(_foreign "")
# One line per defined symbol, in the symbol table's own order (-p), so that
# the demangled names (-C) line up with the mangled ones.
function(_symbol_lines _object _demangle _out)
    execute_process(COMMAND "${NM}" -p ${_demangle} --defined-only "${_object}"
        OUTPUT_VARIABLE _symbols RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${_object}")
    endif()
    string(REPLACE "\n" ";" _lines "${_symbols}")
    set(${_out} "${_lines}" PARENT_SCOPE)
endfunction()

foreach(_object IN LISTS OBJECTS)
    _symbol_lines("${_object}" "" _mangledLines)
    _symbol_lines("${_object}" "-C" _demangledLines)
    list(LENGTH _mangledLines _count)
    list(LENGTH _demangledLines _demangledCount)
    if(NOT _count EQUAL _demangledCount)
        message(FATAL_ERROR "${NM} listed ${_object} differently with -C")
    endif()
    if(_count EQUAL 0)
        continue()
    endif()
    math(EXPR _last "${_count} - 1")
    foreach(_i RANGE ${_last})
        list(GET _mangledLines ${_i} _line)
        if(NOT _line MATCHES "^[0-9a-fA-F]+ ([A-Zuvw]) (.+)$")
            continue()
        endif()
        set(_type "${CMAKE_MATCH_1}")
        set(_name "${CMAKE_MATCH_2}")
        list(GET _demangledLines ${_i} _line)
        if(NOT _line MATCHES "^[0-9a-fA-F]+ ${_type} (.+)$")
            message(FATAL_ERROR "${NM} listed ${_object} differently with -C")
        endif()
        set(_demangled "${CMAKE_MATCH_1}")
        if(_demangled MATCHES "avxLanes")
            math(EXPR _own "${_own} + 1")
        elseif(_name MATCHES "^_ZT[IS]" AND _type MATCHES "^[VRDB]$")
            math(EXPR _typeInfo "${_typeInfo} + 1")
        elseif(NOT _name STREQUAL "DW.ref.__gxx_personality_v0")
            list(APPEND _foreign "${_object}: ${_type} ${_demangled}")
        endif()
    endforeach()
endforeach()
if(_foreign)
    string(REPLACE ";" "\n" _list "${_foreign}")
    message(FATAL_ERROR "symbols of the AVX build outside its namespace:\n${_list}")
endif()
if(_own EQUAL 0)
    message(FATAL_ERROR "no symbol of the AVX build found in: ${OBJECTS}")
endif()
message(STATUS "${_own} symbols, all the AVX build's own, and ${_typeInfo} of type information")
