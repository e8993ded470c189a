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

    // What a check may take for the current file instead of reading it.
    enum class ParsedPreset
    {
        // Nothing: the file is read.
        reread,
        // The preset parsed last, while its file shows the same stamp: the
        // caller tells so for the refreshes that follow a load of its own,
        // which run within a moment of it. Not every change moves the stamp
        // (a store through a shared mapping into a page already written moves
        // neither time), so no other check may take it.
        mayReuse
    };

    // Adds the mark once.
    virtual void markModified();
    // Re-reads the current file and marks the name when the processor's values
    // differ from it. Never removes the mark. A load whose patch the processor
    // rejected leaves nothing to reuse: the check after it reads the file.
    virtual void checkModified (TonvaleQR5172AudioProcessor* processor, ParsedPreset parsed = ParsedPreset::reread);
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

    // How many times a preset file was read and parsed (for tests and
    // benchmarks).
    int presetFilesRead() const noexcept { return filesRead; }

protected:
    bool modified = false;
    std::unique_ptr<juce::XmlElement> lastPresetXml;

private:
    // What lastPresetXml was parsed from, and whether a check that may reuse
    // it can: not when the stamp was too recent to tell a further change, nor
    // after a save or a rejected load.
    juce::File lastPresetFile;
    PresetPaths::FileStamp lastPresetStamp;
    bool lastPresetReusable = false;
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
