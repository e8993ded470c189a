#include "MorvelPresetBrowser.h"

#include "MakerFolders.h"
#include "MorvelPresetMenu.h"
#include "PresetPaths.h"
#include "PluginProcessor.h"

namespace
{
// Told in the panels' own words whenever a save wrote nothing.
const char* const notSavedText = "Couldn't save the preset! Try different name.";

// The presets folder itself (an empty file name) or anything below it.
bool inPresetsTree (const juce::File& file, const juce::File& presets)
{
    return file == presets || PresetPaths::isInside (file, presets);
}

// Saves through the menu (which replaces a file whole or not at all) and makes
// the saved file the program's preset. False when nothing was written; the
// menu and the program then keep what they had.
bool saveInto (MorvelPresetMenu& menu, TonvaleQR5172AudioProcessor& processor, const juce::File& file)
{
    if (! menu.savePreset (&processor, file.getFullPathName()))
        return false;
    processor.setCurrentPresetPath (menu.getCurrentFile());
    return true;
}
} // namespace

//==============================================================================
MorvelOverwriteComponent::MorvelOverwriteComponent (const juce::String& name,
                                                    TonvaleQR5172AudioProcessor* processorIn,
                                                    MorvelPresetMenu* presetMenuIn)
    : MorvelAlertComponent (name),
      processor (processorIn),
      presetMenu (presetMenuIn)
{
    setAlertText ("");
}

MorvelOverwriteComponent::~MorvelOverwriteComponent()
{
    processor = nullptr;
    presetMenu = nullptr;
}

bool MorvelOverwriteComponent::answerOk()
{
    if (reportingFailure || presetMenu == nullptr || processor == nullptr)
    {
        hideAlert();
        return false;
    }

    // Only a preset inside the presets folder is ever replaced (the menu
    // refuses anything else), and never a folder that took the file's place
    // since the question was asked.
    const bool written = PresetPaths::isInside (targetFile, MakerFolders::presetsFolder())
                         && ! targetFile.isDirectory() && saveInto (*presetMenu, *processor, targetFile);
    processor->updateHostDisplay();

    if (written)
    {
        hideAlert();
        return true;
    }

    // The question becomes the answer: nothing was saved.
    setAlertText (MakerFolders::documentsFolderFound() ? notSavedText : MorvelPresetBrowser::noDocumentsFolderText);
    showAlert (1, 1);
    reportingFailure = true;
    return false;
}

void MorvelOverwriteComponent::okButtonClicked()
{
    answerOk();
}

void MorvelOverwriteComponent::cancelButtonClicked()
{
    hideAlert();
}

void MorvelOverwriteComponent::hideAlert()
{
    reportingFailure = false;
    MorvelAlertComponent::hideAlert();
}

//==============================================================================
MorvelOverwriteComponent2::MorvelOverwriteComponent2 (const juce::String& name,
                                                      TonvaleQR5172AudioProcessor* processorIn,
                                                      MorvelPresetMenu* presetMenuIn)
    : MorvelOverwriteComponent (name, processorIn, presetMenuIn)
{
}

MorvelOverwriteComponent2::~MorvelOverwriteComponent2() = default;

void MorvelOverwriteComponent2::okButtonClicked()
{
    // A save that wrote nothing leaves the browser open with the name typed.
    if (! answerOk())
        return;

    if (auto* browser = dynamic_cast<MorvelFileBrowser*> (getParentComponent()))
        browser->hideBrowser();
}

//==============================================================================
MorvelPresetBrowser::MorvelPresetBrowser (const juce::String& name,
                                          const juce::String& title,
                                          const juce::File& initialFolder,
                                          const juce::String& wildcardIn,
                                          TonvaleQR5172AudioProcessor* processorIn,
                                          MorvelPresetMenu* presetMenuIn)
    : MorvelFileBrowser (name, title, initialFolder, wildcardIn, 5, 1, 5),
      presetMenu (presetMenuIn),
      processor (processorIn)
{
    overwriteComponent_ = std::make_unique<MorvelOverwriteComponent2> ("overwriteComponent_", processor, presetMenu);
    addChildComponent (*overwriteComponent_);
    overwriteComponent_->setParentModal (true);

    alertComponent_ = std::make_unique<MorvelAlertComponent> ("alertComponent_");
    addChildComponent (*alertComponent_);
    alertComponent_->setBounds (0, 0, 325, 454);
    alertComponent_->setParentModal (true);
}

MorvelPresetBrowser::~MorvelPresetBrowser()
{
    stopTimer();
    processor = nullptr;
    presetMenu = nullptr;
    overwriteComponent_.reset();
    alertComponent_.reset();
}

juce::File MorvelPresetBrowser::presetFileFor (const juce::File& chosen)
{
    auto path = chosen.getFullPathName();
    if (path.getLastCharacters (5) != PresetPaths::extension)
        path += PresetPaths::extension;
    return juce::File (path);
}

void MorvelPresetBrowser::okButtonClicked()
{
    if (mode != 5)
        return;

    savePresetFromBrowser();

    if (processor != nullptr)
        processor->updateHostDisplay();
}

void MorvelPresetBrowser::cancelButtonClicked()
{
    hideBrowser();
}

MorvelPresetBrowser::Target MorvelPresetBrowser::resolveTarget() const
{
    const auto chosen = fileBrowser->getSelectedFile (0);
    const auto presets = MakerFolders::presetsFolder();

    // An empty file-name box names the folder being browsed.
    const auto folder = fileBrowser->getRoot();
    if (chosen.getFullPathName().isEmpty() || chosen == folder)
        return { inPresetsTree (folder, presets) ? Target::noName : Target::outside, {} };

    // A typed name that ends in a separator names a folder, not a preset.
    // Judged on the text, since a file path loses a trailing '\\' on Windows
    // and a trailing '/' everywhere.
    if (const auto* box = fileNameBox())
        if (box->getText().endsWithChar ('/') || box->getText().endsWithChar ('\\'))
            return { Target::nameless, {} };

    // The menu writes what the stored form of the path names: resolve it the
    // same way here, so that the file judged is the file written.
    const auto stored = PresetPaths::toRelative (presetFileFor (chosen), presets);
    const auto file = stored.isEmpty() ? juce::File() : PresetPaths::toFile (stored, presets);
    if (file == juce::File())
        return { Target::outside, {} };
    if (file.getFileName() == PresetPaths::extension)
        return { Target::nameless, {} };
    if (file.isDirectory())
        return { Target::folder, file };
    return { file.existsAsFile() ? Target::existing : Target::fresh, file };
}

void MorvelPresetBrowser::tellNotSaved()
{
    alertComponent_->setAlertText (MakerFolders::documentsFolderFound() ? notSavedText : noDocumentsFolderText);
    alertComponent_->showAlert (1, 1);
}

MorvelPresetBrowser::SaveResult MorvelPresetBrowser::savePresetFromBrowser()
{
    if (presetMenu == nullptr || processor == nullptr || fileBrowser == nullptr)
        return SaveResult::nothingToSave;

    const auto target = resolveTarget();
    switch (target.kind)
    {
        case Target::noName: return SaveResult::nothingToSave;
        case Target::outside: tellNotSaved(); return SaveResult::outsidePresets;
        case Target::nameless: tellNotSaved(); return SaveResult::noPresetName;
        case Target::folder: tellNotSaved(); return SaveResult::folderInTheWay;
        case Target::fresh:
            if (! saveInto (*presetMenu, *processor, target.file))
            {
                tellNotSaved();
                return SaveResult::writeFailed;
            }
            fileBrowser->refresh();
            hideBrowser();
            return SaveResult::saved;
        case Target::existing: break;
    }

    overwriteComponent_->setBounds (0, 0, 325, 454);
    overwriteComponent_->targetFile = target.file;
    overwriteComponent_->setAlertText ("Are you sure you want to overwrite this preset?\n\n\""
                                       + PresetPaths::toRelative (target.file, MakerFolders::presetsFolder()) + "\"");
    overwriteComponent_->showAlert (2, 1);
    return SaveResult::askedToOverwrite;
}

void MorvelPresetBrowser::timerCallback()
{
    if (mode != 5 || fileBrowser == nullptr)
        return;

    // A name leading out of the presets folder, or browsing above it, greys
    // both buttons; OK also greys for anything the save would not write.
    const auto kind = resolveTarget().kind;
    const bool okUsable = (kind == Target::existing || kind == Target::fresh) && fileBrowser->currentFileIsValid();
    setButtonUsable (okButton.get(), okUsable);
    setButtonUsable (newFolderButton.get(), kind != Target::outside);
}
