#include "PresetFolderCache.h"

#include "FileNameNaturalComparator.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace
{
std::atomic<juce::int64> clockOffsetNs { 0 };

void sortByName (std::vector<PresetFolderCache::Entry>& entries)
{
    if (entries.size() > 1)
        std::sort (entries.begin(), entries.end(), [] (const auto& a, const auto& b) {
            return FileNameNaturalComparator::compareNames (a.name, b.name) < 0;
        });
}

bool sameNames (const std::vector<PresetFolderCache::Entry>& a, const std::vector<PresetFolderCache::Entry>& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                       [] (const auto& x, const auto& y) { return x.name == y.name; });
}

// One name of a path, by the rules the file system compares names by.
bool sameName (const juce::String& a, const juce::String& b)
{
    return juce::File::areFileNamesCaseSensitive() ? a == b : a.equalsIgnoreCase (b);
}
} // namespace

namespace DiskLook
{
juce::int64 nowNs()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return (juce::int64) std::chrono::duration_cast<std::chrono::nanoseconds> (sinceEpoch).count() + clockOffsetNs.load();
}

bool canTrust (const PresetPaths::FileStamp& stamp, juce::int64 observedAtNs)
{
    return stamp.lastChangeNs() < observedAtNs - settleTimeNs;
}

void setClockOffsetForTesting (juce::int64 offsetNs) { clockOffsetNs = offsetNs; }
} // namespace DiskLook

void PresetFolderCache::configure (const juce::File& newRoot, const juce::StringArray& newPatterns)
{
    if (top != nullptr && newRoot == root && newPatterns == patterns)
        return;
    root = newRoot;
    patterns = newPatterns;
    top = makeFolder (root);
}

std::unique_ptr<PresetFolderCache::Folder> PresetFolderCache::makeFolder (const juce::File& f) const
{
    auto folder = std::make_unique<Folder>();
    folder->file = f;
    return folder;
}

void PresetFolderCache::list (Folder& folder, bool& changed)
{
    // The stamp is taken before the listing: a change in between shows in the
    // listing, and in the next stamp, which then differs.
    const auto observedAt = DiskLook::nowNs();
    const auto stamp = PresetPaths::stampOf (folder.file);

    // Folder links are not followed, so that a walk ends even on a tree with a
    // link cycle; only real folders and regular files (or links to files inside
    // the root) count. A name holding '\' cannot be written as a stored path
    // and would name another file, so it is left out.
    std::vector<Entry> subfolders, files;
    bool sawLinks = false;
    if (folder.file != juce::File())
    {
        juce::Array<juce::File> folderEntries, fileEntries;
        PresetPaths::listFolder (folder.file, root, folderEntries, fileEntries, &sawLinks);

        for (const auto& sub : folderEntries)
        {
            auto name = sub.getFileName();
            if (! name.containsChar ('\\'))
                subfolders.push_back ({ sub, std::move (name), {} });
        }

        for (const auto& file : fileEntries)
        {
            auto name = file.getFileName();
            if (name.containsChar ('\\'))
                continue;
            for (const auto& pattern : patterns)
            {
                if (name.matchesWildcard (pattern, true))
                {
                    auto displayName = PresetPaths::nameWithoutExtension (name);
                    files.push_back ({ file, std::move (name), std::move (displayName) });
                    break;
                }
            }
        }
    }
    sortByName (subfolders);
    sortByName (files);

    if (! folder.listed || ! sameNames (folder.subfolders, subfolders) || ! sameNames (folder.files, files))
        changed = true;

    // The folders kept below stay with their names, so that what they hold
    // need not be read again. Old and new names are in the same order.
    std::vector<std::unique_ptr<Folder>> children;
    children.reserve (subfolders.size());
    size_t old = 0;
    for (const auto& sub : subfolders)
    {
        int order = 1;
        while (old < folder.subfolders.size() && old < folder.children.size()
               && (order = FileNameNaturalComparator::compareNames (folder.subfolders[old].name, sub.name)) < 0)
            ++old;
        const bool kept = order == 0 && old < folder.children.size() && folder.children[old] != nullptr;
        children.push_back (kept ? std::move (folder.children[old++]) : makeFolder (sub.file));
    }

    folder.subfolders = std::move (subfolders);
    folder.files = std::move (files);
    folder.children = std::move (children);
    folder.stamp = stamp;
    folder.listed = true;
    // What a link stands for can change behind it without the folder changing.
    folder.trusted = ! sawLinks && DiskLook::canTrust (stamp, observedAt);
    ++listedByLastRefresh;
}

void PresetFolderCache::visit (Folder& folder, int depth, int maxDepth, bool& changed)
{
    if (! (folder.listed && folder.trusted && folder.stamp == PresetPaths::stampOf (folder.file)))
        list (folder, changed);

    if (depth >= maxDepth)
    {
        // Not walked below here: nothing is kept there either.
        for (auto& child : folder.children)
        {
            if (child->listed)
            {
                changed = true;
                child = makeFolder (child->file);
            }
        }
        return;
    }

    for (auto& child : folder.children)
    {
        // A folder the last walk did not go into is new to the tree.
        if (! child->listed)
            changed = true;
        visit (*child, depth + 1, maxDepth, changed);
    }
}

bool PresetFolderCache::refresh (int maxDepth)
{
    if (top == nullptr)
        top = makeFolder (root);
    listedByLastRefresh = 0;
    bool changed = false;
    visit (*top, 0, maxDepth, changed);
    return changed;
}

PresetFolderCache::Folder& PresetFolderCache::rootFolder()
{
    if (top == nullptr)
        top = makeFolder (root);
    return *top;
}

const PresetFolderCache::Folder* PresetFolderCache::find (const juce::File& f) const
{
    if (top == nullptr || f == juce::File())
        return nullptr;
    if (f == root)
        return top->listed ? top.get() : nullptr;

    // Down from the root, name by name, through the folders the last walk reached.
    const auto rootPath = juce::File::addTrailingSeparator (root.getFullPathName());
    const auto path = f.getFullPathName();
    if (root == juce::File()
        || ! (juce::File::areFileNamesCaseSensitive() ? path.startsWith (rootPath) : path.startsWithIgnoreCase (rootPath)))
        return nullptr;

    juce::StringArray names;
    names.addTokens (path.substring (rootPath.length()), juce::File::getSeparatorString(), {});
    const Folder* folder = top.get();
    for (int n = 0; n < names.size() && folder != nullptr; ++n)
    {
        const Folder* next = nullptr;
        for (size_t i = 0; i < folder->subfolders.size() && i < folder->children.size(); ++i)
        {
            if (sameName (folder->subfolders[i].name, names[n]))
            {
                next = folder->children[i].get();
                break;
            }
        }
        folder = next;
    }
    return folder != nullptr && folder->listed ? folder : nullptr;
}

const PresetFolderCache::Folder* PresetFolderCache::folderHolding (const juce::File& file) const
{
    return file == juce::File() ? nullptr : find (file.getParentDirectory());
}
