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

# JUCE tells the platforms apart by the compiler's own macros (_WIN32 on
# Windows); Linux builds also name theirs, as JUCE's own projects do, with the
# X11 extensions that Debian's JUCE is built to use.
set(_tonvale_platform_defs "")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(_tonvale_platform_defs LINUX=1 JUCE_USE_XRANDR=1 JUCE_USE_XINERAMA=1)
endif()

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
    ${_tonvale_platform_defs}
    ${_tonvale_module_defs}
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_FORCE_USE_LEGACY_PARAM_IDS=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Use JUCE's headers without compiling its sources.
function(tonvale_use_juce_headers target)
    target_link_libraries(${target} PUBLIC tonvale_juce_config)
endfunction()

# Debian's JUCE decodes images with the system's libpng and libjpeg (its own
# copies are removed). On Linux they are Debian's; for Windows,
# tools/windows-image-libs.sh builds them from Debian's source packages into a
# cache folder, given as TONVALE_WINDOWS_IMAGE_LIBS (run at configure time
# when it is not given).
# (The engine-only build links no image code.)
add_library(tonvale_image_libs INTERFACE)
if(TONVALE_ENGINE_ONLY)
elseif(WIN32)
    if(NOT TONVALE_WINDOWS_IMAGE_LIBS)
        execute_process(COMMAND sh "${PROJECT_SOURCE_DIR}/tools/windows-image-libs.sh"
            OUTPUT_VARIABLE _libs_out RESULT_VARIABLE _libs_rc)
        if(NOT _libs_rc EQUAL 0)
            message(FATAL_ERROR "tools/windows-image-libs.sh failed")
        endif()
        string(STRIP "${_libs_out}" _libs_out)
        string(REGEX REPLACE ".*\n" "" _libs_out "${_libs_out}")
        set(TONVALE_WINDOWS_IMAGE_LIBS "${_libs_out}" CACHE PATH "libpng and libjpeg built for Windows" FORCE)
    endif()
    if(NOT EXISTS "${TONVALE_WINDOWS_IMAGE_LIBS}/lib/libpng16.a" OR NOT EXISTS "${TONVALE_WINDOWS_IMAGE_LIBS}/lib/libjpeg.a")
        message(FATAL_ERROR "No libpng16.a and libjpeg.a in ${TONVALE_WINDOWS_IMAGE_LIBS}/lib (tools/windows-image-libs.sh builds them)")
    endif()
    # Which Debian revisions the modules contain, as a text that goes beside
    # the modules (tools/windows.sh) and the manual (the installer).
    if(NOT EXISTS "${TONVALE_WINDOWS_IMAGE_LIBS}/.complete")
        message(FATAL_ERROR "No ${TONVALE_WINDOWS_IMAGE_LIBS}/.complete (tools/windows-image-libs.sh writes it)")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TONVALE_WINDOWS_IMAGE_LIBS}/.complete")
    file(STRINGS "${TONVALE_WINDOWS_IMAGE_LIBS}/.complete" _libs_revisions)
    list(JOIN _libs_revisions "\r\n" _libs_revisions)
    set(TONVALE_IMAGE_LIBRARIES_TEXT "${PROJECT_BINARY_DIR}/TonvaleQR5172 Image Libraries.txt" CACHE INTERNAL "")
    file(WRITE "${TONVALE_IMAGE_LIBRARIES_TEXT}.new"
        "The Windows modules of Tonvale QR5172 ${PROJECT_VERSION} contain these image libraries,\r\n"
        "built from Debian's source packages of these exact versions:\r\n${_libs_revisions}\r\n")
    file(COPY_FILE "${TONVALE_IMAGE_LIBRARIES_TEXT}.new" "${TONVALE_IMAGE_LIBRARIES_TEXT}" ONLY_IF_DIFFERENT)
    # cmake/windows-image-libs comes first: its jpeglib.h gives JUCE's
    # namespace around the library the `boolean` that JUCE names there.
    target_include_directories(tonvale_image_libs SYSTEM INTERFACE
        "${PROJECT_SOURCE_DIR}/cmake/windows-image-libs" "${TONVALE_WINDOWS_IMAGE_LIBS}/include")
    target_link_libraries(tonvale_image_libs INTERFACE
        "${TONVALE_WINDOWS_IMAGE_LIBS}/lib/libpng16.a" "${TONVALE_WINDOWS_IMAGE_LIBS}/lib/libjpeg.a" z)
else()
    target_link_libraries(tonvale_image_libs INTERFACE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

# JUCE compiled once for the test programs and tools. Hosting of VST3 modules is
# on here (the tests and the renderer load the built plug-in); the plug-in itself
# is compiled without it.
#
# tonvale_juce_events is JUCE's core and events alone, for the engine-only
# builds (the cross builds of the engine's tests); a whole tree's engine tests
# take tonvale_juce, so that no build compiles juce_core twice for its tests.
add_library(tonvale_juce_events STATIC EXCLUDE_FROM_ALL)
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
target_link_libraries(tonvale_juce PUBLIC tonvale_image_libs)
# The 2.4-interface hosting (and module) come from FST, an independent
# re-implementation of that interface (Debian's fst-dev), through the small
# layer in cmake/vst2-interface.
if(EXISTS "/usr/include/pluginterfaces/fst/fst.h")
    juce_set_vst2_sdk_path("${PROJECT_SOURCE_DIR}/cmake/vst2-interface")
    if(CMAKE_CROSSCOMPILING)
        # FST is one header: a cross build sees it in a folder of its own,
        # never through the build machine's /usr/include.
        file(COPY "/usr/include/pluginterfaces/fst" DESTINATION "${PROJECT_BINARY_DIR}/fst-include/pluginterfaces")
        set(TONVALE_FST_INCLUDE "${PROJECT_BINARY_DIR}/fst-include")
        target_include_directories(juce_vst2_sdk INTERFACE "${TONVALE_FST_INCLUDE}")
    endif()
    target_compile_definitions(tonvale_juce PUBLIC JUCE_PLUGINHOST_VST=1)
    target_link_libraries(tonvale_juce PRIVATE juce_vst2_sdk)
    set(TONVALE_HAVE_FST ON)
endif()
if(NOT WIN32)
    target_link_libraries(tonvale_juce PUBLIC ${CMAKE_DL_LIBS} pthread)
endif()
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
