# JUCE integration.
#
# JUCE modules are source-level libraries: linking one compiles its sources into
# the consumer. Our own libraries must not do that (the plug-in and the test
# programs each compile JUCE once), so they only see JUCE's headers through
# tonvale_juce_config, which also fixes the one set of JUCE options that every
# JUCE compile in this tree shares, so that class layouts agree everywhere.

set(TONVALE_JUCE_MODULES_DIR "/usr/share/juce/modules")

set(TONVALE_JUCE_MODULE_LIST
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_gui_extra juce_audio_basics juce_audio_formats juce_audio_processors
    juce_audio_devices juce_audio_utils)

add_library(tonvale_juce_config INTERFACE)
target_include_directories(tonvale_juce_config SYSTEM INTERFACE "${TONVALE_JUCE_MODULES_DIR}")
# Each module is declared available to every JUCE compile, except where a target
# sets TONVALE_JUCE_MODULES to the few it holds: juce_events on Windows would
# otherwise call into juce_gui_extra's ActiveX hosting, which a library of
# juce_events alone does not contain.
set(_tonvale_module_defs "")
foreach(m IN LISTS TONVALE_JUCE_MODULE_LIST)
    set(_only "$<TARGET_PROPERTY:TONVALE_JUCE_MODULES>")
    list(APPEND _tonvale_module_defs
        "$<$<OR:$<STREQUAL:${_only},>,$<IN_LIST:${m},${_only}>>:JUCE_MODULE_AVAILABLE_${m}=1>")
endforeach()
target_compile_definitions(tonvale_juce_config INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>
    $<$<PLATFORM_ID:Linux>:LINUX=1>
    ${_tonvale_module_defs}
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_FORCE_USE_LEGACY_PARAM_IDS=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1)

# Use JUCE's headers without compiling its sources.
function(tonvale_use_juce_headers target)
    target_link_libraries(${target} PUBLIC tonvale_juce_config)
endfunction()

# JUCE compiled once for the test programs and tools. Hosting of VST3 modules is
# on here (the tests and the renderer load the built plug-in); the plug-in itself
# is compiled without it.
add_library(tonvale_juce_events STATIC)
target_link_libraries(tonvale_juce_events
    PRIVATE juce::juce_events
    PUBLIC tonvale_juce_config)
set_target_properties(tonvale_juce_events PROPERTIES POSITION_INDEPENDENT_CODE ON
    TONVALE_JUCE_MODULES "juce_core;juce_events")

add_library(tonvale_juce STATIC)
target_link_libraries(tonvale_juce
    PRIVATE juce::juce_audio_utils juce::juce_gui_extra juce::juce_audio_processors
            juce::juce_audio_formats juce::juce_audio_devices
    PUBLIC tonvale_juce_config)
target_compile_definitions(tonvale_juce PUBLIC JUCE_PLUGINHOST_VST3=1)
# Debian's JUCE decodes images with the system's libpng and libjpeg on Linux.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_libraries(tonvale_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
# The 2.4-interface hosting (and module) come from FST, an independent
# re-implementation of that interface (Debian's fst-dev), through the small
# layer in cmake/vst2-interface.
if(EXISTS "/usr/include/pluginterfaces/fst/fst.h")
    juce_set_vst2_sdk_path("${PROJECT_SOURCE_DIR}/cmake/vst2-interface")
    target_compile_definitions(tonvale_juce PUBLIC JUCE_PLUGINHOST_VST=1)
    target_link_libraries(tonvale_juce PRIVATE juce_vst2_sdk)
    set(TONVALE_HAVE_FST ON)
endif()
target_link_libraries(tonvale_juce PUBLIC ${CMAKE_DL_LIBS} pthread)
set_target_properties(tonvale_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)

# A library of our own made of every .cpp in a folder (the folders are owned by
# different parts of the system, and each is its own target). A folder with no
# sources yet is an interface library so that the tree always configures.
function(tonvale_add_folder_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(_srcs)
        add_library(${name} STATIC ${_srcs})
        target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}")
        tonvale_use_juce_headers(${name})
        tonvale_warnings(${name})
        if(ARG_DEPENDS)
            target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
        endif()
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE tonvale_juce_config ${ARG_DEPENDS})
    endif()
endfunction()
