#pragma once

#include <juce_core/juce_core.h>

#include <limits>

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
// about one system call per folder. sawLinks (when given) tells whether some
// entry is a symbolic link: what such an entry counts as depends on its
// target, which may change without the folder changing.
void listFolder (const juce::File& folder, const juce::File& root, juce::Array<juce::File>& folders,
                 juce::Array<juce::File>& presetFiles, bool* sawLinks = nullptr);

// What tells one state of a file or folder on disk from another, as far as
// the file system keeps track: anything written, added, removed, renamed or
// replaced changes it. Links are followed, as opening and listing follow them.
struct FileStamp
{
    bool exists = false;
    juce::uint32 mode = 0;       // the kind of entry and its permissions, where known
    juce::int64 size = 0;
    juce::int64 modifiedNs = 0;  // last write (a folder: an entry added, removed or renamed)
    juce::int64 changedNs = 0;   // last change of anything about it (where there is none, its creation)
    juce::uint64 device = 0, fileId = 0;

    // The latest time the entry changed, in nanoseconds since 1970.
    juce::int64 lastChangeNs() const noexcept { return modifiedNs > changedNs ? modifiedNs : changedNs; }
    bool operator== (const FileStamp& other) const noexcept;
    bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }
};
FileStamp stampOf (const juce::File& entry);

// What a stamp holds for a time the file system does not keep, or one that
// nanoseconds since 1970 cannot hold (before 1677 or after 2262): the latest
// time there is, so that such a stamp never looks old enough to stand for the
// entry and the entry is looked at again every time.
constexpr juce::int64 unknownTimeNs = std::numeric_limits<juce::int64>::max();

// A stamp's times from the ones Windows keeps for a file: 100-nanosecond
// ticks since 1601, 0 for a time the file system does not keep (some keep no
// change time). The change time counts the creation time as well, which is
// new for a file copied in with old times.
void setTimesFromWindows (FileStamp& stamp, juce::int64 creationTicks, juce::int64 lastWriteTicks,
                          juce::int64 changeTicks) noexcept;

#if JUCE_WINDOWS
// Tests only: changes the times Windows gives for a file (ticks, as above)
// before stampOf makes a stamp of them, to show a file system that keeps
// fewer times than the one the test runs on. nullptr puts it back.
using WindowsTimesFilter = void (*) (juce::int64& creationTicks, juce::int64& lastWriteTicks,
                                     juce::int64& changeTicks);
void setWindowsTimesFilterForTesting (WindowsTimesFilter filter) noexcept;
#endif

// A preset is about a kilobyte; nothing larger than this is read.
constexpr size_t maxPresetFileSize = 256 * 1024;

// The bytes of a preset file: only a regular file of at most maxPresetFileSize
// bytes is read, opened so that a FIFO or device put in its place can neither
// block nor be read. False (and data empty) for anything else. stamp (when
// given) receives the stamp of the file that was opened and read.
bool readPresetFile (const juce::File& file, juce::MemoryBlock& data, FileStamp* stamp = nullptr);
} // namespace PresetPaths
