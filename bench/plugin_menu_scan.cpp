// The preset menu over a commercial-size library: 10,000 presets in 500
// folders. What a person waits for on the message thread (the host's GUI):
//  - a step to the next preset with the editor's three follow-up refreshes
//    (one frame is 16 ms), and the same refreshes after a program change;
//  - a press on the preset menu, up to the popup window (at most 50 ms);
//  - the same two right after a preset was saved into one folder;
//  - the first scan of a menu that has seen nothing yet.
// CPU time is the benchmark thread's, which is the message thread here.
// The popup-window benchmark needs a display (tools/with-display.sh).
#include "MakerFolders.h"
#include "MorvelPresetMenu.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "UniqueTempFolder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int numBanks = 20;          // top folders
constexpr int setsPerBank = 24;       // subfolders of each: 20 + 480 = 500 folders
constexpr int presetsPerFolder = 20;  // 500 x 20 = 10,000 presets
constexpr int numPresets = (numBanks + numBanks * setsPerBank) * presetsPerFolder;

juce::String twoDigits (int i) { return juce::String (i).paddedLeft ('0', 2); }

struct PresetLibrary
{
    UniqueTempFolder owned { "tonvale-library" };
    const juce::File base = owned.get();
    const juce::File userMaker = base.getChildFile ("Documents/Morvel");
    const juce::File commonMaker = base.getChildFile ("opt/Morvel");
    juce::File presets;

    PresetLibrary()
    {
        MakerFolders::overrideRootsForTesting (userMaker, commonMaker);
        presets = MakerFolders::presetsFolder();

        // Real presets, so that a load and a check parse what they would.
        TonvaleQR5172AudioProcessor source;
        const auto text = source.createPatchXml (true)->toString();
        const auto fill = [&] (const juce::File& folder) {
            folder.createDirectory();
            for (int p = 1; p <= presetsPerFolder; ++p)
                folder.getChildFile ("Preset " + juce::String (p) + ".qlpt").replaceWithText (text);
        };
        for (int b = 1; b <= numBanks; ++b)
        {
            const auto bank = presets.getChildFile ("Bank " + twoDigits (b));
            fill (bank);
            for (int s = 1; s <= setsPerBank; ++s)
                fill (bank.getChildFile ("Set " + twoDigits (s)));
        }
        // A library on disk is old; one just written is looked at again and
        // again until its times have settled.
        juce::Thread::sleep (4000);
    }

    // A preset saved into one folder, or taken out of it again.
    void toggleSavedPreset()
    {
        const auto f = presets.getChildFile ("Bank 07/Set 12/Saved.qlpt");
        if (f.existsAsFile())
            f.deleteFile();
        else
            f.replaceWithText (presets.getChildFile ("Bank 07/Set 12/Preset 1.qlpt").loadFileAsString());
    }
};

PresetLibrary& library()
{
    static PresetLibrary lib;
    return lib;
}

juce::MouseEvent pressOn (juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &c, &c, now, {}, now, 1, false);
}

// The press without the popup window: the popup is dismissed at once.
struct DismissedPopupMenu : public MorvelPresetMenu
{
    using MorvelPresetMenu::MorvelPresetMenu;
    int shownItems = 0;
    int showPopupMenu (juce::PopupMenu& menu) override
    {
        shownItems = menu.getNumItems();
        return 0;
    }
};

// A step as the person makes it: the next arrow, then the timer ticks that
// refresh the preset name (the first one with its follow-up, then two more).
// Kept out of line, so that a profiler can count a step alone
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*stepWithFollowUps*').
#if defined(__GNUC__)
__attribute__ ((noinline))
#endif
void stepWithFollowUps (TonvaleQR5172AudioProcessorEditor& editor)
{
    editor.loadNextPreset();
    for (int tick = 0; tick < 3; ++tick)
        editor.timerCallback();
}

// An editor on a preset of the library, its first refreshes done.
std::unique_ptr<TonvaleQR5172AudioProcessorEditor> editorOnLibraryPreset (TonvaleQR5172AudioProcessor& processor)
{
    processor.setCurrentPresetPath ("Bank 03\\Set 05\\Preset 7.qlpt");
    auto editor = std::make_unique<TonvaleQR5172AudioProcessorEditor> (processor);
    for (int tick = 0; tick < 4; ++tick)
        editor->timerCallback();
    return editor;
}

void BM_PresetStepWithFollowUps (benchmark::State& state)
{
    const bool afterSave = state.range (0) != 0;
    juce::ScopedJuceInitialiser_GUI juce;
    auto& lib = library();
    TonvaleQR5172AudioProcessor processor;
    auto editor = editorOnLibraryPreset (processor);

    for (auto _ : state)
    {
        if (afterSave)
        {
            state.PauseTiming();
            lib.toggleSavedPreset();
            state.ResumeTiming();
        }
        stepWithFollowUps (*editor);
    }

    if (! processor.getCurrentPresetPath().startsWith ("Bank "))
        state.SkipWithError ("the steps did not stay in the library");
    editor.reset();
}
BENCHMARK (BM_PresetStepWithFollowUps)->Arg (0)->Arg (1)->ArgName ("afterSave")->Unit (benchmark::kMillisecond);

// The refreshes of the preset name that no step started (a host's program
// change or an A/B switch to the preset shown): the first and its three
// follow-ups, each of which reads the preset file. Out of line, as the step.
#if defined(__GNUC__)
__attribute__ ((noinline))
#endif
void refreshWithoutStep (TonvaleQR5172AudioProcessor& processor, TonvaleQR5172AudioProcessorEditor& editor)
{
    processor.presetChanged = true;
    processor.parametersChanged = true;
    for (int tick = 0; tick < 3; ++tick)
        editor.timerCallback();
}

void BM_PresetRefreshWithoutStep (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    library();
    TonvaleQR5172AudioProcessor processor;
    auto editor = editorOnLibraryPreset (processor);

    for (auto _ : state)
        refreshWithoutStep (processor, *editor);
    editor.reset();
}
BENCHMARK (BM_PresetRefreshWithoutStep)->Unit (benchmark::kMillisecond);

void BM_PresetPopupPress (benchmark::State& state)
{
    const bool afterSave = state.range (0) != 0;
    juce::ScopedJuceInitialiser_GUI juce;
    auto& lib = library();
    DismissedPopupMenu menu ("presetMenu_");
    menu.setRootFolder (lib.presets.getFullPathName());
    menu.setWildcard ("*.qlpt");
    menu.setCurrentFile ("Bank 03\\Set 05\\Preset 7.qlpt");

    for (auto _ : state)
    {
        if (afterSave)
        {
            state.PauseTiming();
            lib.toggleSavedPreset();
            state.ResumeTiming();
        }
        menu.mouseDown (pressOn (menu));
    }

    if (menu.shownItems != numBanks || menu.getNextId() < numPresets + 1)
        state.SkipWithError ("the press did not list the library");
    state.counters["presets"] = (double) (menu.getNextId() - 1);
}
BENCHMARK (BM_PresetPopupPress)->Arg (0)->Arg (1)->ArgName ("afterSave")->Unit (benchmark::kMillisecond);

// What JUCE adds to the press: the popup window of the root menu (twenty
// banks) put on the screen and taken down again.
struct WindowPopupMenu : public MorvelPresetMenu
{
    using MorvelPresetMenu::MorvelPresetMenu;
    int showPopupMenu (juce::PopupMenu& menu) override
    {
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withStandardItemHeight (20));
        juce::PopupMenu::dismissAllActiveMenus();
        return 0;
    }
};

void BM_PresetPopupWindow (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("needs a display");
        return;
    }
    auto& lib = library();
    juce::Component window;
    window.setSize (325, 454);
    window.addToDesktop (0);
    window.setVisible (true);
    WindowPopupMenu menu ("presetMenu_");
    window.addAndMakeVisible (menu);
    menu.setBounds (67, 3, 192, 26);
    menu.setRootFolder (lib.presets.getFullPathName());
    menu.setWildcard ("*.qlpt");
    menu.setCurrentFile ("Bank 03\\Set 05\\Preset 7.qlpt");

    for (auto _ : state)
    {
        menu.mouseDown (pressOn (menu));
        // The closed window goes with the next messages, as after a real popup.
        state.PauseTiming();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        state.ResumeTiming();
    }
}
BENCHMARK (BM_PresetPopupWindow)->Unit (benchmark::kMillisecond);

// A menu that has seen nothing yet walks and sorts the whole tree.
void BM_PresetMenuFirstScan (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto& lib = library();
    for (auto _ : state)
    {
        MorvelPresetMenu menu ("presetMenu_");
        menu.setRootFolder (lib.presets.getFullPathName());
        menu.setWildcard ("*.qlpt");
        menu.setCurrentFile ("Bank 03\\Set 05\\Preset 7.qlpt");
        if (menu.getText() != "Preset 7")
            state.SkipWithError ("the scan did not find the current preset");
    }
}
BENCHMARK (BM_PresetMenuFirstScan)->Unit (benchmark::kMillisecond);
} // namespace
