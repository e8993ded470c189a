// Preset stepping, the preset menu's choice, A/B and copy, the options menu
// and the closing of the editor from inside its synchronous menus.
#include "EditorTestSupport.h"

#include "DesktopOpener.h"
#include "MorvelAlertComponent.h"
#include "MorvelPresetBrowser.h"
#include "MorvelPresetMenu.h"
#include "OldPresetLibrary.h"

#include <thread>

namespace
{
using P = TonvaleQR5172AudioProcessor;

class EditorPresetTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        // Three presets that differ in depth and model; the menu lists A, B, C.
        writePreset ("A.qlpt", { { P::depthIndex, 0.1f }, { P::chorusTypeIndex, 0.0f } });
        writePreset ("B.qlpt", { { P::depthIndex, 0.5f }, { P::chorusTypeIndex, 0.5f } });
        writePreset ("C.qlpt", { { P::depthIndex, 0.9f }, { P::chorusTypeIndex, 1.0f } });
        openEditor();
        ticks (4);
    }

    juce::String shownName() { return child<juce::Label> ("presetMenu_")->getText(); }
    MorvelPresetMenu& menu() { return *child<MorvelPresetMenu> ("presetMenu_"); }
    juce::String currentPath() { return processor->getCurrentPresetPath(); }

    void expectTableMatchesParameters()
    {
        const int ch = activeChannel();
        for (int i = 0; i < P::numParameters; ++i)
            EXPECT_NEAR (stored (ch, i), param (i), 1e-5f) << "parameter " << i;
    }
};
} // namespace

TEST_F (EditorPresetTest, OpensShowingTheCurrentPresetMarkedWhenItHasNoFile)
{
    EXPECT_EQ (currentPath(), "Init.qlpt");
    EXPECT_EQ (shownName(), "Init*");
}

TEST_F (EditorPresetTest, StepsThroughPresetsWithWrapAround)
{
    SyntheticMouse mouse (*editor);

    mouse.click (centreOf ("presetIncButton_")); // from no item: the first
    EXPECT_EQ (currentPath(), "A.qlpt");
    EXPECT_NEAR (param (P::depthIndex), 0.1f, 1e-5f);
    mouse.click (centreOf ("presetIncButton_"));
    EXPECT_EQ (currentPath(), "B.qlpt");
    EXPECT_EQ (processor->chorusTypeParam->getIndex(), 1);
    mouse.click (centreOf ("presetIncButton_"));
    mouse.click (centreOf ("presetIncButton_")); // wraps to the first
    EXPECT_EQ (currentPath(), "A.qlpt");
    mouse.click (centreOf ("presetDecButton_")); // wraps to the last
    EXPECT_EQ (currentPath(), "C.qlpt");
    EXPECT_NEAR (param (P::depthIndex), 0.9f, 1e-5f);
    EXPECT_EQ (processor->getProgramName (0), "C");
    expectTableMatchesParameters();

    ticks (1);
    EXPECT_EQ (shownName(), "C");
}

TEST_F (EditorPresetTest, AChoiceInTheMenuLoadsIt)
{
    menu().selectItem (2);
    ASSERT_TRUE (menu().onTextChange != nullptr);
    menu().onTextChange(); // what the popup does after a choice
    EXPECT_EQ (currentPath(), "B.qlpt");
    EXPECT_NEAR (param (P::depthIndex), 0.5f, 1e-5f);
    expectTableMatchesParameters();
    ticks (1);
    EXPECT_EQ (shownName(), "B");
}

TEST_F (EditorPresetTest, TheLoadedNameStaysUnmarkedThroughEchoesOfTheLoad)
{
    menu().selectItem (2);
    menu().onTextChange();
    ticks (1);
    // A host sends the loaded values back over the next two ticks.
    setParam (P::depthIndex, 0.5f);
    processor->parametersChanged = true;
    ticks (1);
    processor->parametersChanged = true;
    ticks (1);
    EXPECT_EQ (shownName(), "B");
    // A real change after the follow-ups leaves the mark.
    ticks (1);
    setParam (P::mixIndex, 0.9f);
    ticks (1);
    EXPECT_EQ (shownName(), "B*");
}

TEST_F (EditorPresetTest, EchoesOfALoadAreForgivenForExactlyThreeTicks)
{
    // The tick that sees the load re-shows the preset and is the first of three
    // follow-ups; a host echoing the loaded values back on any of those ticks
    // leaves no mark, an echo on a later tick does.
    for (int echoTick = 1; echoTick <= 5; ++echoTick)
    {
        SCOPED_TRACE ("echo on tick " + juce::String (echoTick));
        menu().selectItem (2);
        menu().onTextChange(); // loads B
        for (int tick = 1; tick <= echoTick; ++tick)
        {
            if (tick == echoTick)
            {
                setParam (P::depthIndex, 0.5f); // B's own value, sent back
                ASSERT_TRUE (processor->parametersChanged.load());
            }
            ticks (1);
        }
        EXPECT_EQ (shownName(), juce::String (echoTick <= 3 ? "B" : "B*"));
    }
}

TEST_F (EditorPresetTest, NoPresetListedReloadsTheCurrentPath)
{
    for (const auto& f : MakerFolders::presetsFolder().findChildFiles (juce::File::findFiles, false))
        f.deleteFile();
    processor->presetChanged = true; // the next refresh rescans the empty folder
    processor->parametersChanged = true;
    ticks (1);
    setParam (P::depthIndex, 0.33f);
    SyntheticMouse mouse (*editor);
    mouse.click (centreOf ("presetIncButton_"));
    EXPECT_EQ (currentPath(), "Init.qlpt");
    EXPECT_NEAR (param (P::depthIndex), 0.33f, 1e-5f);
    ticks (4);
    EXPECT_EQ (shownName(), "Init*");
}

TEST_F (EditorPresetTest, AFailedLoadIsNotShownAsSuccess)
{
    TempMakerFolders::writeText (MakerFolders::presetsFolder().getChildFile ("D broken.qlpt"), "<not xml");
    auto foreign = writePreset ("E foreign.qlpt", { { P::depthIndex, 0.2f } });
    foreign.replaceWithText (foreign.loadFileAsString().replace (ProjectSettings::productIdentifier, "org.other.Product"));

    for (const auto* nameText : { "D broken", "E foreign" })
    {
        const juce::String name (nameText);
        SCOPED_TRACE (name);
        const float depthBefore = param (P::depthIndex);
        menu().setCurrentFile (name + ".qlpt");
        menu().onTextChange();
        EXPECT_EQ (currentPath(), name + ".qlpt");
        EXPECT_EQ (param (P::depthIndex), depthBefore) << "nothing applied";
        for (int t = 0; t < 4; ++t)
        {
            ticks (1);
            EXPECT_EQ (shownName(), name + "*") << "tick " << t;
        }
        EXPECT_FALSE (child ("alert_")->isVisible());
    }

    // A good preset afterwards shows plainly again.
    menu().selectItem (1);
    menu().onTextChange();
    ticks (2);
    EXPECT_EQ (shownName(), "A");
}

TEST_F (EditorPresetTest, OnlyTheRefreshesThatFollowALoadTakeItsParse)
{
    // The editor's refreshes after a load take the preset as the load parsed
    // it; every other refresh reads the file, as often as when no load came
    // before. A menu that reused for fewer refreshes than the editor runs, or
    // for more (into the next change's), reads a different number of times.
    auto foreign = writePreset ("E foreign.qlpt", { { P::depthIndex, 0.2f } });
    foreign.replaceWithText (foreign.loadFileAsString().replace (ProjectSettings::productIdentifier, "org.other.Product"));
    const OldPresetLibrary old (MakerFolders::presetsFolder());

    // The files read in each of the next ticks.
    const auto readsInTicks = [this] {
        std::vector<int> reads;
        for (int tick = 0; tick < 8; ++tick)
        {
            const int before = menu().presetFilesRead();
            ticks (1);
            reads.push_back (menu().presetFilesRead() - before);
        }
        return reads;
    };
    const auto load = [this] (const juce::String& path) {
        menu().setCurrentFile (path);
        const int before = menu().presetFilesRead();
        editor->loadChosenPreset();
        EXPECT_EQ (menu().presetFilesRead(), before + 1) << "a load reads its file";
    };
    // The host changes the program; its preset names a file.
    const auto hostProgramChange = [this] {
        std::thread host ([this] { processor->setCurrentProgram (0); });
        host.join();
    };

    processor->setCurrentPresetPath ("B.qlpt");
    hostProgramChange();
    const auto withoutLoad = readsInTicks();
    int total = 0;
    for (const int n : withoutLoad)
        total += n;
    ASSERT_GT (total, 1) << "the refreshes read nothing, so they show no fault";

    load ("A.qlpt");
    EXPECT_EQ (readsInTicks(), std::vector<int> (withoutLoad.size(), 0));
    EXPECT_EQ (shownName(), "A");

    hostProgramChange();
    EXPECT_EQ (readsInTicks(), withoutLoad) << "the refreshes after a program change that follows a load's";

    // A load whose patch the processor rejected leaves nothing to take.
    load ("E foreign.qlpt");
    EXPECT_EQ (readsInTicks(), withoutLoad);
    EXPECT_EQ (shownName(), "E foreign*");
}

TEST_F (EditorPresetTest, ANewerPresetLoadsAndWarns)
{
    auto newer = writePreset ("Sub/Newer.qlpt", { { P::depthIndex, 0.8f } });
    newer.replaceWithText (newer.loadFileAsString().replace ("presetVersion=\"1.0\"", "presetVersion=\"1.1\""));
    ASSERT_TRUE (newer.loadFileAsString().contains ("presetVersion=\"1.1\""));

    menu().setCurrentFile ("Sub\\Newer.qlpt");
    menu().onTextChange();
    EXPECT_NEAR (param (P::depthIndex), 0.8f, 1e-5f);

    auto* alert = child<MorvelAlertComponent> ("alert_");
    ASSERT_TRUE (alert->isVisible());
    auto* text = childNamed<juce::Label> (*alert, "titleText_");
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getText(),
               juce::String ("\"Sub\\Newer.qlpt\"\nwas made using a newer version of Tonvale QR5172.\n"
                             "To use this preset correctly, please install the newest version from: ")
                   + ProjectSettings::downloadsAddress);

    SyntheticMouse mouse (*editor);
    mouse.click ({ 97 + 66, 307 + 25 }); // OK
    EXPECT_FALSE (alert->isVisible());
}

TEST_F (EditorPresetTest, ABSwitchPushesTheOtherChannel)
{
    SyntheticMouse mouse (*editor);
    // A holds preset A; B holds preset C's values and path.
    menu().selectItem (1);
    menu().onTextChange();
    auto& slot = processor->programs[0];
    slot.values[1][P::depthIndex] = 0.9f;
    slot.values[1][P::chorusTypeIndex] = 1.0f;
    slot.values[1][P::mixIndex] = 0.8f;
    {
        const juce::ScopedLock sl (processor->programLock);
        slot.presetPath[1] = "C.qlpt";
    }

    mouse.click (centreOf ("abButton_"));
    EXPECT_EQ (activeChannel(), 1);
    EXPECT_NEAR (param (P::depthIndex), 0.9f, 1e-5f);
    EXPECT_NEAR (param (P::mixIndex), 0.8f, 1e-5f);
    EXPECT_EQ (processor->chorusTypeParam->getIndex(), 2);
    EXPECT_EQ (currentPath(), "C.qlpt");
    expectTableMatchesParameters();
    ticks (1);
    EXPECT_EQ (shownName(), "C*"); // mix differs from the file
    EXPECT_TRUE (child<juce::Button> ("abButton_")->getToggleState());

    mouse.click (centreOf ("abButton_"));
    EXPECT_EQ (activeChannel(), 0);
    EXPECT_NEAR (param (P::depthIndex), 0.1f, 1e-5f);
    EXPECT_EQ (currentPath(), "A.qlpt");
    expectTableMatchesParameters();
    ticks (1);
    EXPECT_EQ (shownName(), "A");
}

TEST_F (EditorPresetTest, CopyWritesTheActiveChannelIntoTheOther)
{
    SyntheticMouse mouse (*editor);
    menu().selectItem (2);
    menu().onTextChange(); // A = preset B
    setParam (P::levelIndex, 0.3f);
    auto& slot = processor->programs[0];
    {
        const juce::ScopedLock sl (processor->programLock);
        slot.presetPath[1] = "C.qlpt";
    }

    mouse.click (centreOf ("abCopyButton_"));
    for (int i = 0; i < P::numParameters; ++i)
        EXPECT_EQ (slot.values[1][i].load(), slot.values[0][i].load()) << i;
    EXPECT_EQ (processor->getPresetPath (1), "C.qlpt"); // paths stay

    // Switch to B: it sounds like A now, and its preset name is marked.
    mouse.click (centreOf ("abButton_"));
    EXPECT_NEAR (param (P::levelIndex), 0.3f, 1e-5f);
    EXPECT_NEAR (param (P::depthIndex), 0.5f, 1e-5f);
    ticks (1);
    EXPECT_EQ (shownName(), "C*");

    // With B active the copy goes from B into A.
    setParam (P::mixIndex, 0.95f);
    mouse.click (centreOf ("abCopyButton_"));
    EXPECT_EQ (slot.values[0][P::mixIndex].load(), slot.values[1][P::mixIndex].load());
    EXPECT_NEAR (slot.values[0][P::mixIndex].load(), 0.95f, 1e-5f);
}

TEST_F (EditorPresetTest, ProgramChangeFromTheHostRefreshesEverythingInOneTick)
{
    auto& slot = processor->programs[5];
    slot.activeChannel = 1;
    slot.values[1][P::depthIndex] = 0.5f;
    slot.values[1][P::chorusTypeIndex] = 0.5f;
    {
        const juce::ScopedLock sl (processor->programLock);
        slot.presetPath[1] = "B.qlpt";
    }
    std::thread host ([this] { processor->setCurrentProgram (5); });
    host.join();
    ticks (1);
    EXPECT_TRUE (child<juce::Button> ("abButton_")->getToggleState());
    EXPECT_NEAR (child<juce::Slider> ("depthKnob_")->getValue(), 0.5, 1e-5);
    EXPECT_EQ (shownName(), "B");
}

TEST_F (EditorPresetTest, ABAndCopyWhileTheHostAutomatesKeepTheTableConsistent)
{
    SyntheticMouse mouse (*editor);
    std::atomic<bool> stop { false };
    std::thread host ([&] {
        juce::Random r (7);
        for (int n = 0; ! stop; ++n)
        {
            setParam (P::depthIndex, r.nextFloat());
            setParam (P::mixIndex, r.nextFloat());
            if (n % 50 == 0)
                processor->setCurrentProgram (r.nextInt (3));
        }
    });

    for (int i = 0; i < 40; ++i)
    {
        mouse.click (centreOf (i % 3 == 2 ? "abCopyButton_" : "abButton_"));
        ticks (1);
    }
    stop = true;
    host.join();

    expectTableMatchesParameters();
    ticks (1);
    EXPECT_EQ (child<juce::Button> ("abButton_")->getToggleState(), activeChannel() != 0);
}

//==============================================================================
namespace
{
class EditorOptionsTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        DesktopOpener::setHandlerForTesting ([this] (const juce::String& target) {
            opened.add (target);
            return true;
        });
    }

    void TearDown() override
    {
        DesktopOpener::setHandlerForTesting ({});
        EditorFixture::TearDown();
    }

    juce::String alertText (const juce::String& panel)
    {
        auto* c = child (panel);
        auto* label = childNamed<juce::Label> (*c, "titleText_");
        return label != nullptr ? label->getText() : juce::String();
    }

    juce::StringArray opened;
};

// The popup menu open on the screen, if any: JUCE's menu window, named "menu".
juce::Component* openMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isShowing())
            return c;
    return nullptr;
}

// What the open menu shows, read item by item as a screen reader reads it:
// the text, " disabled" when it cannot be chosen, " ticked", and "----" for a
// separator; each line ends with the item's height in brackets.
juce::StringArray describeMenuWindow (juce::Component& window)
{
    juce::StringArray lines;
    for (auto* item : window.getChildren())
    {
        juce::String line = "----";
        if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle().isNotEmpty())
        {
            line = handler->getTitle();
            if (! handler->getActions().contains (juce::AccessibilityActionType::press))
                line << " disabled";
            if (handler->getCurrentState().isChecked())
                line << " ticked";
        }
        lines.add (line + " [" + juce::String (item->getHeight()) + "]");
    }
    return lines;
}

// Runs action once the popup menu is on the screen (from inside the menu's
// modal loop); dismisses the menu if it never comes or action leaves it open.
class WhenMenuOpens : private juce::Timer
{
public:
    explicit WhenMenuOpens (std::function<void (juce::Component&)> a) : action (std::move (a)) { startTimer (10); }
    ~WhenMenuOpens() override { stopTimer(); }
    bool ran = false;

private:
    void timerCallback() override
    {
        waited += 10;
        if (auto* window = openMenuWindow(); window != nullptr && ! ran && window->getNumChildComponents() > 0)
        {
            ran = true;
            action (*window);
        }
        if (ran || waited > 5000)
        {
            stopTimer();
            juce::PopupMenu::dismissAllActiveMenus();
        }
    }

    std::function<void (juce::Component&)> action;
    int waited = 0;
};

// Chooses the item with the given text in an open menu, as a screen reader does.
void choose (juce::Component& window, const juce::String& text)
{
    for (auto* item : window.getChildren())
        if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
        {
            handler->getActions().invoke (juce::AccessibilityActionType::press);
            return;
        }
    ADD_FAILURE() << "no item " << text;
}
} // namespace

TEST_F (EditorOptionsTest, SavePresetAsksBeforeOverwritingAFileInsideThePresetsFolder)
{
    auto file = writePreset ("Pads/Warm.qlpt", { { P::depthIndex, 0.4f } });
    processor->setCurrentPresetPath ("Pads\\Warm.qlpt");
    openEditor();

    editor->handleOptionsMenuResult (Editor::savePreset);
    auto* overwrite = child<MorvelOverwriteComponent> ("overwritePresetComponent_");
    ASSERT_TRUE (overwrite->isVisible());
    EXPECT_EQ (overwrite->targetFile, file);
    EXPECT_EQ (alertText ("overwritePresetComponent_"),
               "Are you sure you want to overwrite this preset?\n\n\"Pads\\Warm.qlpt\"");
    EXPECT_FALSE (child ("savePresetBrowser_")->isVisible());

    // CANCEL leaves the file as it was.
    const auto before = file.loadFileAsString();
    SyntheticMouse mouse (*editor);
    setParam (P::depthIndex, 0.9f);
    mouse.click ({ 179 + 66, 307 + 25 });
    EXPECT_FALSE (overwrite->isVisible());
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST_F (EditorOptionsTest, SavePresetOpensTheBrowserForAnythingElse)
{
    const auto presets = MakerFolders::presetsFolder();
    // A sibling folder whose name starts with the presets folder's name.
    const auto sibling = presets.getSiblingFile ("TonvaleQR5172 Old").getChildFile ("X.qlpt");
    TempMakerFolders::writeText (sibling, "x");
    TempMakerFolders::writeText (folders.root.getChildFile ("outside.qlpt"), "x");

    for (const auto& path : { juce::String ("Init.qlpt"), juce::String ("..\\TonvaleQR5172 Old\\X.qlpt"),
                                     sibling.getFullPathName(), juce::String ("..\\..\\..\\..\\outside.qlpt"),
                                     juce::String ("Pads") })
    {
        SCOPED_TRACE (path);
        presets.getChildFile ("Pads").createDirectory();
        processor->setCurrentPresetPath (path);
        openEditor();
        editor->handleOptionsMenuResult (Editor::savePreset);
        EXPECT_FALSE (child ("overwritePresetComponent_")->isVisible());
        EXPECT_TRUE (child ("savePresetBrowser_")->isVisible());
        closeEditor();
    }
}

TEST_F (EditorOptionsTest, SaveItemsCreateTheMissingPresetsFolder)
{
    for (const int item : { (int) Editor::savePreset, (int) Editor::savePresetAs })
    {
        MakerFolders::presetsFolder().deleteRecursively();
        openEditor();
        EXPECT_FALSE (MakerFolders::presetsFolder().exists());
        editor->handleOptionsMenuResult (item);
        EXPECT_TRUE (MakerFolders::presetsFolder().isDirectory());
        EXPECT_TRUE (child ("savePresetBrowser_")->isVisible());
        closeEditor();
    }
}

TEST_F (EditorOptionsTest, FolderManualAndWebsite)
{
    openEditor();

    // No presets folder: nothing happens.
    editor->handleOptionsMenuResult (Editor::goToPresetFolder);
    EXPECT_TRUE (opened.isEmpty());
    EXPECT_FALSE (MakerFolders::presetsFolder().exists());
    MakerFolders::presetsFolder().createDirectory();
    editor->handleOptionsMenuResult (Editor::goToPresetFolder);
    EXPECT_EQ (opened, juce::StringArray (MakerFolders::presetsFolder().getFullPathName()));

    // No manual: the alert names it.
    opened.clear();
    const auto manual = MakerFolders::userManualsFolder().getChildFile ("TonvaleQR5172 Manual.pdf");
    editor->handleOptionsMenuResult (Editor::userManual);
    EXPECT_TRUE (opened.isEmpty());
    EXPECT_TRUE (child ("alert_")->isVisible());
    EXPECT_EQ (alertText ("alert_"), "User manual on: \"" + manual.getFullPathName() + "\" is not available.");
    SyntheticMouse mouse (*editor);
    mouse.click ({ 97 + 66, 307 + 25 });
    EXPECT_FALSE (child ("alert_")->isVisible());

    TempMakerFolders::writeText (manual, "%PDF-1.4");
    editor->handleOptionsMenuResult (Editor::userManual);
    EXPECT_EQ (opened, juce::StringArray (manual.getFullPathName()));
    EXPECT_FALSE (child ("alert_")->isVisible());

    opened.clear();
    editor->handleOptionsMenuResult (Editor::website);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_TRUE (opened[0].startsWith (ProjectSettings::websiteAddress));

    opened.clear();
    editor->handleOptionsMenuResult (0);
    editor->handleOptionsMenuResult (6);
    EXPECT_TRUE (opened.isEmpty());
    for (auto* c : editor->getChildren())
    {
        if (c->getName().endsWith ("_") && c->getWidth() >= 325)
        {
            EXPECT_FALSE (c->isVisible()) << c->getName();
        }
    }
}

TEST_F (EditorOptionsTest, DismissingTheOptionsMenuDoesNothing)
{
    openEditor();
    juce::Timer::callAfterDelay (200, [] { juce::PopupMenu::dismissAllActiveMenus(); });
    editor->showOptionsMenu();
    EXPECT_TRUE (opened.isEmpty());
    for (auto* c : editor->getChildren())
    {
        if (c->getWidth() >= 325)
        {
            EXPECT_FALSE (c->isVisible()) << c->getName();
        }
    }
}

TEST_F (EditorOptionsTest, TheOptionsMenuShowsItsFiveItemsInOrderAtTheButton)
{
    openEditor();
    juce::StringArray shown;
    juce::Rectangle<int> menuBounds;
    WhenMenuOpens reader ([&] (juce::Component& window) {
        shown = describeMenuWindow (window);
        menuBounds = window.getScreenBounds();
    });
    SyntheticMouse (*editor).click (centreOf ("fileButton_"));
    ASSERT_TRUE (reader.ran) << "no menu opened";

    // Every item can be chosen and none is ticked; 20 pixels an item, half
    // that a separator; no title, no submenu, nothing else.
    const juce::StringArray expected { "Save Preset [20]", "Save Preset As... [20]", "---- [10]",
                                       "Go to Preset Folder... [20]", "---- [10]", "User Manual [20]",
                                       "---- [10]", "Morvel Website [20]" };
    EXPECT_EQ (shown, expected) << shown.joinIntoString (" | ");

    // It opens at the button: against its lower or upper edge, overlapping it sideways.
    const auto button = child ("fileButton_")->getScreenBounds();
    const bool below = std::abs (menuBounds.getY() - button.getBottom()) <= 4;
    const bool above = std::abs (menuBounds.getBottom() - button.getY()) <= 4;
    EXPECT_TRUE (below || above) << "menu " << menuBounds.toString() << ", button " << button.toString();
    EXPECT_TRUE (menuBounds.getHorizontalRange().intersects (button.getHorizontalRange()))
        << "menu " << menuBounds.toString() << ", button " << button.toString();
}

TEST_F (EditorOptionsTest, EachOptionsMenuItemDoesItsOwnCommand)
{
    // The current preset has a file, so "Save Preset" asks to overwrite it
    // while "Save Preset As..." opens the browser.
    writePreset ("A.qlpt", {});
    processor->setCurrentPresetPath ("A.qlpt");
    const auto presets = MakerFolders::presetsFolder();

    struct Case
    {
        const char* text;
        const char* visiblePanel; // nullptr: none
        juce::String opens;       // what the desktop is asked to open ("" nothing)
    };
    const Case cases[] = {
        { "Save Preset", "overwritePresetComponent_", {} },
        { "Save Preset As...", "savePresetBrowser_", {} },
        { "Go to Preset Folder...", nullptr, presets.getFullPathName() },
        { "User Manual", "alert_", {} }, // no manual installed
        { "Morvel Website", nullptr, ProjectSettings::websiteAddress },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        opened.clear();
        openEditor();
        WhenMenuOpens chooser ([&] (juce::Component& window) { choose (window, c.text); });
        SyntheticMouse (*editor).click (centreOf ("fileButton_"));
        ASSERT_TRUE (chooser.ran);

        for (const char* panel : { "overwritePresetComponent_", "savePresetBrowser_", "alert_", "aboutContainer_" })
            EXPECT_EQ (child (panel)->isVisible(), c.visiblePanel != nullptr && juce::String (panel) == c.visiblePanel) << panel;
        if (c.opens.isEmpty())
            EXPECT_TRUE (opened.isEmpty()) << opened.joinIntoString (", ");
        else
        {
            ASSERT_EQ (opened.size(), 1);
            EXPECT_TRUE (opened[0].startsWith (c.opens)) << opened[0];
        }
        closeEditor();
    }
}

TEST_F (EditorOptionsTest, ClosingTheEditorFromInsideItsMenus)
{
    // The host closes the window while a synchronous menu runs its modal loop.
    for (const char* opener : { "fileButton_", "presetMenu_" })
    {
        SCOPED_TRACE (opener);
        writePreset ("A.qlpt", {});
        openEditor();
        SyntheticMouse mouse (*editor);
        bool closed = false;
        juce::Timer::callAfterDelay (200, [this, &closed] {
            closeEditor();
            closed = true;
            juce::PopupMenu::dismissAllActiveMenus();
        });
        mouse.click (centreOf (opener));
        pumpUntil ([&] { return closed; });
        EXPECT_TRUE (closed);
        EXPECT_EQ (editor, nullptr);
        EXPECT_EQ (processor->getActiveEditor(), nullptr);
    }
}
