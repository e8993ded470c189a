// Cost of the engine's per-sample blocks. Each benchmark processes blocks of
// 512 samples (pairs, for stereo blocks); the "per_sample" counter is the time
// per sample (per pair) in seconds, printed with an SI prefix (n = ns).
#include "AnalogFilters.h"
#include "Compander.h"
#include "ModulatingDelayLine.h"
#include "OnePole.h"
#include "SmoothVolume.h"
#include "WavetableOscillators.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Block length and samples per iteration for every benchmark in this file. Each benchmark's
// `per_sample` divides one iteration's time by this number.
constexpr int blockSize = 512;

// Two sines in doubles, the same on every call and for both channels. Their peak magnitude is at
// most 0.5 + 0.1 = 0.6.
std::vector<double> testSignal (int size)
{
    std::vector<double> v (static_cast<size_t> (size));
    for (int n = 0; n < size; ++n)
        v[static_cast<size_t> (n)] = 0.5 * std::sin (0.031 * n) + 0.1 * std::sin (0.47 * n);
    return v;
}

// kIsIterationInvariantRate multiplies the value by the iteration count and divides by elapsed
// time, giving samples per second; kInvert turns that into seconds per sample. For example, 512
// samples in 5.12 µs per iteration prints as 10 ns.
void countSamples (benchmark::State& state, int perIteration)
{
    state.counters["per_sample"] = benchmark::Counter (static_cast<double> (perIteration),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Block must offer processStereo(double&, double&) and work in place. Both channels are refilled
// from `input` on every iteration, so each block sees the same signal rather than the previous
// block's output. The copies sit inside the timed loop and so count towards `per_sample`.
template <typename Block>
void runStereo (benchmark::State& state, Block& block)
{
    const auto input = testSignal (blockSize);
    std::vector<double> left (input), right (input);
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), left.begin());
        std::copy (input.begin(), input.end(), right.begin());
        for (int n = 0; n < blockSize; ++n)
            block.processStereo (left[static_cast<size_t> (n)], right[static_cast<size_t> (n)]);
        // DoNotOptimize and ClobberMemory make the outputs count as used, so the compiler cannot
        // drop the per-sample calls.
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    countSamples (state, blockSize);
}

// The filter runs with whatever settings its type has apart from the 48 kHz rate. Like the other
// blocks here, its setters come before update() and update() before processing.
template <typename Filter>
void BM_Filter (benchmark::State& state)
{
    Filter filter;
    filter.setSampleRate (48000.0f);
    filter.update();
    runStereo (state, filter);
}

// A 10 Hz cutoff, set before update() like the rate.
void BM_OnePole (benchmark::State& state)
{
    OnePole pole;
    pole.setSampleRate (48000.0f);
    pole.setCutoff (10.0f);
    pole.update();
    runStereo (state, pole);
}

template <typename Compander>
void BM_Compander (benchmark::State& state)
{
    Compander compander;
    compander.setSampleRate (48000.0f);
    compander.update();
    runStereo (state, compander);
}

void BM_SmoothVolume (benchmark::State& state)
{
    // Alternate targets so that every block glides.
    SmoothVolume volume;
    volume.setSampleRate (48000.0f);
    volume.update();
    // Flips on every iteration, so consecutive blocks glide from 1.0 to 0.5 and back.
    bool up = true;
    const auto input = testSignal (blockSize);
    std::vector<double> left (input), right (input);
    for (auto _ : state)
    {
        // setTarget and update run inside the timed loop, so their cost is spread over the block's
        // 512 samples.
        volume.setTarget (up ? 1.0f : 0.5f);
        volume.update();
        up = ! up;
        std::copy (input.begin(), input.end(), left.begin());
        std::copy (input.begin(), input.end(), right.begin());
        for (int n = 0; n < blockSize; ++n)
            volume.processStereo (left[static_cast<size_t> (n)], right[static_cast<size_t> (n)]);
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }
    countSamples (state, blockSize);
}

// softClip is a free function taking a pair by reference, with no state or setup.
void BM_SoftClip (benchmark::State& state)
{
    auto input = testSignal (blockSize);
    // With a peak of up to 0.6, scaling by 6 gives peaks of up to 3.6 in magnitude.
    for (auto& x : input)
        x *= 6.0; // reach both flat parts
    std::vector<double> left (input), right (input);
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), left.begin());
        std::copy (input.begin(), input.end(), right.begin());
        for (int n = 0; n < blockSize; ++n)
            softClip (left[static_cast<size_t> (n)], right[static_cast<size_t> (n)]);
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }
    countSamples (state, blockSize);
}

// The oscillator takes no input: each tick writes one value to `a` and one to `b`. The vectors are
// only outputs and need no refill.
void BM_TriangleOsc (benchmark::State& state)
{
    WavetableTriangleOsc osc;
    osc.setSampleRate (48000.0f);
    osc.setFrequency (3.7f);
    osc.update();
    // snapToTarget() follows update(), as with the delay line in prepareLine.
    osc.snapToTarget();
    std::vector<float> a (blockSize), b (blockSize);
    for (auto _ : state)
    {
        for (int n = 0; n < blockSize; ++n)
            osc.tick (a[static_cast<size_t> (n)], b[static_cast<size_t> (n)]);
        benchmark::DoNotOptimize (a.data());
        benchmark::DoNotOptimize (b.data());
        benchmark::ClobberMemory();
    }
    countSamples (state, blockSize);
}

// Like BM_TriangleOsc, but each tick writes three outputs.
void BM_TriChorusOsc (benchmark::State& state)
{
    WavetableTriChorusOsc osc;
    osc.setSampleRate (48000.0f);
    osc.setFrequency (3.7f);
    osc.update();
    osc.snapToTarget();
    std::vector<float> a (blockSize), b (blockSize), c (blockSize);
    for (auto _ : state)
    {
        for (int n = 0; n < blockSize; ++n)
            osc.tick (a[static_cast<size_t> (n)], b[static_cast<size_t> (n)], c[static_cast<size_t> (n)]);
        benchmark::DoNotOptimize (a.data());
        benchmark::DoNotOptimize (b.data());
        benchmark::DoNotOptimize (c.data());
        benchmark::ClobberMemory();
    }
    countSamples (state, blockSize);
}

// Shared by both delay-line benchmarks so that they time the same configuration; the rate comes
// from the benchmark argument.
void prepareLine (ModulatingDelayLine& line, float rate)
{
    line.setSampleRate (rate);
    line.setDelay (7.0f);
    line.setDepth (5.0f);
    line.update();
    line.snapToTargets();
}

// `input` stays untouched, and processSample changes `x` in place. Each sample is copied out,
// processed with the LFO value and stored in `output`, so no refill is needed between blocks.
void processLineBlock (ModulatingDelayLine& line, const std::vector<double>& input, std::vector<double>& output,
                       const std::vector<float>& lfo)
{
    for (int n = 0; n < blockSize; ++n)
    {
        double x = input[static_cast<size_t> (n)];
        line.processSample (x, lfo[static_cast<size_t> (n)]);
        output[static_cast<size_t> (n)] = x;
    }
}

// Values lie between 0 and 1. At 0.01 rad per sample, 512 samples cover 5.12 rad, under one period
// of about 6.28. Every block therefore restarts the sweep at 0.5.
std::vector<float> testLfo()
{
    std::vector<float> lfo (blockSize);
    for (int n = 0; n < blockSize; ++n)
        lfo[static_cast<size_t> (n)] = 0.5f + 0.5f * std::sin (0.01f * static_cast<float> (n));
    return lfo;
}

// Arg: sample rate in Hz.
void BM_DelayLine (benchmark::State& state)
{
    // The line lives across iterations, so its contents carry over from block to block.
    ModulatingDelayLine line;
    prepareLine (line, static_cast<float> (state.range (0)));
    const auto input = testSignal (blockSize);
    const auto lfo = testLfo();
    std::vector<double> output (blockSize);
    for (auto _ : state)
    {
        processLineBlock (line, input, output, lfo);
        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }
    countSamples (state, blockSize);
}

// A model switch clears its delay lines on the audio thread and renders the
// next block at once: clear() plus a block should cost about as much as a block.
void BM_DelayLineClearPlusBlock (benchmark::State& state)
{
    ModulatingDelayLine line;
    prepareLine (line, static_cast<float> (state.range (0)));
    const auto input = testSignal (blockSize);
    const auto lfo = testLfo();
    std::vector<double> output (blockSize);
    for (auto _ : state)
    {
        // clear() is timed together with the block. `per_sample` is therefore (clear + block) /
        // 512, to be read against BM_DelayLine at the same rate.
        line.clear();
        processLineBlock (line, input, output, lfo);
        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }
    countSamples (state, blockSize);
}

// For comparison: zeroing a whole buffer of the same length, what a clear that
// touched every cell would cost on top of the block.
void BM_DelayLineFullZeroingReference (benchmark::State& state)
{
    ModulatingDelayLine line;
    line.setSampleRate (static_cast<float> (state.range (0)));
    // As many cells as the line reports after setSampleRate alone, starting at 1.0. The first fill
    // thus writes real changes, and the later fills write zeros over zeros.
    std::vector<double> cells (static_cast<size_t> (line.getBufferLength()), 1.0);
    for (auto _ : state)
    {
        std::fill (cells.begin(), cells.end(), 0.0);
        benchmark::DoNotOptimize (cells.data());
        benchmark::ClobberMemory();
    }
    // Divided by 512 rather than by the buffer length, so `per_sample` is the extra cost per block
    // sample and compares directly with the other two delay-line rows.
    countSamples (state, blockSize);
}
} // namespace

// Each template instantiation below registers as its own benchmark, named with its type.
BENCHMARK (BM_OnePole);
BENCHMARK (BM_Compander<Compressor251>);
BENCHMARK (BM_Compander<Expander251>);
BENCHMARK (BM_Filter<CE2PreEmphasisFilter>);
BENCHMARK (BM_Filter<CE2DeEmphasisFilter>);
BENCHMARK (BM_Filter<CE2AntiAliasingFilter>);
BENCHMARK (BM_Filter<CE2ReconstructionFilter>);
BENCHMARK (BM_Filter<DimensionPreEmphasisFilter>);
BENCHMARK (BM_Filter<DimensionCrossFilter>);
BENCHMARK (BM_Filter<DimensionDeEmphasisFilter>);
BENCHMARK (BM_Filter<DimensionCAntiAliasing>);
BENCHMARK (BM_Filter<DimensionCReconstructionFilter>);
BENCHMARK (BM_Filter<TriAntiAliasingFilter>);
BENCHMARK (BM_Filter<TriReconstructionFilter>);
BENCHMARK (BM_SmoothVolume);
BENCHMARK (BM_SoftClip);
BENCHMARK (BM_TriangleOsc);
BENCHMARK (BM_TriChorusOsc);
// Each Arg becomes state.range(0), the sample rate in Hz, giving one row per rate.
BENCHMARK (BM_DelayLine)->Arg (48000)->Arg (192000);
BENCHMARK (BM_DelayLineClearPlusBlock)->Arg (48000)->Arg (192000);
BENCHMARK (BM_DelayLineFullZeroingReference)->Arg (48000)->Arg (192000);
