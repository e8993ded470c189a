#include "SettingsFile.h"

#include "MakerFolders.h"
#include "XmlTextChecks.h"

namespace SettingsFile
{
juce::File location()
{
    return MakerFolders::settingsFolder().getChildFile (fileName);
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

    // JUCE's parser reads past a text that ends inside a UTF-8 sequence.
    if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data.getData()), (int) data.getSize()))
        return nullptr;
    const auto text = data.toString();

    // A DTD can define entities that expand without bound or pull in other
    // files; nothing we write has one, so a document that declares one is refused.
    if (text.containsIgnoreCase ("<!ENTITY"))
        return nullptr;

    // The checks on all outside XML (a document type, a file cut short or nested
    // without bound reads as no file), then parsed from text, so no external
    // entity can be opened.
    return XmlTextChecks::parseOutsideText (text);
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
    const bool value = factoryPresetsCopied || readFactoryPresetsCopied (file);

    (void) file.create();
    return createDocument (value)->writeTo (file, juce::XmlElement::TextFormat());
}
} // namespace SettingsFile
