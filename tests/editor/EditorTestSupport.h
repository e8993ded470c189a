#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "MakerFolders.h"

// A private pair of maker folders for one test: the person's documents folder
// and the common program-data folder both point into a fresh temporary folder,
// so nothing of the real ~/Documents or /opt is read or written.
class TempMakerFolders
{
public:
    TempMakerFolders()
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("tonvale-editor-test", "", false);
        root.createDirectory();
        user = root.getChildFile ("Documents").getChildFile ("Morvel");
        common = root.getChildFile ("opt").getChildFile ("Morvel");
        MakerFolders::overrideRootsForTesting (user, common);
    }

    ~TempMakerFolders()
    {
        MakerFolders::overrideRootsForTesting ({}, {});
        root.setReadOnly (false, true);
        root.deleteRecursively();
    }

    static void writeText (const juce::File& f, const juce::String& text)
    {
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE (f.replaceWithText (text));
    }

    juce::File root, user, common;
};
