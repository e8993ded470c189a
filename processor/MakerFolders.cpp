/*
 * Resolves the maker's folders from the system's special locations, with test overrides held in
 * file-scope state under one lock. Each getter reads the overrides under the lock, then falls back
 * to the system location. The child paths are built through makerFolderIn and below, so an empty
 * root yields an empty file rather than a path on the current drive or in the working directory.
 */
#include "MakerFolders.h"

namespace
{
juce::CriticalSection overrideLock;
juce::File userOverride, commonOverride;
std::optional<juce::File> documentsOverride;

// One child below root, or none when there is no root.
juce::File below (const juce::File& root, const char* name)
{
    return root == juce::File() ? juce::File() : root.getChildFile (name);
}
} // namespace

namespace MakerFolders
{
juce::File makerFolderIn (const juce::File& location)
{
    const auto path = location.getFullPathName();
    // An empty or relative location gives an empty file; a documents folder reported as "Docs"
    // yields no maker folder.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    return location.getChildFile ("Morvel");
}

juce::File userMakerFolder()
{
    std::optional<juce::File> documents;
    {
        const juce::ScopedLock sl (overrideLock);
        // A user root override wins over the documents override.
        if (userOverride != juce::File())
            return userOverride;
        // The documents override is copied out so that the system lookup runs after the lock is
        // released.
        documents = documentsOverride;
    }
    return makerFolderIn (documents.has_value() ? *documents
                                                : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

juce::File commonMakerFolder()
{
    {
        const juce::ScopedLock sl (overrideLock);
        if (commonOverride != juce::File())
            return commonOverride;
    }
    return makerFolderIn (juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory));
}

bool documentsFolderFound() { return userMakerFolder() != juce::File(); }

juce::File presetsFolder() { return below (below (userMakerFolder(), "Presets"), "TonvaleQR5172"); }
juce::File settingsFolder() { return below (userMakerFolder(), "Settings"); }
juce::File factoryPresetsFolder() { return below (below (commonMakerFolder(), "Default Presets"), "TonvaleQR5172"); }
juce::File userManualsFolder() { return below (commonMakerFolder(), "User Manuals"); }

void overrideRootsForTesting (const juce::File& userMaker, const juce::File& commonMaker)
{
    const juce::ScopedLock sl (overrideLock);
    userOverride = userMaker;
    commonOverride = commonMaker;
}

void overrideDocumentsForTesting (std::optional<juce::File> documents)
{
    const juce::ScopedLock sl (overrideLock);
    documentsOverride = std::move (documents);
}
} // namespace MakerFolders
