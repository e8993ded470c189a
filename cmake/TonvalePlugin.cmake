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

juce_add_plugin(TonvaleQR5172
    PRODUCT_NAME "TonvaleQR5172"
    PLUGIN_NAME "Tonvale QR5172"
    COMPANY_NAME "Morvel"
    VERSION 1.1.0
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
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_lto_flags
        # The code compiled at the modules' link is JUCE's alone (ours comes
        # as plain objects): spread over the machine's cores, with JUCE's
        # warnings off as at its compile.
        "$<$<CONFIG:Release>:-flto=auto;-w>")

if(TARGET TonvaleQR5172_VST)
    # Hosts list the module by its file name: TonvaleQR5172.so, not libTonvaleQR5172.so.
    set_target_properties(TonvaleQR5172_VST PROPERTIES PREFIX "")
endif()
