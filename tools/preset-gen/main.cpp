// Writes the factory preset sets "Ver.1.0.0" and "All" into a folder, as .qlpt
// files built by the processor itself, so that they can never drift from the
// format the plug-in reads and writes.
//   tonvale_presetgen resources/presets
#include "CommandLine.h"
#include "PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>
#include <vector>

namespace
{
using P = TonvaleQR5172AudioProcessor;
enum Model { ensemble = 0, dimension = 1, tribunal = 2 };

// One value a preset sets on purpose, as the parameter counts it: a choice
// index, 0 or 1 for a switch, the knob position for the others.
struct Setting
{
    P::ParameterIndex index;
    float value;
};

// The free rate knob's curve: hz = (81^v - 1) * 0.25, from 0.01 Hz to 20 Hz.
Setting rate (double hz) { return { P::rateIndex, (float) (std::log (1.0 + hz / 0.25) / std::log (81.0)) }; }
Setting type (Model m) { return { P::chorusTypeIndex, (float) m }; }
Setting depth (float v) { return { P::depthIndex, v }; }
Setting mix (float v) { return { P::mixIndex, v }; }
Setting level (float v) { return { P::levelIndex, v }; }
// Note values: 2 = 2/1, 3 = 1/1, 8 = 1/4, 11 = 1/8.
Setting note (int index) { return { P::rateSyncIndex, (float) index }; }
const Setting stereo { P::stereoIndex, 1.0f };
const Setting sync { P::syncIndex, 1.0f };

struct Preset
{
    const char* path; // relative, '/' between folders
    bool onlyInFullSet;
    std::vector<Setting> settings; // everything else keeps the processor's default
};

// Settings chosen by ear for each model; mix 1.0 gives a pure pitch vibrato.
// "Init" is the sound a fresh instance starts with, so it sets nothing.
const Preset presets[] = {
    { "Init", false, {} },

    { "Ensemble/Classic Warm", false, { rate (0.8), depth (0.45f), stereo } },
    { "Ensemble/Slow Shimmer", false, { rate (0.25), depth (0.6f), mix (0.45f), stereo } },
    { "Ensemble/Subtle Thickener", false, { rate (0.5), mix (0.3f), stereo } },
    { "Ensemble/Mono Clean Chorus", false, { rate (1.0), depth (0.35f) } },
    { "Ensemble/Vibrato", false, { rate (5.0), depth (0.3f), mix (1.0f) } },
    { "Ensemble/Seasick", true, { rate (2.5), depth (0.9f), mix (0.55f), level (0.48f), stereo } },

    { "Dimension/Space 1", false, { type (dimension), rate (0.25), depth (0.25f), stereo } },
    { "Dimension/Space 2", false, { type (dimension), rate (0.4), depth (0.4f), stereo } },
    { "Dimension/Space 3", false, { type (dimension), rate (0.6), depth (0.55f), stereo } },
    { "Dimension/Space 4", false, { type (dimension), rate (0.9), depth (0.75f), mix (0.55f), stereo } },
    { "Dimension/Vocal Widener", false, { type (dimension), rate (0.3), depth (0.3f), mix (0.35f), stereo } },
    { "Dimension/Wide Keys", true, { type (dimension), rate (0.7), depth (0.5f), mix (0.6f), stereo } },

    { "Tribunal/Lush Strings", false, { type (tribunal), rate (0.6), depth (0.6f), mix (0.55f), stereo } },
    { "Tribunal/Twelve String", false, { type (tribunal), rate (1.2), depth (0.35f), mix (0.45f), stereo } },
    { "Tribunal/Deep Swirl", false, { type (tribunal), rate (0.3), depth (0.85f), mix (0.6f), level (0.48f), stereo } },
    { "Tribunal/Rotary Fast", false, { type (tribunal), rate (6.0), depth (0.4f), mix (0.7f), stereo } },
    { "Tribunal/Pad Bloom", true, { type (tribunal), rate (0.15), depth (0.7f), stereo } },

    { "Tempo/Quarter Pulse", true, { note (8), depth (0.5f), stereo, sync } },
    { "Tempo/Eighth Wobble", true, { type (tribunal), note (11), depth (0.4f), mix (0.6f), stereo, sync } },
    { "Tempo/Whole Bar Drift", true, { type (dimension), depth (0.5f), stereo, sync } },
    { "Tempo/Two Bar Sweep", true, { type (tribunal), note (2), depth (0.7f), stereo, sync } },
};

bool writePreset (const Preset& pr, const juce::File& file)
{
    // A fresh processor holds its own defaults, which the preset then changes.
    P proc;
    for (const auto& s : pr.settings)
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (proc.getParameters()[s.index]);
        if (param == nullptr)
            return false;
        param->setValueNotifyingHost (param->convertTo0to1 (s.value));
    }

    std::unique_ptr<juce::XmlElement> xml (proc.createPatchXml (true));
    return xml != nullptr && file.getParentDirectory().createDirectory().wasOk()
           && xml->writeTo (file, juce::XmlElement::TextFormat());
}

const char* const usage =
    "Usage: tonvale_presetgen OUTPUT-FOLDER\n"
    "\n"
    "Writes the factory preset sets as .qlpt files into OUTPUT-FOLDER/Ver.1.0.0\n"
    "and OUTPUT-FOLDER/All, each folder replaced whole. The committed sets:\n"
    "  tonvale_presetgen resources/presets\n"
    "\n"
    "  --help, -h   this text\n";
} // namespace

int main (int argc, char** argv)
{
    std::string outName;
    cli::CommandLine commandLine ("tonvale_presetgen", usage);
    commandLine.positional ("OUTPUT-FOLDER", "a folder name", cli::anyText (outName), true);
    if (auto code = commandLine.parse (argc, argv))
        return *code;

    juce::ScopedJuceInitialiser_GUI juce;
    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (outName.c_str()));
    int written = 0;
    for (const char* set : { "Ver.1.0.0", "All" })
    {
        const bool fullSet = juce::String (set) == "All";
        const auto folder = out.getChildFile (set);
        folder.deleteRecursively();

        for (const auto& pr : presets)
        {
            if (pr.onlyInFullSet && ! fullSet)
                continue;
            const auto file = folder.getChildFile (juce::String (pr.path) + ".qlpt");
            if (! writePreset (pr, file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
            ++written;
        }
    }
    std::cout << "wrote " << written << " presets into " << out.getFullPathName() << "\n";
    return 0;
}
