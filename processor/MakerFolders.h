#pragma once

#include <juce_core/juce_core.h>

// The maker's folders on disk. Everything that touches the presets folder, the
// settings file, the factory presets or the manuals asks here, so that tests can
// point the whole system at temporary folders (and never touch the person's own).
namespace MakerFolders
{
// userDocumentsDirectory / "Morvel"
juce::File userMakerFolder();
// commonApplicationDataDirectory / "Morvel" (/opt/Morvel on Linux)
juce::File commonMakerFolder();

// userMakerFolder / "Presets" / "TonvaleQR5172"
juce::File presetsFolder();
// userMakerFolder / "Settings"
juce::File settingsFolder();
// commonMakerFolder / "Default Presets" / "TonvaleQR5172"
juce::File factoryPresetsFolder();
// commonMakerFolder / "User Manuals"
juce::File userManualsFolder();

// Test seam: replaces the two roots until called again with empty files.
void overrideRootsForTesting (const juce::File& userMaker, const juce::File& commonMaker);
} // namespace MakerFolders
