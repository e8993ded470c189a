// Names typed into the save browser of a real window, against a presets folder
// that holds Warm.qlpt, Pads/Warm.qlpt, a folder Dir.qlpt and, for the row that
// types its name, a link to a file outside the folder. For every name: whether
// OK could be pressed, whether the question came and what it said, what was written where (the whole tree and
// the outside file, compared before and after) and whether the browser closed.
// No name may change a file without the question, unless it is a new file.

#include <gtest/gtest.h>

#include "MorvelPresetBrowser.h"
#include "MorvelPresetMenu.h"
#include "PluginProcessor.h"
#include "UniqueTempFolder.h"
#include "../kit/test_panels_support.h"

#include <map>
#include <optional>

using namespace panels_test;

namespace
{
// Every entry under a folder, links not followed: a file by its bytes, a
// folder as such, a link by where it points.
using Tree = std::map<juce::String, juce::String>;

Tree treeOf (const juce::File& root)
{
    Tree tree;
    for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                              juce::File::FollowSymlinks::no))
    {
        // Written with '/' on every platform, as the table below is.
        const auto rel = f.getRelativePathFrom (root).replace (juce::File::getSeparatorString(), "/");
        if (f.isSymbolicLink())
            tree[rel] = "link to " + f.getLinkedTarget().getFullPathName();
        else if (f.isDirectory())
            tree[rel] = "folder";
        else
            tree[rel] = f.loadFileAsString();
    }
    return tree;
}

// The entries that differ between two trees, one a line.
juce::String changes (const Tree& before, const Tree& after)
{
    juce::StringArray out;
    for (const auto& [path, what] : after)
        if (auto it = before.find (path); it == before.end() || it->second != what)
            out.add (path);
    for (const auto& [path, what] : before)
        if (after.find (path) == after.end())
            out.add (path + " (gone)");
    out.sort (false);
    return out.joinIntoString ("\n");
}

const juce::String longName = juce::String::repeatedString ("n", 250);
const juce::String tooLongName = juce::String::repeatedString ("n", 251);
const juce::String unicodeName = juce::CharPointer_UTF8 ("W\xc3\xa4rme \xe6\xb8\xa9\xe3\x81\x8b\xe3\x81\x84 \xe2\x9c\x93");
const juce::String presetsRel = "Documents/Morvel/Presets/TonvaleQR5172/";

struct Row
{
    const char* what;
    juce::String typed;
    bool okEnabled;
    std::optional<juce::String> question; // the quoted path, when the question comes
    bool toldNotSaved;                    // OK (enabled) wrote nothing and said so
    juce::StringArray changed;            // below the test's root, after every answer
    bool browserOpen;
    // Link.qlpt in the presets folder links to the outside file (only this row:
    // Windows, where such links cannot be made under Wine, runs the others).
    bool linkOutside = false;
};

void PrintTo (const Row& row, std::ostream* os) { *os << row.what; }

class SaveBrowserNames : public ::testing::TestWithParam<Row>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (temp.isValid());
        root = temp.get();
        MakerFolders::overrideRootsForTesting (root.getChildFile ("Documents/Morvel"), root.getChildFile ("opt/Morvel"));
        presets = MakerFolders::presetsFolder();
        ASSERT_TRUE (presets.createDirectory().wasOk());
        ASSERT_TRUE (presets.getChildFile ("Warm.qlpt").replaceWithText ("warm"));
        ASSERT_TRUE (presets.getChildFile ("Pads").createDirectory().wasOk());
        ASSERT_TRUE (presets.getChildFile ("Pads/Warm.qlpt").replaceWithText ("pads warm"));
        ASSERT_TRUE (presets.getChildFile ("Dir.qlpt").createDirectory().wasOk());
        outside = root.getChildFile ("outside.qlpt");
        ASSERT_TRUE (outside.replaceWithText ("not ours"));
        if (GetParam().linkOutside)
        {
            ASSERT_TRUE (outside.createSymbolicLink (presets.getChildFile ("Link.qlpt"), false));
        }

        menu.setRootFolder (presets.getFullPathName());
        menu.setWildcard ("*.qlpt");
        menu.setCurrentFile (processor.getCurrentPresetPath());
        processor.getParameters()[TonvaleQR5172AudioProcessor::depthIndex]->setValueNotifyingHost (0.7f);

        browser = std::make_unique<MorvelPresetBrowser> ("savePresetBrowser_", "Save", presets, "*.qlpt", &processor, &menu);
        window.setSize (325, 454);
        window.addChildComponent (*browser);
        browser->setBounds (0, 0, 325, 454);
        window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        window.setVisible (true);
        window.toFront (true);
        peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        ASSERT_TRUE (focusWindow (*peer));
        question = child<MorvelOverwriteComponent2> (*browser, "overwriteComponent_");
        notSaved = child<MorvelAlertComponent> (*browser, "alertComponent_");
        ASSERT_NE (question, nullptr);
        ASSERT_NE (notSaved, nullptr);
    }

    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pump();
        browser.reset();
        MakerFolders::overrideRootsForTesting ({}, {});
    }

    void clickCentre (juce::Component& target) { clicker.clickCentre (target); }

    // Long enough for the browser's 200 ms timer to judge the name.
    static void letTheTimerRun() { pump (80); }

    static juce::String textOf (juce::Component& panel) { return child<juce::Label> (panel, "titleText_")->getText(); }

    UniqueTempFolder temp { "tonvale-save-names" };
    juce::File root, presets, outside;
    TonvaleQR5172AudioProcessor processor;
    MorvelPresetMenu menu { "presetMenu_" };
    juce::Component window;
    std::unique_ptr<MorvelPresetBrowser> browser;
    MorvelOverwriteComponent2* question = nullptr;
    MorvelAlertComponent* notSaved = nullptr;
    juce::ComponentPeer* peer = nullptr;
    WindowClicker clicker { window, peer };
};
} // namespace

TEST_P (SaveBrowserNames, TypedNameAndOk)
{
    const auto& row = GetParam();
    const auto before = treeOf (root);

    browser->showBrowser();
    for (auto c : row.typed)
        peer->handleKeyPress (juce::KeyPress ((int) c, {}, c));
    auto* box = fileNameBox (*innerBrowser (*browser));
    ASSERT_EQ (box->getText(), row.typed);
    letTheTimerRun();

    auto* ok = child<juce::Button> (*browser, "OK");
    EXPECT_EQ (ok->isEnabled(), row.okEnabled);
    clickCentre (*ok);
    pump (20);

    EXPECT_EQ (question->isVisible(), row.question.has_value());
    if (row.question)
    {
        EXPECT_EQ (textOf (*question), "Are you sure you want to overwrite this preset?\n\n\"" + *row.question + "\"");
        // Nothing is written before the answer.
        EXPECT_EQ (changes (before, treeOf (root)), "");
        clickCentre (*child<juce::Button> (*question, "OK"));
        pump (20);
    }

    EXPECT_EQ (notSaved->isVisible(), row.toldNotSaved);
    if (row.toldNotSaved)
    {
        EXPECT_EQ (textOf (*notSaved), "Couldn't save the preset! Try different name.");
        clickCentre (*child<juce::Button> (*notSaved, "OK"));
        EXPECT_FALSE (notSaved->isVisible());
    }

    const auto after = treeOf (root);
    EXPECT_EQ (changes (before, after), row.changed.joinIntoString ("\n"));
    if (! row.question)
    {
        for (const auto& [path, what] : before)
        {
            const auto it = after.find (path);
            EXPECT_TRUE (it != after.end() && it->second == what) << path << " changed without the question";
        }
    }
    EXPECT_EQ (outside.loadFileAsString(), "not ours");
    EXPECT_EQ (browser->isVisible(), row.browserOpen);
    if (row.browserOpen)
    {
        EXPECT_EQ (box->getText(), row.typed) << "the name is kept";
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent (0), browser.get());
        EXPECT_EQ (processor.getCurrentPresetPath(), "Init.qlpt");
    }
    else
    {
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        // The program's preset is the file written, which holds this sound.
        const auto written = presets.getChildFile (processor.getCurrentPresetPath().replaceCharacter ('\\', '/'));
        EXPECT_EQ (row.changed.joinIntoString ("\n"), presetsRel + written.getRelativePathFrom (presets).replace (juce::File::getSeparatorString(), "/"));
        EXPECT_TRUE (written.loadFileAsString().contains ("<Value property=\"depth\" type=\"number\">0.70000</Value>"));
        EXPECT_EQ (menu.getText(), written.getFileNameWithoutExtension());
    }
}

INSTANTIATE_TEST_SUITE_P (
    Table, SaveBrowserNames,
    ::testing::Values (
        Row { "slash subfolder", "Pads/Warm", true, "Pads\\Warm.qlpt", false, { presetsRel + "Pads/Warm.qlpt" }, false },
        Row { "backslash subfolder", "Pads\\Warm", true, "Pads\\Warm.qlpt", false, { presetsRel + "Pads/Warm.qlpt" }, false },
        Row { "backslash climbing back", "Pads\\..\\Warm", true, "Warm.qlpt", false, { presetsRel + "Warm.qlpt" }, false },
        Row { "ends in a separator", "x\\", false, std::nullopt, false, {}, true },
        Row { "ends in a slash", "x/", false, std::nullopt, false, {}, true },
        Row { "a folder in the way", "Dir", false, std::nullopt, false, {}, true },
        Row { "link to a file outside", "Link", false, std::nullopt, false, {}, true, true },
        Row { "backslash escape", "..\\..\\Escape", false, std::nullopt, false, {}, true },
        Row { "slash escape", "../Escape", false, std::nullopt, false, {}, true },
        Row { "250 characters", longName, true, std::nullopt, false, { presetsRel + longName + ".qlpt" }, false },
        Row { "too long for the file system", tooLongName, true, std::nullopt, true, {}, true },
        Row { "unicode", unicodeName, true, std::nullopt, false, { presetsRel + unicodeName + ".qlpt" }, false }),
    [] (const ::testing::TestParamInfo<Row>& info) {
        return juce::String (info.param.what).replaceCharacters (" ", "_").retainCharacters (
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_").toStdString();
    });
