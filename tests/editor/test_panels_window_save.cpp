// The save browser driven by keys and clicks in a real window: a new preset
// saved by typing its name and Return, and the overwrite question taking and
// giving back the browser's modal state.

#include <gtest/gtest.h>

#include "MorvelPresetBrowser.h"
#include "MorvelPresetMenu.h"
#include "PluginProcessor.h"
#include "../kit/test_panels_support.h"

using namespace panels_test;

namespace
{
// The window is a plain component sized to the browser, so the browser fills it and every centre
// click lands on one of its parts.
class SaveWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The menu is set up before the browser is used, since the browser holds its address and
        // saving updates its text.
        menu.setRootFolder (folders.presets.getFullPathName());
        menu.setWildcard ("*.qlpt");
        menu.setCurrentFile (processor.getCurrentPresetPath());

        window.setSize (325, 454);
        window.addChildComponent (browser);
        browser.setBounds (0, 0, 325, 454);
        window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        window.setVisible (true);
        window.toFront (true);
        peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        ASSERT_TRUE (focusWindow (*peer));
        // The overwrite question lives inside the browser and is found by name once the browser is
        // built.
        question = child<MorvelOverwriteComponent2> (browser, "overwriteComponent_");
    }

    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pump();
    }

    static juce::Component* topModal() { return juce::Component::getCurrentlyModalComponent (0); }
    static int modalCount() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    void clickCentre (juce::Component& target) { clicker.clickCentre (target); }

    void typeAndReturn (const juce::String& text)
    {
        for (auto c : text)
            peer->handleKeyPress (juce::KeyPress (c, {}, c));
        auto* ok = child<juce::Button> (browser, "OK");
        // OK turns on only after the browser's timer has judged the name, so Return pressed
        // earlier would do nothing; an assertion failing here returns from this helper only.
        ASSERT_TRUE (pumpUntil ([&] { return ok->isEnabled(); })); // the browser's 200 ms timer
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        pump();
    }

    Folders folders;
    TonvaleQR5172AudioProcessor processor;
    MorvelPresetMenu menu { "presetMenu_" };
    juce::Component window;
    // Declared after folders, processor and menu, because members are built in declaration order
    // and the browser is built from all three.
    MorvelPresetBrowser browser { "savePresetBrowser_", "Save", folders.presets, "*.qlpt", &processor, &menu };
    MorvelOverwriteComponent2* question = nullptr;
    juce::ComponentPeer* peer = nullptr;
    WindowClicker clicker { window, peer };
};
} // namespace

TEST_F (SaveWindow, TypingANewNameAndReturnSavesAndCloses)
{
    browser.showBrowser();
    ASSERT_EQ (topModal(), &browser);
    typeAndReturn ("Warm");
    ASSERT_TRUE (pumpUntil ([&] { return ! browser.isVisible(); }));
    EXPECT_TRUE (folders.presets.getChildFile ("Warm.qlpt").existsAsFile());
    EXPECT_EQ (modalCount(), 0);
    // The processor records the path relative to the presets folder, not the full path.
    EXPECT_EQ (processor.getCurrentPresetPath(), "Warm.qlpt");
    // After the save the menu shows the name without the .qlpt extension.
    EXPECT_EQ (menu.getText(), "Warm");
}

TEST_F (SaveWindow, TheOverwriteQuestionHoldsTheStateUntilAnswered)
{
    const auto file = folders.presets.getChildFile ("Warm.qlpt");
    // The old contents let the test tell afterwards whether the file was overwritten.
    ASSERT_TRUE (file.replaceWithText ("old"));

    browser.showBrowser();
    typeAndReturn ("Warm");
    ASSERT_TRUE (pumpUntil ([&] { return question->isVisible(); }));
    EXPECT_EQ (topModal(), question);
    EXPECT_FALSE (browser.isCurrentlyModal (false));
    // The browser's timer keeps running under the question, as with the new-folder panel.
    EXPECT_TRUE (browser.isTimerRunning());

    clickCentre (*child<juce::Button> (*question, "CANCEL"));
    EXPECT_FALSE (question->isVisible());
    EXPECT_EQ (topModal(), &browser);
    // CANCEL hands the state back to the browser and leaves the file as it was.
    EXPECT_EQ (file.loadFileAsString(), "old");

    // Return again asks again; OK replaces the file and closes both.
    fileNameBox (*innerBrowser (browser))->grabKeyboardFocus();
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return question->isVisible(); }));
    clickCentre (*child<juce::Button> (*question, "OK"));
    ASSERT_TRUE (pumpUntil ([&] { return ! browser.isVisible(); }));
    EXPECT_FALSE (question->isVisible());
    EXPECT_EQ (modalCount(), 0);
    // Only a change is checked, since the exact contents written for the preset are not fixed
    // here.
    EXPECT_NE (file.loadFileAsString(), "old");
    EXPECT_EQ (processor.getCurrentPresetPath(), "Warm.qlpt");
}
