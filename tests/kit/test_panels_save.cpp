// The preset save browser and the overwrite questions without a display: the
// file a typed name becomes, the question for an existing preset, what each
// answer writes, the presets-folder boundary, and that every preset written
// here is one the preset menu lists and another processor loads.

#include <gtest/gtest.h>

#include "MorvelPresetBrowser.h"
#include "MorvelPresetMenu.h"
#include "PluginProcessor.h"
#include "test_panels_support.h"

using namespace panels_test;
using SaveResult = MorvelPresetBrowser::SaveResult;

namespace
{
// Counts only audioProcessorChanged calls, the notice a host gets to refresh what it displays.
// Parameter changes are ignored, so the fixture's own parameter moves never reach the count.
struct HostDisplayCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++count; }
    int count = 0;
};

// Every overwrite question starts with this text. The tests then append the preset's path,
// relative and with backslashes, and a closing quote.
const juce::String question = "Are you sure you want to overwrite this preset?\n\n\"";

class SavePanels : public ::testing::Test
{
protected:
    SavePanels()
    {
        // The menu is pointed at the same presets folder and wildcard as the browser, and starts
        // on the processor's current preset.
        menu.setRootFolder (folders.presets.getFullPathName());
        menu.setWildcard ("*.qlpt");
        menu.setCurrentFile (processor.getCurrentPresetPath());

        host.setSize (325, 454);
        host.setVisible (true);
        host.addChildComponent (browser);
        browser.setBounds (0, 0, 325, 454);
        // Looked up once the browser is placed. The question panel is a child of the browser
        // itself.
        fileBrowser = innerBrowser (browser);
        overwrite = child<MorvelOverwriteComponent2> (browser, "overwriteComponent_");

        // A sound that differs from the defaults, so that a load shows it.
        setParameter (processor, TonvaleQR5172AudioProcessor::depthIndex, 0.7f);
        setParameter (processor, TonvaleQR5172AudioProcessor::mixIndex, 0.25f);
        // Added last, so nothing done during setup is counted. Tests that expect counts of exactly
        // 0 or 1 rely on this.
        processor.addListener (&hostDisplay);
    }

    // Runs before the members are destroyed, so the listener is detached while the processor still
    // exists.
    ~SavePanels() override { processor.removeListener (&hostDisplay); }

    static void setParameter (juce::AudioProcessor& p, int index, float value)
    {
        // setValueNotifyingHost takes the normalised 0-to-1 value.
        p.getParameters()[index]->setValueNotifyingHost (value);
    }

    juce::Button* button (const char* name) { return child<juce::Button> (browser, name); }

    // Shows the browser, types a name and lets its timer judge it.
    void type (const juce::String& name, const juce::File& folder = {})
    {
        // Shown only when hidden, because showing again clears the typed name and rereads the
        // folder.
        if (! browser.isVisible())
            browser.showBrowser();
        // The default empty File keeps the browser's current folder.
        if (folder != juce::File())
            fileBrowser->setRoot (folder);
        fileBrowser->setFileName (name);
        // Runs the timer's check at once, so OK and New Folder reflect the name before the test
        // looks at them.
        browser.timerCallback();
    }

    void clickOk()
    {
        button ("OK")->triggerClick();
        // A fixed pump rather than a wait, because a click may close the browser, raise the
        // question or change nothing at all.
        pump (6);
    }

    // What a second processor makes of a preset file, read through a menu.
    std::pair<int, float> loadInAnotherProcessor (const juce::String& path)
    {
        // A fresh processor and menu share only the presets folder with the fixture. A load that
        // succeeds here proves the file is complete on disk and does not depend on the fixture's
        // own state.
        TonvaleQR5172AudioProcessor other;
        MorvelPresetMenu otherMenu ("presetMenu_");
        otherMenu.setRootFolder (folders.presets.getFullPathName());
        const int result = otherMenu.loadPreset (&other, path);
        return { result, other.getParameters()[TonvaleQR5172AudioProcessor::depthIndex]->getValue() };
    }

    // Lists a single level of folder, files and subfolders alike, sorted so results compare as
    // arrays.
    static juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (true);
        return names;
    }

    Folders folders;
    TonvaleQR5172AudioProcessor processor;
    MorvelPresetMenu menu { "presetMenu_" };
    juce::Component host;
    // Declared after folders, processor and menu, because members are built in declaration order
    // and the browser takes pointers to all three.
    MorvelPresetBrowser browser { "savePresetBrowser_", "Save", folders.presets, "*.qlpt", &processor, &menu };
    juce::FileBrowserComponent* fileBrowser = nullptr;
    MorvelOverwriteComponent2* overwrite = nullptr;
    HostDisplayCounter hostDisplay;
};

// The frame a caption button shows at rest is the top half of its strip.
bool showsStrip (juce::Component& button, const juce::Image& strip)
{
    // The button must be exactly as wide as the strip and half its height: 132 by 51 against 132
    // by 102. Every third pixel in both directions is compared exactly, which for a 132 by 51
    // button is 44 × 17 = 748 samples.
    const auto shot = snapshot (button);
    if (shot.getWidth() != strip.getWidth() || shot.getHeight() * 2 != strip.getHeight())
        return false;
    for (int y = 0; y < shot.getHeight(); y += 3)
        for (int x = 0; x < shot.getWidth(); x += 3)
            if (shot.getPixelAt (x, y).getARGB() != strip.getPixelAt (x, y).getARGB())
                return false;
    return true;
}
} // namespace

//==============================================================================
TEST_F (SavePanels, IsASaveBrowserWithSaveNewFolderAndAHiddenQuestion)
{
    EXPECT_FALSE (browser.isVisible());
    ASSERT_NE (fileBrowser, nullptr);
    EXPECT_TRUE (fileBrowser->isSaveMode());
    EXPECT_EQ (fileBrowser->getRoot(), folders.presets);
    ASSERT_NE (overwrite, nullptr);
    EXPECT_FALSE (overwrite->isVisible());
    auto* notSaved = child<MorvelAlertComponent> (browser, "alertComponent_");
    ASSERT_NE (notSaved, nullptr);
    EXPECT_FALSE (notSaved->isVisible());
    // Both panels lie above the browser's own controls.
    EXPECT_EQ (browser.getIndexOfChildComponent (overwrite), browser.getNumChildComponents() - 2);
    EXPECT_EQ (browser.getIndexOfChildComponent (notSaved), browser.getNumChildComponents() - 1);

    // In the save browser, OK shows the Save strip rather than the OK strip.
    EXPECT_TRUE (showsStrip (*button ("OK"), getKitImage ("captionSave_png")));
    EXPECT_TRUE (showsStrip (*button ("CANCEL"), getKitImage ("captionCancel_png")));
    EXPECT_TRUE (showsStrip (*button ("New Folder"), getKitImage ("captionNewFolder_png")));
}

TEST_F (SavePanels, ANewNameIsSavedAtOnceAndBecomesTheProgramsPreset)
{
    // Switches to channel 1 and sets depth there, so the save can be traced to that channel alone.
    processor.switchChannel (1);
    setParameter (processor, TonvaleQR5172AudioProcessor::depthIndex, 0.7f);
    type ("Warm");
    ASSERT_TRUE (button ("OK")->isEnabled());
    clickOk();

    const auto file = folders.presets.getChildFile ("Warm.qlpt");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (browser.isVisible());
    EXPECT_FALSE (browser.isTimerRunning());
    EXPECT_FALSE (overwrite->isVisible());

    // The menu shows it ticked and unmarked.
    EXPECT_EQ (menu.getText(), "Warm");
    // The current file is stored relative to the presets folder. Menu ids start at 1 while item
    // paths are indexed from 0, hence the minus one.
    EXPECT_EQ (menu.getCurrentFile(), "Warm.qlpt");
    ASSERT_GT (menu.getCurrentId(), 0);
    EXPECT_EQ (menu.getItemPath (menu.getCurrentId() - 1), file.getFullPathName());

    // Only the active channel's path moved, and the host heard of it.
    EXPECT_EQ (processor.getPresetPath (1), "Warm.qlpt");
    EXPECT_EQ (processor.getPresetPath (0), "Init.qlpt");
    EXPECT_EQ (processor.getProgramName (0), "Warm");
    EXPECT_GE (hostDisplay.count, 1);

    const auto [result, depth] = loadInAnotherProcessor ("Warm.qlpt");
    EXPECT_EQ (result, (int) PatchLoadResult::loaded);
    EXPECT_NEAR (depth, 0.7f, 1e-4f);
}

TEST_F (SavePanels, TheExtensionIsAddedUnlessTheNameEndsWithIt)
{
    // The extension check is case-sensitive, so ".QLPT" gets ".qlpt" appended. A slash in the name
    // makes the subfolder on the way to the file.
    const std::pair<const char*, const char*> cases[] = {
        { "Warm", "Warm.qlpt" },
        { "Warm.qlpt", "Warm.qlpt" },
        { "Warm.QLPT", "Warm.QLPT.qlpt" },
        { "Sub/Deep", "Sub/Deep.qlpt" }, // a new subfolder is made on the way
    };
    for (const auto& [typed, expected] : cases)
    {
        SCOPED_TRACE (typed);
        // Each case starts from an empty presets folder, so files from earlier cases cannot
        // interfere.
        folders.presets.deleteRecursively();
        folders.presets.createDirectory();
        type (typed, folders.presets);
        EXPECT_EQ (browser.savePresetFromBrowser(), SaveResult::saved);
        EXPECT_TRUE (folders.presets.getChildFile (expected).existsAsFile());
        // The stored path is relative and uses backslashes, whatever separator was typed.
        EXPECT_EQ (processor.getCurrentPresetPath(), juce::String (expected).replaceCharacter ('/', '\\'));
    }
    // presetFileFor applies the same extension rule as the browser, with no user interface
    // involved.
    EXPECT_EQ (MorvelPresetBrowser::presetFileFor (juce::File ("/x/Warm.QLPT")), juce::File ("/x/Warm.QLPT.qlpt"));
}

TEST_F (SavePanels, AnExistingPresetIsOnlyReplacedAfterTheQuestion)
{
    const auto pads = folders.presets.getChildFile ("Pads");
    const auto file = pads.getChildFile ("Warm.qlpt");
    pads.createDirectory();
    ASSERT_TRUE (file.replaceWithText ("old"));

    type ("Warm", pads);
    clickOk();
    ASSERT_TRUE (overwrite->isVisible());
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (overwrite->getBounds(), juce::Rectangle<int> (0, 0, 325, 454));
    // The question names the target relative to the presets folder, with a backslash. targetFile
    // holds the full file it will write.
    EXPECT_EQ (child<juce::Label> (*overwrite, "titleText_")->getText(), question + "Pads\\Warm.qlpt\"");
    EXPECT_EQ (overwrite->targetFile, file);
    EXPECT_TRUE (child<juce::Button> (*overwrite, "CANCEL")->isVisible());
    // With CANCEL showing, OK moves to the left-hand position of the two-button layout.
    EXPECT_EQ (child<juce::Button> (*overwrite, "OK")->getBounds(), juce::Rectangle<int> (16, 307, 132, 51));
    EXPECT_EQ (file.loadFileAsString(), "old");

    // CANCEL: back in the browser with the name still typed; nothing written.
    child<juce::Button> (*overwrite, "CANCEL")->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! overwrite->isVisible(); }));
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (fileNameBox (*fileBrowser)->getText(), "Warm");
    EXPECT_EQ (file.loadFileAsString(), "old");
    EXPECT_EQ (processor.getCurrentPresetPath(), "Init.qlpt");

    // OK on the question: the file is rewritten and both panels close.
    clickOk();
    ASSERT_TRUE (overwrite->isVisible());
    // Recorded so the check after OK proves that this answer, and not some earlier step, notified
    // the host.
    const int updatesBefore = hostDisplay.count;
    child<juce::Button> (*overwrite, "OK")->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! browser.isVisible(); }));
    EXPECT_FALSE (overwrite->isVisible());
    EXPECT_EQ (processor.getCurrentPresetPath(), "Pads\\Warm.qlpt");
    EXPECT_EQ (menu.getCurrentFile(), "Pads\\Warm.qlpt");
    EXPECT_EQ (menu.getText(), "Warm");
    EXPECT_GT (hostDisplay.count, updatesBefore);
    EXPECT_EQ (loadInAnotherProcessor ("Pads\\Warm.qlpt").first, (int) PatchLoadResult::loaded);
    // Only the rewritten preset is left in the folder.
    EXPECT_EQ (namesIn (pads), juce::StringArray ("Warm.qlpt"));
}

TEST_F (SavePanels, AnAnsweredQuestionThatWritesNothingKeepsTheBrowserOpenAndSaysSo)
{
    const auto file = folders.presets.getChildFile ("Warm.qlpt");
    ASSERT_TRUE (file.replaceWithText ("old"));
    type ("Warm");
    clickOk();
    ASSERT_TRUE (overwrite->isVisible());

    // A folder takes the preset's place while the question is up.
    ASSERT_TRUE (file.deleteFile());
    // The question has already been asked, so its OK must check the target again when clicked
    // rather than trust the earlier look.
    ASSERT_TRUE (file.createDirectory().wasOk());
    child<juce::Button> (*overwrite, "OK")->triggerClick();
    pump (6);

    // The failed write turns the question into the failure message with OK alone. The browser
    // stays open behind it.
    EXPECT_TRUE (overwrite->isVisible());
    EXPECT_EQ (child<juce::Label> (*overwrite, "titleText_")->getText(), "Couldn't save the preset! Try different name.");
    EXPECT_FALSE (child<juce::Button> (*overwrite, "CANCEL")->isVisible());
    EXPECT_TRUE (browser.isVisible());

    child<juce::Button> (*overwrite, "OK")->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! overwrite->isVisible(); }));
    EXPECT_TRUE (browser.isVisible());
    // The browser is still the modal one, so the user can try again at once.
    EXPECT_TRUE (browser.isCurrentlyModal (false));
    EXPECT_EQ (fileNameBox (*fileBrowser)->getText(), "Warm");
    EXPECT_TRUE (file.isDirectory());
    EXPECT_EQ (processor.getCurrentPresetPath(), "Init.qlpt");

    // Asked again later, the question is a question again.
    ASSERT_TRUE (file.deleteRecursively());
    ASSERT_TRUE (file.replaceWithText ("old"));
    clickOk();
    ASSERT_TRUE (overwrite->isVisible());
    EXPECT_EQ (child<juce::Label> (*overwrite, "titleText_")->getText(), question + "Warm.qlpt\"");
    EXPECT_TRUE (child<juce::Button> (*overwrite, "CANCEL")->isVisible());
    child<juce::Button> (*overwrite, "OK")->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! browser.isVisible(); }));
    EXPECT_EQ (processor.getCurrentPresetPath(), "Warm.qlpt");
}

TEST_F (SavePanels, OkAndNewFolderFollowThePlaceAndTheName)
{
    struct Case
    {
        const char* what;
        juce::File folder;
        const char* name;
        bool ok, newFolder;
    };
    const auto above = folders.presets.getParentDirectory();
    const auto sibling = above.getChildFile ("TonvaleQR5172 Old");
    sibling.createDirectory();
    folders.presets.getChildFile ("Pads").createDirectory();
    folders.presets.getChildFile ("Warm.qlpt").createDirectory(); // a folder where the file would go

    // OK needs a non-empty name whose target lies inside the presets tree and is not a folder. New
    // Folder follows the place instead. The last case shows that New Folder also refuses a name
    // that climbs out, even inside the presets folder. The sibling's name starts like the presets
    // folder's, so a bare prefix test on the path would let it through.
    const Case cases[] = {
        { "empty name", folders.presets, "", false, true },
        { "a name", folders.presets, "Cold", true, true },
        { "a subfolder's name", folders.presets, "Pads", false, true },
        { "a name whose preset is a folder", folders.presets, "Warm", false, true },
        { "a name in a subfolder", folders.presets.getChildFile ("Pads"), "Cold", true, true },
        { "the folder above", above, "Cold", false, false },
        { "the folder above, no name", above, "", false, false },
        { "a sibling whose name starts alike", sibling, "Cold", false, false },
        { "a name climbing out", folders.presets, "../Cold", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        type (c.name, c.folder);
        EXPECT_EQ (button ("OK")->isEnabled(), c.ok);
        EXPECT_FLOAT_EQ (button ("OK")->getAlpha(), c.ok ? 1.0f : 128.0f / 255.0f);
        EXPECT_EQ (button ("New Folder")->isEnabled(), c.newFolder);
        EXPECT_FLOAT_EQ (button ("New Folder")->getAlpha(), c.newFolder ? 1.0f : 128.0f / 255.0f);
    }
}

TEST_F (SavePanels, NothingIsWrittenOutsideThePresetsFolder)
{
    const auto above = folders.presets.getParentDirectory();
    const auto sibling = above.getChildFile ("TonvaleQR5172 Old");
    sibling.createDirectory();
    const auto aboveBefore = namesIn (above);

    struct Place
    {
        juce::File folder;
        const char* name;
        SaveResult result;
    };
    // Climbing out is refused with either slash style. An empty name is reported as nothingToSave,
    // not as outsidePresets.
    const Place places[] = {
        { above, "Cold", SaveResult::outsidePresets },
        { sibling, "Cold", SaveResult::outsidePresets },
        { folders.presets, "../Cold", SaveResult::outsidePresets },
        { folders.presets, "..\\..\\Cold", SaveResult::outsidePresets },
        { folders.presets, "", SaveResult::nothingToSave },
    };
    auto* notSaved = child<MorvelAlertComponent> (browser, "alertComponent_");
    for (const auto& [folder, name, result] : places)
    {
        SCOPED_TRACE (name);
        type (name, folder);
        EXPECT_EQ (browser.savePresetFromBrowser(), result);
        EXPECT_TRUE (browser.isVisible());
        // A refused name is said to be refused; an empty one just waits.
        EXPECT_EQ (notSaved->isVisible(), result != SaveResult::nothingToSave);
        if (notSaved->isVisible())
        {
            EXPECT_EQ (child<juce::Label> (*notSaved, "titleText_")->getText(),
                       "Couldn't save the preset! Try different name.");
        }
        // Hidden before the next case so that each check of the alert's visibility stands on its
        // own.
        notSaved->hideAlert();
    }
    EXPECT_TRUE (namesIn (sibling).isEmpty());
    EXPECT_EQ (namesIn (above), aboveBefore);
    EXPECT_TRUE (namesIn (folders.presets).isEmpty());
    EXPECT_EQ (processor.getCurrentPresetPath(), "Init.qlpt");
}

TEST_F (SavePanels, ANameThatIsAFolderFailsClearlyAndWritesNothing)
{
    const auto inTheWay = folders.presets.getChildFile ("Warm.qlpt");
    inTheWay.createDirectory();
    const auto menuText = menu.getText();

    for (auto* name : { "Warm", "Warm.qlpt" })
    {
        SCOPED_TRACE (name);
        type (name);
        EXPECT_FALSE (button ("OK")->isEnabled());
        // savePresetFromBrowser can be called directly even while OK is disabled, and it still
        // refuses to write through the folder.
        EXPECT_EQ (browser.savePresetFromBrowser(), SaveResult::folderInTheWay);
        EXPECT_TRUE (browser.isVisible()); // not closed as if saved
        EXPECT_FALSE (overwrite->isVisible());
    }
    EXPECT_TRUE (inTheWay.isDirectory());
    EXPECT_EQ (inTheWay.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
    EXPECT_EQ (processor.getCurrentPresetPath(), "Init.qlpt");
    EXPECT_EQ (menu.getText(), menuText);
}

TEST_F (SavePanels, AFailedWriteLeavesNoFileAndKeepsTheBrowserOpen)
{
    // 300 characters is longer than a file name may be. The failed write must leave neither an
    // empty preset nor a temporary file.
    const auto tooLong = juce::String::repeatedString ("n", 300); // longer than a file name may be
    type (tooLong);
    EXPECT_EQ (browser.savePresetFromBrowser(), SaveResult::writeFailed);
    EXPECT_TRUE (browser.isVisible());
    EXPECT_TRUE (namesIn (folders.presets).isEmpty()); // no empty preset, no temporary file
    EXPECT_EQ (processor.getCurrentPresetPath(), "Init.qlpt");
}

TEST_F (SavePanels, OkAlwaysTellsTheHostButOnlyAValidNameWrites)
{
    type ("");
    // Called directly, okButtonClicked with an empty name still notifies the host exactly once,
    // yet writes nothing and keeps the browser open.
    browser.okButtonClicked();
    EXPECT_EQ (hostDisplay.count, 1);
    EXPECT_TRUE (browser.isVisible());
    EXPECT_TRUE (namesIn (folders.presets).isEmpty());

    // A disabled OK ignores clicks and Return in the name box.
    clickOk();
    fileNameBox (*fileBrowser)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (6);
    // The disabled OK and the Return key reached neither the host nor the disk, so the count is
    // still 1.
    EXPECT_EQ (hostDisplay.count, 1);

    // Return with a valid name saves, as a click on OK does.
    type ("Warm");
    fileNameBox (*fileBrowser)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! browser.isVisible(); }));
    EXPECT_TRUE (folders.presets.getChildFile ("Warm.qlpt").existsAsFile());
}

TEST_F (SavePanels, CancelClosesTheBrowserWithoutSaving)
{
    type ("Warm");
    button ("CANCEL")->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! browser.isVisible(); }));
    EXPECT_FALSE (browser.isTimerRunning());
    EXPECT_TRUE (namesIn (folders.presets).isEmpty());
    // CANCEL never notifies the host.
    EXPECT_EQ (hostDisplay.count, 0);
}

//==============================================================================
TEST_F (SavePanels, TheEditorsOverwriteQuestionRewritesItsTarget)
{
    const auto file = folders.presets.getChildFile ("Sub").getChildFile ("Lush.qlpt");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText ("old"));

    MorvelOverwriteComponent editorQuestion ("overwritePresetComponent_", &processor, &menu);
    host.addChildComponent (editorQuestion);
    // The editor's question starts with no text and no target. Its caller must set both before
    // showing it.
    EXPECT_EQ (child<juce::Label> (editorQuestion, "titleText_")->getText(), "");
    EXPECT_EQ (editorQuestion.targetFile, juce::File());

    editorQuestion.targetFile = file;
    editorQuestion.setAlertText (question + "Sub\\Lush.qlpt\"");
    editorQuestion.showAlert (2, 1);
    child<juce::Button> (editorQuestion, "CANCEL")->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! editorQuestion.isVisible(); }));
    EXPECT_EQ (file.loadFileAsString(), "old");
    // CANCEL leaves targetFile set, so the next showing writes the same file.
    EXPECT_EQ (editorQuestion.targetFile, file); // kept for the next showing

    editorQuestion.showAlert (2, 1);
    child<juce::Button> (editorQuestion, "OK")->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! editorQuestion.isVisible(); }));
    EXPECT_EQ (loadInAnotherProcessor ("Sub\\Lush.qlpt").first, (int) PatchLoadResult::loaded);
    EXPECT_EQ (processor.getCurrentPresetPath(), "Sub\\Lush.qlpt");
    EXPECT_EQ (menu.getCurrentFile(), "Sub\\Lush.qlpt");
    // Exactly one notification, from the OK answer, and none from CANCEL.
    EXPECT_EQ (hostDisplay.count, 1);
}

TEST_F (SavePanels, AnOverwriteTargetOutsideThePresetsFolderIsNeverWritten)
{
    // folders.root lies above the presets folder, so this target is outside it.
    const auto outside = folders.root.getChildFile ("elsewhere.qlpt");
    ASSERT_TRUE (outside.replaceWithText ("theirs"));
    MorvelOverwriteComponent editorQuestion ("overwritePresetComponent_", &processor, &menu);
    host.addChildComponent (editorQuestion);
    editorQuestion.targetFile = outside;
    editorQuestion.setAlertText (question + "elsewhere.qlpt\"");
    editorQuestion.showAlert (2, 1);
    editorQuestion.okButtonClicked();

    // Not closed as if saved: the question turns into the answer, with OK alone.
    EXPECT_TRUE (editorQuestion.isVisible());
    EXPECT_EQ (child<juce::Label> (editorQuestion, "titleText_")->getText(),
               "Couldn't save the preset! Try different name.");
    EXPECT_FALSE (child<juce::Button> (editorQuestion, "CANCEL")->isVisible());
    editorQuestion.okButtonClicked(); // only closes; nothing is tried again
    EXPECT_FALSE (editorQuestion.isVisible());
    // The outside file keeps its contents, and neither the processor nor the menu moves. The menu
    // keeps its marked text, because nothing was saved.
    EXPECT_EQ (outside.loadFileAsString(), "theirs");
    EXPECT_EQ (processor.getCurrentPresetPath(), "Init.qlpt");
    EXPECT_EQ (menu.getText(), "Init*");
}

// The documents folder goes (a drive taken offline) while the browser and the
// question are open: neither writes anything, and both say why.
TEST_F (SavePanels, WithoutADocumentsFolderNothingIsSavedAndTheAlertSaysWhy)
{
    const auto existing = folders.presets.getChildFile ("Warm.qlpt");
    ASSERT_TRUE (existing.replaceWithText ("mine"));
    MorvelOverwriteComponent editorQuestion ("overwritePresetComponent_", &processor, &menu);
    host.addChildComponent (editorQuestion);
    type ("Cold");

    // Removes the documents folder for the rest of this test. Restore clears the documents
    // override when the scope ends, including when an ASSERT returns early.
    MakerFolders::overrideRootsForTesting ({}, folders.common);
    MakerFolders::overrideDocumentsForTesting (juce::File());
    struct Restore
    {
        ~Restore() { MakerFolders::overrideDocumentsForTesting (std::nullopt); }
    } restore;
    const juce::String noDocuments = "Couldn't create the folder! No documents folder was found.";

    auto* notSaved = child<MorvelAlertComponent> (browser, "alertComponent_");
    // With no documents folder, even a plain new name counts as outsidePresets. The alert gives
    // that reason instead of the usual not-saved text.
    EXPECT_EQ (browser.savePresetFromBrowser(), SaveResult::outsidePresets);
    EXPECT_TRUE (notSaved->isVisible());
    EXPECT_EQ (child<juce::Label> (*notSaved, "titleText_")->getText(), noDocuments);
    EXPECT_TRUE (browser.isVisible());
    notSaved->hideAlert();

    editorQuestion.targetFile = existing;
    editorQuestion.showAlert (2, 1);
    // The first OK turns the question into the no-documents message, and the second only closes
    // it. The existing preset keeps its contents throughout.
    editorQuestion.okButtonClicked();
    EXPECT_EQ (child<juce::Label> (editorQuestion, "titleText_")->getText(), noDocuments);
    editorQuestion.okButtonClicked();

    EXPECT_EQ (namesIn (folders.presets), juce::StringArray ("Warm.qlpt"));
    EXPECT_EQ (existing.loadFileAsString(), "mine");
    EXPECT_EQ (processor.getCurrentPresetPath(), "Init.qlpt");
}

TEST_F (SavePanels, WithoutProcessorOrMenuOkOnlyHides)
{
    const auto file = folders.presets.getChildFile ("Keep.qlpt");
    ASSERT_TRUE (file.replaceWithText ("old"));

    MorvelOverwriteComponent noProcessor ("a", nullptr, &menu), noMenu ("b", &processor, nullptr);
    MorvelOverwriteComponent2 noBoth ("c", nullptr, nullptr);
    // The static_cast gives the initializer list a single element type. Each question without a
    // processor or a menu only hides on OK.
    for (MorvelOverwriteComponent* q : { &noProcessor, &noMenu, static_cast<MorvelOverwriteComponent*> (&noBoth) })
    {
        host.addChildComponent (*q);
        q->targetFile = file;
        q->showAlert (2, 1);
        q->okButtonClicked();
        EXPECT_FALSE (q->isVisible());
    }
    EXPECT_EQ (file.loadFileAsString(), "old");

    MorvelPresetBrowser lonely ("b", "Save", folders.presets, "*.qlpt", nullptr, &menu);
    host.addChildComponent (lonely);
    lonely.showBrowser();
    innerBrowser (lonely)->setFileName ("Warm");
    // Without a processor, a valid name still gives nothingToSave, and OK leaves the browser open.
    EXPECT_EQ (lonely.savePresetFromBrowser(), SaveResult::nothingToSave);
    lonely.okButtonClicked();
    EXPECT_TRUE (lonely.isVisible());
    EXPECT_TRUE (namesIn (folders.presets).contains ("Keep.qlpt"));
    EXPECT_EQ (namesIn (folders.presets).size(), 1);
}

TEST_F (SavePanels, TheBrowsersQuestionClosesOnlyABrowserItSitsIn)
{
    const auto file = folders.presets.getChildFile ("Keep.qlpt");

    // In a plain parent its OK saves and hides, and leaves the parent alone.
    juce::Component plainParent;
    host.addAndMakeVisible (plainParent);
    // In a plain parent the question saves, which is why the file appears below. It hides itself
    // and leaves the parent visible.
    MorvelOverwriteComponent2 stray ("overwriteComponent_", &processor, &menu);
    plainParent.addChildComponent (stray);
    stray.targetFile = file;
    stray.showAlert (2, 1);
    stray.okButtonClicked();
    EXPECT_FALSE (stray.isVisible());
    EXPECT_TRUE (plainParent.isVisible());
    EXPECT_TRUE (file.existsAsFile());

    // In any of the kit's file browsers it closes that browser.
    MorvelFileBrowser openBrowser ("b", "", folders.presets, "*.qlpt", 1, 2, 1);
    host.addChildComponent (openBrowser);
    MorvelOverwriteComponent2 inner ("overwriteComponent_", &processor, &menu);
    openBrowser.addChildComponent (inner);
    openBrowser.showBrowser();
    inner.targetFile = file;
    inner.showAlert (2, 1);
    // Placed inside an open-mode MorvelFileBrowser, the question's OK closes that browser as well
    // as itself.
    inner.okButtonClicked();
    EXPECT_FALSE (inner.isVisible());
    EXPECT_FALSE (openBrowser.isVisible());
}

TEST_F (SavePanels, BrowsersAreDeletedThroughAnyOfTheirBases)
{
    // Each object is deleted through a different base pointer, which needs those bases to have
    // virtual destructors. One has its timer running when it is deleted.
    std::unique_ptr<juce::Timer> asTimer (new MorvelPresetBrowser ("a", "", folders.presets, "*.qlpt", &processor, &menu));
    std::unique_ptr<juce::FileBrowserListener> asListener (new MorvelPresetBrowser ("b", "", folders.presets, "*.qlpt", &processor, &menu));
    std::unique_ptr<juce::TextEditor::Listener> asEditorListener (new MorvelFileBrowser ("c", "", folders.presets, "*", 5, 1, 5));
    std::unique_ptr<MorvelAlertComponent> asAlert (new MorvelOverwriteComponent2 ("d", &processor, &menu));
    asTimer->startTimer (200);
    asTimer.reset();
    asListener.reset();
    asEditorListener.reset();
    asAlert.reset();
    // Reaching this line without a crash is the pass.
    SUCCEED();
}
