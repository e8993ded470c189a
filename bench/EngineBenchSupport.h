#pragma once

// What the engine benchmarks share: the block size, the test signal, the way a
// model is brought into play and the per-frame counters. Each benchmark renders
// under juce::ScopedNoDenormals, as the processor does.
#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace enginebench
{
constexpr int blockSize = 512;


inline std::vector<float> testSignal (int size, double phase)
{
    std::vector<float> v (static_cast<size_t> (size));
    for (int n = 0; n < size; ++n)
        v[static_cast<size_t> (n)] = static_cast<float> (0.4 * std::sin (0.031 * n + phase) + 0.1 * std::sin (0.47 * n));
    return v;
}

// values: the eight model parameters; by default the benchmarks' usual setting.
template <typename Model>
void prepare (Model& model, float sampleRate, bool stereoOn, float rate = 0.5f, float depth = 0.5f, float mix = 0.5f)
{
    model.setSampleRate (sampleRate);
    model.setMaxBlockSize (blockSize, true);
    model.reset();
    model.setTempo (120.0f);
    const float values[8] = { 1.0f, rate, 1.0f / 6.0f, depth, mix, 0.5f, stereoOn ? 1.0f : 0.0f, 0.0f };
    for (int i = 0; i < 8; ++i)
        model.setParameter (i, values[i]);
    model.activate();
}

// per_frame: CPU time per sample frame; x_realtime: seconds of audio per second.
inline void setFrameCounters (benchmark::State& state, double framesPerIteration, double sampleRate)
{
    state.counters["per_frame"] =
        benchmark::Counter (framesPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter (framesPerIteration / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace enginebench
