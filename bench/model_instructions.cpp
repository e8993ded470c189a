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

#include "CommandLine.h"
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

// Runs the unmeasured warm-up. It is the same loop as renderMeasuredBlocks but a different
// function, so the callgrind toggle pattern does not match it.
void renderBlocks (const std::function<void()>& block, int count)
{
    for (int b = 0; b < count; ++b)
        block();
}

// Only these blocks are counted.
__attribute__ ((noinline)) void renderMeasuredBlocks (const std::function<void()>& block, int count)
{
    // Because of noinline this stays a function of its own that callgrind can toggle on. Inlined
    // into its caller, it would leave no frame for the pattern to match.
    for (int b = 0; b < count; ++b)
        block();
}

// Uses prepare()'s default rate, depth and mix, with left and right signals of different phase.
// The buffer copies and the std::function call are part of each counted block.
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
        // On the mono path `right` is still refilled but not processed, so the counted figure
        // includes that copy too.
        if (stereoPath)
            model->processStereo (left.data(), right.data(), blockSize);
        else
            model->processMono (left.data(), blockSize);
    };
    // The 64 warm-up blocks fill the delay lines and settle the glides before counting starts.
    renderBlocks (block, 64);
    renderMeasuredBlocks (block, blocks);
    // Returns the measured block count only; main converts it to frames.
    return blocks;
}

// stereoOn does not apply here. With one channel, the AudioBlock covers only `left`.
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

// Printed under the program name given to cli::CommandLine in main.
const char* const usage =
    "Usage: bench_model_instructions MODEL PATH [RATE [BLOCKS [LANES]]]\n"
    "\n"
    "Plays one model on one path, 64 blocks of 512 frames and then BLOCKS more\n"
    "inside renderMeasuredBlocks, and prints the frames measured; callgrind counts\n"
    "the instructions of those blocks alone:\n"
    "  valgrind --tool=callgrind --toggle-collect='*renderMeasuredBlocks*' \\\n"
    "      bench_model_instructions Ensemble stereo\n"
    "\n"
    "  MODEL    Ensemble, Dimension, Tribunal or JuceChorus (juce::dsp::Chorus)\n"
    "  PATH     stereo, stereoOn (the stereo path with Stereo on) or mono\n"
    "  RATE     sample rate in Hz, 8000 to 768000 (default 48000)\n"
    "  BLOCKS   measured blocks, 1 to 1000000 (default 200)\n"
    "  LANES    baseline or avx: that build of the render loops (default: the\n"
    "           one the processor picks); exit 3 when this processor cannot run it\n"
    "\n"
    "  --help, -h   this text\n";
} // namespace

int main (int argc, char** argv)
{
    std::string model, path, lanes;
    double sampleRate = 48000.0;
    int blocks = 200;
    cli::CommandLine commandLine ("bench_model_instructions", usage);
    // MODEL and PATH are passed true and the other three false, matching the usage text, which
    // shows only RATE, BLOCKS and LANES in brackets.
    commandLine
        .positional ("MODEL", "one of Ensemble, Dimension, Tribunal or JuceChorus",
                     cli::oneOf ({ "Ensemble", "Dimension", "Tribunal", "JuceChorus" }, model), true)
        .positional ("PATH", "one of stereo, stereoOn or mono", cli::oneOf ({ "stereo", "stereoOn", "mono" }, path), true)
        .positional ("RATE", "a rate in Hz from 8000 to 768000", cli::number (8000.0, 768000.0, sampleRate), false)
        .positional ("BLOCKS", "a whole number from 1 to 1000000", cli::wholeNumber (1, 1000000, blocks), false)
        .positional ("LANES", "baseline or avx", cli::oneOf ({ "baseline", "avx" }, lanes), false);
    // When parse yields an exit code, main returns it before anything is rendered.
    if (auto code = commandLine.parse (argc, argv))
        return *code;
    const auto rate = static_cast<float> (sampleRate);
    // "stereo" gives the stereo path with StereoOn off, "stereoOn" gives both on, and "mono" gives
    // both off.
    const bool stereoPath = path != "mono";
    const bool stereoOn = path == "stereoOn";
    // With no LANES argument the engine keeps its own choice of render loops.
    if (! lanes.empty())
    {
        if (! forceLaneVariant (lanes == "avx" ? LaneVariant::avx : LaneVariant::baseline))
        {
            std::fprintf (stderr, "this processor does not run the %s build\n", lanes.c_str());
            // Exit 3, as the usage text promises, so scripts can skip an unsupported build.
            return 3;
        }
    }

    // Covers both the warm-up and the measured blocks, as in the timed benchmarks.
    const juce::ScopedNoDenormals noDenormals;
    int measured = 0;
    // The final else is reached by JuceChorus, the fourth name in MODEL's list.
    if (model == "Ensemble")
        measured = runModel<CE2Chorus> (stereoPath, stereoOn, rate, blocks);
    else if (model == "Dimension")
        measured = runModel<DimensionCChorus> (stereoPath, stereoOn, rate, blocks);
    else if (model == "Tribunal")
        measured = runModel<TriChorus> (stereoPath, stereoOn, rate, blocks);
    else
        measured = runJuce (stereoPath, rate, blocks);
    // For example, the default of 200 blocks prints 102400 frames. The 64 warm-up blocks are not
    // included, matching what callgrind counts.
    std::printf ("%d frames\n", measured * blockSize);
    return 0;
}
