#include "MorvelOptionMenuTree.h"
#include "test_option_menu_tree_support.h"

#include <gtest/gtest.h>

#include "SpecialFiles.h"

using menutest::ScriptedPopup;
using menutest::TempTree;

namespace
{
using Tree = ScriptedPopup<MorvelOptionMenuTree>;

struct OptionMenuTree : public ::testing::Test
{
    TempTree t;
    Tree tree { "presetMenu_" };

    OptionMenuTree() { tree.setRootFolder (t.root.getFullPathName()); }

    // Press, and return what the popup showed.
    juce::StringArray press()
    {
        tree.mouseDown (menutest::pressOn (tree));
        return tree.lastShown;
    }

    std::vector<juce::String> itemNames()
    {
        std::vector<juce::String> names;
        for (int i = 0; i < tree.getNextId() - 1; ++i)
            names.push_back (tree.getItemName (i));
        return names;
    }
};

// Counts the calls of the label's two notification paths, and what the label
// showed when each ran.
struct Notifications : public juce::Label::Listener
{
    explicit Notifications (juce::Label& l) : label (l)
    {
        label.addListener (this);
        label.onTextChange = [this] { textsSeenByOnTextChange.add (label.getText()); };
    }
    ~Notifications() override { label.removeListener (this); }
    void labelTextChanged (juce::Label* l) override { textsSeenByListener.add (l->getText()); }

    juce::Label& label;
    juce::StringArray textsSeenByListener, textsSeenByOnTextChange;
};
} // namespace

TEST_F (OptionMenuTree, IdsAreDepthFirstAndTheRootMenuListsFoldersFirst)
{
    t.file ("A/a1.qlpt");
    t.file ("B/b2.qlpt");
    t.file ("B/b1.qlpt");
    t.file ("r2.qlpt");
    t.file ("r1.qlpt");

    tree.setWildcard ("*.qlpt");
    tree.setCurrentFile ("B\\b2.qlpt");

    EXPECT_EQ (tree.getNextId(), 6);
    EXPECT_EQ (itemNames(), (std::vector<juce::String> { "a1", "b1", "b2", "r1", "r2" }));
    EXPECT_EQ (tree.getItemPath (0), t.root.getChildFile ("A/a1.qlpt").getFullPathName());
    EXPECT_EQ (tree.getItemPath (tree.getNextId() - 1), "");
    EXPECT_EQ (tree.getItemPath (-1), "");
    EXPECT_EQ (tree.getItemName (5), "");
    EXPECT_EQ (tree.getCurrentId(), 3);
    EXPECT_EQ (tree.getText(), "b2");

    EXPECT_EQ (press(), (juce::StringArray { "[A]", "  a1.qlpt #1", "[B]", "  b1.qlpt #2", "  b2.qlpt #3 ticked",
                                             "r1.qlpt #4", "r2.qlpt #5" }));
    EXPECT_EQ (tree.menusForTest(), 3);

    tree.selectItem (4);
    EXPECT_EQ (tree.getText(), "r1");
    EXPECT_EQ (tree.getCurrentFile(), "r1.qlpt");
    tree.selectItem (2);
    EXPECT_EQ (tree.getCurrentFile(), "B\\b1.qlpt");
}

TEST_F (OptionMenuTree, NamesSortNaturallyAndIgnoringCase)
{
    for (auto name : { "Preset 10", "Preset 9", "Beta", "alpha", "Preset 100", "preset 2" })
        t.file (juce::String (name) + ".qlpt");
    t.folder ("Sub 10");
    t.folder ("sub 9");

    tree.rescan();
    EXPECT_EQ (itemNames(), (std::vector<juce::String> { "alpha", "Beta", "preset 2", "Preset 9", "Preset 10",
                                                         "Preset 100" }));
    const auto shown = press();
    ASSERT_GE (shown.size(), 2);
    EXPECT_EQ (shown[0], "[sub 9] disabled");
    EXPECT_EQ (shown[1], "[Sub 10] disabled");
}

TEST_F (OptionMenuTree, EmptyFoldersAreGreyedAndAFolderHoldingOneIsNot)
{
    t.folder ("Empty");
    t.folder ("Outer/Inner");
    t.file ("x.qlpt");

    EXPECT_EQ (press(), (juce::StringArray { "[Empty] disabled", "[Outer]", "  [Inner] disabled", "x.qlpt #1" }));
}

TEST_F (OptionMenuTree, WildcardSelectsFilesAndHiddenOnesCount)
{
    t.file ("x.txt");
    t.file ("p.qlpt");
    t.file (".hidden.qlpt");
    t.file (".Hidden Folder/h.qlpt");
#ifndef _WIN32
    t.file ("a\\b.qlpt"); // a name that a stored path could not tell from a folder (Windows names have no '\\')
#endif

    tree.setWildcard ("*.qlpt");
    EXPECT_EQ (press(), (juce::StringArray { "[.Hidden Folder]", "  h.qlpt #1", ".hidden.qlpt #2", "p.qlpt #3" }));

    tree.setWildcard ("*");
    tree.rescan();
    EXPECT_EQ (itemNames(), (std::vector<juce::String> { "h", ".hidden", "p", "x" }));
}

TEST_F (OptionMenuTree, SteppingWrapsAroundAndSelectItemIgnoresIdsOutOfRange)
{
    for (auto name : { "1.qlpt", "2.qlpt", "3.qlpt" })
        t.file (name);
    tree.rescan();

    tree.selectNext(); // from nothing chosen: the first
    EXPECT_EQ (tree.getCurrentId(), 1);
    tree.selectPrevious(); // wraps to the last
    EXPECT_EQ (tree.getCurrentId(), 3);
    EXPECT_EQ (tree.getText(), "3");
    tree.selectNext();
    EXPECT_EQ (tree.getCurrentId(), 1);

    Tree fresh ("fresh");
    fresh.setRootFolder (t.root.getFullPathName());
    fresh.rescan();
    fresh.selectPrevious(); // from nothing chosen: the last
    EXPECT_EQ (fresh.getCurrentId(), 3);

    tree.selectItem (2);
    for (int id : { 0, -3, 4, 100 })
    {
        tree.selectItem (id);
        EXPECT_EQ (tree.getCurrentId(), 2) << id;
        EXPECT_EQ (tree.getText(), "2") << id;
        EXPECT_EQ (tree.getCurrentFile(), "2.qlpt") << id;
    }
}

TEST_F (OptionMenuTree, SetCurrentFileTakesEitherSeparator)
{
    t.file ("Sub/x.qlpt");
    t.file ("y.qlpt");

    for (auto path : { "Sub/x.qlpt", "Sub\\x.qlpt" })
    {
        tree.setCurrentFile (path);
        EXPECT_EQ (tree.getCurrentFile(), "Sub\\x.qlpt") << path;
        EXPECT_EQ (tree.getText(), "x") << path;
        EXPECT_EQ (tree.getCurrentId(), 1) << path;
        EXPECT_EQ (press(), (juce::StringArray { "[Sub]", "  x.qlpt #1 ticked", "y.qlpt #2" })) << path;
    }

    // Not on disk (also a mere difference of letter case, where file names
    // keep it): the name the path gives, no tick, and stepping goes on from the
    // item current before.
#ifdef _WIN32
    // Windows' file names ignore letter case: there it is the same file.
    tree.setCurrentFile ("Sub\\X.qlpt");
    EXPECT_EQ (tree.getCurrentId(), 1);
    EXPECT_EQ (press(), (juce::StringArray { "[Sub]", "  x.qlpt #1 ticked", "y.qlpt #2" }));
    for (auto path : { "Gone\\Lost.qlpt" })
#else
    for (auto path : { "Gone\\Lost.qlpt", "Sub\\X.qlpt" })
#endif
    {
        tree.setCurrentFile (path);
        EXPECT_EQ (tree.getCurrentId(), 1) << path;
        EXPECT_EQ (tree.getText(), juce::String (path).fromLastOccurrenceOf ("\\", false, false).upToLastOccurrenceOf (".", false, false)) << path;
        EXPECT_EQ (press(), (juce::StringArray { "[Sub]", "  x.qlpt #1", "y.qlpt #2" })) << path;
    }
    tree.selectNext();
    EXPECT_EQ (tree.getText(), "y");
}

TEST_F (OptionMenuTree, AMissingRootGivesOneEmptyMenu)
{
    tree.setRootFolder (t.base.getChildFile ("nowhere").getFullPathName());
    tree.setCurrentFile ("Sub/Init.qlpt");

    EXPECT_EQ (tree.getText(), "Init");
    EXPECT_EQ (tree.getNextId(), 1);
    EXPECT_EQ (tree.menuCountForTest(), 1);
    EXPECT_EQ (tree.menusForTest(), 1);

    tree.choice = 1;
    press();
    EXPECT_EQ (tree.timesShown, 0);
    tree.selectNext();
    tree.selectPrevious();
    EXPECT_EQ (tree.getCurrentId(), 0);
    EXPECT_EQ (tree.getCurrentFile(), "Sub\\Init.qlpt");

    tree.setRootFolder ("");
    EXPECT_FALSE (tree.rescan());
    EXPECT_EQ (tree.menuCountForTest(), 1);
}

TEST_F (OptionMenuTree, PopupNotifiesOnANewChoiceBeforeTheTextChanges)
{
    t.file ("a.qlpt");
    t.file ("b.qlpt");
    tree.setCurrentFile ("a.qlpt");
    Notifications n (tree);

    tree.choice = 0; // dismissed
    press();
    EXPECT_EQ (tree.timesShown, 1);
    EXPECT_TRUE (n.textsSeenByListener.isEmpty());
    EXPECT_EQ (tree.getCurrentFile(), "a.qlpt");

    tree.choice = 2;
    press();
    EXPECT_EQ (n.textsSeenByListener, juce::StringArray { "a" });
    EXPECT_EQ (n.textsSeenByOnTextChange, juce::StringArray { "a" });
    EXPECT_EQ (tree.getText(), "b");
    EXPECT_EQ (tree.getCurrentFile(), "b.qlpt");
    EXPECT_EQ (tree.getCurrentId(), 2);

    // The same file as last time, its plain name shown: nothing.
    press();
    EXPECT_EQ (n.textsSeenByListener.size(), 1);

    // Stepped away, then the last choice again: the text changes, so it notifies.
    tree.selectPrevious();
    EXPECT_EQ (tree.getText(), "a");
    press();
    EXPECT_EQ (n.textsSeenByListener, (juce::StringArray { "a", "b" }));
    EXPECT_EQ (tree.getText(), "b");

    // Stepping, selecting and setting the file never notify.
    tree.selectNext();
    tree.selectItem (2);
    tree.setCurrentFile ("a.qlpt");
    EXPECT_EQ (n.textsSeenByListener.size(), 2);
    EXPECT_EQ (n.textsSeenByOnTextChange.size(), 2);
}

TEST_F (OptionMenuTree, PopupChoiceIsTheFileThatWasClickedEvenAfterARescan)
{
    t.file ("m.qlpt");
    t.file ("z.qlpt");
    tree.setCurrentFile ("z.qlpt");
    Notifications n (tree);

    // While open, a file appears that takes id 1; the timer's rescan rebuilds
    // the lists. The clicked id 1 still means m.qlpt.
    tree.choice = 1;
    tree.whileOpen = [&] {
        t.file ("a.qlpt");
        tree.setCurrentFile ("z.qlpt");
    };
    press();
    EXPECT_EQ (tree.getCurrentFile(), "m.qlpt");
    EXPECT_EQ (tree.getCurrentId(), 2);
    EXPECT_EQ (tree.getText(), "m");
    EXPECT_EQ (n.textsSeenByListener.size(), 1);

    // The clicked file vanishes while open: nothing is chosen.
    tree.choice = 3; // z.qlpt
    tree.whileOpen = [&] {
        t.root.getChildFile ("z.qlpt").deleteFile();
        tree.setCurrentFile ("m.qlpt");
    };
    press();
    EXPECT_EQ (tree.getCurrentFile(), "m.qlpt");
    EXPECT_EQ (tree.getText(), "m");
    EXPECT_EQ (n.textsSeenByListener.size(), 1);
}

TEST_F (OptionMenuTree, DeletingTheMenuWhileItsPopupIsOpenIsSafe)
{
    t.file ("a.qlpt");
    auto* owned = new Tree ("doomed");
    owned->setRootFolder (t.root.getFullPathName());
    int notified = 0;
    owned->onTextChange = [&] { ++notified; };
    owned->choice = 1;
    owned->whileOpen = [owned] { delete owned; };
    owned->mouseDown (menutest::pressOn (tree));
    EXPECT_EQ (notified, 0);
}

TEST_F (OptionMenuTree, RelativePathsAreDecidedOnPathComponents)
{
    // The root's own text twice in a path, and a sibling that starts with the root's name.
    t.file ("x/TonvaleQR5172/deep.qlpt");
    auto sibling = t.base.getChildFile ("TonvaleQR5172 Old");
    sibling.createDirectory();
    sibling.getChildFile ("old.qlpt").replaceWithText ("x");

    tree.rescan();
    ASSERT_EQ (tree.getNextId(), 2);
    tree.selectItem (1);
    EXPECT_EQ (tree.getCurrentFile(), "x\\TonvaleQR5172\\deep.qlpt");

    tree.setCurrentFile ("..\\TonvaleQR5172 Old\\old.qlpt");
    EXPECT_EQ (tree.getText(), "old");
    EXPECT_EQ (tree.getCurrentId(), 1); // not found, not ticked
}

TEST_F (OptionMenuTree, LinksAndDevicesCannotTrapTheScan)
{
    t.file ("Sub/in.qlpt");
    t.file ("real.qlpt");
    const auto outside = t.base.getChildFile ("outside");
    outside.createDirectory();
    outside.getChildFile ("out.qlpt").replaceWithText ("x");

    // A cycle back to the root, a link to a folder outside, file links in and out.
    ASSERT_TRUE (t.root.createSymbolicLink (t.root.getChildFile ("Sub/loop"), true));
    ASSERT_TRUE (outside.createSymbolicLink (t.root.getChildFile ("away"), true));
    ASSERT_TRUE (t.root.getChildFile ("real.qlpt").createSymbolicLink (t.root.getChildFile ("alias.qlpt"), true));
    ASSERT_TRUE (outside.getChildFile ("out.qlpt").createSymbolicLink (t.root.getChildFile ("escape.qlpt"), true));
    // A link that loops through itself as a parent, and a FIFO.
    ASSERT_TRUE (t.root.getChildFile ("self/x.qlpt").createSymbolicLink (t.root.getChildFile ("self"), true));
    ASSERT_TRUE (makeFifo (t.root.getChildFile ("pipe.qlpt")));

    tree.setWildcard ("*.qlpt");
    tree.rescan();
    const std::vector<juce::String> expected { "in", "alias", "real" };
    EXPECT_EQ (itemNames(), expected);

    // A stored path through the self-looping link resolves to nothing, and ends.
    tree.setCurrentFile ("self\\x.qlpt");
    EXPECT_EQ (tree.getText(), "x");
    EXPECT_EQ (tree.getCurrentFile(), "self\\x.qlpt");
}

TEST_F (OptionMenuTree, DepthBoundsTheScan)
{
    t.file ("real.qlpt");
    // The folder at the depth bound is listed, one deeper is not.
    juce::String deep;
    for (int i = 1; i <= MorvelOptionMenuTree::maxFolderDepth + 1; ++i)
    {
        deep << "d" << i << "/";
        t.file (deep + "f" + juce::String (i) + ".qlpt");
    }

    tree.setWildcard ("*.qlpt");
    tree.rescan();
    std::vector<juce::String> expected;
    for (int i = MorvelOptionMenuTree::maxFolderDepth; i >= 1; --i)
        expected.push_back ("f" + juce::String (i));
    expected.push_back ("real");
    EXPECT_EQ (itemNames(), expected);
}
