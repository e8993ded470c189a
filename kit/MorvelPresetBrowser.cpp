#include "MorvelPresetBrowser.h"

#include "MakerFolders.h"
#include "MorvelPresetMenu.h"
#include "PresetPaths.h"
#include "PluginProcessor.h"

namespace
{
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

void MorvelOverwriteComponent::okButtonClicked()
{
    // Only a preset inside the presets folder is ever replaced, and never a
    // folder that took the file's place since the question was asked.
    if (presetMenu != nullptr && processor != nullptr
        && PresetPaths::isInside (targetFile, MakerFolders::presetsFolder())
        && ! targetFile.isDirectory())
    {
        saveInto (*presetMenu, *processor, targetFile);
        processor->updateHostDisplay();
    }

    hideAlert();
}

void MorvelOverwriteComponent::cancelButtonClicked()
{
    hideAlert();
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
    MorvelOverwriteComponent::okButtonClicked();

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
}

MorvelPresetBrowser::~MorvelPresetBrowser()
{
    stopTimer();
    processor = nullptr;
    presetMenu = nullptr;
    overwriteComponent_.reset();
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

MorvelPresetBrowser::SaveResult MorvelPresetBrowser::savePresetFromBrowser()
{
    if (presetMenu == nullptr || processor == nullptr || fileBrowser == nullptr)
        return SaveResult::nothingToSave;

    const auto chosen = fileBrowser->getSelectedFile (0);
    const auto presets = MakerFolders::presetsFolder();

    if (! PresetPaths::isInside (chosen, presets))
        return SaveResult::nothingToSave;

    // An empty file-name box names the folder being browsed.
    if (chosen.getFullPathName().isEmpty() || chosen == fileBrowser->getRoot())
        return SaveResult::nothingToSave;

    const auto file = presetFileFor (chosen);

    if (file.isDirectory())
        return SaveResult::folderInTheWay;

    if (! file.existsAsFile())
    {
        if (! saveInto (*presetMenu, *processor, file))
            return SaveResult::writeFailed;

        fileBrowser->refresh();
        hideBrowser();
        return SaveResult::saved;
    }

    overwriteComponent_->setBounds (0, 0, 325, 454);
    overwriteComponent_->targetFile = file;
    overwriteComponent_->setAlertText ("Are you sure you want to overwrite this preset?\n\n\""
                                       + PresetPaths::toRelative (file, presets) + "\"");
    overwriteComponent_->showAlert (2, 1);
    return SaveResult::askedToOverwrite;
}

void MorvelPresetBrowser::timerCallback()
{
    if (mode != 5 || fileBrowser == nullptr)
        return;

    const auto chosen = fileBrowser->getSelectedFile (0);

    // Browsing above the presets folder greys both buttons.
    if (! inPresetsTree (chosen, MakerFolders::presetsFolder()))
    {
        setButtonUsable (okButton.get(), false);
        setButtonUsable (newFolderButton.get(), false);
        return;
    }

    // A name whose preset file would be an existing folder cannot be saved.
    const bool valid = fileBrowser->currentFileIsValid() && ! presetFileFor (chosen).isDirectory();
    setButtonUsable (okButton.get(), valid);
    setButtonUsable (newFolderButton.get(), true);
}
