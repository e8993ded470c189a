// Cost of the three chorus models, rendering blocks of 512 sample frames in
// place, on every path: stereo and mono, StereoOn on and off, at 44.1, 48, 96
// and 192 kHz. Counters (one row per case, the table is the summary):
//   per_frame    CPU time per sample frame (printed with an SI prefix: n = ns)
//   x_realtime   seconds of audio per second of CPU on one core (printed as a rate, "/s")
// plus the cost of a model switch (reset, activate and the first block) in
// ordinary blocks.
#include "CE2Chorus.h"
#include "DimensionCChorus.h"
#include "TriChorus.h"

#include "EngineBenchSupport.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
using namespace enginebench;

void setCounters (benchmark::State& state, double sampleRate, const char* label)
{
    setFrameCounters (state, static_cast<double> (blockSize), sampleRate);
    state.SetLabel (label);
}

// args: sample rate, stereo path (1) or mono (0), StereoOn
template <typename Model>
void BM_Model (benchmark::State& state)
{
    // The processor renders with denormals flushed to zero.
    const juce::ScopedNoDenormals noDenormals;
    const float sampleRate = static_cast<float> (state.range (0));
    const bool stereoPath = state.range (1) != 0;
    const bool stereoOn = state.range (2) != 0;
    auto model = std::make_unique<Model>();
    prepare (*model, sampleRate, stereoOn);

    const auto inputL = testSignal (blockSize, 0.0), inputR = testSignal (blockSize, 1.0);
    std::vector<float> left (inputL), right (inputR);
    for (auto _ : state)
    {
        std::copy (inputL.begin(), inputL.end(), left.begin());
        if (stereoPath)
        {
            std::copy (inputR.begin(), inputR.end(), right.begin());
            model->processStereo (left.data(), right.data(), blockSize);
        }
        else
        {
            model->processMono (left.data(), blockSize);
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    setCounters (state, sampleRate, stereoPath ? (stereoOn ? "stereo path, StereoOn" : "stereo path, StereoOff")
                                                : (stereoOn ? "mono path, StereoOn" : "mono path, StereoOff"));
}

// A model switch on the audio thread: reset, activate and the first block
// (stereo path, StereoOn off), against ordinary blocks of the same model timed
// in the same loop. switch_in_blocks: the switch's cost in ordinary blocks.
// With rateChange the switch also changes the sample rate, between fs and fs / 2
// in turn (the ordinary blocks run at whichever rate was set last).
template <typename Model>
void BM_ModelSwitch (benchmark::State& state)
{
    // The processor renders with denormals flushed to zero.
    const juce::ScopedNoDenormals noDenormals;
    const float sampleRate = static_cast<float> (state.range (0));
    const bool rateChange = state.range (1) != 0;
    auto model = std::make_unique<Model>();
    prepare (*model, sampleRate, false);
    float nextRate = sampleRate * 0.5f;

    const auto inputL = testSignal (blockSize, 0.0), inputR = testSignal (blockSize, 1.0);
    std::vector<float> left (inputL), right (inputR);
    auto block = [&] {
        std::copy (inputL.begin(), inputL.end(), left.begin());
        std::copy (inputR.begin(), inputR.end(), right.begin());
        model->processStereo (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    };
    // A playing model has its delay lines filled.
    for (int i = 0; i < 64; ++i)
        block();

    using Clock = std::chrono::steady_clock;
    double switchSeconds = 0.0, blockSeconds = 0.0;
    constexpr int ordinaryBlocks = 4;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        if (rateChange)
        {
            model->setSampleRate (nextRate);
            nextRate = nextRate == sampleRate ? sampleRate * 0.5f : sampleRate;
        }
        model->reset();
        model->activate();
        block();
        const auto t1 = Clock::now();
        for (int i = 0; i < ordinaryBlocks; ++i)
            block();
        const auto t2 = Clock::now();
        switchSeconds += std::chrono::duration<double> (t1 - t0).count();
        blockSeconds += std::chrono::duration<double> (t2 - t1).count() / ordinaryBlocks;
    }
    state.counters["switch_in_blocks"] = blockSeconds > 0.0 ? switchSeconds / blockSeconds : 0.0;
    state.counters["per_switch"] = benchmark::Counter (switchSeconds / static_cast<double> (state.iterations()));
    state.SetLabel (rateChange ? "setSampleRate + reset + activate + first block, against an ordinary block"
                               : "reset + activate + first block, against an ordinary block");
}

// With --benchmark_repetitions=N the extremes over the repetitions are reported
// too: the fastest repetition (per_frame of "_min", x_realtime of "_max") is on
// a shared machine the best estimate of the code's own cost.
double smallest (const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element (v.begin(), v.end()); }
double largest (const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element (v.begin(), v.end()); }

void modelArguments (benchmark::internal::Benchmark* b)
{
    b->ComputeStatistics ("min", smallest);
    b->ComputeStatistics ("max", largest);
    b->ArgNames ({ "fs", "stereoPath", "StereoOn" });
    for (int rate : { 44100, 48000, 96000, 192000 })
        for (int path : { 1, 0 })
            for (int stereoOn : { 0, 1 })
                b->Args ({ rate, path, stereoOn });
}
} // namespace

BENCHMARK_TEMPLATE (BM_Model, CE2Chorus)->Name ("Ensemble")->Apply (modelArguments);
BENCHMARK_TEMPLATE (BM_Model, DimensionCChorus)->Name ("Dimension")->Apply (modelArguments);
BENCHMARK_TEMPLATE (BM_Model, TriChorus)->Name ("Tribunal")->Apply (modelArguments);

BENCHMARK_TEMPLATE (BM_ModelSwitch, CE2Chorus)->Name ("EnsembleSwitch")->ArgNames ({ "fs", "rateChange" })->Args ({ 192000, 0 })->Args ({ 192000, 1 });
BENCHMARK_TEMPLATE (BM_ModelSwitch, DimensionCChorus)->Name ("DimensionSwitch")->ArgNames ({ "fs", "rateChange" })->Args ({ 192000, 0 })->Args ({ 192000, 1 });
BENCHMARK_TEMPLATE (BM_ModelSwitch, TriChorus)->Name ("TribunalSwitch")->ArgNames ({ "fs", "rateChange" })->Args ({ 192000, 0 })->Args ({ 192000, 1 });
