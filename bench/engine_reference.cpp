// The models against a reference chorus, and many models on one thread.
//
// JuceChorus: juce::dsp::Chorus<float> with its defaults (1 Hz, depth 0.25,
// 7 ms centre delay, no feedback, mix 0.5) on the same input and blocks as
// the models, at the same rates and channel counts.
//
// VsJuceChorus: each model and the reference render the same block in turn in
// one loop, so a change of clock or load hits both alike, in each build of the
// models' render loops (lanes: 0 the baseline, 1 AVX; LaneVariant.h). Counters:
//   per_frame, juce_per_frame  time per sample frame of the model, of the reference
//   speed_x_juce               the model's speed as a multiple of the reference's
//                              (0.5: the model takes twice as long)
//
// Instances: 1, 8, 32 or 128 models of one kind, each with its own
// parameters and its own buffers, rendered in turn on one thread (stereo
// path, 512-frame blocks, 48 kHz), in each build of the render loops;
// per_frame is per instance, so a flat row means that the instances do not
// crowd each other out of the caches.
#include "CE2Chorus.h"
#include "DimensionCChorus.h"
#include "LaneVariant.h"
#include "TriChorus.h"

#include "EngineBenchSupport.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace enginebench;
using Clock = std::chrono::steady_clock;

class JuceChorusPeer
{
public:
    JuceChorusPeer (double sampleRate, int channels) : numChannels (channels)
    {
        // Its defaults, written out so that a change of them shows here.
        chorus.setRate (1.0f);
        chorus.setDepth (0.25f);
        chorus.setCentreDelay (7.0f);
        chorus.setFeedback (0.0f);
        chorus.setMix (0.5f);
        chorus.prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), static_cast<juce::uint32> (channels) });
    }

    void process (float* left, float* right, int numSamples)
    {
        float* channels[2] = { left, right };
        juce::dsp::AudioBlock<float> block (channels, static_cast<size_t> (numChannels), static_cast<size_t> (numSamples));
        chorus.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

private:
    juce::dsp::Chorus<float> chorus;
    int numChannels;
};

struct Blocks
{
    const std::vector<float> inputL = testSignal (blockSize, 0.0), inputR = testSignal (blockSize, 1.0);
    std::vector<float> left = inputL, right = inputR;

    void refill()
    {
        std::copy (inputL.begin(), inputL.end(), left.begin());
        std::copy (inputR.begin(), inputR.end(), right.begin());
    }
    void keep()
    {
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
};

// Renders with the build of the render loops a benchmark argument names, and
// restores the engine's own choice afterwards; false (the benchmark is
// skipped) when this processor does not run it.
class LaneBuild
{
public:
    explicit LaneBuild (benchmark::State& state, int index)
        : variant (state.range (index) != 0 ? LaneVariant::avx : LaneVariant::baseline), ok (forceLaneVariant (variant))
    {
        if (! ok)
            state.SkipWithError ("this processor does not run the AVX build");
    }
    ~LaneBuild() { chooseBestLaneVariant(); }
    const char* name() const { return variant == LaneVariant::avx ? "AVX" : "baseline"; }

    const LaneVariant variant;
    const bool ok;
};

const char* pathLabel (bool stereoPath, bool stereoOn)
{
    return stereoPath ? (stereoOn ? "stereo path, StereoOn" : "stereo path, StereoOff") : (stereoOn ? "mono path, StereoOn" : "mono path, StereoOff");
}

// args: sample rate, stereo path (1) or mono (0)
void BM_JuceChorus (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    const double sampleRate = static_cast<double> (state.range (0));
    const bool stereoPath = state.range (1) != 0;
    JuceChorusPeer peer (sampleRate, stereoPath ? 2 : 1);
    Blocks io;
    for (auto _ : state)
    {
        io.refill();
        peer.process (io.left.data(), io.right.data(), blockSize);
        io.keep();
    }
    setFrameCounters (state, static_cast<double> (blockSize), sampleRate);
    state.SetLabel (stereoPath ? "stereo" : "mono");
}

// args: sample rate, stereo path (1) or mono (0), StereoOn, lanes
template <typename Model>
void BM_VsJuceChorus (benchmark::State& state)
{
    const LaneBuild lanes (state, 3);
    if (! lanes.ok)
        return;
    const juce::ScopedNoDenormals noDenormals;
    const float sampleRate = static_cast<float> (state.range (0));
    const bool stereoPath = state.range (1) != 0;
    const bool stereoOn = state.range (2) != 0;
    auto model = std::make_unique<Model>();
    prepare (*model, sampleRate, stereoOn);
    JuceChorusPeer peer (sampleRate, stereoPath ? 2 : 1);
    Blocks io;

    double modelSeconds = 0.0, juceSeconds = 0.0;
    for (auto _ : state)
    {
        io.refill();
        const auto t0 = Clock::now();
        if (stereoPath)
            model->processStereo (io.left.data(), io.right.data(), blockSize);
        else
            model->processMono (io.left.data(), blockSize);
        io.keep();
        const auto t1 = Clock::now();
        io.refill();
        const auto t2 = Clock::now();
        peer.process (io.left.data(), io.right.data(), blockSize);
        io.keep();
        const auto t3 = Clock::now();
        modelSeconds += std::chrono::duration<double> (t1 - t0).count();
        juceSeconds += std::chrono::duration<double> (t3 - t2).count();
    }
    const double frames = static_cast<double> (state.iterations()) * blockSize;
    if (frames > 0.0 && modelSeconds > 0.0)
    {
        state.counters["per_frame"] = modelSeconds / frames;
        state.counters["juce_per_frame"] = juceSeconds / frames;
        state.counters["speed_x_juce"] = juceSeconds / modelSeconds;
    }
    state.SetLabel (std::string (pathLabel (stereoPath, stereoOn)) + ", " + lanes.name());
}

// args: number of instances, lanes
template <typename Model>
void BM_Instances (benchmark::State& state)
{
    const LaneBuild lanes (state, 1);
    if (! lanes.ok)
        return;
    const juce::ScopedNoDenormals noDenormals;
    constexpr float sampleRate = 48000.0f;
    const int count = static_cast<int> (state.range (0));
    std::vector<std::unique_ptr<Model>> models;
    std::vector<Blocks> io (static_cast<size_t> (count));
    for (int k = 0; k < count; ++k)
    {
        // Spread over the controls' ranges, as the tracks of a session would be.
        const float spread = count > 1 ? static_cast<float> (k) / static_cast<float> (count - 1) : 0.5f;
        models.push_back (std::make_unique<Model>());
        prepare (*models.back(), sampleRate, false, 0.2f + 0.6f * spread, 0.1f + 0.9f * spread, 0.3f + 0.4f * spread);
    }
    for (auto _ : state)
    {
        for (int k = 0; k < count; ++k)
        {
            auto& b = io[static_cast<size_t> (k)];
            b.refill();
            models[static_cast<size_t> (k)]->processStereo (b.left.data(), b.right.data(), blockSize);
            b.keep();
        }
    }
    state.counters["per_frame"] = benchmark::Counter (static_cast<double> (blockSize) * count,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel (std::string ("per instance, ") + lanes.name());
}

void rateAndPath (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "fs", "stereoPath" });
    for (int rate : { 44100, 48000, 96000, 192000 })
        for (int path : { 1, 0 })
            b->Args ({ rate, path });
}

void rateAndPaths (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "fs", "stereoPath", "StereoOn", "lanes" });
    for (int rate : { 44100, 48000, 96000, 192000 })
        for (int path : { 1, 0 })
            for (int stereoOn : { 0, 1 })
                for (int lanes : { 0, 1 })
                    b->Args ({ rate, path, stereoOn, lanes });
}

void instanceCounts (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "instances", "lanes" });
    for (int count : { 1, 8, 32, 128 })
        for (int lanes : { 0, 1 })
            b->Args ({ count, lanes });
}
} // namespace

BENCHMARK (BM_JuceChorus)->Name ("JuceChorus")->Apply (rateAndPath);
BENCHMARK_TEMPLATE (BM_VsJuceChorus, CE2Chorus)->Name ("VsJuceChorus/Ensemble")->Apply (rateAndPaths);
BENCHMARK_TEMPLATE (BM_VsJuceChorus, DimensionCChorus)->Name ("VsJuceChorus/Dimension")->Apply (rateAndPaths);
BENCHMARK_TEMPLATE (BM_VsJuceChorus, TriChorus)->Name ("VsJuceChorus/Tribunal")->Apply (rateAndPaths);
BENCHMARK_TEMPLATE (BM_Instances, CE2Chorus)->Name ("Instances/Ensemble")->Apply (instanceCounts);
BENCHMARK_TEMPLATE (BM_Instances, DimensionCChorus)->Name ("Instances/Dimension")->Apply (instanceCounts);
BENCHMARK_TEMPLATE (BM_Instances, TriChorus)->Name ("Instances/Tribunal")->Apply (instanceCounts);
