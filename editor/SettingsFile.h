#pragma once

#include <juce_core/juce_core.h>

// The editor's one setting on disk: whether the factory presets have been
// installed into the person's presets folder. Shared by every instance and every
// module on the machine, so the file is read and written whole, never trusted.
namespace SettingsFile
{
constexpr const char* fileName = "TonvaleQR5172.setting";

// settingsFolder / "TonvaleQR5172.setting"; empty without a documents folder
juce::File location();

// Parses a small local XML file as the preset files are read (a byte order
// mark skipped), without resolving a DOCTYPE or any entity that names another
// file (a document that declares one is refused). Null for a missing,
// oversized, unreadable or malformed file.
std::unique_ptr<juce::XmlElement> parseLocalXml (const juce::File& file, juce::int64 maxBytes = 64 * 1024);

// True only when the file's first PresetProperties child (any letter case) holds
// v100Copied as a true value in JUCE's sense (after blanks: 1, t, T, y or Y).
bool readFactoryPresetsCopied (const juce::File& file);

// The document written: <morvelPluginProperty><PresetProperties v100Copied=".."/>.
std::unique_ptr<juce::XmlElement> createDocument (bool factoryPresetsCopied);

// Creates the file's folders and writes the document through a temporary file.
// Never turns a true already on disk into false: another editor (or module) may
// have finished the install after this one read the file. An empty file
// (no documents folder) writes nothing.
bool write (const juce::File& file, bool factoryPresetsCopied);
} // namespace SettingsFile
