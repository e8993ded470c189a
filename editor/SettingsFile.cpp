#include "SettingsFile.h"

#include "MakerFolders.h"
#include "XmlTextChecks.h"

namespace SettingsFile
{
juce::File location()
{
    const auto folder = MakerFolders::settingsFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile (fileName);
}

std::unique_ptr<juce::XmlElement> parseLocalXml (const juce::File& file, juce::int64 maxBytes)
{
    // Only a regular file of sensible size: a FIFO or a device would block or
    // never end, and a huge file is not ours.
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return nullptr;

    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return nullptr;

    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data, (ssize_t) maxBytes + 1);
    if ((juce::int64) data.getSize() > maxBytes)
        return nullptr;

    // Read as the preset files are: a byte order mark skipped (Windows editors
    // start a UTF-8 file with one; UTF-16 is known by its mark), the bytes
    // checked before they become text, then the checks on all outside XML (a
    // document type, and with it any entity, a file cut short or nested
    // without bound reads as no file), parsed from text, so that no external
    // entity can be opened.
    return XmlTextChecks::parsePresetBytes (data.getData(), data.getSize());
}

bool readFactoryPresetsCopied (const juce::File& file)
{
    const auto root = parseLocalXml (file);
    if (root == nullptr)
        return false;

    for (auto* child : root->getChildIterator())
        if (child->hasTagName ("PresetProperties"))
            return child->getBoolAttribute ("v100Copied", false);

    return false;
}

std::unique_ptr<juce::XmlElement> createDocument (bool factoryPresetsCopied)
{
    auto root = std::make_unique<juce::XmlElement> ("morvelPluginProperty");
    auto* props = root->createNewChildElement ("PresetProperties");
    props->setAttribute ("v100Copied", factoryPresetsCopied ? "true" : "false");
    return root;
}

bool write (const juce::File& file, bool factoryPresetsCopied)
{
    if (file == juce::File())
        return false;

    const bool value = factoryPresetsCopied || readFactoryPresetsCopied (file);

    (void) file.create();
    return createDocument (value)->writeTo (file, juce::XmlElement::TextFormat());
}
} // namespace SettingsFile
