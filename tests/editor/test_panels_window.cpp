// The kit's panels in a real window: the modal state and its hand-over between
// nested panels, mouse clicks and key presses delivered through the window's
// peer as the system would deliver them.

#include <gtest/gtest.h>

#include "MorvelAlertComponent.h"
#include "MorvelFileBrowser.h"
#include "MorvelSplashScreen.h"
#include "../kit/test_panels_support.h"

using namespace panels_test;

namespace
{
// An editor-sized window with one ordinary button beside the panels' area, to
// see whether a modal panel blocks it.
struct HostWindow : juce::Component
{
    // The window is 400 wide while the panels take 325, so the button at x 340 to 390 lies outside
    // every panel's bounds; a click there only counts if nothing modal blocks it.
    HostWindow()
    {
        setSize (400, 455);
        addAndMakeVisible (outside);
        outside.setBounds (340, 10, 50, 30);
        // The tests compare this counter before and after a panel is shown, so only a change in it
        // shows whether a click got through.
        outside.onClick = [this] { ++outsideClicks; };
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    juce::TextButton outside { "outside" };
    int outsideClicks = 0;
};

// Puts the host window on the desktop so that clicks and keys reach it through a real peer, the
// way the system delivers them.
class PanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // getPeer stays null until the window is on the desktop, so this has to come before the
        // peer lookup.
        window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        window.setTopLeftPosition (50, 50);
        window.setVisible (true);
        window.toFront (true);
        peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        // Key presses go through the peer to the component that has keyboard focus, so the window
        // must hold focus for any typing test.
        ASSERT_TRUE (focusWindow (*peer));
    }

    void TearDown() override
    {
        // Removes every component from the modal stack, so a test that fails while a panel is up
        // leaves nothing modal for the next test.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pump();
    }

    // Index 0 is the foremost entry of JUCE's modal stack, the component entered last.
    static juce::Component* topModal() { return juce::Component::getCurrentlyModalComponent (0); }
    // Counts every entry on the modal stack, including any that lie below the foremost one.
    static int modalCount() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    void click (juce::Component& target, juce::Point<int> local,
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        clicker.click (target, local, button);
    }

    void clickCentre (juce::Component& target) { clicker.clickCentre (target); }

    void key (const juce::KeyPress& k)
    {
        // handleKeyPress dispatches to the focused component, as a real key event would; pump then
        // lets any work the key posts run before the test checks.
        peer->handleKeyPress (k);
        pump();
    }

    void type (const juce::String& text)
    {
        // Each character becomes a KeyPress with no modifiers whose key code and text character
        // are both c; the message loop is pumped once after the whole string.
        for (auto c : text)
            peer->handleKeyPress (juce::KeyPress (c, {}, c));
        pump();
    }

    HostWindow window;
    juce::ComponentPeer* peer = nullptr;
    // Members are built in declaration order, and clicker is built from window and peer, so it
    // must stay below both.
    WindowClicker clicker { window, peer };
};
} // namespace

//==============================================================================
TEST_F (PanelWindow, AnAlertHoldsTheModalStateWhileShown)
{
    MorvelAlertComponent alert ("alert_");
    // addChildComponent leaves the alert hidden, so only showAlert makes it appear.
    window.addChildComponent (alert);
    alert.setBounds (0, 0, 325, 454);

    // A control click before any panel is up proves the button is reachable, so the unchanged
    // count further down can only come from the modal block.
    clickCentre (window.outside);
    ASSERT_EQ (window.outsideClicks, 1);

    alert.setAlertText ("Careful");
    alert.showAlert (1, 1);
    EXPECT_EQ (topModal(), &alert);
    clickCentre (window.outside);
    EXPECT_EQ (window.outsideClicks, 1); // blocked

    clickCentre (*child<juce::Button> (alert, "OK"));
    EXPECT_FALSE (alert.isVisible());
    // OK both hides the alert and takes it off the modal stack; a hidden but still modal alert
    // would leave the count at 1.
    EXPECT_EQ (modalCount(), 0);
    clickCentre (window.outside);
    EXPECT_EQ (window.outsideClicks, 2);
}

TEST_F (PanelWindow, APlainAlertStacksOverAModalComponentAndLeavesIt)
{
    MorvelAlertComponent below ("below"), alert ("alert_");
    window.addChildComponent (below);
    window.addChildComponent (alert);
    below.setBounds (0, 0, 325, 454);
    alert.setBounds (0, 0, 325, 454);

    below.showAlert (1, 1);
    // Shown second, this alert goes on top of the first one, which stays on the stack below it.
    alert.showAlert (2, 1);
    EXPECT_EQ (topModal(), &alert);
    // With false, isCurrentlyModal asks whether the component is anywhere on the modal stack, not
    // only at its top.
    EXPECT_TRUE (below.isCurrentlyModal (false));
    clickCentre (*child<juce::Button> (alert, "CANCEL"));
    EXPECT_EQ (topModal(), &below);
    EXPECT_EQ (modalCount(), 1);
}

TEST_F (PanelWindow, AParentModalAlertTakesTheStateFromItsParentAndGivesItBack)
{
    MorvelAlertComponent parent ("parent"), inner ("inner");
    window.addChildComponent (parent);
    parent.setBounds (0, 0, 325, 454);
    parent.addChildComponent (inner);
    inner.setBounds (0, 0, 325, 454);
    // A parent-modal alert takes its parent's place on the stack instead of stacking above it.
    inner.setParentModal (true);

    parent.showAlert (2, 1);
    inner.showAlert (1, 1);
    EXPECT_EQ (topModal(), &inner);
    // The parent has left the stack altogether, so the count stays at 1 rather than 2.
    EXPECT_FALSE (parent.isCurrentlyModal (false));
    EXPECT_EQ (modalCount(), 1);

    clickCentre (*child<juce::Button> (inner, "OK"));
    EXPECT_EQ (topModal(), &parent);
    EXPECT_EQ (modalCount(), 1);

    // A parent that was not modal becomes modal when the inner alert is hidden.
    parent.hideAlert();
    // Shown again but never made modal, so the assertion below sees an empty stack before the
    // inner alert is tried.
    parent.setVisible (true);
    ASSERT_EQ (modalCount(), 0);
    inner.showAlert (1, 1);
    inner.hideAlert();
    // The hand-over on hiding happens even though the parent held no modal state before the inner
    // alert was shown.
    EXPECT_EQ (topModal(), &parent);
}

TEST_F (PanelWindow, HidingAHiddenPanelHandsNoModalStateToItsParent)
{
    // The editor's own alert is up over a shown but not modal panel whose inner
    // question is hidden: hiding the question again must not put the panel
    // above the alert.
    MorvelAlertComponent panel ("panel"), question ("question"), editorAlert ("alert_");
    window.addChildComponent (panel);
    panel.setBounds (0, 0, 325, 454);
    panel.addChildComponent (question);
    question.setBounds (0, 0, 325, 454);
    question.setParentModal (true);
    window.addChildComponent (editorAlert);
    editorAlert.setBounds (0, 0, 325, 454);

    panel.setVisible (true);
    // Only the editor's alert is modal here; the panel is visible but not on the stack.
    editorAlert.showAlert (1, 4);
    // The question was never shown, so hiding it must not hand the state to its parent.
    question.hideAlert();
    EXPECT_EQ (topModal(), &editorAlert);
    EXPECT_FALSE (panel.isCurrentlyModal (false));
    EXPECT_EQ (modalCount(), 1);

    MorvelNewFolderComponent newFolder ("newFolderComponent_", nullptr, "prompt");
    panel.addChildComponent (newFolder);
    newFolder.setParentModal (true);
    // The new-folder panel is checked under the same rule: hiding it while hidden hands nothing to
    // its parent.
    newFolder.hidePanel();
    EXPECT_EQ (topModal(), &editorAlert);
    EXPECT_EQ (modalCount(), 1);
}

TEST_F (PanelWindow, ShowingAShownPanelChangesNothing)
{
    MorvelAlertComponent alert ("alert_");
    window.addChildComponent (alert);
    alert.setBounds (0, 0, 325, 454);
    alert.showAlert (2, 1);
    alert.showAlert (1, 4); // lays the panel out again, stays modal once
    EXPECT_EQ (topModal(), &alert);
    EXPECT_EQ (modalCount(), 1);
    // The second layout has no CANCEL button, so the second call replaced the first call's layout
    // rather than being ignored.
    EXPECT_FALSE (child<juce::Button> (alert, "CANCEL")->isVisible());

    // A browser whose new-folder panel holds the modal state keeps it there.
    Folders folders;
    MorvelFileBrowser browser ("browser", "", folders.presets, "*.qlpt", 5, 1, 5);
    window.addChildComponent (browser);
    // Hiding the alert first keeps the browser from stacking above it, so the new-folder panel
    // below is the only modal entry.
    alert.hideAlert();
    browser.showBrowser();
    clickCentre (*child<juce::Button> (browser, "New Folder"));
    auto* newFolder = child<MorvelNewFolderComponent> (browser, "newFolderComponent_");
    ASSERT_EQ (topModal(), newFolder);

    browser.showBrowser();
    newFolder->showPanel();
    EXPECT_EQ (topModal(), newFolder);
    // Showing the browser again must not put it back on the stack while its new-folder panel holds
    // the state.
    EXPECT_FALSE (browser.isCurrentlyModal (false));
    EXPECT_EQ (modalCount(), 1);
}

//==============================================================================
class BrowserWindow : public PanelWindow
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the window has its peer before the browser is added.
        PanelWindow::SetUp();
        window.addChildComponent (browser);
        browser.setBounds (0, 0, 325, 454);
        // These point at children found by name inside the browser, so they are valid only while
        // the browser member lives.
        newFolder = child<MorvelNewFolderComponent> (browser, "newFolderComponent_");
        alert = child<MorvelAlertComponent> (*newFolder, "alertComponent_");
        nameBox = child<juce::TextEditor> (*newFolder, "textEditor_");
    }

    Folders folders;
    // Declared after folders because it is built from folders.presets, and members are built in
    // declaration order.
    MorvelFileBrowser browser { "browser", "", folders.presets, "*.qlpt", 5, 1, 5 };
    MorvelNewFolderComponent* newFolder = nullptr;
    MorvelAlertComponent* alert = nullptr;
    juce::TextEditor* nameBox = nullptr;
};

TEST_F (BrowserWindow, ShowingFocusesTheFileNameBox)
{
    browser.showBrowser();
    EXPECT_EQ (topModal(), &browser);
    auto* box = fileNameBox (*innerBrowser (browser));
    // Showing the browser puts keyboard focus in its file-name box, so typing needs no click
    // first.
    EXPECT_TRUE (box->hasKeyboardFocus (false));
    type ("Warm");
    EXPECT_EQ (box->getText(), "Warm");

    clickCentre (window.outside);
    // Zero, since this test never clicked the button before; the browser's modal state swallowed
    // the click.
    EXPECT_EQ (window.outsideClicks, 0);

    clickCentre (*child<juce::Button> (browser, "CANCEL"));
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (modalCount(), 0);
    // CANCEL also stops the browser's timer, not only the modal state.
    EXPECT_FALSE (browser.isTimerRunning());
}

TEST_F (BrowserWindow, NewFolderRoundTripThroughTheModalChain)
{
    // A folder of this name already exists, so typing it makes the panel show its name-taken
    // alert.
    folders.presets.getChildFile ("Taken").createDirectory();
    browser.showBrowser();

    clickCentre (*child<juce::Button> (browser, "New Folder"));
    ASSERT_TRUE (newFolder->isVisible());
    EXPECT_EQ (topModal(), newFolder);
    EXPECT_FALSE (browser.isCurrentlyModal (false));
    EXPECT_TRUE (browser.isTimerRunning()); // the browser's timer keeps running under it
    EXPECT_TRUE (nameBox->hasKeyboardFocus (false));

    // An existing name: the alert takes the state, OK gives it back.
    type ("Taken");
    auto* ok = child<juce::Button> (*newFolder, "OK");
    ASSERT_TRUE (pumpUntil ([&] { return ok->isEnabled(); })); // the panel's 200 ms timer
    // Return acts like OK on the name box.
    key (juce::KeyPress (juce::KeyPress::returnKey));
    // The alert appears only after the message loop has run, so the test waits for it instead of
    // checking at once.
    ASSERT_TRUE (pumpUntil ([&] { return alert->isVisible(); }));
    EXPECT_EQ (topModal(), alert);
    EXPECT_EQ (modalCount(), 1);
    clickCentre (*child<juce::Button> (*alert, "OK"));
    EXPECT_FALSE (alert->isVisible());
    EXPECT_EQ (topModal(), newFolder);
    // Answering the alert keeps the typed name in the box.
    EXPECT_EQ (nameBox->getText(), "Taken");

    // A new name: created, listed, and the browser is modal again.
    nameBox->setText ("Pads");
    // Return goes to the focused component, so the box is given focus again before it.
    nameBox->grabKeyboardFocus();
    key (juce::KeyPress (juce::KeyPress::returnKey));
    // The panel closes only after the folder is made, so the test waits for that first.
    ASSERT_TRUE (pumpUntil ([&] { return ! newFolder->isVisible(); }));
    EXPECT_TRUE (folders.presets.getChildFile ("Pads").isDirectory());
    EXPECT_EQ (topModal(), &browser);
    EXPECT_EQ (modalCount(), 1);
    // Closing the panel also stops its timer.
    EXPECT_FALSE (newFolder->isTimerRunning());
}

TEST_F (BrowserWindow, EscapeClosesTheNewFolderPanelLikeCancel)
{
    browser.showBrowser();
    clickCentre (*child<juce::Button> (browser, "New Folder"));
    ASSERT_EQ (topModal(), newFolder);
    type ("Unwanted");
    // Escape discards the typed name, so no folder called Unwanted is made.
    key (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! newFolder->isVisible(); }));
    EXPECT_EQ (topModal(), &browser);
    EXPECT_FALSE (folders.presets.getChildFile ("Unwanted").exists());
}

TEST_F (BrowserWindow, HidingTheBrowserTakesItsInnerPanelsAlong)
{
    browser.showBrowser();
    clickCentre (*child<juce::Button> (browser, "New Folder"));
    ASSERT_EQ (topModal(), newFolder);
    browser.hideBrowser();
    // One call takes both the browser and the new-folder panel that held the state off the stack.
    EXPECT_EQ (modalCount(), 0);
    EXPECT_FALSE (browser.isVisible());
    EXPECT_FALSE (newFolder->isVisible());
    EXPECT_FALSE (newFolder->isTimerRunning());
    clickCentre (window.outside);
    // Only this click counts, because the click on New Folder landed inside the browser.
    EXPECT_EQ (window.outsideClicks, 1);
}

//==============================================================================
TEST_F (PanelWindow, AboutScreenClosesOnAnyMouseButtonButNotOnItsLabelOrKeys)
{
    MorvelSplashScreen splash ("aboutContainer_");
    window.addChildComponent (splash);
    splash.setBounds (0, 0, 325, 455);
    splash.setVersionText ("1.1.0 (64bit)");

    // The loop is run once per mouse button; the last click of each round closes the screen, so
    // each round shows it again.
    const juce::ModifierKeys buttons[] = { juce::ModifierKeys::leftButtonModifier,
                                           juce::ModifierKeys::rightButtonModifier,
                                           juce::ModifierKeys::middleButtonModifier };
    for (auto button : buttons)
    {
        splash.showSplash();
        ASSERT_EQ (topModal(), &splash);

        click (splash, { 160, 120 }, button); // on the version label
        EXPECT_TRUE (splash.isVisible());
        // Neither Escape nor Return closes the screen, unlike the other panels.
        key (juce::KeyPress (juce::KeyPress::escapeKey));
        key (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (splash.isVisible());
        clickCentre (window.outside);
        EXPECT_EQ (window.outsideClicks, 0);

        // A point well below the version label, where any of the three buttons closes the screen.
        click (splash, { 40, 300 }, button);
        EXPECT_FALSE (splash.isVisible());
        EXPECT_EQ (modalCount(), 0);
    }
}
