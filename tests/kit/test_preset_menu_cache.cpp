// What the preset menus keep between two looks at the disk: folder listings
// and the last parsed preset. Whatever changed on disk since must show at the
// next look, exactly as if nothing had been kept.
#include "MorvelPresetMenu.h"
#include "PluginProcessor.h"
#include "OldPresetLibrary.h"
#include "PresetPaths.h"
#include "test_option_menu_tree_support.h"

#include <gtest/gtest.h>

#include <functional>

using menutest::putTimesBack;
using menutest::rewriteInPlace;
using menutest::TempTree;
using menutest::timesOf;

namespace
{
using Processor = TonvaleQR5172AudioProcessor;
using ParsedPreset = MorvelPresetMenu::ParsedPreset;

struct TestMenu : public menutest::ScriptedPopup<MorvelPresetMenu>
{
    using ScriptedPopup::ScriptedPopup;
    bool isMarked() const { return modified; }
    int filesRead() const { return presetFilesRead(); }
    int foldersRead() const { return foldersReadByLastScan(); }
};

int itemsIn (const juce::StringArray& shown)
{
    int n = 0;
    for (const auto& line : shown)
        n += line.contains (" #") ? 1 : 0;
    return n;
}

juce::String presetText (Processor& p)
{
    juce::MemoryOutputStream out;
    p.createPatchXml (true)->writeTo (out, {});
    return out.toString();
}

struct PresetMenuCache : public ::testing::Test
{
    TempTree t;
    TestMenu menu { "presetMenu_" };

    PresetMenuCache()
    {
        menu.setRootFolder (t.root.getFullPathName());
        menu.setWildcard ("*.qlpt");
    }

    juce::StringArray press()
    {
        menu.mouseDown (menutest::pressOn (menu));
        return menu.lastShown;
    }
};
} // namespace

TEST_F (PresetMenuCache, EveryChangeOfTheTreeShowsAtTheNextPopup)
{
    const struct
    {
        const char* what;
        std::function<void (const TempTree&)> change;
        juce::StringArray shown; // the popup afterwards; the tree before is a1, b1, r1
    } cases[] = {
        { "a preset added to a subfolder", [] (const TempTree& t) { t.file ("B/Deep/b2.qlpt"); },
          { "[A]", "  a1.qlpt #1", "[B]", "  [Deep]", "    b1.qlpt #2", "    b2.qlpt #3", "r1.qlpt #4 ticked" } },
        { "a preset removed", [] (const TempTree& t) { t.root.getChildFile ("B/Deep/b1.qlpt").deleteFile(); },
          { "[A]", "  a1.qlpt #1", "[B]", "  [Deep] disabled", "r1.qlpt #2 ticked" } },
        { "a preset renamed", [] (const TempTree& t) { t.root.getChildFile ("A/a1.qlpt").moveFileTo (t.root.getChildFile ("A/z9.qlpt")); },
          { "[A]", "  z9.qlpt #1", "[B]", "  [Deep]", "    b1.qlpt #2", "r1.qlpt #3 ticked" } },
        { "a folder renamed", [] (const TempTree& t) { t.root.getChildFile ("B/Deep").moveFileTo (t.root.getChildFile ("B/Alpha")); },
          { "[A]", "  a1.qlpt #1", "[B]", "  [Alpha]", "    b1.qlpt #2", "r1.qlpt #3 ticked" } },
        { "a folder added with a preset", [] (const TempTree& t) { t.file ("A/New/n1.qlpt"); },
          { "[A]", "  [New]", "    n1.qlpt #1", "  a1.qlpt #2", "[B]", "  [Deep]", "    b1.qlpt #3", "r1.qlpt #4 ticked" } },
        { "a folder removed", [] (const TempTree& t) { t.root.getChildFile ("B").deleteRecursively(); },
          { "[A]", "  a1.qlpt #1", "r1.qlpt #2 ticked" } },
        { "a preset replaced by a folder", [] (const TempTree& t) {
             t.root.getChildFile ("A/a1.qlpt").deleteFile();
             t.folder ("A/a1.qlpt");
         },
          { "[A]", "  [a1.qlpt] disabled", "[B]", "  [Deep]", "    b1.qlpt #1", "r1.qlpt #2 ticked" } },
        { "a file that does not match", [] (const TempTree& t) { t.file ("B/Deep/notes.txt"); },
          { "[A]", "  a1.qlpt #1", "[B]", "  [Deep]", "    b1.qlpt #2", "r1.qlpt #3 ticked" } },
        // Tools that keep times (touch -r, cp -a, rsync -a, tar x) put a
        // folder's modification time back; only its change time tells.
        { "a preset added, the folder's times put back", [] (const TempTree& t) {
             const auto deep = t.root.getChildFile ("B/Deep");
             const auto before = timesOf (deep);
             t.file ("B/Deep/b2.qlpt");
             ASSERT_TRUE (putTimesBack (deep, before));
         },
          { "[A]", "  a1.qlpt #1", "[B]", "  [Deep]", "    b1.qlpt #2", "    b2.qlpt #3", "r1.qlpt #4 ticked" } },
        { "a preset renamed, the folder's times put back", [] (const TempTree& t) {
             const auto a = t.root.getChildFile ("A");
             const auto before = timesOf (a);
             ASSERT_TRUE (a.getChildFile ("a1.qlpt").moveFileTo (a.getChildFile ("z9.qlpt")));
             ASSERT_TRUE (putTimesBack (a, before));
         },
          { "[A]", "  z9.qlpt #1", "[B]", "  [Deep]", "    b1.qlpt #2", "r1.qlpt #3 ticked" } },
        { "a preset removed, the folder's times put back", [] (const TempTree& t) {
             const auto deep = t.root.getChildFile ("B/Deep");
             const auto before = timesOf (deep);
             ASSERT_TRUE (deep.getChildFile ("b1.qlpt").deleteFile());
             ASSERT_TRUE (putTimesBack (deep, before));
         },
          { "[A]", "  a1.qlpt #1", "[B]", "  [Deep] disabled", "r1.qlpt #2 ticked" } },
        { "a folder copied in with its times (cp -a), the parent's times put back", [] (const TempTree& t) {
             const auto a = t.root.getChildFile ("A");
             const auto before = timesOf (a);
             const auto copied = a.getChildFile ("New");
             ASSERT_TRUE (copied.createDirectory());
             ASSERT_TRUE (t.root.getChildFile ("r1.qlpt").copyFileTo (copied.getChildFile ("n1.qlpt")));
             ASSERT_TRUE (putTimesBack (copied.getChildFile ("n1.qlpt"), timesOf (t.root.getChildFile ("r1.qlpt"))));
             ASSERT_TRUE (putTimesBack (copied, before));
             ASSERT_TRUE (putTimesBack (a, before));
         },
          { "[A]", "  [New]", "    n1.qlpt #1", "  a1.qlpt #2", "[B]", "  [Deep]", "    b1.qlpt #3", "r1.qlpt #4 ticked" } },
        { "a preset added by rsync (a temporary file renamed), the folder's times put back", [] (const TempTree& t) {
             const auto b1 = t.root.getChildFile ("B/Deep/b1.qlpt");
             ASSERT_TRUE (menutest::replaceLikeRsync (b1.getSiblingFile ("b2.qlpt"), "x", timesOf (b1)));
         },
          { "[A]", "  a1.qlpt #1", "[B]", "  [Deep]", "    b1.qlpt #2", "    b2.qlpt #3", "r1.qlpt #4 ticked" } },
    };

    // The next look comes while the change is older than the 3-second rule
    // asks (the menus' clock an hour ahead), or right after it (the real clock).
    for (const auto& c : cases)
    {
        for (const bool justChanged : { false, true })
        {
            SCOPED_TRACE (c.what);
            SCOPED_TRACE (justChanged ? "looked at right after the change" : "looked at long after the change");
            TempTree tree;
            tree.file ("A/a1.qlpt");
            tree.file ("B/Deep/b1.qlpt");
            tree.file ("r1.qlpt");
            const OldPresetLibrary old (tree.root);
            TestMenu m ("presetMenu_");
            m.setRootFolder (tree.root.getFullPathName());
            m.setWildcard ("*.qlpt");
            m.setCurrentFile ("r1.qlpt");
            m.mouseDown (menutest::pressOn (m));
            ASSERT_EQ (m.lastShown, (juce::StringArray { "[A]", "  a1.qlpt #1", "[B]", "  [Deep]", "    b1.qlpt #2", "r1.qlpt #3 ticked" }));
            // Nothing changed: nothing is read again, so what follows is not a fresh scan.
            m.setCurrentFile ("r1.qlpt");
            ASSERT_EQ (m.foldersRead(), 0);

            c.change (tree);
            if (justChanged)
                DiskLook::setClockOffsetForTesting (0);
            m.mouseDown (menutest::pressOn (m));
            EXPECT_EQ (m.lastShown, c.shown);
            EXPECT_EQ (m.getText(), "r1");
            EXPECT_EQ (m.getNextId(), itemsIn (c.shown) + 1);

            // What changed less than three seconds ago is read again at the next
            // look, as a further change in the same tick would leave its times.
            const int readAfterTheChange = m.foldersRead();
            EXPECT_GE (readAfterTheChange, 1);
            m.setCurrentFile ("r1.qlpt");
            EXPECT_EQ (m.foldersRead(), justChanged ? readAfterTheChange : 0);
            EXPECT_EQ (m.getNextId(), itemsIn (c.shown) + 1);
        }
    }
}

TEST_F (PresetMenuCache, OnlyTheFoldersThatChangedAreReadAgain)
{
    t.file ("A/a1.qlpt");
    t.file ("B/b1.qlpt");
    t.file ("B/Deep/d1.qlpt");
    t.file ("r1.qlpt");

    // Just written: every folder is read at every scan, as its time may still
    // be the one a further change in the same tick would get.
    menu.setCurrentFile ("r1.qlpt");
    menu.setCurrentFile ("r1.qlpt");
    EXPECT_EQ (menu.foldersRead(), 4);

    const OldPresetLibrary old (t.root);
    menu.setCurrentFile ("r1.qlpt"); // read once more, now with settled times
    menu.setCurrentFile ("r1.qlpt");
    EXPECT_EQ (menu.foldersRead(), 0);

    t.file ("B/Deep/d2.qlpt");
    menu.setCurrentFile ("B\\Deep\\d2.qlpt");
    EXPECT_EQ (menu.foldersRead(), 1);
    EXPECT_EQ (menu.getText(), "d2");
    EXPECT_EQ (menu.getCurrentId(), 3); // d1, d2 come before B's own b1

    // A preset rewritten in place changes no listing.
    rewriteInPlace (t.root.getChildFile ("B/b1.qlpt"), "other text");
    menu.setCurrentFile ("B\\b1.qlpt");
    EXPECT_EQ (menu.foldersRead(), 0);
    EXPECT_EQ (menu.getCurrentId(), 4);
}

TEST_F (PresetMenuCache, TheTickFollowsTheCurrentFileWithoutARebuild)
{
    t.file ("A/a1.qlpt");
    t.file ("A/a2.qlpt");
    t.file ("r1.qlpt");
    const OldPresetLibrary old (t.root);
    menu.setCurrentFile ("A/a1.qlpt");
    EXPECT_EQ (press(), (juce::StringArray { "[A]", "  a1.qlpt #1 ticked", "  a2.qlpt #2", "r1.qlpt #3" }));

    const struct
    {
        const char* path;
        juce::StringArray shown;
        int currentId;
    } steps[] = {
        { "r1.qlpt", { "[A]", "  a1.qlpt #1", "  a2.qlpt #2", "r1.qlpt #3 ticked" }, 3 },
        { "A\\a2.qlpt", { "[A]", "  a1.qlpt #1", "  a2.qlpt #2 ticked", "r1.qlpt #3" }, 2 },
        { "A\\gone.qlpt", { "[A]", "  a1.qlpt #1", "  a2.qlpt #2", "r1.qlpt #3" }, 2 }, // not found: id kept, no tick
        { "A\\..\\r1.qlpt", { "[A]", "  a1.qlpt #1", "  a2.qlpt #2", "r1.qlpt #3 ticked" }, 3 },
#ifdef _WIN32
        // Windows' file names ignore letter case: there it is the same file.
        { "A\\A1.qlpt", { "[A]", "  a1.qlpt #1 ticked", "  a2.qlpt #2", "r1.qlpt #3" }, 1 },
#else
        { "A\\A1.qlpt", { "[A]", "  a1.qlpt #1", "  a2.qlpt #2", "r1.qlpt #3" }, 3 }, // letter case counts here
#endif
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.path);
        menu.setCurrentFile (s.path);
        EXPECT_EQ (menu.foldersRead(), 0);
        EXPECT_EQ (menu.getCurrentId(), s.currentId);
        EXPECT_EQ (press(), s.shown);
    }

    // Stepping moves the current file without a scan; the next press ticks it.
    menu.selectItem (1);
    EXPECT_EQ (press(), (juce::StringArray { "[A]", "  a1.qlpt #1 ticked", "  a2.qlpt #2", "r1.qlpt #3" }));
}

TEST_F (PresetMenuCache, ALinkIsLookedAtAgainEvenWhenItsFolderDidNotChange)
{
    t.file ("Real/x.qlpt");
    const auto links = t.folder ("Links");
    // (Left out by name where links cannot be made: tools/wine-excluded-tests.txt.)
    ASSERT_TRUE (t.root.getChildFile ("Real/x.qlpt").createSymbolicLink (links.getChildFile ("alias.qlpt"), true));

    const OldPresetLibrary old (t.root);
    menu.setCurrentFile ("Links\\alias.qlpt");
    EXPECT_EQ (press(), (juce::StringArray { "[Links]", "  alias.qlpt #1 ticked", "[Real]", "  x.qlpt #2" }));

    // Its target goes; the folder holding the link stays as it was.
    t.root.getChildFile ("Real/x.qlpt").deleteFile();
    EXPECT_EQ (press(), (juce::StringArray { "[Links] disabled", "[Real] disabled" }));
    menu.setCurrentFile ("Links\\alias.qlpt");
    EXPECT_EQ (menu.getText(), "alias*");
}

TEST_F (PresetMenuCache, ANewRootOrWildcardForgetsWhatWasKept)
{
    t.file ("x.qlpt");
    t.file ("y.txt");
    const auto other = t.base.getChildFile ("Other");
    other.getChildFile ("o.qlpt").create();
    const OldPresetLibrary old (t.base);

    menu.setCurrentFile ("x.qlpt");
    menu.setCurrentFile ("x.qlpt");
    ASSERT_EQ (menu.foldersRead(), 0);

    menu.setWildcard ("*");
    EXPECT_EQ (press(), (juce::StringArray { "x.qlpt #1 ticked", "y.txt #2" }));
    menu.setRootFolder (other.getFullPathName());
    EXPECT_EQ (press(), (juce::StringArray { "o.qlpt #1" }));
    menu.setCurrentFile ("x.qlpt");
    EXPECT_EQ (menu.getText(), "x*");
}

TEST_F (PresetMenuCache, AStepReadsItsPresetOnceAndAChangedFileIsReadAgain)
{
    Processor processor;
    const auto file = t.file ("Init.qlpt", presetText (processor));
    const OldPresetLibrary old (t.root);

    // The editor's refresh of the name: after a step, four of them within
    // 150 ms (the first and its three follow-ups), which it tells may take
    // the step's parse; later ones after a program change or an A/B switch.
    const auto refresh = [&] (ParsedPreset parsed) {
        menu.setCurrentFile ("Init.qlpt");
        menu.checkModified (&processor, parsed);
    };
    const auto refreshAfterStep = [&] { refresh (ParsedPreset::mayReuse); };
    const auto laterRefresh = [&] { refresh (ParsedPreset::reread); };

    // A step reads the preset once for its load and its four refreshes; a
    // refresh after them reads it again, changed or not.
    menu.setCurrentFile ("Init.qlpt");
    ASSERT_EQ (menu.loadPreset (&processor, "Init.qlpt"), PatchLoadResult::loaded);
    for (int n = 0; n < 4; ++n)
        refreshAfterStep();
    EXPECT_EQ (menu.filesRead(), 1);
    EXPECT_FALSE (menu.isMarked());
    laterRefresh();
    EXPECT_EQ (menu.filesRead(), 2);
    laterRefresh();
    EXPECT_EQ (menu.filesRead(), 3);

    Processor other;
    other.getParameters()[Processor::depthIndex]->setValueNotifyingHost (0.3f);
    const auto changedText = presetText (other);
    ASSERT_EQ (changedText.length(), presetText (processor).length());
    const auto copy = t.base.getChildFile ("copy.qlpt");

    // Changes between the refreshes of a step. Editors, cp -p, rsync -a and
    // tar x keep a file's modification time (and its size, here): only its
    // change time tells.
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool marked;
    } cases[] = {
        { "rewritten in place, same size", [&] { ASSERT_TRUE (rewriteInPlace (file, changedText)); }, true },
        { "rewritten in place, its times put back (touch -r)", [&] {
             const auto before = timesOf (file);
             ASSERT_TRUE (rewriteInPlace (file, changedText));
             ASSERT_TRUE (putTimesBack (file, before));
         }, true },
        { "copied over in place with the copy's times (cp -p), which are its own", [&] {
             ASSERT_TRUE (copy.replaceWithText (changedText));
             ASSERT_TRUE (putTimesBack (copy, timesOf (file)));
             ASSERT_TRUE (menutest::copyKeepingTimes (copy, file));
         }, true },
        { "replaced by rsync with its own times", [&] { ASSERT_TRUE (menutest::replaceLikeRsync (file, changedText, timesOf (file))); }, true },
        { "replaced by another file", [&] { ASSERT_TRUE (file.replaceWithText (changedText)); }, true },
        { "only its time moved", [&] { ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime())); }, false },
        { "only touched with its own times", [&] { ASSERT_TRUE (putTimesBack (file, timesOf (file))); }, false },
        { "removed (a missing preset is shown marked)", [&] { ASSERT_TRUE (file.deleteFile()); }, true },
    };
    for (const auto& c : cases)
    {
        // The refreshes after the change run long after it, as far as the
        // 3-second rule is concerned (the menus' clock an hour ahead), or
        // right after it (the real clock).
        for (const bool justChanged : { false, true })
        {
            SCOPED_TRACE (c.what);
            SCOPED_TRACE (justChanged ? "refreshed right after the change" : "refreshed long after the change");
            ASSERT_TRUE (file.replaceWithText (presetText (processor)));
            OldPresetLibrary::backdate (t.root);
            DiskLook::setClockOffsetForTesting (OldPresetLibrary::clockAheadNs);

            menu.setCurrentFile ("Init.qlpt");
            ASSERT_EQ (menu.loadPreset (&processor, "Init.qlpt"), PatchLoadResult::loaded);
            const int read = menu.filesRead();
            refreshAfterStep();
            ASSERT_FALSE (menu.isMarked());
            ASSERT_EQ (menu.filesRead(), read); // kept within the step's refreshes

            c.change();
            if (justChanged)
                DiskLook::setClockOffsetForTesting (0);
            refreshAfterStep();
            EXPECT_EQ (menu.isMarked(), c.marked);

            // A file changed less than three seconds ago is read at every
            // refresh, as a further change in the same tick would leave its
            // times; an older change once. After the step's four refreshes
            // every refresh reads it.
            const int reads = file.existsAsFile() ? 1 : 0;
            EXPECT_EQ (menu.filesRead(), read + reads);
            refreshAfterStep();
            refreshAfterStep();
            EXPECT_EQ (menu.filesRead(), read + reads * (justChanged ? 3 : 1));
            laterRefresh();
            EXPECT_EQ (menu.filesRead(), read + reads * (justChanged ? 4 : 2));
            EXPECT_EQ (menu.isMarked(), c.marked);
        }
    }
}

TEST_F (PresetMenuCache, AStoreThroughASharedMappingShowsAtTheNextRefresh)
{
    // A store into a page of a shared mapping that was written before moves
    // neither time of the file, so its stamp stays as it was.
    Processor processor;
    const auto file = t.file ("Init.qlpt", presetText (processor));
    const OldPresetLibrary old (t.root);
    Processor other;
    other.getParameters()[Processor::depthIndex]->setValueNotifyingHost (0.3f);
    const auto changedText = presetText (other);
    ASSERT_EQ ((juce::int64) changedText.getNumBytesAsUTF8(), file.getSize());

    juce::MemoryMappedFile mapped (file, juce::MemoryMappedFile::readWrite);
    ASSERT_NE (mapped.getData(), nullptr);
    auto* bytes = static_cast<volatile char*> (mapped.getData());
    bytes[0] = bytes[0]; // the page written: its times move now, once

    // A step, then its refreshes.
    menu.setCurrentFile ("Init.qlpt");
    ASSERT_EQ (menu.loadPreset (&processor, "Init.qlpt"), PatchLoadResult::loaded);
    for (int n = 0; n < 4; ++n)
    {
        menu.setCurrentFile ("Init.qlpt");
        menu.checkModified (&processor, ParsedPreset::mayReuse);
    }
    ASSERT_FALSE (menu.isMarked());

    const auto stamp = PresetPaths::stampOf (file);
    for (size_t i = 0; i < changedText.getNumBytesAsUTF8(); ++i)
        bytes[i] = changedText.toRawUTF8()[i];
    ASSERT_EQ (PresetPaths::stampOf (file), stamp) << "the store moved the stamp, so this does not show the fault";

    // The next refresh (a program change, an A/B switch) reads the file.
    menu.setCurrentFile ("Init.qlpt");
    menu.checkModified (&processor);
    EXPECT_TRUE (menu.isMarked());
    EXPECT_EQ (menu.getText(), "Init*");
}

TEST_F (PresetMenuCache, APresetJustWrittenIsReadAtEveryCheck)
{
    // Its time may be the one a further write in the same tick would get.
    Processor processor;
    t.file ("Init.qlpt", presetText (processor));
    menu.setCurrentFile ("Init.qlpt");
    for (int refresh = 1; refresh <= 3; ++refresh)
    {
        menu.checkModified (&processor);
        EXPECT_EQ (menu.filesRead(), refresh);
    }
}

TEST_F (PresetMenuCache, ALoadAlwaysReadsTheFile)
{
    // Choosing the preset again discards the changes made since, also when
    // the check before kept the file as it was parsed.
    Processor processor;
    t.file ("Init.qlpt", presetText (processor));
    const OldPresetLibrary old (t.root);
    menu.setCurrentFile ("Init.qlpt");
    menu.checkModified (&processor);
    ASSERT_EQ (menu.filesRead(), 1);
    EXPECT_EQ (menu.loadPreset (&processor, "Init.qlpt"), PatchLoadResult::loaded);
    EXPECT_EQ (menu.filesRead(), 2);
}

TEST_F (PresetMenuCache, OnlyALoadWhoseValuesWereTakenLeavesItsParseToReuse)
{
    // The refresh after a load may take the load's parse only when the
    // processor took the values from it; after a rejected patch it reads the
    // file, although the parse is at hand and the file unchanged.
    Processor source;
    const auto good = presetText (source);
    const struct
    {
        const char* name;
        juce::String text;
        int result;
        bool reused;
    } cases[] = {
        { "ours.qlpt", good, PatchLoadResult::loaded, true },
        { "newer.qlpt", good.replace ("presetVersion=\"1.0\"", "presetVersion=\"1.1\""), PatchLoadResult::newerVersion, true },
        { "foreign.qlpt", good.replace (productIdentifier, "example.other.Product"), PatchLoadResult::wrongProduct, false },
        { "notxml.qlpt", "this is not a preset", PatchLoadResult::invalidPatch, false },
        { "otherroot.qlpt", "<?xml version=\"1.0\"?><other/>", PatchLoadResult::invalidPatch, false },
    };
    for (const auto& c : cases)
        t.file (c.name, c.text);
    const OldPresetLibrary old (t.root);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Processor processor;
        menu.setCurrentFile (c.name);
        ASSERT_EQ (menu.loadPreset (&processor, c.name), c.result);
        const int read = menu.filesRead();
        menu.setCurrentFile (c.name);
        menu.checkModified (&processor, ParsedPreset::mayReuse);
        EXPECT_EQ (menu.filesRead(), read + (c.reused ? 0 : 1));
    }
}
