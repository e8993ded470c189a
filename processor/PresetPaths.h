#pragma once

#include <juce_core/juce_core.h>

// Stored preset paths are relative to the presets folder, use '\' as separator
// and include the extension ("Sub\Init.qlpt"), so that a state or preset saved on
// Windows opens here. This is the one place where they meet the file system.
namespace PresetPaths
{
constexpr const char* extension = ".qlpt";

// The last component of a stored path ("Sub\x.qlpt" gives "x.qlpt"); either
// separator splits, since JUCE's own file-name functions do not split at '\'
// on Linux.
juce::String fileNameOf (const juce::String& storedPath);
// fileNameOf without its extension ("Sub\x.qlpt" gives "x").
juce::String nameWithoutExtension (const juce::String& storedPath);

// Whether file lies strictly inside root, decided on path components after
// resolving "..", "." and symbolic links (a sibling "TonvaleQR5172 Old" is not
// inside "TonvaleQR5172").
bool isInside (const juce::File& file, const juce::File& root);

// The stored form of a full path: relative to root, '\' separators. Empty when
// the file does not lie inside root.
juce::String toRelative (const juce::File& file, const juce::File& root);

// The file a stored path names under root. Accepts '\' and '/' separators.
// Returns juce::File() (no file) for an empty path, an absolute path, or any
// path that resolves outside root, so that nothing reads or writes there.
juce::File toFile (const juce::String& storedPath, const juce::File& root);
} // namespace PresetPaths
