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
// the file does not lie inside root. A file reached through a link inside root
// keeps the path it was named by, so that it round-trips through toFile.
juce::String toRelative (const juce::File& file, const juce::File& root);

// The file a stored path names under root. Accepts '\' and '/' separators.
// Returns juce::File() (no file) for an empty path, an absolute path, or any
// path that resolves outside root, so that nothing reads or writes there.
juce::File toFile (const juce::String& storedPath, const juce::File& root);

// What a folder walk over root may list and descend into. Links to folders are
// never followed (a link cycle cannot make a walk endless, and what lies behind
// a link is outside the tree anyway); a link to a file counts when it leads to
// a regular file inside root.
enum class EntryKind
{
    other,      // devices, FIFOs, sockets, links out of root, broken links
    folder,     // a real folder
    presetFile  // a regular file, or a link to one inside root
};
EntryKind kindOf (const juce::File& entry, const juce::File& root);

// One folder's entries by kind, in the order the disk gives them; "." and ".."
// and entries of other kinds are left out. Reads the kinds from the listing
// itself where the file system gives them, so that a large tree is walked with
// about one system call per folder.
void listFolder (const juce::File& folder, const juce::File& root, juce::Array<juce::File>& folders,
                 juce::Array<juce::File>& presetFiles);

// A preset is about a kilobyte; nothing larger than this is read.
constexpr size_t maxPresetFileSize = 256 * 1024;

// The bytes of a preset file: only a regular file of at most maxPresetFileSize
// bytes is read, opened so that a FIFO or device put in its place can neither
// block nor be read. False (and data empty) for anything else.
bool readPresetFile (const juce::File& file, juce::MemoryBlock& data);
} // namespace PresetPaths
