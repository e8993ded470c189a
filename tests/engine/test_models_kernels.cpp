// The working copies that the models' render loops run on (channels and voices
// side by side in two or four lanes, state held locally) against the blocks'
// own per-sample operations: the same results bit for bit, lane by lane, and
// the state written back when a working copy goes out of scope is the block's.
// These run the baseline build of the lanes; the AVX build is compared through
// the models' output (test_models_variants.cpp).

#include "test_models_support.h"

#include "BlockSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

using namespace modeltest;
using namespace baselineLanes;

namespace
{
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; }

// Inputs that reach every branch: ordinary values, the soft clipper's knees,
// zeros of both signs, tiny and huge values, NaN and infinities.
std::vector<double> awkwardInputs()
{
    std::vector<double> v = { 0.0, -0.0, 1e-300, -1e-310, 0.74, 1.811737835407257 + 0.74, -3.311737847328186 + 0.74,
                              2.5517378, -2.5717378, 10.0, -10.0, 1e30, -1e30, nan, inf, -inf };
    const auto n = noise (200, 3.0, 5);
    v.insert (v.end(), n.begin(), n.end());
    return v;
}

template <typename T>
constexpr int lanesOf = LaneTraits<T>::count;

template <typename T>
T lanesFrom (const double* values)
{
    return LaneTraits<T>::fromArray (values);
}

template <typename T>
double laneOf (T x, int k)
{
    double v[4];
    LaneTraits<T>::toArray (x, v);
    return v[k];
}

template <typename T>
class LaneKernelTest : public ::testing::Test
{
};

using LaneTypes = ::testing::Types<StereoPair, Quad>;
TYPED_TEST_SUITE (LaneKernelTest, LaneTypes);
} // namespace

TYPED_TEST (LaneKernelTest, SoftClipAndConditionalsEqualTheScalarForms)
{
    using T = TypeParam;
    const auto inputs = awkwardInputs();
    for (size_t i = 0; i + lanesOf<T> <= inputs.size(); ++i)
    {
        const double* in = inputs.data() + i;
        const T x = lanesFrom<T> (in);
        const T clipped = softClipLanes (x);
        const T magnitude = Lanes::magnitude (x);
        const T quotient = Lanes::divideOrZero (T::splat (0.5), x);
        for (int k = 0; k < lanesOf<T>; ++k)
        {
            EXPECT_TRUE (sameBits (laneOf (clipped, k), softClipSample (in[k]))) << in[k];
            EXPECT_TRUE (sameBits (laneOf (magnitude, k), std::fabs (in[k]))) << in[k];
            EXPECT_TRUE (sameBits (laneOf (quotient, k), Lanes::divideOrZero (0.5, in[k]))) << in[k];
        }
        // A zero bound meets the zeros of both signs, where a processor's own
        // minimum and maximum may pick the other zero than the comparison does.
        for (const double bound : { 0.25, 0.0 })
        {
            const T raised = Lanes::raiseTo (bound, x);
            const T capped = Lanes::capAt (bound, x);
            for (int k = 0; k < lanesOf<T>; ++k)
            {
                EXPECT_TRUE (sameBits (laneOf (raised, k), Lanes::raiseTo (bound, in[k]))) << bound << " " << in[k];
                EXPECT_TRUE (sameBits (laneOf (capped, k), Lanes::capAt (bound, in[k]))) << bound << " " << in[k];
            }
        }
    }
}

namespace
{
// Two blocks of a kind with different states, and as many lanes on their
// channels as T has: lane k runs block k / 2, channel k % 2 (for a pair: both
// channels of the first block). Each block also runs on its own, through its
// processStereo, with the same input; every lane must equal its channel, and
// the state written back must be the blocks' own.
template <typename Block, typename T>
struct SideBySide
{
    Block blocks[2], twins[2];

    template <typename Setup>
    explicit SideBySide (Setup&& setup)
    {
        for (Block* b : { &blocks[0], &blocks[1], &twins[0], &twins[1] })
            setup (*b);
    }

    // The copy's constructor arguments after the lanes (a run copy's length).
    template <typename Copy, typename... Args>
    Copy makeCopy (Args... args)
    {
        if constexpr (lanesOf<T> == 2)
            return Copy (twins[0], args...);
        else
            return Copy ({ leftOf (twins[0]), rightOf (twins[0]), leftOf (twins[1]), rightOf (twins[1]) }, args...);
    }

    // input (sample, lane) for n samples; the copy's process (T&) against the blocks.
    template <typename Copy, typename Input>
    void run (int n, Input&& input)
    {
        {
            Copy copy = makeCopy<Copy>();
            for (int i = 0; i < n; ++i)
                stepAndCompare (i, input, [&] (T& v) { copy.process (v); });
        }
        expectWrittenBack();
    }

    // The same through a copy of each run (process (T&, sample of the run)),
    // runs of the given lengths one after the other.
    template <typename Copy, typename Input>
    void runInRuns (std::initializer_list<int> lengths, Input&& input)
    {
        int i = 0;
        for (const int n : lengths)
        {
            Copy copy = makeCopy<Copy> (n);
            for (int j = 0; j < n; ++j, ++i)
                stepAndCompare (i, input, [&] (T& v) { copy.process (v, j); });
        }
        expectWrittenBack();
    }

    template <typename Input, typename Process>
    void stepAndCompare (int i, Input& input, Process&& process)
    {
        double in[4], expected[4];
        for (int k = 0; k < lanesOf<T>; ++k)
            in[k] = expected[k] = input (i, k);
        T v = lanesFrom<T> (in);
        process (v);
        for (int b = 0; b < lanesOf<T> / 2; ++b)
            blocks[b].processStereo (expected[2 * b], expected[2 * b + 1]);
        for (int k = 0; k < lanesOf<T>; ++k)
            ASSERT_TRUE (sameBits (laneOf (v, k), expected[k])) << "sample " << i << " lane " << k;
    }

    void expectWrittenBack()
    {
        for (int b = 0; b < lanesOf<T> / 2; ++b)
            for (int i = 0; i < 50; ++i)
            {
                // The written-back state continues exactly as the block's own.
                double l = 0.3, r = -0.2, tl = l, tr = r;
                blocks[b].processStereo (l, r);
                twins[b].processStereo (tl, tr);
                ASSERT_TRUE (sameBits (l, tl) && sameBits (r, tr)) << "block " << b << " after write-back";
            }
    }
};
} // namespace

TYPED_TEST (LaneKernelTest, FiltersSideBySideEqualTheBlocks)
{
    using T = TypeParam;
    const auto input = noise (700, 1.0, 3);
    const auto signal = [&] (int i, int k) {
        if (i == 300 && k == 1)
            return 1e-39; // into the denormal guard
        return static_cast<double> (input[static_cast<size_t> ((i * 4 + k) % 700)]) * (k + 1);
    };
    const auto design = [] (auto& f) {
        f.setSampleRate (44100.0f);
        f.update();
    };
    SideBySide<CE2PreEmphasisFilter, T> (design).template run<FilterLanes<1, T>> (600, signal);
    SideBySide<DimensionCrossFilter, T> (design).template run<FilterLanes<2, T>> (600, signal);
    SideBySide<TriReconstructionFilter, T> (design).template run<FilterLanes<4, T>> (600, signal);

    // Copies of one run each, in runs of every length up to the longest, runs
    // shorter than the filter's order among them (their write-back holds state
    // from before the run).
    const auto runs = { 1, 2, 3, 128, 5, 1, 127, 4, 128, 2, 100 };
    SideBySide<DimensionCrossFilter, T> (design).template runInRuns<FilterRunLanes<2, T>> (runs, signal);
    SideBySide<TriReconstructionFilter, T> (design).template runInRuns<FilterRunLanes<4, T>> (runs, signal);
}

TYPED_TEST (LaneKernelTest, CompandersSideBySideEqualTheBlocks)
{
    using T = TypeParam;
    const auto input = noise (800, 2.0, 9);
    // Silence runs the compressor's side-chain down to its floor; the odd lanes
    // go above the expander's cap.
    const auto signal = [&] (int i, int k) {
        const double x = input[static_cast<size_t> ((i * 4 + k) % 800)];
        if (k % 2 == 0)
            return i > 200 && i < 400 ? 0.0 : x;
        return x * 300.0;
    };
    const auto design = [] (auto& c) {
        c.setSampleRate (48000.0f);
        c.update();
    };
    SideBySide<Compressor251, T> (design).template run<CompanderLanes<Compressor251, T>> (800, signal);
    SideBySide<Expander251, T> (design).template run<CompanderLanes<Expander251, T>> (800, signal);
}

namespace
{
struct LowPassOf
{
    OnePoleLanes<StereoPair> lanes;
    explicit LowPassOf (OnePole& p) : lanes (p) {}
    void process (StereoPair& v) { v = lanes.lowPass (v); }
};
} // namespace

TEST (ModelKernels, OnePolesAndGainsEqualTheBlocks)
{
    const auto input = noise (3000, 1.0, 2);
    const auto signal = [&] (int i, int k) { return static_cast<double> (input[static_cast<size_t> (2 * i + k)]); };
    SideBySide<OnePole, StereoPair> poles ([] (OnePole& p) {
        p.setSampleRate (48000.0f);
        p.cutoff = 10.0f;
        p.update();
    });
    poles.run<LowPassOf> (1500, signal);

    // A glide of 2048 samples, applied to a pair and to a single sample alike.
    SmoothVolume gain, gainTwin;
    for (SmoothVolume* g : { &gain, &gainTwin })
    {
        g->setSampleRate (48000.0f);
        g->setTarget (0.5f);
        g->update();
        g->setTarget (1.7f);
        g->update();
    }
    {
        SmoothGain glide (gainTwin);
        for (int i = 0; i < 1500; ++i)
        {
            double l = signal (i, 0), r = signal (i, 1), m = l;
            StereoPair v = StereoPair::of (l, r);
            if (i % 3 == 0)
            {
                glide.process (m);
                gain.processMono (l);
                ASSERT_TRUE (sameBits (m, l)) << i;
            }
            else
            {
                glide.process (v);
                gain.processStereo (l, r);
                ASSERT_TRUE (sameBits (v.left(), l) && sameBits (v.right(), r)) << i;
            }
        }
    }
    EXPECT_EQ (gainTwin.gain, gain.gain);
    EXPECT_EQ (gainTwin.rampCounter, gain.rampCounter);
}

// One tick at a time and runs of ticks (which take the tick without checks
// where no glide runs), through a glide into the steady state.
TEST (ModelKernels, LfoCursorTicksLikeTheOscillator)
{
    for (const float hz : { 0.35f, 7.0f, 30000.0f, 100000.0f }) // the last two at and beyond the sample rate
    {
        WavetableTriChorusOsc osc, twin;
        for (auto* o : { &osc, &twin })
        {
            o->setSampleRate (48000.0f);
            o->setFrequency (2.0f);
            o->update();
            o->snapToTarget();
            o->setFrequency (hz);
            o->update(); // glides from now on
        }
        int done = 0;
        for (const int run : { 1, 300, 1, 128, 2000, 77, 128, 5000, 128 })
        {
            LfoCursor cursor (twin);
            std::vector<float> expected (static_cast<size_t> (run) * 3), got (expected.size());
            for (int i = 0; i < run; ++i)
                osc.tick (expected[static_cast<size_t> (3 * i)], expected[static_cast<size_t> (3 * i + 1)], expected[static_cast<size_t> (3 * i + 2)]);
            if (run == 1)
                cursor.tick<3> (got.data());
            else
                cursor.ticks<3> (run, [&] (int i, const float* m) { std::copy (m, m + 3, got.begin() + 3 * i); });
            ASSERT_EQ (std::memcmp (got.data(), expected.data(), got.size() * sizeof (float)), 0) << hz << " after " << done;
            done += run;
        }
        EXPECT_EQ (twin.getPhase(), osc.getPhase());
        EXPECT_EQ (twin.currentIncrement, osc.currentIncrement);
        EXPECT_EQ (twin.rampCounter, osc.rampCounter);
    }
}

// A stereo input pair through one lane-wise check: what each sample alone gives.
TEST (ModelKernels, InputPairsEnterAsTheirSamplesDo)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = { 0.0f, -0.0f, 0.5f, -1.0e30f, 3.4e38f, 1.0e-40f, -1.0e-45f, inf, -inf, std::numeric_limits<float>::quiet_NaN() };
    for (const float a : values)
        for (const float b : values)
        {
            const StereoPair x = inputPair (a, b);
            EXPECT_TRUE (sameBits (x.left(), inputSample (a))) << a;
            EXPECT_TRUE (sameBits (x.right(), inputSample (b))) << b;
        }
}

// A delay line's runs against its own sample-by-sample step: from a fresh line
// (nothing live, glides running) into the steady state, with depth glides
// restarted between runs (which the fast step takes on), and with modulation
// values that put the read position anywhere, NaN and infinities included.
TEST (ModelKernels, DelayLineRunsEqualTheSampleStep)
{
    for (const bool ring : { false, true })
    {
        for (const int stride : { 1, 2 })
        {
            ModulatingDelayLine line, twin;
            for (auto* d : { &line, &twin })
            {
                if (ring)
                    d->setLongestDelay (17.0f);
                d->setSampleRate (22050.0f);
                d->setDelay (7.0f);
                d->setDepth (10.0f);
                d->update();
            }
            const int length = line.getBufferLength() * 2 + 3000;
            const auto noiseIn = noise (length * stride, 1.0, 4);
            const std::vector<double> input (noiseIn.begin(), noiseIn.end());
            std::vector<float> lfo (static_cast<size_t> (length));
            for (int i = 0; i < length; ++i)
                lfo[static_cast<size_t> (i)] = static_cast<float> (0.5 + 0.5 * std::sin (0.001 * i));
            // Past the first buffer length the line is steady; then odd values.
            const int odd = line.getBufferLength() + 1500;
            const float oddValues[] = { -1.0f, 2.0f, 1e9f, -1e9f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.0f, 1.0f };
            for (int k = 0; k < 8; ++k)
                lfo[static_cast<size_t> (odd + 37 * k)] = oddValues[k];
            // Depth glides restarted between runs: towards shallower, deeper
            // and deeper than the ring holds (which the fast step must refuse).
            const std::pair<int, float> restarts[] = { { 64 * 100, 3.0f }, { 64 * 400, 9.0f }, { 64 * 700, 60.0f }, { 64 * 800, 10.0f } };

            std::vector<double> out (input.size(), 0.0);
            for (int start = 0; start < length; start += 64)
            {
                for (const auto& [at, depth] : restarts)
                    if (start == at)
                    {
                        twin.setDepth (depth);
                        twin.restartDepthRamp();
                    }
                const int n = std::min (64, length - start);
                DelayLineCursor cursor (twin);
                cursor.processRun (input.data() + start * stride, lfo.data() + start, out.data() + start * stride, stride, n);
            }

            for (int i = 0; i < length; ++i)
            {
                for (const auto& [at, depth] : restarts)
                    if (i == at)
                    {
                        line.setDepth (depth);
                        line.restartDepthRamp();
                    }
                double s = input[static_cast<size_t> (i * stride)];
                line.processSample (s, lfo[static_cast<size_t> (i)]);
                ASSERT_TRUE (sameBits (s, out[static_cast<size_t> (i * stride)])) << ring << " " << stride << " " << i;
            }
            EXPECT_EQ (twin.getWriteIndex(), line.getWriteIndex());
            EXPECT_EQ (twin.depthCurrent, line.depthCurrent);
            EXPECT_EQ (twin.delayCurrent, line.delayCurrent);
        }
    }
}
