// The editor window: its children, their bounds and first states, the
// bindings of the controls to the parameters (both ways), the refresh timer,
// broken pictures and two editors of one module.
#include "EditorTestSupport.h"

#include "EditorImages.h"
#include "LookAndFeel_MorvelJ5.h"
#include "MorvelAlertComponent.h"
#include "MorvelButtons.h"
#include "MorvelKnob.h"
#include "MorvelPresetBrowser.h"
#include "MorvelPresetMenu.h"
#include "MorvelSplashScreen.h"
#include "MorvelVerticalSwitchJ5.h"

#include <thread>

namespace
{
using P = TonvaleQR5172AudioProcessor;

// One row of the expected layout: the component name, its bounds in editor coordinates, whether it
// shows at opening, and a check of its dynamic type.
struct ExpectedChild
{
    const char* name;
    juce::Rectangle<int> bounds;
    bool visible;
    std::function<bool (juce::Component*)> isRightClass;
};

template <typename T>
std::function<bool (juce::Component*)> is()
{
    // A dynamic_cast test, so a subclass of T also passes.
    return [] (juce::Component* c) { return dynamic_cast<T*> (c) != nullptr; };
}

// In creation order, that is bottom to top.
const std::vector<ExpectedChild>& expectedChildren()
{
    // The two rate knobs share one rectangle, and only one shows at a time. The four overlays at
    // the origin start hidden and cover the 325 by 454 window; the about screen is one pixel
    // taller, at 455.
    static const std::vector<ExpectedChild> children = {
        { "fileButton_", { 6, 3, 58, 26 }, true, is<Morvel2StateKickButton>() },
        { "presetDecButton_", { 263, 3, 29, 26 }, true, is<Morvel2StateKickButton>() },
        { "presetIncButton_", { 292, 3, 29, 26 }, true, is<Morvel2StateKickButton>() },
        { "presetMenu_", { 67, 3, 192, 26 }, true, is<MorvelPresetMenu>() },
        { "abButton_", { 92, 35, 62, 23 }, true, is<Morvel2StateButton>() },
        { "abCopyButton_", { 163, 30, 75, 25 }, true, is<Morvel2StateKickButton>() },
        { "bypassButton_", { 222, 354, 90, 99 }, true, is<Morvel4StateButton3PDT>() },
        { "stereoSpreadButton_", { 263, 62, 54, 22 }, true, is<Morvel2StateButton>() },
        { "syncButton_", { 7, 62, 54, 22 }, true, is<Morvel2StateButton>() },
        { "typeKnob_", { 106, 137, 48, 80 }, true, is<MorvelVerticalSwitchJ5>() },
        { "type1ShortcutButton_", { 160, 135, 57, 10 }, true, is<Morvel2StateKickButton>() },
        { "type2ShortcutButton_", { 160, 153, 66, 10 }, true, is<Morvel2StateKickButton>() },
        { "type3ShortcutButton_", { 160, 172, 54, 10 }, true, is<Morvel2StateKickButton>() },
        { "rateKnob_", { 14, 126, 73, 72 }, true, is<MorvelModDelayFreq20HzMaxLog10Knob>() },
        { "rateSyncKnob_", { 14, 126, 73, 72 }, false, is<MorvelModDelaySyncKnob>() },
        { "depthKnob_", { 68, 225, 73, 72 }, true, is<MorvelKnob>() },
        { "mixKnob_", { 180, 225, 73, 72 }, true, is<MorvelKnob>() },
        { "levelKnob_", { 237, 126, 73, 72 }, true, is<MorvelKnob>() },
        { "aboutShowButton_", { 15, 383, 109, 58 }, true, is<Morvel2StateKickButton>() },
        { "aboutContainer_", { 0, 0, 325, 455 }, false, is<MorvelSplashScreen>() },
        { "savePresetBrowser_", { 0, 0, 325, 454 }, false, is<MorvelPresetBrowser>() },
        { "overwritePresetComponent_", { 0, 0, 325, 454 }, false, is<MorvelOverwriteComponent>() },
        { "alert_", { 0, 0, 325, 454 }, false, is<MorvelAlertComponent>() },
    };
    return children;
}

// Counts what reaches the host: every notification of a parameter.
struct HostNotifications : juce::AudioProcessorListener
{
    // Registered on construction and removed on destruction, so the processor keeps no pointer to
    // a listener that is gone.
    explicit HostNotifications (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostNotifications() override { processor.removeListener (this); }
    // Each parameter notification the processor sends to its listeners raises count and records
    // its index.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        ++count;
        last = index;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    // Atomic, so the test thread can read it while a notification arrives on another thread.
    std::atomic<int> count { 0 };
    int last = -1;
};

class EditorWindowTest : public EditorFixture
{
};
} // namespace

TEST_F (EditorWindowTest, ChildrenInOrderAtTheirBounds)
{
    auto& ed = openEditor();
    EXPECT_EQ (ed.getWidth(), 325);
    EXPECT_EQ (ed.getHeight(), 454);
    EXPECT_FALSE (ed.isResizable());

    const auto& children = expectedChildren();
    // The count must match exactly, so an added or missing child fails here before any per-child
    // check.
    ASSERT_EQ (ed.getNumChildComponents(), (int) children.size());
    for (int i = 0; i < (int) children.size(); ++i)
    {
        SCOPED_TRACE (children[(size_t) i].name);
        auto* c = ed.getChildComponent (i);
        // getChildComponent walks creation order, so a name in the wrong place means a child was
        // created out of order.
        EXPECT_EQ (c->getName(), children[(size_t) i].name) << "z-order";
        EXPECT_TRUE (children[(size_t) i].isRightClass (c));
        EXPECT_EQ (c->getBounds(), children[(size_t) i].bounds);
        EXPECT_EQ (c->isVisible(), children[(size_t) i].visible);
    }
}

TEST_F (EditorWindowTest, FirstStatesFollowTheParameters)
{
    setParam (P::syncIndex, 1.0f);
    setParam (P::chorusTypeIndex, 1.0f); // "Tribunal"
    setParam (P::onBypassIndex, 0.0f);
    setParam (P::stereoIndex, 1.0f);
    setParam (P::depthIndex, 0.7f);
    // convertTo0to1 turns sync step 8 into the parameter's normalised value.
    setParam (P::rateSyncIndex, processor->rateSyncParam->convertTo0to1 (8.0f));
    // Channel 1 of program 0 being active must show as the A/B button switched on.
    processor->programs[0].activeChannel = 1;

    openEditor();
    EXPECT_FALSE (child ("rateKnob_")->isVisible());
    EXPECT_TRUE (child ("rateSyncKnob_")->isVisible());
    EXPECT_EQ (child<MorvelVerticalSwitchJ5> ("typeKnob_")->getValue(), 1.0);
    // A normalised 1.0 is the last of three switch positions, numbered 2.
    EXPECT_EQ (child<MorvelVerticalSwitchJ5> ("typeKnob_")->getSwitchPosition(), 2);
    EXPECT_FALSE (child<juce::Button> ("bypassButton_")->getToggleState());
    EXPECT_TRUE (child<juce::Button> ("stereoSpreadButton_")->getToggleState());
    EXPECT_TRUE (child<juce::Button> ("syncButton_")->getToggleState());
    EXPECT_TRUE (child<juce::Button> ("abButton_")->getToggleState());
    EXPECT_NEAR (child<juce::Slider> ("depthKnob_")->getValue(), 0.7, 1e-5);
    // The sync knob spans steps 0 to 18, so its value times 18 gives back the step: 8/18, about
    // 0.444, times 18 is 8.
    EXPECT_NEAR (child<juce::Slider> ("rateSyncKnob_")->getValue() * 18.0, 8.0, 1e-3);
    EXPECT_EQ (child<juce::Label> ("presetMenu_")->findColour (juce::Label::textColourId), juce::Colour (0xff000000));
}

TEST_F (EditorWindowTest, ClicksReachTheParameters)
{
    openEditor();
    SyntheticMouse mouse (*editor);
    // Created after opening, so only what the clicks below send is counted.
    HostNotifications host (*processor);

    // The same button toggles: one click leaves the parameter at 0, the next at 1.
    mouse.click (centreOf ("bypassButton_"));
    EXPECT_EQ (param (P::onBypassIndex), 0.0f);
    mouse.click (centreOf ("bypassButton_"));
    EXPECT_EQ (param (P::onBypassIndex), 1.0f);

    mouse.click (centreOf ("stereoSpreadButton_"));
    EXPECT_EQ (param (P::stereoIndex), 1.0f);

    mouse.click (centreOf ("syncButton_"));
    EXPECT_EQ (param (P::syncIndex), 1.0f);
    // The rate knobs swap only at a timer tick; without it the free rate knob would still be
    // showing.
    ticks (1);
    EXPECT_TRUE (child ("rateSyncKnob_")->isVisible());
    EXPECT_FALSE (child ("rateKnob_")->isVisible());

    mouse.click (centreOf ("type3ShortcutButton_"));
    EXPECT_EQ (processor->chorusTypeParam->getIndex(), 2);
    mouse.click (centreOf ("type2ShortcutButton_"));
    EXPECT_EQ (processor->chorusTypeParam->getIndex(), 1);

    // The model already chosen: nothing reaches the host.
    const int before = host.count;
    mouse.click (centreOf ("type2ShortcutButton_"));
    EXPECT_EQ (host.count, before);

    // Every change went to the current program's active channel as well.
    for (int i = 0; i < P::numParameters; ++i)
        EXPECT_NEAR (stored (0, i), param (i), 1e-5f) << i;
}

TEST_F (EditorWindowTest, DragsReachTheParameters)
{
    openEditor();
    SyntheticMouse mouse (*editor);

    // Knobs turn with vertical drags: up raises the value.
    for (auto [name, index] : { std::pair { "depthKnob_", (int) P::depthIndex }, { "mixKnob_", P::mixIndex },
                                { "levelKnob_", P::levelIndex }, { "rateKnob_", P::rateIndex } })
    {
        SCOPED_TRACE (name);
        const float before = param (index);
        mouse.dragBy (centreOf (name), { 0, -40 });
        auto* knob = child<juce::Slider> (name);
        EXPECT_GT (param (index), before);
        EXPECT_NEAR (param (index), (float) knob->getValue(), 1e-6f);
    }

    // The lever: dragging down moves it through the models.
    mouse.dragBy (centreOf ("typeKnob_"), { 0, 60 });
    EXPECT_EQ (processor->chorusTypeParam->getIndex(), 2);
    mouse.dragBy (centreOf ("typeKnob_"), { 0, -60 });
    EXPECT_EQ (processor->chorusTypeParam->getIndex(), 0);

    // Synced rate: its 19 steps map onto the choice.
    mouse.click (centreOf ("syncButton_"));
    ticks (1);
    mouse.dragBy (centreOf ("rateSyncKnob_"), { 0, -60 });
    auto* syncKnob = child<juce::Slider> ("rateSyncKnob_");
    // The choice's index is the knob's value times 18, rounded.
    EXPECT_EQ (processor->rateSyncParam->getIndex(), juce::roundToInt (syncKnob->getValue() * 18.0));
    EXPECT_GT (processor->rateSyncParam->getIndex(), 3);
}

TEST_F (EditorWindowTest, DoubleClickReturnsKnobsToTheirResetValues)
{
    // Each knob starts away from its reset value, so a reset is a visible change.
    setParam (P::rateIndex, 0.9f);
    setParam (P::depthIndex, 0.9f);
    setParam (P::mixIndex, 0.9f);
    setParam (P::levelIndex, 0.1f);
    openEditor();
    SyntheticMouse mouse (*editor);

    for (auto [name, index, expected] : { std::tuple { "rateKnob_", (int) P::rateIndex, 0.2f },
                                          { "depthKnob_", P::depthIndex, 0.2f },
                                          { "mixKnob_", P::mixIndex, 0.5f },
                                          { "levelKnob_", P::levelIndex, 0.5f } })
    {
        // Each double-click must land on the knob's reset value: 0.2 for rate and depth, 0.5 for
        // mix and level.
        mouse.doubleClick (centreOf (name));
        EXPECT_NEAR (param (index), expected, 1e-5f) << name;
    }

    // Alt-click does the same.
    setParam (P::mixIndex, 0.9f);
    // The tick moves the knob from its reset 0.5 to the new 0.9, so the alt-click starts away from
    // the reset value.
    ticks (1);
    mouse.click (centreOf ("mixKnob_"), juce::ModifierKeys::altModifier);
    EXPECT_NEAR (param (P::mixIndex), 0.5f, 1e-5f);

    setParam (P::syncIndex, 1.0f);
    // A normalised 1.0 is sync step 18. The tick shows the sync knob before it is double-clicked.
    setParam (P::rateSyncIndex, 1.0f);
    ticks (1);
    mouse.doubleClick (centreOf ("rateSyncKnob_"));
    EXPECT_EQ (processor->rateSyncParam->getIndex(), 3); // "1/1"
}

TEST_F (EditorWindowTest, HostChangesReachTheControlsAtTheNextTickWithoutCallingBack)
{
    openEditor();
    ticks (4); // the opening refreshes

    int callbacks = 0;
    for (auto* name : { "depthKnob_", "mixKnob_", "levelKnob_", "rateKnob_", "rateSyncKnob_", "typeKnob_" })
    {
        auto* s = child<juce::Slider> (name);
        // Each handler is wrapped to count its calls and still run the original. A refresh that
        // fired user-change handlers would raise callbacks.
        s->onValueChange = [&callbacks, original = s->onValueChange] {
            ++callbacks;
            original();
        };
    }
    for (auto* name : { "bypassButton_", "stereoSpreadButton_", "syncButton_", "abButton_" })
    {
        auto* b = child<juce::Button> (name);
        b->onClick = [&callbacks, original = b->onClick] {
            ++callbacks;
            original();
        };
        b->onStateChange = [] {};
    }

    // The host automates from its own thread.
    std::thread hostThread ([this] {
        setParam (P::depthIndex, 0.75f);
        setParam (P::mixIndex, 0.25f);
        setParam (P::levelIndex, 0.6f);
        setParam (P::rateIndex, 0.4f);
        // 0.5 is the middle of the three switch positions, number 1.
        setParam (P::chorusTypeIndex, 0.5f);
        setParam (P::onBypassIndex, 0.0f);
        setParam (P::stereoIndex, 1.0f);
        setParam (P::syncIndex, 1.0f);
        setParam (P::rateSyncIndex, processor->rateSyncParam->convertTo0to1 (11.0f));
    });
    hostThread.join();

    // Nothing moves before the tick.
    EXPECT_NEAR (child<juce::Slider> ("depthKnob_")->getValue(), 0.2, 1e-5);

    // Counting starts just before the tick, so count stays zero only if the refresh sends nothing
    // back to the host.
    HostNotifications host (*processor);
    ticks (1);
    EXPECT_NEAR (child<juce::Slider> ("depthKnob_")->getValue(), 0.75, 1e-5);
    EXPECT_NEAR (child<juce::Slider> ("mixKnob_")->getValue(), 0.25, 1e-5);
    EXPECT_NEAR (child<juce::Slider> ("levelKnob_")->getValue(), 0.6, 1e-5);
    EXPECT_NEAR (child<juce::Slider> ("rateKnob_")->getValue(), 0.4, 1e-5);
    EXPECT_EQ (child<MorvelVerticalSwitchJ5> ("typeKnob_")->getSwitchPosition(), 1);
    EXPECT_FALSE (child<juce::Button> ("bypassButton_")->getToggleState());
    EXPECT_TRUE (child<juce::Button> ("stereoSpreadButton_")->getToggleState());
    EXPECT_TRUE (child<juce::Button> ("syncButton_")->getToggleState());
    EXPECT_TRUE (child ("rateSyncKnob_")->isVisible());
    EXPECT_FALSE (child ("rateKnob_")->isVisible());
    // Step 11 of 18: 11/18, about 0.611, times 18 gives 11.
    EXPECT_NEAR (child<juce::Slider> ("rateSyncKnob_")->getValue() * 18.0, 11.0, 1e-3);

    EXPECT_EQ (callbacks, 0);
    EXPECT_EQ (host.count, 0);

    // A parameter change alone marks the preset name once.
    const auto name = child<juce::Label> ("presetMenu_")->getText();
    // Exactly one asterisk, although nine parameters changed.
    EXPECT_TRUE (name.endsWith ("*"));
    EXPECT_FALSE (name.endsWith ("**"));
}

TEST_F (EditorWindowTest, TheRealTimerRefreshes)
{
    openEditor();
    setParam (P::depthIndex, 0.66f);
    // pumpUntil runs the message loop until the knob shows 0.66 or it gives up. This shows that
    // the editor's own timer refreshes, not the test's ticks.
    EXPECT_TRUE (pumpUntil ([this] { return std::abs (child<juce::Slider> ("depthKnob_")->getValue() - 0.66) < 1e-5; }));
    EXPECT_TRUE (editor->isTimerRunning());
    // At 50 ms the editor refreshes up to twenty times a second.
    EXPECT_EQ (editor->getTimerInterval(), 50);
}

TEST_F (EditorWindowTest, QuietTicksChangeNothing)
{
    openEditor();
    // These ticks let the opening refreshes finish before the first snapshot.
    ticks (5);
    const auto before = editor->createComponentSnapshot (editor->getLocalBounds());
    const auto text = child<juce::Label> ("presetMenu_")->getText();
    ticks (20);
    EXPECT_EQ (child<juce::Label> ("presetMenu_")->getText(), text);
    const auto after = editor->createComponentSnapshot (editor->getLocalBounds());
    juce::Image::BitmapData a (before, juce::Image::BitmapData::readOnly), b (after, juce::Image::BitmapData::readOnly);
    // Samples every third pixel both ways: 109 columns by 152 rows, 16568 points. ASSERT stops at
    // the first difference instead of reporting thousands.
    for (int y = 0; y < before.getHeight(); y += 3)
        for (int x = 0; x < before.getWidth(); x += 3)
            ASSERT_EQ (a.getPixelColour (x, y), b.getPixelColour (x, y));
}

TEST_F (EditorWindowTest, BrokenPicturesKeepTheWindowUsable)
{
    // Decoding fails only while the editor is built. It is switched off again at once, so later
    // tests decode normally.
    EditorImages::failDecodingForTesting (true);
    openEditor();
    EditorImages::failDecodingForTesting (false);

    EXPECT_EQ (editor->getWidth(), 325);
    EXPECT_EQ (editor->getHeight(), 454);

    // A plain background is painted, not a transparent hole.
    const auto snap = editor->createComponentSnapshot (editor->getLocalBounds());
    // No visible child covers (160, 330), so this pixel comes from the editor's own background.
    EXPECT_TRUE (snap.getPixelAt (160, 330).isOpaque());

    SyntheticMouse mouse (*editor);
    mouse.dragBy (centreOf ("typeKnob_"), { 0, 60 });
    EXPECT_EQ (processor->chorusTypeParam->getIndex(), 2);
    mouse.click (centreOf ("type1ShortcutButton_"));
    EXPECT_EQ (processor->chorusTypeParam->getIndex(), 0);

    // The host's choice still reaches the switch.
    setParam (P::chorusTypeIndex, 0.5f);
    ticks (1);
    // Without the lever picture, the host's 0.5 must still reach the switch at the tick.
    EXPECT_EQ (child<juce::Slider> ("typeKnob_")->getValue(), 0.5);

    mouse.dragBy (centreOf ("depthKnob_"), { 0, -40 });
    // Above 0.2, the depth the knob showed at opening.
    EXPECT_GT (param (P::depthIndex), 0.2f);
    mouse.click (centreOf ("bypassButton_"));
    EXPECT_EQ (param (P::onBypassIndex), 0.0f);
}

TEST_F (EditorWindowTest, AboutScreenShowsTheVersionAndClosesOnAClick)
{
    openEditor();
    SyntheticMouse mouse (*editor);
    mouse.click (centreOf ("aboutShowButton_"));
    auto* about = child<MorvelSplashScreen> ("aboutContainer_");
    ASSERT_TRUE (about->isVisible());
    auto* label = childNamed<juce::Label> (*about, "versionLabel_");
    ASSERT_NE (label, nullptr);
    // The version string is matched exactly, including the build width in brackets.
    EXPECT_EQ (label->getText(), "1.1.0 (64bit)");

    // A click at (40, 300), inside the about screen's bounds, must hide it.
    mouse.click ({ 40, 300 });
    EXPECT_FALSE (about->isVisible());
}

namespace
{
// True only for the kit's own look-and-feel class or a subclass of it.
bool isKitLook (juce::LookAndFeel& lf) { return dynamic_cast<LookAndFeel_MorvelJ5*> (&lf) != nullptr; }
} // namespace

TEST (EditorLookAndFeel, TwoEditorsOpenAndClosedInEitherOrder)
{
    // Both closing orders run, each with its own temporary folders and processors.
    for (const bool closeFirstOpenedFirst : { true, false })
    {
        SCOPED_TRACE (closeFirstOpenedFirst ? "first opened closes first" : "last opened closes first");
        TempMakerFolders folders;
        TonvaleQR5172AudioProcessor p1, p2;
        std::unique_ptr<juce::AudioProcessorEditor> e1 (p1.createEditorIfNeeded());
        // One open editor makes the kit look the framework's default.
        EXPECT_TRUE (isKitLook (juce::LookAndFeel::getDefaultLookAndFeel()));
        std::unique_ptr<juce::AudioProcessorEditor> e2 (p2.createEditorIfNeeded());
        ASSERT_NE (e1, nullptr);
        ASSERT_NE (e2, nullptr);

        // The later editor's look is the default now.
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &e2->getChildComponent (0)->getLookAndFeel());

        // closing, remaining and remainingProcessor are picked together, so the surviving editor
        // is always checked against its own processor.
        auto& closing = closeFirstOpenedFirst ? e1 : e2;
        auto& remaining = closeFirstOpenedFirst ? e2 : e1;
        auto& remainingProcessor = closeFirstOpenedFirst ? p2 : p1;
        closing.reset();

        // The remaining editor draws with the framework's own look and works on.
        EXPECT_FALSE (isKitLook (juce::LookAndFeel::getDefaultLookAndFeel()));
        EXPECT_FALSE (isKitLook (remaining->getChildComponent (0)->getLookAndFeel()));
        remainingProcessor.depthParam->setValueNotifyingHost (0.8f);
        // Called directly, so the refresh runs without a message loop.
        dynamic_cast<Editor*> (remaining.get())->timerCallback();
        EXPECT_NEAR (childNamed<juce::Slider> (*remaining, "depthKnob_")->getValue(), 0.8, 1e-5);
        (void) remaining->createComponentSnapshot (remaining->getLocalBounds());
        remaining.reset();

        // With both editors closed, the default look stays the framework's own.
        EXPECT_FALSE (isKitLook (juce::LookAndFeel::getDefaultLookAndFeel()));
    }
}

TEST_F (EditorWindowTest, OpeningInstallsFactoryPresetsOnceAndClosingWritesTheSetting)
{
    // The current factory set lives under the common folder, by product name and version.
    const auto set = folders.common.getChildFile ("Default Presets/TonvaleQR5172/Ver.1.0.0");
    TempMakerFolders::writeText (set.getChildFile ("Ensemble/Warm.qlpt"), "x");
    TempMakerFolders::writeText (set.getChildFile ("Init.qlpt"), "y");
    const auto presets = MakerFolders::presetsFolder();
    const auto settings = MakerFolders::settingsFolder().getChildFile ("TonvaleQR5172.setting");

    openEditor (false);
    EXPECT_TRUE (presets.getChildFile ("Ensemble/Warm.qlpt").existsAsFile());
    EXPECT_TRUE (editor->factoryPresetsInstalled());
    // The setting is written only at close, so opening leaves no file yet.
    EXPECT_FALSE (settings.exists()); // written at close
    closeEditor();
    EXPECT_TRUE (settings.loadFileAsString().contains ("v100Copied=\"true\""));

    // The person deletes a factory preset: the next opening brings nothing back.
    ASSERT_TRUE (presets.getChildFile ("Ensemble/Warm.qlpt").deleteFile());
    openEditor (false);
    // The setting now reads true, so this opening copies nothing back.
    EXPECT_FALSE (presets.getChildFile ("Ensemble/Warm.qlpt").exists());
    closeEditor();

    // Without any factory set nothing is created, and the setting is written false.
    TempMakerFolders other;
    const auto otherSettings = MakerFolders::settingsFolder().getChildFile ("TonvaleQR5172.setting");
    openEditor (false);
    EXPECT_FALSE (MakerFolders::presetsFolder().exists());
    closeEditor();
    // With no set to install, the editor still writes the setting at close, as false.
    EXPECT_TRUE (otherSettings.loadFileAsString().contains ("v100Copied=\"false\""));
}

TEST_F (EditorWindowTest, AnEditorThatReadFalseNeverWritesFalseOverATrue)
{
    const auto settings = MakerFolders::settingsFolder().getChildFile ("TonvaleQR5172.setting");
    openEditor (false); // finds no factory set: holds false
    EXPECT_FALSE (editor->factoryPresetsInstalled());

    // The factory set arrives; another instance's editor installs it and closes.
    TempMakerFolders::writeText (folders.common.getChildFile ("Default Presets/TonvaleQR5172/Ver.1.0.0/Init.qlpt"), "x");
    {
        // This processor and its editor live only in this block, and closing the editor at the
        // block's end writes true.
        TonvaleQR5172AudioProcessor other;
        std::unique_ptr<juce::AudioProcessorEditor> second (other.createEditorIfNeeded());
        EXPECT_TRUE (dynamic_cast<Editor&> (*second).factoryPresetsInstalled());
    }
    EXPECT_TRUE (settings.loadFileAsString().contains ("v100Copied=\"true\""));

    // The first editor closes last, still holding false: the true stays.
    const auto before = settings.getLastModificationTime();
    // The pause lets the first editor's close get a later modification time than the other
    // editor's write.
    juce::Thread::sleep (20);
    closeEditor();
    EXPECT_TRUE (settings.loadFileAsString().contains ("v100Copied=\"true\""));
    EXPECT_GE (settings.getLastModificationTime(), before); // still rewritten at close
}
