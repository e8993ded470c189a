// Writes the factory preset sets "Ver.1.0.0" and "All" into a folder, as .qlpt
// files built by the processor itself, so that they can never drift from the
// format the plug-in reads and writes.
//   tonvale_presetgen resources/presets
#include "PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

namespace
{
enum Model { ensemble = 0, dimension = 1, tribunal = 2 };

// The free rate knob's curve: hz = (81^v - 1) * 0.25, from 0.01 Hz to 20 Hz.
float rateFor (double hz) { return (float) (std::log (1.0 + hz / 0.25) / std::log (81.0)); }

struct Preset
{
    const char* path; // relative, '/' between folders
    Model model;
    double rateHz;
    int syncIndex;    // note value when sync is on: 3 = 1/1, 8 = 1/4, 11 = 1/8 ...
    float depth, mix, level;
    bool stereo, sync;
    bool onlyInFullSet;
};

// Settings chosen by ear for each model; mix 1.0 gives a pure pitch vibrato.
const Preset presets[] = {
    { "Init", ensemble, 0.35, 3, 0.2f, 0.5f, 0.5f, false, false, false },

    { "Ensemble/Classic Warm", ensemble, 0.8, 3, 0.45f, 0.5f, 0.5f, true, false, false },
    { "Ensemble/Slow Shimmer", ensemble, 0.25, 3, 0.6f, 0.45f, 0.5f, true, false, false },
    { "Ensemble/Subtle Thickener", ensemble, 0.5, 3, 0.2f, 0.3f, 0.5f, true, false, false },
    { "Ensemble/Mono Clean Chorus", ensemble, 1.0, 3, 0.35f, 0.5f, 0.5f, false, false, false },
    { "Ensemble/Vibrato", ensemble, 5.0, 3, 0.3f, 1.0f, 0.5f, false, false, false },
    { "Ensemble/Seasick", ensemble, 2.5, 3, 0.9f, 0.55f, 0.48f, true, false, true },

    { "Dimension/Space 1", dimension, 0.25, 3, 0.25f, 0.5f, 0.5f, true, false, false },
    { "Dimension/Space 2", dimension, 0.4, 3, 0.4f, 0.5f, 0.5f, true, false, false },
    { "Dimension/Space 3", dimension, 0.6, 3, 0.55f, 0.5f, 0.5f, true, false, false },
    { "Dimension/Space 4", dimension, 0.9, 3, 0.75f, 0.55f, 0.5f, true, false, false },
    { "Dimension/Vocal Widener", dimension, 0.3, 3, 0.3f, 0.35f, 0.5f, true, false, false },
    { "Dimension/Wide Keys", dimension, 0.7, 3, 0.5f, 0.6f, 0.5f, true, false, true },

    { "Tribunal/Lush Strings", tribunal, 0.6, 3, 0.6f, 0.55f, 0.5f, true, false, false },
    { "Tribunal/Twelve String", tribunal, 1.2, 3, 0.35f, 0.45f, 0.5f, true, false, false },
    { "Tribunal/Deep Swirl", tribunal, 0.3, 3, 0.85f, 0.6f, 0.48f, true, false, false },
    { "Tribunal/Rotary Fast", tribunal, 6.0, 3, 0.4f, 0.7f, 0.5f, true, false, false },
    { "Tribunal/Pad Bloom", tribunal, 0.15, 3, 0.7f, 0.5f, 0.5f, true, false, true },

    { "Tempo/Quarter Pulse", ensemble, 0.0, 8, 0.5f, 0.5f, 0.5f, true, true, true },
    { "Tempo/Eighth Wobble", tribunal, 0.0, 11, 0.4f, 0.6f, 0.5f, true, true, true },
    { "Tempo/Whole Bar Drift", dimension, 0.0, 3, 0.5f, 0.5f, 0.5f, true, true, true },
    { "Tempo/Two Bar Sweep", tribunal, 0.0, 2, 0.7f, 0.5f, 0.5f, true, true, true },
};

void set (juce::AudioProcessorParameter* p, float normalised) { p->setValueNotifyingHost (normalised); }

bool writePreset (TonvaleQR5172AudioProcessor& proc, const Preset& pr, const juce::File& file)
{
    set (proc.onBypassParam, 1.0f);
    set (proc.chorusTypeParam, proc.chorusTypeParam->convertTo0to1 ((float) pr.model));
    set (proc.rateParam, pr.rateHz > 0.0 ? rateFor (pr.rateHz) : 0.2f);
    set (proc.rateSyncParam, proc.rateSyncParam->convertTo0to1 ((float) pr.syncIndex));
    set (proc.depthParam, pr.depth);
    set (proc.mixParam, pr.mix);
    set (proc.levelParam, pr.level);
    set (proc.stereoParam, pr.stereo ? 1.0f : 0.0f);
    set (proc.syncParam, pr.sync ? 1.0f : 0.0f);

    std::unique_ptr<juce::XmlElement> xml (proc.createPatchXml (true));
    return xml != nullptr && file.getParentDirectory().createDirectory().wasOk()
           && xml->writeTo (file, juce::XmlElement::TextFormat());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tonvale_presetgen <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    TonvaleQR5172AudioProcessor proc;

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
            if (! writePreset (proc, pr, file))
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
