// The preset menu scans its whole tree at every press and every change of the
// current preset. With 2,000 presets in 100 folders the popup must still open at
// once (well under 50 ms).
#include "MorvelOptionMenuTree.h"
#include "UniqueTempFolder.h"

#include <benchmark/benchmark.h>

namespace
{
// 10 folders with 9 subfolders each (100 folders), 20 presets in each.
struct LargePresetTree
{
    UniqueTempFolder owned { "tonvale-menuscan" };
    const juce::File base = owned.get();
    const juce::File root = base.getChildFile ("TonvaleQR5172");

    LargePresetTree()
    {
        for (int f = 0; f < 10; ++f)
        {
            const auto folder = root.getChildFile ("Folder " + juce::String (f));
            fill (folder);
            for (int s = 0; s < 9; ++s)
                fill (folder.getChildFile ("Sub " + juce::String (s)));
        }
    }

    static void fill (const juce::File& folder)
    {
        folder.createDirectory();
        for (int p = 0; p < 20; ++p)
            folder.getChildFile ("Preset " + juce::String (p) + ".qlpt").replaceWithText ("<morvelPatch/>");
    }
};

const LargePresetTree& largeTree()
{
    static const LargePresetTree tree;
    return tree;
}

// What every press and every setCurrentFile costs: the walk, the natural sort
// of each folder and the menus built from it.
void BM_PresetMenuScan2000Presets (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    MorvelOptionMenuTree menu ("presetMenu_");
    menu.setRootFolder (largeTree().root.getFullPathName());
    menu.setWildcard ("*.qlpt");

    for (auto _ : state)
        menu.setCurrentFile ("Folder 7\\Sub 3\\Preset 12.qlpt");

    if (menu.getNextId() != 2001 || menu.getText() != "Preset 12")
        state.SkipWithError ("the scan did not list the 2,000 presets");
    state.counters["presets"] = (double) (menu.getNextId() - 1);
}
BENCHMARK (BM_PresetMenuScan2000Presets)->Unit (benchmark::kMillisecond);
} // namespace
