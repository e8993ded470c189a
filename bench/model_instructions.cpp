// Instructions per sample frame of one model on one path, for valgrind's
// callgrind, which counts instructions exactly where timings on a shared
// machine are noisy:
//   valgrind --tool=callgrind --toggle-collect='*renderMeasuredBlocks*'
//       bench_model_instructions <Ensemble|Dimension|Tribunal|JuceChorus> <stereo|stereoOn|mono> [rate] [blocks] [baseline|avx]
// The model is prepared and plays 64 blocks before the measured ones, so its
// delay lines and glides are in their steady state; the last argument forces
// one build of the render loops (LaneVariant.h). The program prints the frames
// it measured; callgrind's total divided by them is the figure.
#include "CE2Chorus.h"
#include "DimensionCChorus.h"
#include "LaneVariant.h"
#include "TriChorus.h"

#include "EngineBenchSupport.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace
{
using namespace enginebench;

void renderBlocks (const std::function<void()>& block, int count)
{
    for (int b = 0; b < count; ++b)
        block();
}

// Only these blocks are counted.
__attribute__ ((noinline)) void renderMeasuredBlocks (const std::function<void()>& block, int count)
{
    for (int b = 0; b < count; ++b)
        block();
}

template <typename Model>
int runModel (bool stereoPath, bool stereoOn, float rate, int blocks)
{
    auto model = std::make_unique<Model>();
    prepare (*model, rate, stereoOn);
    const auto inputL = testSignal (blockSize, 0.0), inputR = testSignal (blockSize, 1.0);
    std::vector<float> left (inputL), right (inputR);
    const auto block = [&] {
        std::copy (inputL.begin(), inputL.end(), left.begin());
        std::copy (inputR.begin(), inputR.end(), right.begin());
        if (stereoPath)
            model->processStereo (left.data(), right.data(), blockSize);
        else
            model->processMono (left.data(), blockSize);
    };
    renderBlocks (block, 64);
    renderMeasuredBlocks (block, blocks);
    return blocks;
}

int runJuce (bool stereoPath, float rate, int blocks)
{
    juce::dsp::Chorus<float> chorus; // the same settings as bench/engine_reference.cpp
    chorus.setRate (1.0f);
    chorus.setDepth (0.25f);
    chorus.setCentreDelay (7.0f);
    chorus.setFeedback (0.0f);
    chorus.setMix (0.5f);
    const int channels = stereoPath ? 2 : 1;
    chorus.prepare ({ rate, static_cast<juce::uint32> (blockSize), static_cast<juce::uint32> (channels) });
    const auto inputL = testSignal (blockSize, 0.0), inputR = testSignal (blockSize, 1.0);
    std::vector<float> left (inputL), right (inputR);
    const auto block = [&] {
        std::copy (inputL.begin(), inputL.end(), left.begin());
        std::copy (inputR.begin(), inputR.end(), right.begin());
        float* data[2] = { left.data(), right.data() };
        juce::dsp::AudioBlock<float> audio (data, static_cast<size_t> (channels), static_cast<size_t> (blockSize));
        chorus.process (juce::dsp::ProcessContextReplacing<float> (audio));
    };
    renderBlocks (block, 64);
    renderMeasuredBlocks (block, blocks);
    return blocks;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: bench_model_instructions <Ensemble|Dimension|Tribunal|JuceChorus> <stereo|stereoOn|mono> [rate] [blocks] [baseline|avx]\n");
        return 2;
    }
    const std::string model = argv[1], path = argv[2];
    const float rate = argc > 3 ? static_cast<float> (std::atof (argv[3])) : 48000.0f;
    const int blocks = argc > 4 ? std::atoi (argv[4]) : 200;
    const bool stereoPath = path != "mono";
    const bool stereoOn = path == "stereoOn";
    if (! (rate >= 8000.0f && rate <= 768000.0f) || blocks < 1 || (path != "stereo" && path != "stereoOn" && path != "mono"))
        return 2;
    if (argc > 5)
    {
        const std::string lanes = argv[5];
        if (lanes != "baseline" && lanes != "avx")
            return 2;
        if (! forceLaneVariant (lanes == "avx" ? LaneVariant::avx : LaneVariant::baseline))
        {
            std::fprintf (stderr, "this processor does not run the %s build\n", lanes.c_str());
            return 3;
        }
    }

    const juce::ScopedNoDenormals noDenormals;
    int measured = 0;
    if (model == "Ensemble")
        measured = runModel<CE2Chorus> (stereoPath, stereoOn, rate, blocks);
    else if (model == "Dimension")
        measured = runModel<DimensionCChorus> (stereoPath, stereoOn, rate, blocks);
    else if (model == "Tribunal")
        measured = runModel<TriChorus> (stereoPath, stereoOn, rate, blocks);
    else if (model == "JuceChorus")
        measured = runJuce (stereoPath, rate, blocks);
    else
        return 2;
    std::printf ("%d frames\n", measured * blockSize);
    return 0;
}
