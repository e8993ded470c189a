#pragma once

#include "MorvelAlertComponent.h"
#include "MorvelFileBrowser.h"

class MorvelPresetMenu;
class TonvaleQR5172AudioProcessor;

// The overwrite question: an alert that remembers the preset file it asks
// about and, on OK, saves the current sound into it through the preset menu.
class MorvelOverwriteComponent : public MorvelAlertComponent
{
public:
    MorvelOverwriteComponent (const juce::String& name,
                              TonvaleQR5172AudioProcessor* processor,
                              MorvelPresetMenu* presetMenu);
    ~MorvelOverwriteComponent() override;

    void okButtonClicked() override;
    void cancelButtonClicked() override;

    // Set by the owner before the question is shown.
    juce::File targetFile;

protected:
    TonvaleQR5172AudioProcessor* processor = nullptr;
    MorvelPresetMenu* presetMenu = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelOverwriteComponent)
};

// The same question inside the save browser: OK also closes the browser.
class MorvelOverwriteComponent2 : public MorvelOverwriteComponent
{
public:
    MorvelOverwriteComponent2 (const juce::String& name,
                               TonvaleQR5172AudioProcessor* processor,
                               MorvelPresetMenu* presetMenu);
    ~MorvelOverwriteComponent2() override;

    void okButtonClicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelOverwriteComponent2)
};

// "Save Preset As...": a save-mode file browser restricted to the presets
// folder tree. OK adds the preset extension, saves a new file at once and asks
// before it replaces an existing one.
class MorvelPresetBrowser : public MorvelFileBrowser
{
public:
    MorvelPresetBrowser (const juce::String& name,
                         const juce::String& title,
                         const juce::File& initialFolder,
                         const juce::String& wildcard,
                         TonvaleQR5172AudioProcessor* processor,
                         MorvelPresetMenu* presetMenu);
    ~MorvelPresetBrowser() override;

    void okButtonClicked() override;
    void cancelButtonClicked() override;
    void timerCallback() override;

    enum class SaveResult
    {
        nothingToSave,    // no processor or menu, no name, or a place outside the presets folder
        saved,            // a new preset file was written; the browser is closed
        askedToOverwrite, // the file exists; the overwrite question is shown
        folderInTheWay,   // the name (with the extension) is an existing folder; nothing written
        writeFailed       // the new file could not be written; the browser stays open
    };

    SaveResult savePresetFromBrowser();

    // The file a typed name saves to: the extension is added unless the name
    // already ends with it (case-sensitive, so "Warm.QLPT" gets a second one).
    static juce::File presetFileFor (const juce::File& chosen);

private:
    MorvelPresetMenu* presetMenu = nullptr;
    TonvaleQR5172AudioProcessor* processor = nullptr;
    std::unique_ptr<MorvelOverwriteComponent2> overwriteComponent_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelPresetBrowser)
};
