// The editor on a system that names no documents folder (deleted, offline, a
// redirection that fails): the person's presets and settings have nowhere to
// be, so nothing is copied or written at all (a child of the missing folder
// would be the root of the drive, or the working directory); the preset menu
// lists nothing, saving says why it cannot, and the next opening with a
// documents folder installs the factory presets as usual.
#include "EditorTestSupport.h"

#include "MorvelAlertComponent.h"
#include "MorvelPresetBrowser.h"
#include "MorvelPresetMenu.h"

namespace
{
// Every entry below folder (all levels when recursive), as relative paths,
// one a line.
std::string entriesBelow (const juce::File& folder, bool recursive)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, "*",
                                                            juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        names.add (entry.getFile().getRelativePathFrom (folder));
    names.sort (false);
    return names.joinIntoString ("\n").toStdString();
}

std::string pathOf (const juce::File& f) { return f.getFullPathName().toStdString(); }

// The root of the drive that holds f, where a path made from an empty one lands.
juce::File driveRootOf (const juce::File& f)
{
#if JUCE_WINDOWS
    return juce::File (f.getFullPathName().substring (0, 3));
#else
    juce::ignoreUnused (f);
    return juce::File ("/");
#endif
}

juce::String alertTextOf (juce::Component& panel)
{
    auto* label = childNamed<juce::Label> (panel, "titleText_");
    return label != nullptr ? label->getText() : juce::String();
}

class NoDocumentsFolderTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        // Only the common folder is the test's; the person's side is left to
        // the documents location (the system's, or the one a case sets).
        MakerFolders::overrideRootsForTesting ({}, folders.common);
        TempMakerFolders::writeText (factorySet.getChildFile ("Init.qlpt"), "init");
        TempMakerFolders::writeText (factorySet.getChildFile ("Ensemble/Warm.qlpt"), "warm");

        // The working directory is a folder of the test's: a path made relative
        // to it shows up there.
        previousDirectory = juce::File::getCurrentWorkingDirectory();
        ASSERT_TRUE (work.createDirectory().wasOk());
        ASSERT_TRUE (work.setAsCurrentWorkingDirectory());

        driveRootBefore = entriesBelow (driveRootOf (work), false);
        ownBefore = entriesBelow (folders.root, true);
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        previousDirectory.setAsCurrentWorkingDirectory();
        MakerFolders::overrideDocumentsForTesting (std::nullopt);
    }

    // An editor opened, both save items tried and closed, then a second
    // opening, all without a documents folder.
    void openTrySavingAndClose()
    {
        EXPECT_FALSE (MakerFolders::documentsFolderFound());
        EXPECT_EQ (pathOf (MakerFolders::presetsFolder()), "");
        EXPECT_EQ (pathOf (MakerFolders::settingsFolder()), "");

        openEditor();
        EXPECT_FALSE (editor->factoryPresetsInstalled());
        ticks (5);
        auto& menu = *child<MorvelPresetMenu> ("presetMenu_");
        menu.rescan();
        EXPECT_EQ (menu.getNextId(), 1) << "the preset menu lists " << menu.getNextId() - 1 << " presets";

        auto& alert = *child<MorvelAlertComponent> ("alert_");
        for (const int item : { (int) Editor::savePreset, (int) Editor::savePresetAs })
        {
            SCOPED_TRACE (item);
            editor->handleOptionsMenuResult (item);
            EXPECT_TRUE (alert.isVisible());
            EXPECT_EQ (alertTextOf (alert).toStdString(), "Couldn't create the folder! No documents folder was found.");
            EXPECT_FALSE (child ("savePresetBrowser_")->isVisible());
            alert.hideAlert();
        }
        closeEditor();

        openEditor (false);
        EXPECT_FALSE (editor->factoryPresetsInstalled());
        closeEditor();

        EXPECT_EQ (entriesBelow (folders.root, true), ownBefore) << "the test's own folders changed";
        EXPECT_EQ (entriesBelow (driveRootOf (work), false), driveRootBefore)
            << "something appeared in " << driveRootOf (work).getFullPathName();
    }

    // The documents folder is back: the next opening installs the factory
    // set, and its closing records the install.
    void openWithDocumentsFolder()
    {
        const auto documents = folders.root.getChildFile ("Documents");
        ASSERT_TRUE (documents.createDirectory().wasOk());
        MakerFolders::overrideDocumentsForTesting (documents);
        const auto presets = documents.getChildFile ("Morvel/Presets/TonvaleQR5172");
        ASSERT_EQ (pathOf (MakerFolders::presetsFolder()), pathOf (presets));

        openEditor (false);
        EXPECT_TRUE (editor->factoryPresetsInstalled());
        EXPECT_EQ (presets.getChildFile ("Init.qlpt").loadFileAsString().toStdString(), "init");
        EXPECT_EQ (presets.getChildFile ("Ensemble/Warm.qlpt").loadFileAsString().toStdString(), "warm");
        closeEditor();
        EXPECT_TRUE (documents.getChildFile ("Morvel/Settings/TonvaleQR5172.setting")
                         .loadFileAsString()
                         .contains ("v100Copied=\"true\""));
    }

    const juce::File factorySet = folders.common.getChildFile ("Default Presets/TonvaleQR5172/Ver.1.0.0");
    const juce::File work = folders.root.getChildFile ("work");
    juce::File previousDirectory;
    std::string driveRootBefore, ownBefore;
};

// How the system can answer without a documents folder: no path at all, or a
// path that is not a full one.
struct Location
{
    const char* name;
    const char* path;
};

void PrintTo (const Location& l, std::ostream* os) { *os << l.name; }

class NoDocumentsLocation : public NoDocumentsFolderTest, public ::testing::WithParamInterface<Location>
{
};
} // namespace

TEST_P (NoDocumentsLocation, NothingIsWrittenAndSavingSaysWhy)
{
    MakerFolders::overrideDocumentsForTesting (juce::File::createFileWithoutCheckingPath (GetParam().path));
    openTrySavingAndClose();
    openWithDocumentsFolder();
}

INSTANTIATE_TEST_SUITE_P (Locations, NoDocumentsLocation,
                          ::testing::Values (Location { "empty", "" }, Location { "relative", "Documents" }),
                          [] (const auto& info) { return std::string (info.param.name); });

#if JUCE_WINDOWS
// The same on a Windows whose Documents folder is gone, as the system itself
// reports it. Removing the folder from the prefix that every other test shares
// would take it from them too: tests/editor/run-without-documents.sh runs this
// in a Wine of its own with TONVALE_DOCUMENTS_REMOVED set.
TEST_F (NoDocumentsFolderTest, OnAWindowsWithoutItsDocumentsFolder)
{
    if (juce::SystemStats::getEnvironmentVariable ("TONVALE_DOCUMENTS_REMOVED", {}) != "1")
        GTEST_SKIP() << "runs in a Wine of its own without a Documents folder (tests/editor/run-without-documents.sh)";

    ASSERT_EQ (pathOf (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)), "")
        << "the system still names a documents folder";
    openTrySavingAndClose();
    openWithDocumentsFolder();
}
#endif
