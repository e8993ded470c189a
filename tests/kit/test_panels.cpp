// The kit's full-window panels without a display: layout, texts, buttons,
// OK / CANCEL, the new-folder results and the about screen. The modal-state
// hand-over needs a window and is tested in tests_editor.

#include <gtest/gtest.h>

#include "MorvelAlertComponent.h"
#include "MorvelFileBrowser.h"
#include "MorvelSplashScreen.h"
#include "test_panels_support.h"

using namespace panels_test;

namespace
{
// Button boxes shared by the alert and new-folder tests, all 132 by 51 at y 307. A lone OK sits at
// x 97, and 97 + 132 / 2 = 163 is about the middle of the 325-pixel panel. With two buttons, OK
// moves left to x 16 and CANCEL takes x 179. The width matches the 132-pixel caption strips
// checked below.
const juce::Rectangle<int> okSingle { 97, 307, 132, 51 }, okLeft { 16, 307, 132, 51 }, cancelRight { 179, 307, 132, 51 };

// One row of the picture table: a resource name as passed to getKitImage, and the width and height
// its decoded image must have.
struct ExpectedImage
{
    const char* name;
    int width, height;
};
} // namespace

//==============================================================================
TEST (PanelImages, EveryPanelPictureDecodesAtItsSize)
{
    // The panel pictures share the 325 by 454 alert size, except the about screen, which is one
    // row taller. Caption strips are 132 wide and 102 high, exactly twice the 51-pixel button
    // height. showsStrip in the save tests relies on that ratio when it compares a button's
    // resting frame with the strip's top half.
    const ExpectedImage expectedImages[] = {
        { "alertBackground_png", 325, 454 },     { "alertWarningIcon_png", 325, 454 },
        { "alertTickIcon_png", 325, 454 },       { "alertCrossIcon_png", 325, 454 },
        { "captionOk_png", 132, 102 },           { "captionCancel_png", 132, 102 },
        { "captionSave_png", 132, 102 },         { "captionImport_png", 132, 102 },
        { "captionNewFolder_png", 132, 102 },    { "captionDownload_png", 132, 102 },
        { "captionOverwrite_png", 132, 102 },    { "fileBrowserBackground_png", 325, 454 },
        { "headerSaveAs_png", 325, 454 },        { "headerLoad_png", 325, 454 },
        { "headerImport_png", 325, 454 },        { "aboutScreen_png", 325, 455 },
    };
    for (const auto& s : expectedImages)
    {
        // Tags every failure in this iteration with the picture's name, so a bad entry can be
        // found without counting rows.
        SCOPED_TRACE (s.name);
        const auto image = getKitImage (s.name);
        // ASSERT rather than EXPECT: the size checks would be meaningless on an image that did not
        // decode. gtest's ASSERT returns from the whole test, so the first undecodable picture
        // ends it.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), s.width);
        EXPECT_EQ (image.getHeight(), s.height);
    }
    // An unknown resource name must give an invalid image rather than some other picture from the
    // kit.
    EXPECT_FALSE (getKitImage ("noSuchPicture_png").isValid());
}

TEST (PanelImages, ButtonKindsAndAlertTypesPickTheirStrips)
{
    // Kinds 1 to 10 each pick a caption strip, and several share the OK or CANCEL strip. Every
    // out-of-range kind tried here (0, -1 and 11) falls back to the OK strip.
    const std::pair<int, const char*> kinds[] = {
        { 1, "captionOk_png" },       { 2, "captionOk_png" },         { 3, "captionCancel_png" },
        { 4, "captionCancel_png" },   { 5, "captionSave_png" },       { 6, "captionOk_png" },
        { 7, "captionImport_png" },   { 8, "captionNewFolder_png" },  { 9, "captionDownload_png" },
        { 10, "captionOverwrite_png" }, { 0, "captionOk_png" },       { -1, "captionOk_png" },
        { 11, "captionOk_png" },
    };
    for (const auto& [kind, name] : kinds)
    {
        SCOPED_TRACE (kind);
        // juce::Image's == is true only when both sides refer to the same shared image data. This
        // therefore checks that the very image getKitImage hands out is returned, not merely one
        // that looks alike.
        EXPECT_TRUE (getButtonImage (kind) == getKitImage (name));
    }

    // Type 1 is the warning icon, 3 the tick and 4 the cross. Type 2 uses the whole OK caption
    // strip, which IconIsCentredByItsOwnWidthAtTwelvePixelsDown measures. The unknown types 0 and
    // 7 fall back to the warning icon.
    const std::pair<int, const char*> types[] = {
        { 1, "alertWarningIcon_png" }, { 2, "captionOk_png" }, { 3, "alertTickIcon_png" },
        { 4, "alertCrossIcon_png" },   { 0, "alertWarningIcon_png" }, { 7, "alertWarningIcon_png" },
    };
    for (const auto& [type, name] : types)
    {
        SCOPED_TRACE (type);
        EXPECT_TRUE (getAlertTypeImage (type) == getKitImage (name));
    }
}

//==============================================================================
class AlertPanel : public ::testing::Test
{
protected:
    // addChildComponent leaves the alert's own visibility flag off, so every test starts with a
    // hidden alert that only showAlert makes visible. The host is made visible so the alert has a
    // showing parent.
    AlertPanel()
    {
        host.setSize (325, 454);
        host.addChildComponent (alert);
        alert.setBounds (0, 0, 325, 454);
        host.setVisible (true);
    }

    // These accessors dereference without a null check. IsBuiltHiddenWithItsThreeChildren is the
    // test that proves the named children exist.
    juce::Label& title() { return *child<juce::Label> (alert, "titleText_"); }
    juce::Button& ok() { return *child<juce::Button> (alert, "OK"); }
    juce::Button& cancel() { return *child<juce::Button> (alert, "CANCEL"); }

    juce::Component host;
    MorvelAlertComponent alert { "alert_" };
};

TEST_F (AlertPanel, IsBuiltHiddenWithItsThreeChildren)
{
    // Built outside the fixture, so nothing has touched it yet: the checks below see exactly the
    // state its constructor leaves.
    MorvelAlertComponent fresh ("fresh");
    EXPECT_FALSE (fresh.isVisible());
    EXPECT_EQ (fresh.getName(), "fresh");
    EXPECT_EQ (fresh.getBounds(), juce::Rectangle<int> (0, 0, 325, 454));

    // Child order is the z-order in JUCE, with later children painted and hit-tested above earlier
    // ones. Both buttons therefore lie above the title label, and tests that expect OK at index 1
    // depend on this order.
    ASSERT_EQ (fresh.getNumChildComponents(), 3);
    EXPECT_EQ (fresh.getChildComponent (0)->getName(), "titleText_");
    EXPECT_EQ (fresh.getChildComponent (1)->getName(), "OK");
    EXPECT_EQ (fresh.getChildComponent (2)->getName(), "CANCEL");

    auto* label = child<juce::Label> (fresh, "titleText_");
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "");
    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffffffff));
    // Neither a single nor a double click may turn the title into an editor.
    EXPECT_FALSE (label->isEditableOnSingleClick() || label->isEditableOnDoubleClick());

    // Both buttons start visible; it is showAlert with one button that hides CANCEL. They must not
    // toggle, so a click fires once and never latches down.
    for (auto* name : { "OK", "CANCEL" })
    {
        auto* b = child<Morvel2StateKickButton> (fresh, name);
        ASSERT_NE (b, nullptr) << name;
        EXPECT_TRUE (b->isVisible());
        EXPECT_FALSE (b->getClickingTogglesState());
    }
}

TEST_F (AlertPanel, ShowWithAnInvalidButtonCountDoesNothing)
{
    // Showing and hiding once first records a known baseline: the one-button layout and the tick
    // icon of type 3.
    alert.showAlert (1, 3);
    alert.hideAlert();
    const auto layout = ok().getBounds();
    // Only counts 1 and 2 are accepted. For 0, 3 and -1 the call must not show the panel or move
    // OK. Type 4 is passed so that any icon change would show up as the cross.
    for (int count : { 0, 3, -1 })
    {
        alert.showAlert (count, 4);
        EXPECT_FALSE (alert.isVisible()) << count;
        EXPECT_EQ (ok().getBounds(), layout);
    }
    // Nor did the icon change: the hidden panel still paints the tick.
    EXPECT_EQ (dominantHue (snapshot (alert), { 130, 120, 70, 60 }), 'g');
}

TEST_F (AlertPanel, OneAndTwoButtonLayouts)
{
    // The text is set before showing, and showAlert keeps it rather than clearing it.
    alert.setAlertText ("Manual missing");
    alert.showAlert (1, 4);
    EXPECT_TRUE (alert.isVisible());
    EXPECT_EQ (title().getText(), "Manual missing");
    EXPECT_EQ (title().getBounds(), juce::Rectangle<int> (32, 136, 261, 181));
    EXPECT_EQ (ok().getBounds(), okSingle);
    EXPECT_FALSE (cancel().isVisible());
    // The box {130, 120, 70, 60} is where the icon is sampled. Type 4 maps to the cross picture,
    // which reads as 'r'.
    EXPECT_EQ (dominantHue (snapshot (alert), { 130, 120, 70, 60 }), 'r');

    // Calling showAlert on an alert that is already visible lays it out again: two buttons now,
    // and type 1's warning icon reads 'y'.
    alert.showAlert (2, 1);
    EXPECT_EQ (ok().getBounds(), okLeft);
    EXPECT_TRUE (cancel().isVisible());
    EXPECT_EQ (cancel().getBounds(), cancelRight);
    EXPECT_EQ (dominantHue (snapshot (alert), { 130, 120, 70, 60 }), 'y');

    alert.showAlert (1, 3);
    EXPECT_EQ (dominantHue (snapshot (alert), { 130, 120, 70, 60 }), 'g');
    // Type 7 is unknown and falls back to the warning icon, so it gives the same 'y' as type 1,
    // matching the mapping table above.
    alert.showAlert (1, 7);
    EXPECT_EQ (dominantHue (snapshot (alert), { 130, 120, 70, 60 }), 'y');
}

TEST_F (AlertPanel, IconIsCentredByItsOwnWidthAtTwelvePixelsDown)
{
    // Type 2 draws the whole 132-pixel OK strip at (96, 12): roundToInt (162.5f)
    // is 162, minus 66.
    alert.showAlert (1, 2);
    // Type 1 paints the warning icon, which leaves the sampled band empty, so comparing the two
    // shots isolates the strip.
    const auto withStrip = snapshot (alert);
    alert.showAlert (1, 1);
    const auto withoutStrip = snapshot (alert);

    // Above y = 88 the background is transparent, so only the strip is there.
    auto opaqueIn = [] (const juce::Image& im, juce::Rectangle<int> r)
    {
        // Counts only pixels with alpha above 200, so faint anti-aliased edges neither pass nor
        // fail the checks.
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += im.getPixelAt (x, y).getAlpha() > 200 ? 1 : 0;
        return n;
    };
    // The band x 100 to 224, y 20 to 60, lies inside the strip's span, so most of its 124 × 40 =
    // 4960 pixels must be opaque.
    EXPECT_GT (opaqueIn (withStrip, { 100, 20, 124, 40 }), 1000);
    EXPECT_EQ (opaqueIn (withoutStrip, { 100, 20, 124, 40 }), 0);
    // The strip spans x 96 to 228, so these bands, which end at x 94 and start at x 230, must stay
    // empty. That pins the horizontal placement to within two pixels on each side.
    EXPECT_EQ (opaqueIn (withStrip, { 0, 12, 94, 70 }), 0);
    EXPECT_EQ (opaqueIn (withStrip, { 230, 12, 95, 70 }), 0);
}

TEST_F (AlertPanel, OkAndCancelOfAPlainAlertHideIt)
{
    for (auto* which : { "OK", "CANCEL" })
    {
        // Shown again on every pass, because the click on the previous pass hid it.
        alert.showAlert (2, 1);
        ASSERT_TRUE (alert.isVisible());
        // triggerClick only posts the click as a message, so the hide happens later and has to be
        // waited for with pumpUntil.
        child<juce::Button> (alert, which)->triggerClick();
        EXPECT_TRUE (pumpUntil ([&] { return ! alert.isVisible(); })) << which;
    }
}

TEST_F (AlertPanel, HidingAHiddenAlertIsHarmless)
{
    // Hiding an alert that was never shown, with the parent-modal flag set, must leave both the
    // alert and its host as they were.
    alert.setParentModal (true);
    alert.hideAlert();
    EXPECT_FALSE (alert.isVisible());
    EXPECT_TRUE (host.isVisible());
}

//==============================================================================
class FileBrowserPanel : public ::testing::Test
{
protected:
    static juce::Button* button (juce::Component& panel, const char* name) { return child<juce::Button> (panel, name); }

    // Usable means enabled at full opacity; unusable means disabled and drawn at alpha 128/255.
    // The ASSERT inside this void helper ends only the helper, not the calling test.
    static void expectUsable (juce::Button* b, bool usable)
    {
        ASSERT_NE (b, nullptr);
        EXPECT_EQ (b->isEnabled(), usable);
        EXPECT_FLOAT_EQ (b->getAlpha(), usable ? 1.0f : 128.0f / 255.0f);
    }

    // gtest builds a new fixture for each test, so every test gets its own Folders.
    Folders folders;
};

TEST_F (FileBrowserPanel, SaveModeLayout)
{
    // Mode 5 is the save mode, the only mode that builds a New Folder button and panel (compare
    // flagsForMode (5) below).
    MorvelFileBrowser panel ("browser", "Save", folders.presets, "*.qlpt", 5, 1, 5);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 325, 454));

    // An empty entry means that child's name is not checked. Index 1 is the inner file browser,
    // which is checked by index further down.
    const char* order[] = { "titleText_", "", "OK", "CANCEL", "New Folder", "newFolderComponent_" };
    ASSERT_EQ (panel.getNumChildComponents(), 6);
    for (int i = 0; i < 6; ++i)
    {
        // Skips entries whose string is empty.
        if (*order[i] != 0)
        {
            EXPECT_EQ (panel.getChildComponent (i)->getName(), order[i]) << i;
        }
    }

    auto* browser = innerBrowser (panel);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (panel.getIndexOfChildComponent (browser), 1);
    EXPECT_EQ (browser->getBounds(), juce::Rectangle<int> (12, 59, 300, 275));
    EXPECT_TRUE (browser->isSaveMode());
    EXPECT_EQ (browser->getRoot(), folders.presets);

    // In save mode New Folder sits bottom-left, OK is on the right, and CANCEL is below OK.
    EXPECT_EQ (button (panel, "OK")->getBounds(), juce::Rectangle<int> (179, 336, 132, 51));
    EXPECT_EQ (button (panel, "CANCEL")->getBounds(), juce::Rectangle<int> (179, 386, 132, 51));
    EXPECT_EQ (button (panel, "New Folder")->getBounds(), juce::Rectangle<int> (16, 336, 132, 51));

    auto* inner = child<MorvelNewFolderComponent> (panel, "newFolderComponent_");
    ASSERT_NE (inner, nullptr);
    EXPECT_FALSE (inner->isVisible());

    // The title and the new-folder panel only get their final boxes once showBrowser runs. The
    // new-folder panel then covers the whole browser but stays hidden.
    panel.showBrowser();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (child<juce::Label> (panel, "titleText_")->getBounds(), juce::Rectangle<int> (0, 0, 300, 37));
    EXPECT_EQ (child<juce::Label> (panel, "titleText_")->getText(), "");
    EXPECT_EQ (inner->getBounds(), juce::Rectangle<int> (0, 0, 325, 454));
}

TEST_F (FileBrowserPanel, OpenModesHaveNoNewFolderAndUnknownModesBuildNothing)
{
    // Modes 1 to 4 open files: they have no New Folder button or panel, and their inner browser is
    // not in save mode.
    for (int mode : { 1, 2, 3, 4 })
    {
        MorvelFileBrowser panel ("b", "", folders.presets, "*", mode, 2, 7);
        EXPECT_EQ (button (panel, "New Folder"), nullptr) << mode;
        EXPECT_EQ (child<juce::Component> (panel, "newFolderComponent_"), nullptr);
        ASSERT_NE (innerBrowser (panel), nullptr);
        EXPECT_FALSE (innerBrowser (panel)->isSaveMode());
    }
    // Any mode outside 1 to 5 builds no children and has empty bounds. showBrowser on such a panel
    // must not show it or start its timer.
    for (int mode : { 0, 6, -2 })
    {
        MorvelFileBrowser panel ("b", "", folders.presets, "*", mode, 1, 5);
        EXPECT_EQ (panel.getNumChildComponents(), 0) << mode;
        EXPECT_TRUE (panel.getBounds().isEmpty());
        panel.showBrowser(); // must not be shown, and must not crash
        EXPECT_FALSE (panel.isVisible());
        EXPECT_FALSE (panel.isTimerRunning());
    }
    using F = juce::FileBrowserComponent;
    // The open modes' flags are pinned as plain numbers. The save mode is spelled out from
    // FileBrowserComponent's flags and also pinned as 134.
    EXPECT_EQ (MorvelFileBrowser::flagsForMode (1), 5);
    EXPECT_EQ (MorvelFileBrowser::flagsForMode (2), 21);
    EXPECT_EQ (MorvelFileBrowser::flagsForMode (3), 29);
    EXPECT_EQ (MorvelFileBrowser::flagsForMode (4), 9);
    EXPECT_EQ (MorvelFileBrowser::flagsForMode (5), F::saveMode | F::canSelectFiles | F::warnAboutOverwriting);
    EXPECT_EQ (MorvelFileBrowser::flagsForMode (5), 134);
}

TEST_F (FileBrowserPanel, WildcardDecidesWhichFilesAreListed)
{
    folders.presets.getChildFile ("a.qlpt").replaceWithText ("x");
    folders.presets.getChildFile ("b.txt").replaceWithText ("x");
    folders.presets.getChildFile ("Sub").createDirectory();

    // An empty or all-whitespace pattern lists everything, as "*" does. Folders such as Sub are
    // listed under every pattern, including "*.qlpt".
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "", { "a.qlpt", "b.txt", "Sub" } },
        { " \t\r\n", { "a.qlpt", "b.txt", "Sub" } },
        { "*", { "a.qlpt", "b.txt", "Sub" } },
        { "*.qlpt", { "a.qlpt", "Sub" } },
    };
    for (const auto& [pattern, expected] : cases)
    {
        // Quoted so that the whitespace-only pattern is readable in a failure message.
        SCOPED_TRACE (juce::String (pattern).quoted().toStdString());
        MorvelFileBrowser panel ("b", "", folders.presets, pattern, 5, 1, 5);
        auto* browser = innerBrowser (panel);
        // JUCE's file browser fills its directory list on a background thread, so the listing has
        // to be waited for before it is read.
        ASSERT_TRUE (waitForListing (*browser));
        // The expected names are sorted so that the comparison does not depend on the order the
        // table lists them in.
        auto sorted = expected;
        sorted.sort (true);
        EXPECT_EQ (listedNames (*browser), sorted);
    }
}

TEST_F (FileBrowserPanel, SaveModeOkFollowsTheFileName)
{
    folders.presets.getChildFile ("Folder").createDirectory();
    MorvelFileBrowser panel ("b", "", folders.presets, "*.qlpt", 5, 1, 5);
    auto* browser = innerBrowser (panel);

    panel.showBrowser();
    // The timer has not run yet, and with no name typed the selection is the folder itself, so OK
    // starts disabled.
    expectUsable (button (panel, "OK"), false); // empty name: the folder itself

    browser->setFileName ("Warm");
    // Running timerCallback by hand performs the check the 200 ms timer would, without waiting for
    // it.
    panel.timerCallback();
    expectUsable (button (panel, "OK"), true);

    browser->setFileName ("Folder");
    panel.timerCallback();
    expectUsable (button (panel, "OK"), false);
}

TEST_F (FileBrowserPanel, OpenOneFileOkNeedsAnExistingFile)
{
    folders.presets.getChildFile ("a.qlpt").replaceWithText ("x");
    folders.presets.getChildFile ("Folder").createDirectory();
    MorvelFileBrowser panel ("b", "", folders.presets, "*.qlpt", 1, 2, 1);
    auto* browser = innerBrowser (panel);
    panel.showBrowser();

    // In mode 1, OK needs the name of a file that exists. An empty name, a folder's name, or a
    // missing file each leave it disabled.
    const std::pair<const char*, bool> names[] = { { "", false }, { "Folder", false }, { "missing.qlpt", false }, { "a.qlpt", true } };
    for (const auto& [name, usable] : names)
    {
        SCOPED_TRACE (name);
        browser->setFileName (name);
        panel.timerCallback();
        expectUsable (button (panel, "OK"), usable);
    }
}

TEST_F (FileBrowserPanel, OtherOpenModesLeaveOkAlone)
{
    // In modes 2 to 4 the timer check leaves OK enabled, even with no name typed.
    for (int mode : { 2, 3, 4 })
    {
        MorvelFileBrowser panel ("b", "", folders.presets, "*", mode, 3, 7);
        panel.showBrowser();
        panel.timerCallback();
        expectUsable (button (panel, "OK"), true);
    }
}

TEST_F (FileBrowserPanel, TimerRunsOnlyWhileShown)
{
    MorvelFileBrowser panel ("b", "", folders.presets, "*.qlpt", 5, 1, 5);
    EXPECT_FALSE (panel.isTimerRunning());
    panel.showBrowser();
    EXPECT_TRUE (panel.isTimerRunning());
    // The timer polls every 200 ms only between showBrowser and hideBrowser.
    EXPECT_EQ (panel.getTimerInterval(), 200);
    panel.hideBrowser();
    EXPECT_FALSE (panel.isTimerRunning());
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (FileBrowserPanel, ShowingAgainClearsTheNameAndReadsTheFolderAgain)
{
    MorvelFileBrowser panel ("b", "", folders.presets, "*.qlpt", 5, 1, 5);
    auto* browser = innerBrowser (panel);
    panel.showBrowser();
    ASSERT_TRUE (waitForListing (*browser));
    EXPECT_TRUE (listedNames (*browser).isEmpty());

    browser->setFileName ("typed");
    folders.presets.getChildFile ("new.qlpt").replaceWithText ("x");
    // Showing the panel again clears the typed name and rereads the folder, so the file created
    // after the first listing must appear.
    panel.showBrowser();
    EXPECT_EQ (fileNameBox (*browser)->getText(), "");
    EXPECT_TRUE (panel.isVisible());
    ASSERT_TRUE (pumpUntil ([&] { return listedNames (*browser).contains ("new.qlpt"); }));
}

TEST_F (FileBrowserPanel, OkAndCancelHideAndReturnInTheNameBoxActsAsOk)
{
    folders.presets.getChildFile ("a.qlpt").replaceWithText ("x");
    MorvelFileBrowser panel ("b", "", folders.presets, "*.qlpt", 1, 2, 1);
    auto* browser = innerBrowser (panel);

    for (auto* which : { "OK", "CANCEL" })
    {
        panel.showBrowser();
        browser->setFileName ("a.qlpt");
        panel.timerCallback();
        button (panel, which)->triggerClick();
        EXPECT_TRUE (pumpUntil ([&] { return ! panel.isVisible(); })) << which;
    }

    // Return with a name of no existing file: OK is disabled and ignores it.
    panel.showBrowser();
    browser->setFileName ("missing.qlpt");
    panel.timerCallback();
    // Return in the name box is routed through OK, so while OK is disabled it has no effect. pump
    // (10) gives any posted click the time to act before the panel is checked.
    fileNameBox (*browser)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (10);
    EXPECT_TRUE (panel.isVisible());

    // With an existing file it closes the panel.
    browser->setFileName ("a.qlpt");
    panel.timerCallback();
    fileNameBox (*browser)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpUntil ([&] { return ! panel.isVisible(); }));
}

TEST_F (FileBrowserPanel, DoubleClickOnAFileActsAsOk)
{
    // Mode 2 is another open mode. The double-clicked file is never created, so closing here does
    // not depend on the file existing.
    MorvelFileBrowser panel ("b", "", folders.presets, "*.qlpt", 2, 2, 1);
    panel.showBrowser();
    panel.fileDoubleClicked (folders.presets.getChildFile ("a.qlpt"));
    EXPECT_TRUE (pumpUntil ([&] { return ! panel.isVisible(); }));
}

//==============================================================================
class NewFolderPanel : public FileBrowserPanel
{
protected:
    // showBrowser runs first because it lays out the new-folder panel. The three pointers are then
    // looked up once and reused by every test.
    NewFolderPanel()
    {
        panel.showBrowser();
        inner = child<MorvelNewFolderComponent> (panel, "newFolderComponent_");
        nameBox = child<juce::TextEditor> (*inner, "textEditor_");
        alert = child<MorvelAlertComponent> (*inner, "alertComponent_");
    }

    // Waits until the panel is visible before typing, because the New Folder click arrives as a
    // posted message. The timer is then run by hand so that OK reflects the new text. A failed
    // ASSERT here ends only this helper.
    void openAndType (const juce::String& name)
    {
        button (panel, "New Folder")->triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return inner->isVisible(); }));
        nameBox->setText (name);
        inner->timerCallback();
    }

    juce::String alertText() { return child<juce::Label> (*alert, "titleText_")->getText(); }

    // A save-mode browser, since only that mode has a New Folder button.
    MorvelFileBrowser panel { "b", "", folders.presets, "*.qlpt", 5, 1, 5 };
    MorvelNewFolderComponent* inner = nullptr;
    juce::TextEditor* nameBox = nullptr;
    MorvelAlertComponent* alert = nullptr;
};

TEST_F (NewFolderPanel, Layout)
{
    ASSERT_NE (inner, nullptr);
    ASSERT_NE (nameBox, nullptr);
    ASSERT_NE (alert, nullptr);
    // The alert comes last, so it lies above the prompt, the name box and the buttons.
    const char* order[] = { "titleText_", "textEditor_", "OK", "CANCEL", "alertComponent_" };
    ASSERT_EQ (inner->getNumChildComponents(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (inner->getChildComponent (i)->getName(), order[i]);

    auto* prompt = child<juce::Label> (*inner, "titleText_");
    EXPECT_EQ (prompt->getText(), "Please enter the name of the new folder:");
    EXPECT_EQ (prompt->getBounds(), juce::Rectangle<int> (0, 169, 325, 60));
    EXPECT_EQ (prompt->findColour (juce::Label::textColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (nameBox->getBounds(), juce::Rectangle<int> (23, 229, 280, 24));
    EXPECT_EQ (nameBox->getPasswordCharacter(), 0u);
    EXPECT_EQ (button (*inner, "OK")->getBounds(), okLeft);
    EXPECT_EQ (button (*inner, "CANCEL")->getBounds(), cancelRight);
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (0, 0, 325, 454));
    EXPECT_FALSE (alert->isVisible());
    // The panel's timer runs only while the panel is shown.
    EXPECT_FALSE (inner->isTimerRunning());
}

TEST_F (NewFolderPanel, OkIsDisabledWhileTheNameIsEmpty)
{
    openAndType ("");
    expectUsable (button (*inner, "OK"), false);
    EXPECT_TRUE (inner->isTimerRunning());
    // A single space enables OK: the check tests for empty text, not for blank text.
    nameBox->setText (" ");
    inner->timerCallback();
    expectUsable (button (*inner, "OK"), true); // whitespace counts as text
}

TEST_F (NewFolderPanel, CreatesTheFolderListsItAndCloses)
{
    openAndType ("Pads");
    // Return in the name box acts as OK and creates the folder.
    nameBox->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! inner->isVisible(); }));
    EXPECT_TRUE (folders.presets.getChildFile ("Pads").isDirectory());
    EXPECT_FALSE (inner->isTimerRunning());
    // Only the new-folder panel closes; the browser stays open and lists the folder it just made.
    EXPECT_TRUE (panel.isVisible());
    auto* browser = innerBrowser (panel);
    EXPECT_TRUE (pumpUntil ([&] { return listedNames (*browser).contains ("Pads"); }));

    // The name box keeps its text, selected, for the next showing.
    button (panel, "New Folder")->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return inner->isVisible(); }));
    EXPECT_EQ (nameBox->getText(), "Pads");
    EXPECT_EQ (nameBox->getHighlightedText(), "Pads");
}

TEST_F (NewFolderPanel, AnExistingNameRaisesTheExistsAlertAndKeepsThePanel)
{
    // A folder and a plain file both count as taken, whatever their extension.
    folders.presets.getChildFile ("Taken").createDirectory();
    folders.presets.getChildFile ("File.qlpt").replaceWithText ("x");
    for (auto* name : { "Taken", "File.qlpt" })
    {
        SCOPED_TRACE (name);
        openAndType (name);
        button (*inner, "OK")->triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return alert->isVisible(); }));
        EXPECT_EQ (alertText(), "The folder name already exist! Try different name.");
        EXPECT_EQ (child<juce::Button> (*alert, "OK")->getBounds(), okSingle);
        EXPECT_FALSE (child<juce::Button> (*alert, "CANCEL")->isVisible());
        // 'y' is the warning icon's colour, the one type 1 gives in the alert tests.
        EXPECT_EQ (dominantHue (snapshot (*alert), { 130, 120, 70, 60 }), 'y');
        EXPECT_TRUE (inner->isVisible());

        child<juce::Button> (*alert, "OK")->triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return ! alert->isVisible(); }));
        EXPECT_TRUE (inner->isVisible());
        // After the alert is dismissed, the name stays typed so the user can change it. The plain
        // file with that name is left untouched.
        EXPECT_EQ (nameBox->getText(), name);
        EXPECT_TRUE (folders.presets.getChildFile ("File.qlpt").existsAsFile());
        // Closed by hand because openAndType in the next pass begins with the New Folder click.
        inner->hidePanel();
    }
}

TEST_F (NewFolderPanel, AFolderThatCannotBeMadeRaisesTheFailureAlert)
{
    // 128 characters of three UTF-8 bytes each: longer than any file name may be.
    juce::String longName;
    for (int i = 0; i < 128; ++i)
        longName << juce::String::charToString ((juce::juce_wchar) 0x20ac);
    // Guards that createLegalFileName leaves the long name unchanged, so the failure can only come
    // from creating the folder.
    ASSERT_EQ (juce::File::createLegalFileName (longName), longName);

    openAndType (longName);
    button (*inner, "OK")->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return alert->isVisible(); }));
    EXPECT_EQ (alertText(), "Couldn't create the folder! Try different name.");
    EXPECT_TRUE (inner->isVisible());
    // The failed attempt leaves nothing behind in the presets folder.
    EXPECT_EQ (folders.presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (NewFolderPanel, ANameOfOnlyIllegalCharactersDoesNothing)
{
    openAndType (":*?<>|\"");
    // The name is not empty, so OK is enabled, yet the click creates nothing and raises no alert.
    expectUsable (button (*inner, "OK"), true);
    button (*inner, "OK")->triggerClick();
    pump (10);
    EXPECT_TRUE (inner->isVisible());
    EXPECT_FALSE (alert->isVisible());
    EXPECT_EQ (folders.presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (NewFolderPanel, EscapeAndCancelCloseWithoutCreating)
{
    openAndType ("Unwanted");
    // Escape in the name box closes the panel just as CANCEL does.
    nameBox->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! inner->isVisible(); }));

    openAndType ("Unwanted");
    button (*inner, "CANCEL")->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! inner->isVisible(); }));
    EXPECT_FALSE (folders.presets.getChildFile ("Unwanted").exists());
    EXPECT_TRUE (panel.isVisible());
}

TEST_F (NewFolderPanel, NewFolderDoesNothingWhileTheBrowsedFolderIsGone)
{
    // With the browsed folder deleted, the New Folder click must not open the panel.
    folders.presets.deleteRecursively();
    button (panel, "New Folder")->triggerClick();
    pump (10);
    EXPECT_FALSE (inner->isVisible());
}

TEST_F (NewFolderPanel, ABrowserDeletedFirstLeavesThePanelHarmless)
{
    // A panel built with a null browser must survive showing, typing and createNewFolder. It stays
    // visible and its timer stops on hide.
    MorvelNewFolderComponent orphan ("orphan", nullptr, "prompt");
    orphan.showPanel();
    child<juce::TextEditor> (orphan, "textEditor_")->setText ("x");
    orphan.createNewFolder();
    EXPECT_TRUE (orphan.isVisible());
    orphan.hidePanel();
    EXPECT_FALSE (orphan.isTimerRunning());
}

//==============================================================================
TEST (AboutScreen, LayoutAndVersionLabel)
{
    MorvelSplashScreen splash ("aboutContainer_");
    EXPECT_FALSE (splash.isVisible());
    // The screen is built hidden at 325 by 455, the size of the aboutScreen picture.
    EXPECT_EQ (splash.getBounds(), juce::Rectangle<int> (0, 0, 325, 455));

    auto* label = child<juce::Label> (splash, "versionLabel_");
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "");
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (150, 112, 100, 16));
    EXPECT_EQ (label->getJustificationType().getFlags(), 17);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffffffff));

    splash.setVersionText ("1.1.0 (64bit)");
    EXPECT_EQ (label->getText(), "1.1.0 (64bit)");

    // A click inside the label's box lands on the label, not on the screen.
    splash.setVisible (true);
    // (160, 120) lies inside the label's box, which spans 150 to 250 across and 112 to 128 down.
    // (40, 300) falls on the screen itself.
    EXPECT_EQ (splash.getComponentAt (160, 120), label);
    EXPECT_EQ (splash.getComponentAt (40, 300), &splash);
}

TEST (AboutScreen, AnyMouseButtonHidesItAndKeysDoNothing)
{
    juce::Component host;
    host.setSize (325, 455);
    host.setVisible (true);
    MorvelSplashScreen splash ("aboutContainer_");
    // Added hidden to a visible host, so only showSplash makes it visible.
    host.addChildComponent (splash);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::ModifierKeys buttons[] = { juce::ModifierKeys::leftButtonModifier,
                                           juce::ModifierKeys::rightButtonModifier,
                                           juce::ModifierKeys::middleButtonModifier };
    for (auto mods : buttons)
    {
        splash.showSplash();
        ASSERT_TRUE (splash.isVisible());
        // keyPressed returning false means the key is not consumed, and the screen stays up.
        EXPECT_FALSE (splash.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_TRUE (splash.isVisible());

        const juce::Point<float> at (40.0f, 300.0f);
        // A mouse event built by hand and passed straight to mouseDown, since there is no display
        // to click on. The same point is used with each of the three buttons.
        const juce::MouseEvent e (source, at, juce::ModifierKeys (mods), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &splash, &splash,
                                  juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
        splash.mouseDown (e);
        EXPECT_FALSE (splash.isVisible());
    }

    splash.hideSplash(); // hiding a hidden screen is harmless
    EXPECT_FALSE (splash.isVisible());
}
