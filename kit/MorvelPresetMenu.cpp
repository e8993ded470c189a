#include "MorvelPresetMenu.h"

#include "PluginProcessor.h"
#include "PresetPaths.h"
#include "XmlTextChecks.h"

namespace
{
// Replaces target with the text whole, or leaves it as it was: the text goes
// to a hidden temporary file beside it (a name the menu's wildcard does not
// list), which is renamed over the target only when every byte reached the disk.
// The temporary name is short, so that any name the file system takes for the
// preset can be saved.
bool writeWhole (const juce::MemoryBlock& text, const juce::File& target)
{
    if (target.isDirectory())
        return false;
    const auto folder = target.getParentDirectory();
    if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        return false;

    const auto temp = folder.getNonexistentChildFile (
        ".preset-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), ".part", false);
    bool ok = false;
    {
        // Unbuffered: JUCE reports a short write of a buffered stream nowhere.
        juce::FileOutputStream out (temp, 0);
        if (out.openedOk())
        {
            ok = out.write (text.getData(), text.getSize());
            out.flush(); // fsync
            ok = ok && out.getStatus().wasOk();
        }
    }
    ok = ok && temp.getSize() == (juce::int64) text.getSize() && temp.replaceFileIn (target);
    if (! ok)
        temp.deleteFile();
    return ok;
}
} // namespace

MorvelPresetMenu::MorvelPresetMenu (const juce::String& componentName)
    : MorvelOptionMenuTree (componentName)
{
}

MorvelPresetMenu::~MorvelPresetMenu()
{
    lastPresetXml.reset();
}

void MorvelPresetMenu::mouseDown (const juce::MouseEvent&)
{
    // Cleared last, after the listeners have reloaded the file.
    if (runPopup())
        modified = false;
}

void MorvelPresetMenu::setCurrentFile (const juce::String& relativePath)
{
    if (makeCurrent (relativePath))
    {
        modified = false;
        return;
    }
    // A preset path whose file is missing is shown marked.
    setText (getText() + "*", juce::dontSendNotification);
    modified = true;
}

void MorvelPresetMenu::selectItem (int id)
{
    const bool valid = id >= 1 && id <= getNextId() - 1 && getItemPath (0).isNotEmpty();
    MorvelOptionMenuTree::selectItem (id);
    if (valid)
        modified = false;
}

void MorvelPresetMenu::markModified()
{
    if (modified)
        return;
    setText (getText() + "*", juce::dontSendNotification);
    modified = true;
}

void MorvelPresetMenu::setModified (bool on)
{
    modified = on;
}

juce::File MorvelPresetMenu::presetFileFor (const juce::String& path) const
{
    const auto root = rootFile();
    if (root == juce::File() || path.isEmpty())
        return {};

    // A full path (as older states may hold) counts only when it lies inside
    // the root by its path components; "~" starts a name here, not a home folder.
    if (juce::File::isAbsolutePath (path) && ! path.startsWithChar ('~'))
        return PresetPaths::toFile (PresetPaths::toRelative (juce::File (path), root), root);
    return PresetPaths::toFile (path, root);
}

bool MorvelPresetMenu::readIntoLastPreset (const juce::File& file, bool mayReuse)
{
    if (mayReuse && lastPresetReusable && file != juce::File() && file == lastPresetFile
        && PresetPaths::stampOf (file) == lastPresetStamp)
        return true;

    const auto observedAt = DiskLook::nowNs();
    juce::MemoryBlock data;
    PresetPaths::FileStamp stamp;
    if (! PresetPaths::readPresetFile (file, data, &stamp))
        return false;
    ++filesRead;
    lastPresetXml = XmlTextChecks::parsePresetBytes (data.getData(), data.getSize());
    lastPresetFile = file;
    lastPresetStamp = stamp;
    lastPresetReusable = DiskLook::canTrust (stamp, observedAt);
    return true;
}

void MorvelPresetMenu::checkModified (TonvaleQR5172AudioProcessor* processor, ParsedPreset parsed)
{
    if (processor == nullptr)
        return;
    if (! readIntoLastPreset (PresetPaths::toFile (currentFile, rootFile()), parsed == ParsedPreset::mayReuse))
        return;
    if (processor->isPresetModified (lastPresetXml.get()))
        markModified();
}

int MorvelPresetMenu::loadPreset (TonvaleQR5172AudioProcessor* processor, const juce::String& path)
{
    // A load always reads the file: choosing a preset again discards the changes
    // made since, whatever was parsed before.
    if (processor == nullptr || ! readIntoLastPreset (presetFileFor (path), false))
        return PatchLoadResult::invalidPatch;
    const int result = processor->loadPatchXml (lastPresetXml.get(), true);
    // Only a parse whose values the processor took may stand for the file.
    if (result != PatchLoadResult::loaded && result != PatchLoadResult::newerVersion)
        lastPresetReusable = false;
    return result;
}

bool MorvelPresetMenu::savePreset (TonvaleQR5172AudioProcessor* processor, const juce::String& path)
{
    if (processor == nullptr)
        return false;

    const auto file = presetFileFor (path);
    const auto relative = PresetPaths::toRelative (file, rootFile());
    if (file == juce::File() || relative.isEmpty())
        return false;

    const auto xml = processor->createPatchXml (true);
    if (xml == nullptr)
        return false;

    // Declaration, an empty line, two-space indents, "\r\n" line ends.
    juce::MemoryOutputStream text;
    xml->writeTo (text, juce::XmlElement::TextFormat());
    if (! writeWhole (text.getMemoryBlock(), file))
        return false;
    lastPresetReusable = false;

    setCurrentFile (relative);
    return true;
}
