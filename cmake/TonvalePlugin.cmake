# The plug-in modules: thin wrappers around the plug-in's entry points
# (tonvale_plugin_entry), which bring tonvale_shared.
#
# The 2.4-interface module is built with FST (Debian's fst-dev), an independent
# re-implementation of that interface under the GPL-3+, which makes that module
# a GPL-3+ work. Without FST only the VST3 module is built.
set(TONVALE_PLUGIN_FORMATS VST3)
if(TONVALE_HAVE_FST)
    list(APPEND TONVALE_PLUGIN_FORMATS VST)
endif()

set(TONVALE_PRODUCT_NAME "TonvaleQR5172")
set(TONVALE_PLUGIN_NAME "Tonvale QR5172")
set(TONVALE_COMPANY_NAME "Morvel")
# The maker's web address and e-mail, which hosts read from the VST3 factory:
# the ones the editor uses (processor/ProjectSettings.h).
foreach(_setting websiteAddress makerEmail)
    file(STRINGS "${PROJECT_SOURCE_DIR}/processor/ProjectSettings.h" _line REGEX " ${_setting} = \"")
    string(REGEX REPLACE ".* ${_setting} = \"([^\"]*)\".*" "\\1" _value "${_line}")
    if(NOT _value MATCHES "^[^ ]+$")
        message(FATAL_ERROR "processor/ProjectSettings.h has no ${_setting}")
    endif()
    set(TONVALE_${_setting} "${_value}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/processor/ProjectSettings.h")

juce_add_plugin(TonvaleQR5172
    PRODUCT_NAME "${TONVALE_PRODUCT_NAME}"
    PLUGIN_NAME "${TONVALE_PLUGIN_NAME}"
    COMPANY_NAME "${TONVALE_COMPANY_NAME}"
    COMPANY_WEBSITE "${TONVALE_websiteAddress}"
    COMPANY_EMAIL "${TONVALE_makerEmail}"
    VERSION ${PROJECT_VERSION}
    PLUGIN_MANUFACTURER_CODE MRV_
    PLUGIN_CODE Zpm7
    FORMATS ${TONVALE_PLUGIN_FORMATS}
    VST3_CATEGORIES Fx Modulation
    VST2_CATEGORY kPlugCategEffect
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

# Parameters addressed by index, synchronous menus, no web browser or curl:
# tonvale_juce_config sets those for every JUCE compile in the tree. The VST3
# client does not take over a 2.4-interface plug-in's state (that would need
# headers of an SDK that is not on this machine); its class IDs then derive
# from the manufacturer and plug-in codes.
# The VST3 client offers the first channel configuration as the module's
# initial arrangement, and hosts such as Ardour keep it: stereo comes first so
# that a stereo chorus is one stereo instance, not one mono instance per channel.
target_compile_definitions(TonvaleQR5172 PUBLIC
    "JucePlugin_PreferredChannelConfigurations={2,2},{1,2},{1,1}"
    JUCE_VST3_CAN_REPLACE_VST2=0)
target_link_libraries(TonvaleQR5172
    PRIVATE
        tonvale_plugin_entry
        juce::juce_audio_utils
        juce::juce_gui_extra
        tonvale_juce_config
        tonvale_image_libs
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_lto_flags
        # The code compiled at the modules' link is JUCE's alone (ours comes
        # as plain objects): spread over the machine's cores, with JUCE's
        # warnings off as at its compile.
        "$<$<CONFIG:Release>:-flto=auto;-w>")

# What JUCE's own hosting is given to load the built VST3 module: the bundle,
# except on Windows, where JUCE 7.0.5 opens only the DLL inside it.
if(WIN32)
    set(TONVALE_VST3_HOSTED_PATH "$<TARGET_FILE:TonvaleQR5172_VST3>")
else()
    set(TONVALE_VST3_HOSTED_PATH "$<GENEX_EVAL:$<TARGET_PROPERTY:TonvaleQR5172_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
endif()

if(TARGET TonvaleQR5172_VST)
    # Hosts list the module by its file name: TonvaleQR5172.so, not libTonvaleQR5172.so.
    set_target_properties(TonvaleQR5172_VST PROPERTIES PREFIX "")
endif()

# A module shows a host only its entry points. Everything else (our classes,
# JUCE's, the embedded images) is compiled with hidden visibility, and the
# link keeps to the list of the module's format, so that a host process
# holding two modules, or names of its own like ours, never binds one
# module's calls to another's code.
set(_tonvale_exports_VST3_Linux GetPluginFactory ModuleEntry ModuleExit)
set(_tonvale_exports_VST3_Windows GetPluginFactory InitDll ExitDll)
# Linux hosts look the 2.4 interface up as VSTPluginMain, older ones as main.
set(_tonvale_exports_VST_Linux VSTPluginMain main)
set(_tonvale_exports_VST_Windows VSTPluginMain)
foreach(format IN LISTS TONVALE_PLUGIN_FORMATS)
    set(module TonvaleQR5172_${format})
    set(exports ${_tonvale_exports_${format}_${CMAKE_SYSTEM_NAME}})
    set_property(TARGET ${module} PROPERTY TONVALE_EXPORTS "${exports}")
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        list(JOIN exports "; " _names)
        set(map "${PROJECT_BINARY_DIR}/${module}.map")
        file(WRITE "${map}.new" "{\n  global: ${_names};\n  local: *;\n};\n")
        file(COPY_FILE "${map}.new" "${map}" ONLY_IF_DIFFERENT)
        target_link_options(${module} PRIVATE "LINKER:--version-script=${map}")
        set_property(TARGET ${module} APPEND PROPERTY LINK_DEPENDS "${map}")
    elseif(WIN32)
        # The client marks its entry points dllexport, which already stops
        # MinGW's linker from exporting every global; this also keeps out
        # any name a static library marks for export.
        target_link_options(${module} PRIVATE "LINKER:--exclude-all-symbols" "$<$<CONFIG:Release>:-s>")
    endif()
endforeach()

# Windows shows a DLL's name, maker and version from its version resource,
# which JUCE's CMake gives only to applications.
if(WIN32)
    string(REPLACE "." "," TONVALE_VERSION_COMMAS "${PROJECT_VERSION}")
    foreach(format IN LISTS TONVALE_PLUGIN_FORMATS)
        set(module TonvaleQR5172_${format})
        if(format STREQUAL "VST3")
            set(TONVALE_MODULE_FILE "${TONVALE_PRODUCT_NAME}.vst3")
            set(TONVALE_MODULE_DESCRIPTION "${TONVALE_PLUGIN_NAME} (VST3)")
        else()
            set(TONVALE_MODULE_FILE "${TONVALE_PRODUCT_NAME}.dll")
            set(TONVALE_MODULE_DESCRIPTION "${TONVALE_PLUGIN_NAME} (VST 2.4 interface)")
        endif()
        set(rc "${PROJECT_BINARY_DIR}/${module}_version.rc")
        configure_file("${PROJECT_SOURCE_DIR}/cmake/PluginVersion.rc.in" "${rc}" @ONLY)
        # Compiled alone, without the module's long list of JUCE definitions,
        # which the resource compiler's command line does not need.
        add_library(${module}_version OBJECT "${rc}")
        target_sources(${module} PRIVATE $<TARGET_OBJECTS:${module}_version>)
    endforeach()
endif()
