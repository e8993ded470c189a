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
    void hideAlert() override;

    // Set by the owner before the question is shown.
    juce::File targetFile;

protected:
    // OK on the question: saves into targetFile. True when the preset was
    // written; when it was not, the panel stays up and says so, and its next
    // OK only closes it.
    bool answerOk();

    TonvaleQR5172AudioProcessor* processor = nullptr;
    MorvelPresetMenu* presetMenu = nullptr;

private:
    bool reportingFailure = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelOverwriteComponent)
};

// The same question inside the save browser: OK also closes the browser once
// the preset is written.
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
//
// A typed name is judged on the very file the preset menu will write: the
// name is resolved as stored preset paths are, so '\' separates folders as '/'
// does (as on Windows), ".." climbs, and a link counts by where it leads.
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

    // Told, in the words of the folder that cannot be made, when the system
    // names no documents folder to hold the presets folder.
    static constexpr const char* noDocumentsFolderText = "Couldn't create the folder! No documents folder was found.";

    void okButtonClicked() override;
    void cancelButtonClicked() override;
    void timerCallback() override;

    // Every result but saved and askedToOverwrite leaves the browser open with
    // the name kept; those with a name typed also tell the person in an alert.
    enum class SaveResult
    {
        nothingToSave,    // no processor or menu, or an empty name
        saved,            // a new preset file was written; the browser is closed
        askedToOverwrite, // the file exists; the overwrite question is shown
        folderInTheWay,   // the name (with the extension) is an existing folder; nothing written
        writeFailed,      // the new file could not be written
        outsidePresets,   // the name leads outside the presets folder; nothing written
        noPresetName      // the name ends in a separator: no preset name is left
    };

    SaveResult savePresetFromBrowser();

    // The file a typed name saves to: the extension is added unless the name
    // already ends with it (case-sensitive, so "Warm.QLPT" gets a second one).
    static juce::File presetFileFor (const juce::File& chosen);

private:
    // Where the chosen path saves, and what is there now.
    struct Target
    {
        enum Kind { noName, outside, nameless, folder, existing, fresh } kind;
        juce::File file; // the preset file written; set for folder, existing and fresh
    };
    Target resolveTarget() const;
    void tellNotSaved();

    MorvelPresetMenu* presetMenu = nullptr;
    TonvaleQR5172AudioProcessor* processor = nullptr;
    std::unique_ptr<MorvelOverwriteComponent2> overwriteComponent_;
    std::unique_ptr<MorvelAlertComponent> alertComponent_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelPresetBrowser)
};
