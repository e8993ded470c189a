# The plug-in modules: thin wrappers around tonvale_shared.
juce_add_plugin(TonvaleQR5172
    PRODUCT_NAME "TonvaleQR5172"
    PLUGIN_NAME "Tonvale QR5172"
    COMPANY_NAME "Morvel"
    VERSION 1.1.0
    PLUGIN_MANUFACTURER_CODE MRV_
    PLUGIN_CODE Zpm7
    FORMATS VST3
    VST3_CATEGORIES Fx Modulation
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_sources(TonvaleQR5172 PRIVATE "${PROJECT_SOURCE_DIR}/cmake/PluginModule.cpp")
target_compile_definitions(TonvaleQR5172 PUBLIC
    "JucePlugin_PreferredChannelConfigurations={1,1},{1,2},{2,2}")
target_link_libraries(TonvaleQR5172
    PRIVATE
        tonvale_shared
        juce::juce_audio_utils
        juce::juce_gui_extra
        tonvale_juce_config
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_lto_flags)
