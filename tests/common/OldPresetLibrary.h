#pragma once

// Makes a preset tree look like a library written long ago, so that what the
// preset menus keep of it between two looks is used: every time on the tree
// an hour back, and the menus' clock an hour ahead (the time of an entry's
// last change, which nothing can set back, is now). A change made afterwards
// gives the entry a new time, whatever the file system's tick. Without this,
// whatever was just written is read again at every look.
#include "PresetFolderCache.h"

#include <juce_core/juce_core.h>

class OldPresetLibrary
{
public:
    // How far ahead the menus' clock runs while the library is old.
    static constexpr juce::int64 clockAheadNs = (juce::int64) 3600 * 1000000000;

    explicit OldPresetLibrary (const juce::File& top)
    {
        backdate (top);
        DiskLook::setClockOffsetForTesting (clockAheadNs);
    }
    ~OldPresetLibrary() { DiskLook::setClockOffsetForTesting (0); }

    OldPresetLibrary (const OldPresetLibrary&) = delete;
    OldPresetLibrary& operator= (const OldPresetLibrary&) = delete;

    // Sets every time below top (top included) an hour back.
    static void backdate (const juce::File& top)
    {
        const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1.0);
        top.setLastModificationTime (hourAgo);
        for (const auto& e : juce::RangedDirectoryIterator (top, true, "*", juce::File::findFilesAndDirectories,
                                                           juce::File::FollowSymlinks::no))
            e.getFile().setLastModificationTime (hourAgo);
    }
};
