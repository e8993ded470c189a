# The objects of the AVX build of the render loops may define no symbol that
# code outside them could bind to (global, weak or unique) unless its name is
# that build's own (the namespace avxLanes, or a template named by it): an
# inline function compiled with AVX there and without it elsewhere would be
# one symbol, and the linker may keep the AVX copy for the baseline too.
#   cmake -DNM=<nm> -DOBJECTS=<objects> -P check_lane_objects.cmake
set(_own 0)
set(_foreign "")
foreach(_object IN LISTS OBJECTS)
    execute_process(COMMAND "${NM}" -C --defined-only "${_object}" OUTPUT_VARIABLE _symbols RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${_object}")
    endif()
    string(REPLACE "\n" ";" _lines "${_symbols}")
    foreach(_line IN LISTS _lines)
        if(_line MATCHES "^[0-9a-fA-F]+ ([A-Zuvw]) (.+)$")
            set(_name "${CMAKE_MATCH_2}")
            if(_name MATCHES "avxLanes")
                math(EXPR _own "${_own} + 1")
            elseif(NOT _name STREQUAL "DW.ref.__gxx_personality_v0")
                list(APPEND _foreign "${_object}: ${_name}")
            endif()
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
message(STATUS "${_own} symbols, all the AVX build's own")
