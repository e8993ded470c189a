#pragma once

#include <juce_core/juce_core.h>

// The install of the factory presets from the shared program-data folder into
// the person's presets folder. The install is retried at every editor opening
// until it succeeds once, so it must never replace a file the person already
// has: it copies only what is missing.
namespace FactoryPresets
{
constexpr const char* currentSetName = "Ver.1.0.0";
constexpr const char* fullSetName = "All";

// factoryPresetsFolder / "Ver.1.0.0" and / "All" (empty without that folder)
juce::File currentSet();
juce::File fullSet();

// Copies every file of source that target does not hold yet, folder by folder
// (target and its subfolders are created as needed). An existing file or folder
// of the same name is left alone. Folder links are not followed and the depth
// is bounded. True when source is a folder and nothing failed.
bool copyMissing (const juce::File& source, const juce::File& target);

// One install step. Returns the new "installed" flag: the "Ver.1.0.0" copy sets
// it when it succeeds; the "All" set, copied only while the person has no
// presets folder and "Ver.1.0.0" is absent, never does. Without a presets
// folder (no documents folder) nothing is copied.
bool install (bool alreadyInstalled, const juce::File& currentSetFolder, const juce::File& fullSetFolder,
              const juce::File& presetsFolder);
} // namespace FactoryPresets
