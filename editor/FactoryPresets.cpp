/*
 * Copies the factory preset sets into the person's presets folder without replacing anything
 * already there. copyMissingAt walks a source tree folder by folder. It creates each target folder
 * it needs and copies only the files that are absent. currentSet and fullSet resolve the two set
 * folders under the shared factory folder. install combines these with the stored flag: a
 * successful current-set copy sets the flag, and the full set is only a fallback for a person who
 * has no presets folder yet.
 */
#include "FactoryPresets.h"

#include "MakerFolders.h"

namespace
{
// The top call is depth 0, so folders up to 16 levels below source are walked; a call one level
// deeper returns false, and that false reaches the caller's result.
constexpr int maxDepth = 16;

bool copyMissingAt (const juce::File& source, const juce::File& target, int depth)
{
    if (depth > maxDepth || ! source.isDirectory())
        return false;

    // An existing target folder is reused. A failed create makes this branch false without copying
    // anything into it.
    if (! target.isDirectory() && ! target.createDirectory().wasOk())
        return false;

    bool ok = true;
    for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& from = entry.getFile();
        const auto to = target.getChildFile (from.getFileName());

        if (entry.isDirectory())
        {
            if (from.isSymbolicLink())
                continue; // a link could lead anywhere, or back into itself

            // The recursive call comes before the && so it always runs. An earlier failure never
            // skips later entries; ok only gathers the results.
            ok = copyMissingAt (from, to, depth + 1) && ok;
        }
        else if (! to.exists())
        {
            ok = from.copyFileTo (to) && ok;
        }
        else if (to.isDirectory())
        {
            // Nothing is copied over it, and the result turns false, so install does not count
            // this copy as done.
            ok = false; // a folder stands where a factory file belongs
        }
    }
    return ok;
}
} // namespace

namespace FactoryPresets
{
juce::File currentSet()
{
    const auto folder = MakerFolders::factoryPresetsFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile (currentSetName);
}

juce::File fullSet()
{
    const auto folder = MakerFolders::factoryPresetsFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile (fullSetName);
}

bool copyMissing (const juce::File& source, const juce::File& target)
{
    return copyMissingAt (source, target, 0);
}

bool install (bool alreadyInstalled, const juce::File& currentSetFolder, const juce::File& fullSetFolder,
              const juce::File& presetsFolder)
{
    // Once the flag is true, both copies are skipped on every later call.
    bool installed = alreadyInstalled;
    if (presetsFolder == juce::File())
        return installed;

    if (! installed && currentSetFolder.isDirectory())
        installed = copyMissing (currentSetFolder, presetsFolder);

    // This runs only when the current set was absent or failed before creating the presets folder.
    // Its result is ignored, so the flag stays false. Because the folder now exists, the next
    // opening skips this copy.
    if (! installed && ! presetsFolder.isDirectory() && fullSetFolder.isDirectory())
        (void) copyMissing (fullSetFolder, presetsFolder);

    return installed;
}
} // namespace FactoryPresets
