// Editor measurements on private maker folders (nothing of the person's own
// folders is touched):
//  - opening time (construction plus the first refresh tick, which scans the
//    presets folder) with 2,000 presets in 100 folders;
//  - CPU time of an open editor on the screen while nothing changes.
#include "MakerFolders.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <vector>

namespace
{
double cpuSeconds()
{
    rusage u {};
    getrusage (RUSAGE_SELF, &u);
    return (double) u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6 + (double) u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6;
}

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

void makePresets (const juce::File& presets, int folders, int perFolder)
{
    TonvaleQR5172AudioProcessor source;
    const auto text = source.createPatchXml (true)->toString();
    for (int f = 0; f < folders; ++f)
    {
        const auto folder = presets.getChildFile ("Folder " + juce::String (f + 1));
        folder.createDirectory();
        for (int i = 0; i < perFolder; ++i)
            folder.getChildFile ("Preset " + juce::String (i + 1) + ".qlpt").replaceWithText (text);
    }
}

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("tonvale-editor-bench", "", false);
    root.createDirectory();
    MakerFolders::overrideRootsForTesting (root.getChildFile ("Documents/Morvel"), root.getChildFile ("opt/Morvel"));
    makePresets (MakerFolders::presetsFolder(), 100, 20);

    TonvaleQR5172AudioProcessor processor;
    processor.setCurrentPresetPath ("Folder 50\\Preset 10.qlpt");

    std::vector<double> opening, closing;
    double first = 0.0;
    for (int run = 0; run < 21; ++run)
    {
        const double t0 = nowMs();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        dynamic_cast<TonvaleQR5172AudioProcessorEditor&> (*editor).timerCallback();
        const double t1 = nowMs();
        editor.reset();
        const double t2 = nowMs();
        if (run == 0)
            first = t1 - t0;
        else
            opening.push_back (t1 - t0);
        closing.push_back (t2 - t1);
    }
    std::cout << "editor opening with 2000 presets in 100 folders (construction + first tick):\n"
              << "  first opening (images decoded): " << first << " ms\n"
              << "  later openings, median of 20:   " << median (opening) << " ms\n"
              << "  closing, median:                " << median (closing) << " ms\n";

    // Idle: the window on the screen, the timer running, nothing changing.
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        editor->setTopLeftPosition (50, 50);
        editor->addToDesktop (0);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1500); // first paint and the follow-up refreshes

        const double wall0 = nowMs(), cpu0 = cpuSeconds();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10000);
        const double wall = (nowMs() - wall0) / 1000.0, cpu = cpuSeconds() - cpu0;
        std::cout << "idle open editor: " << cpu * 1000.0 << " ms CPU in " << wall << " s = " << 100.0 * cpu / wall
                  << " % of one core\n";
    }

    MakerFolders::overrideRootsForTesting ({}, {});
    root.deleteRecursively();
    return 0;
}
