#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "LookAndFeel_MorvelJ5.h"

class TonvaleQR5172AudioProcessor;
class Morvel2StateButton;
class Morvel2StateKickButton;
class Morvel4StateButton3PDT;
class MorvelKnob;
class MorvelModDelayFreq20HzMaxLog10Knob;
class MorvelModDelaySyncKnob;
class MorvelVerticalSwitchJ5;
class MorvelPresetMenu;
class MorvelPresetBrowser;
class MorvelOverwriteComponent;
class MorvelAlertComponent;
class MorvelSplashScreen;

// The plug-in's editor window: a fixed 325 x 454 picture of the pedal with the
// kit's film-strip controls on it. It never listens to parameters: the
// processor raises refresh flags that a 50 ms timer takes and acts on.
class TonvaleQR5172AudioProcessorEditor : public juce::AudioProcessorEditor,
                                          public juce::Timer
{
public:
    enum OptionsMenuItem
    {
        savePreset = 1,
        savePresetAs = 2,
        goToPresetFolder = 3,
        userManual = 4,
        website = 5
    };

    static constexpr int editorWidth = 325;
    static constexpr int editorHeight = 454;

    explicit TonvaleQR5172AudioProcessorEditor (TonvaleQR5172AudioProcessor& p);
    ~TonvaleQR5172AudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // The actions behind the controls.
    void showOptionsMenu();
    void handleOptionsMenuResult (int id);
    void showAboutScreen();
    void loadPreviousPreset();
    void loadNextPreset();
    void loadChosenPreset();
    void loadSelectedPreset();
    void switchAbChannel();
    void copyAbChannel();

    // The settings file and the factory presets.
    void readSettingsFile();
    void installDefaultPresets();
    void createPresetFolder();
    void writeSettingsFile();
    bool factoryPresetsInstalled() const noexcept { return v100Copied; }

private:
    void bypassButtonClicked();
    void stereoSpreadButtonClicked();
    void syncButtonClicked();
    void typeSwitchChanged();
    void typeShortcutClicked (int type);
    void rateKnobChanged();
    void rateSyncKnobChanged();
    void depthKnobChanged();
    void mixKnobChanged();
    void levelKnobChanged();

    void refreshControls();
    void refreshAbDisplay();
    void refreshPresetName();
    void showRateKnobForSync (bool syncOn);
    int typeSwitchPositions() const;
    void setTypeSwitchIndex (int index);
    void setCopyImageForChannel (int channel);

    LookAndFeel_MorvelJ5 lookAndFeel;
    TonvaleQR5172AudioProcessor* pluginProcessor;
    bool v100Copied = false;
    juce::Image backgroundImage;
    bool presetRefreshPending = false;
    juce::int32 presetRefreshCount = 0;
    // A load from the menu whose values were applied, not yet seen by a tick;
    // and whether the refreshes now due follow one. Those may take the preset
    // as the load parsed it (the menu still reads a file whose stamp moved):
    // they run within a moment of it, and the load read the file.
    bool presetLoadedSinceRefresh = false;
    bool presetRefreshesFollowLoad = false;

    std::unique_ptr<Morvel2StateKickButton> fileButton_;
    std::unique_ptr<Morvel2StateKickButton> presetDecButton_;
    std::unique_ptr<Morvel2StateKickButton> presetIncButton_;
    std::unique_ptr<MorvelPresetMenu> presetMenu_;
    std::unique_ptr<Morvel2StateButton> abButton_;
    std::unique_ptr<Morvel2StateKickButton> abCopyButton_;
    std::unique_ptr<Morvel4StateButton3PDT> bypassButton_;
    std::unique_ptr<MorvelVerticalSwitchJ5> typeKnob_;
    std::unique_ptr<MorvelModDelayFreq20HzMaxLog10Knob> rateKnob_;
    std::unique_ptr<MorvelModDelaySyncKnob> rateSyncKnob_;
    std::unique_ptr<MorvelKnob> depthKnob_;
    std::unique_ptr<MorvelKnob> mixKnob_;
    std::unique_ptr<MorvelKnob> levelKnob_;
    std::unique_ptr<Morvel2StateButton> stereoSpreadButton_;
    std::unique_ptr<Morvel2StateButton> syncButton_;
    std::unique_ptr<Morvel2StateKickButton> type1ShortcutButton_;
    std::unique_ptr<Morvel2StateKickButton> type2ShortcutButton_;
    std::unique_ptr<Morvel2StateKickButton> type3ShortcutButton_;
    std::unique_ptr<MorvelPresetBrowser> savePresetBrowser_;
    std::unique_ptr<MorvelOverwriteComponent> overwritePresetComponent_;
    std::unique_ptr<MorvelAlertComponent> alert_;
    std::unique_ptr<Morvel2StateKickButton> aboutShowButton_;
    std::unique_ptr<MorvelSplashScreen> aboutContainer_;

    juce::Image abCopyAtoBImage, abCopyBtoAImage;
    // The preset whose last load failed, so that its name keeps the mark.
    juce::String failedPresetPath;
    int failedPresetProgram = -1;

#if JUCE_WINDOWS
    // JUCE's Windows window hands the repaints it collects to the system only
    // at a vertical blank, which a thread learns of by waiting through DXGI.
    // Where that wait fails (Wine's is a stub) no blank ever comes and the
    // window keeps its first picture: after some refresh ticks without one, the
    // tick paints them itself.
    static constexpr int ticksBeforeRepaintingHere = 4;
    int ticksWithoutVBlank = 0;
    juce::VBlankAttachment vBlankWatch;
#endif

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonvaleQR5172AudioProcessorEditor)
};

#if JUCE_WINDOWS
namespace EditorRepaints
{
// Benchmarks only: whether the refresh tick paints the windows itself when
// no vertical blanks come (on unless turned off).
void enableFallbackForTesting (bool enabled) noexcept;
} // namespace EditorRepaints
#endif
