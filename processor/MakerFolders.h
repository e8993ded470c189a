#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The maker's folders on disk. Everything that touches the presets folder, the
// settings file, the factory presets or the manuals asks here, so that tests can
// point the whole system at temporary folders (and never touch the person's own).
//
// A maker folder is only ever made inside a full path that the system gave.
// When the system names no documents folder (deleted, offline, a redirection
// that fails), the user's folders below are empty files: a child of an empty
// path would be the root of the current drive ("\Morvel"), and of a relative
// one the working directory. Callers treat an empty folder as "none".
namespace MakerFolders
{
// The maker's folder inside a folder as the system reported it; empty when
// that location is empty or not a full path.
juce::File makerFolderIn (const juce::File& location);

// userDocumentsDirectory / "Morvel"; empty without a documents folder.
juce::File userMakerFolder();
// commonApplicationDataDirectory / "Morvel" (/opt/Morvel on Linux); empty
// when the system names no such folder.
juce::File commonMakerFolder();

// False when the system names no documents folder: then nothing of the
// person's (presets, settings) can be read or written.
bool documentsFolderFound();

// userMakerFolder / "Presets" / "TonvaleQR5172" (or empty)
juce::File presetsFolder();
// userMakerFolder / "Settings" (or empty)
juce::File settingsFolder();
// commonMakerFolder / "Default Presets" / "TonvaleQR5172" (or empty)
juce::File factoryPresetsFolder();
// commonMakerFolder / "User Manuals" (or empty)
juce::File userManualsFolder();

// Test seam: replaces the two roots until called again with empty files.
void overrideRootsForTesting (const juce::File& userMaker, const juce::File& commonMaker);
// Test seam: the documents folder as if the system had reported it (an empty
// file: the system found none), until called with std::nullopt. The user root
// of overrideRootsForTesting, when set, comes first.
void overrideDocumentsForTesting (std::optional<juce::File> documents);
} // namespace MakerFolders
