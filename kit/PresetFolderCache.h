#pragma once

#include "PresetPaths.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// What the preset menus keep of the disk between two looks at it, and when
// what they kept may stand in for a new look.
//
// A file or folder is looked at again only when its stamp (times, size, file
// id) has changed. Times on disk are coarse, though: the kernel stamps with a
// clock that moves in ticks, FAT in two-second steps, so a second change in
// the same tick as the one seen would leave the stamp as it was. A stamp that
// changed less than settleTime before it was taken therefore never stands in
// for a new look; only an older one does, and every later change gives it a
// newer time.
namespace DiskLook
{
constexpr juce::int64 settleTimeNs = (juce::int64) 3 * 1000000000;

// Now, in nanoseconds since 1970, on the clock the file system stamps with.
juce::int64 nowNs();

// Whether a stamp taken at observedAtNs may stand for the entry as it was
// then, for as long as the entry shows the same stamp.
bool canTrust (const PresetPaths::FileStamp& stamp, juce::int64 observedAtNs);

// Moves the clock by offsetNs (0 puts it back); tests use it to look at a tree
// as if it had been written long ago.
void setClockOffsetForTesting (juce::int64 offsetNs);
} // namespace DiskLook

// The listing of every folder of a preset tree, as the last walk found it:
// subfolders and the files that match the patterns, each sorted by name the
// way people count. A walk lists again only the folders whose stamp changed
// (a folder's time moves when an entry in it is added, removed or renamed; a
// file rewritten in place changes no listing) or could not be trusted.
class PresetFolderCache
{
public:
    struct Entry
    {
        juce::File file;
        juce::String name;        // the file name with its extension
        juce::String displayName; // without the extension (files only)
    };

    struct Folder
    {
        juce::File file;
        std::vector<Entry> subfolders; // real folders only; links are not followed
        std::vector<Entry> files;      // matching files, and links to files inside the root
        // The folders of subfolders that the last walk reached, in the same
        // order; empty below the depth it went to.
        std::vector<std::unique_ptr<Folder>> children;
        int firstFileId = 0; // the id of files[0] in the menus built from the last walk

    private:
        friend class PresetFolderCache;
        PresetPaths::FileStamp stamp;
        bool listed = false, trusted = false;
    };

    // The root and the file-name patterns decide every listing; a change
    // forgets everything kept.
    void configure (const juce::File& root, const juce::StringArray& patterns);

    // Brings the listings of the tree below the root, down to maxDepth folders
    // below it, in step with the disk. True when some folder's listing (or the
    // set of folders) differs from the last walk's.
    bool refresh (int maxDepth);

    // The root's folder as the last walk left it.
    Folder& rootFolder();

    // A folder the last walk listed, or nullptr.
    const Folder* find (const juce::File& folder) const;
    Folder* find (const juce::File& folder)
    {
        return const_cast<Folder*> (static_cast<const PresetFolderCache&> (*this).find (folder));
    }
    // The folder of the last walk that holds file, or nullptr.
    const Folder* folderHolding (const juce::File& file) const;

    // How many folders the last walk had to list (the others it took as kept).
    int foldersListedByLastRefresh() const noexcept { return listedByLastRefresh; }

private:
    std::unique_ptr<Folder> makeFolder (const juce::File& f) const;
    void list (Folder& folder, bool& changed);
    void visit (Folder& folder, int depth, int maxDepth, bool& changed);

    juce::File root;
    juce::StringArray patterns;
    std::unique_ptr<Folder> top;
    int listedByLastRefresh = 0;
};
