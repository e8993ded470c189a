#pragma once

#include "MorvelOptionMenuTree.h"
#include "PresetPaths.h"

#include <memory>

class TonvaleQR5172AudioProcessor;

// The editor's preset menu: the option menu tree over the presets folder, which
// also reads preset files and hands their XML to the processor (load, compare),
// writes the XML the processor builds into preset files, and marks the shown
// name with "*" while the sound no longer matches the file.
//
// Only regular files inside the root are read, none larger than a preset can
// be, and a preset's XML is parsed from its own bytes alone: paths come from
// host state, so a hostile one must not make the editor read elsewhere or hang.
class MorvelPresetMenu : public MorvelOptionMenuTree
{
public:
    explicit MorvelPresetMenu (const juce::String& componentName);
    ~MorvelPresetMenu() override;

    // A choice in the popup makes the chosen file current and unmarked.
    void mouseDown (const juce::MouseEvent& event) override;
    // A file that is found is shown unmarked; a missing one marked.
    void setCurrentFile (const juce::String& relativePath) override;
    // A valid id shows its item unmarked; an id out of range changes nothing.
    void selectItem (int id) override;

    // Adds the mark once.
    virtual void markModified();
    // Re-reads the current file and marks the name when the processor's values
    // differ from it. Never removes the mark.
    virtual void checkModified (TonvaleQR5172AudioProcessor* processor);
    // Reads the preset a path names (relative to the root, or a full path inside
    // it) and applies it through the processor; returns its PatchLoadResult, or
    // 0 (invalidPatch) when nothing could be read. Changes neither the current
    // file nor the label.
    virtual int loadPreset (TonvaleQR5172AudioProcessor* processor, const juce::String& path);
    // Writes the processor's preset XML to the file a path names and makes it
    // current. The file is replaced whole or not at all; on failure (false)
    // nothing changes here, so the mark stays while nothing was saved.
    virtual bool savePreset (TonvaleQR5172AudioProcessor* processor, const juce::String& path);
    // Sets the flag alone; the label keeps its text.
    virtual void setModified (bool on);

protected:
    bool modified = false;
    std::unique_ptr<juce::XmlElement> lastPresetXml;

    // How many times a preset file was read and parsed.
    int presetFilesRead() const noexcept { return filesRead; }

private:
    // The checks that follow a step or a save: the editor's refresh of the
    // name and its three follow-ups, which run within 150 ms.
    static constexpr int checksPerRefreshBurst = 4;

    // What lastPresetXml was parsed from. Within the checks of one burst, a
    // check of the same file that shows the same stamp takes the XML as it
    // is instead of parsing again; every later check reads the file, since
    // not every change moves the stamp (a store through a shared mapping into
    // a page already written moves neither time).
    juce::File lastPresetFile;
    PresetPaths::FileStamp lastPresetStamp;
    bool lastPresetReusable = false;
    int checksLeftInBurst = 0;
    int filesRead = 0;

    // The file a preset path names inside the root, or juce::File() for one
    // that names nothing there.
    juce::File presetFileFor (const juce::String& path) const;
    // Parses a preset file into lastPresetXml (null when it is not XML we
    // accept). False, with lastPresetXml untouched, when the file is not read.
    // With mayReuse, an unchanged file parsed last time is not read again.
    bool readIntoLastPreset (const juce::File& file, bool mayReuse);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelPresetMenu)
};
