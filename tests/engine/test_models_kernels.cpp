// The working copies that the models' render loops run on (two channels side by
// side, state held locally) against the blocks' own per-sample operations: the
// same results bit for bit, and the state written back is the block's.

#include "test_models_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>

using namespace modeltest;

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
} // namespace

TEST (ModelKernels, SoftClipSideBySideEqualsTheScalarCurve)
{
    const auto inputs = awkwardInputs();
    for (size_t i = 0; i + 1 < inputs.size(); ++i)
    {
        const StereoPair out = softClipSample (StereoPair::of (inputs[i], inputs[i + 1]));
        EXPECT_TRUE (sameBits (out.left(), softClipSample (inputs[i]))) << inputs[i];
        EXPECT_TRUE (sameBits (out.right(), softClipSample (inputs[i + 1]))) << inputs[i + 1];
    }
}

TEST (ModelKernels, LaneConditionalsEqualTheScalarOnes)
{
    const auto inputs = awkwardInputs();
    for (size_t i = 0; i + 1 < inputs.size(); ++i)
    {
        const double a = inputs[i], b = inputs[i + 1];
        const StereoPair x = StereoPair::of (a, b);
        // A zero bound meets the zeros of both signs, where a processor's own
        // minimum and maximum may pick the other zero than the comparison does.
        for (const double bound : { 0.25, 0.0 })
        {
            EXPECT_TRUE (sameBits (Lanes::raiseTo (bound, x).left(), Lanes::raiseTo (bound, a))) << bound << " " << a;
            EXPECT_TRUE (sameBits (Lanes::raiseTo (bound, x).right(), Lanes::raiseTo (bound, b))) << bound << " " << b;
            EXPECT_TRUE (sameBits (Lanes::capAt (bound, x).left(), Lanes::capAt (bound, a))) << bound << " " << a;
            EXPECT_TRUE (sameBits (Lanes::capAt (bound, x).right(), Lanes::capAt (bound, b))) << bound << " " << b;
        }
        EXPECT_TRUE (sameBits (Lanes::magnitude (x).left(), std::fabs (a)));
        const StereoPair q = Lanes::divideOrZero (StereoPair::splat (0.5), x);
        EXPECT_TRUE (sameBits (q.left(), Lanes::divideOrZero (0.5, a))) << a;
        EXPECT_TRUE (sameBits (q.right(), Lanes::divideOrZero (0.5, b))) << b;
    }
}

template <typename Filter>
void checkFilter()
{
    Filter block, twin;
    for (Filter* f : { &block, &twin })
    {
        f->setSampleRate (44100.0f);
        f->update();
    }
    const auto input = noise (600, 1.0, 3);
    StereoFilter<Filter::order> stereo (twin);
    for (size_t i = 0; i + 1 < input.size(); i += 2)
    {
        double l = input[i], r = input[i + 1];
        if (i == 300)
            l = 1e-39; // into the denormal guard
        StereoPair v = StereoPair::of (l, r);
        block.processStereo (l, r);
        stereo.process (v);
        ASSERT_TRUE (sameBits (v.left(), l)) << i;
        ASSERT_TRUE (sameBits (v.right(), r)) << i;
    }
    stereo.storeTo (twin);
    MonoFilter<Filter::order> mono (twin);
    for (double x : input)
    {
        double v = x;
        block.processMono (x);
        mono.process (v);
        ASSERT_TRUE (sameBits (v, x));
    }
    mono.storeTo (twin);
    for (int k = 1; k <= Filter::order; ++k)
    {
        EXPECT_EQ (twin.xL[k], block.xL[k]);
        EXPECT_EQ (twin.yL[k], block.yL[k]);
        EXPECT_EQ (twin.xR[k], block.xR[k]);
        EXPECT_EQ (twin.yR[k], block.yR[k]);
    }
}

TEST (ModelKernels, FiltersSideBySideEqualTheBlocks)
{
    checkFilter<CE2PreEmphasisFilter>();
    checkFilter<DimensionCrossFilter>();
    checkFilter<TriReconstructionFilter>();
}

template <typename Compander>
void checkCompander()
{
    Compander block, twin;
    for (Compander* c : { &block, &twin })
    {
        c->setSampleRate (48000.0f);
        c->update();
    }
    const auto input = noise (800, 2.0, 9);
    StereoCompander<Compander> stereo (twin);
    for (size_t i = 0; i + 1 < input.size(); i += 2)
    {
        // Silence runs the compressor's side-chain down to its floor.
        double l = i > 200 && i < 400 ? 0.0 : input[i];
        double r = input[i + 1] * 300.0; // above the expander's cap
        StereoPair v = StereoPair::of (l, r);
        block.processStereo (l, r);
        stereo.process (v);
        ASSERT_TRUE (sameBits (v.left(), l)) << i;
        ASSERT_TRUE (sameBits (v.right(), r)) << i;
    }
    stereo.storeTo (twin);
    MonoCompander<Compander> mono (twin);
    for (double x : input)
    {
        double v = x;
        block.processMono (x);
        mono.process (v);
        ASSERT_TRUE (sameBits (v, x));
    }
    mono.storeTo (twin);
    EXPECT_EQ (twin.sidechainL, block.sidechainL);
    EXPECT_EQ (twin.sidechainR, block.sidechainR);
    EXPECT_EQ (twin.pole.stateL, block.pole.stateL);
    EXPECT_EQ (twin.pole.stateR, block.pole.stateR);
}

TEST (ModelKernels, CompandersSideBySideEqualTheBlocks)
{
    checkCompander<Compressor251>();
    checkCompander<Expander251>();
}

TEST (ModelKernels, OnePolesAndGainsEqualTheBlocks)
{
    OnePole pole, twin;
    for (OnePole* p : { &pole, &twin })
    {
        p->setSampleRate (48000.0f);
        p->cutoff = 10.0f;
        p->update();
    }
    SmoothVolume gain, gainTwin;
    for (SmoothVolume* g : { &gain, &gainTwin })
    {
        g->setSampleRate (48000.0f);
        g->setTarget (0.5f);
        g->update();
        g->setTarget (1.7f);
        g->update(); // a glide of 2048 samples
    }
    StereoOnePole stereo (twin);
    SmoothGain glide (gainTwin);
    const auto input = noise (3000, 1.0, 2);
    for (size_t i = 0; i + 1 < input.size(); i += 2)
    {
        double l = input[i], r = input[i + 1];
        const StereoPair lp = stereo.lowPass (StereoPair::of (l, r));
        pole.processStereo (l, r);
        ASSERT_TRUE (sameBits (lp.left(), l));
        ASSERT_TRUE (sameBits (lp.right(), r));

        StereoPair v = StereoPair::of (input[i], input[i + 1]);
        double gl = input[i], gr = input[i + 1];
        glide.process (v);
        gain.processStereo (gl, gr);
        ASSERT_TRUE (sameBits (v.left(), gl)) << i;
        ASSERT_TRUE (sameBits (v.right(), gr)) << i;
    }
    stereo.storeTo (twin);
    glide.storeTo (gainTwin);
    EXPECT_EQ (twin.stateL, pole.stateL);
    EXPECT_EQ (twin.stateR, pole.stateR);
    EXPECT_EQ (gainTwin.gain, gain.gain);
    EXPECT_EQ (gainTwin.rampCounter, gain.rampCounter);
}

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
        LfoCursor cursor (twin);
        for (int i = 0; i < 5000; ++i)
        {
            float a, b, c, m[3];
            osc.tick (a, b, c);
            cursor.tick<3> (m);
            ASSERT_EQ (m[0], a) << hz << " " << i;
            ASSERT_EQ (m[1], b);
            ASSERT_EQ (m[2], c);
        }
        cursor.storeTo (twin);
        EXPECT_EQ (twin.getPhase(), osc.getPhase());
        EXPECT_EQ (twin.currentIncrement, osc.currentIncrement);
        EXPECT_EQ (twin.rampCounter, osc.rampCounter);
    }
}

// A delay line's run against its own sample-by-sample step: from a fresh line
// (nothing live, glides running) into the steady state, and with modulation
// values that put the read position anywhere, NaN and infinities included.
TEST (ModelKernels, DelayLineRunsEqualTheSampleStep)
{
    for (const int stride : { 1, 2 })
    {
        ModulatingDelayLine line, twin;
        for (auto* d : { &line, &twin })
        {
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

        std::vector<double> out (input.size(), 0.0);
        std::optional<ModulatingDelayLine::Cursor> cursor (std::in_place, twin);
        for (int start = 0; start < length; start += 64)
        {
            const int n = std::min (64, length - start);
            cursor->processRun (input.data() + start * stride, lfo.data() + start, out.data() + start * stride, stride, n);
            if (start == 64 * 100)
            {
                // A depth glide restarted between two runs.
                cursor->storeTo (twin);
                twin.setDepth (3.0f);
                twin.restartDepthRamp();
                cursor.emplace (twin);
            }
        }
        cursor->storeTo (twin);

        // The same samples through the line's own step (with the same glide restart).
        for (int i = 0; i < length; ++i)
        {
            if (i == 64 * 101)
            {
                line.setDepth (3.0f);
                line.restartDepthRamp();
            }
            double s = input[static_cast<size_t> (i * stride)];
            line.processSample (s, lfo[static_cast<size_t> (i)]);
            ASSERT_TRUE (sameBits (s, out[static_cast<size_t> (i * stride)])) << stride << " " << i;
        }
        EXPECT_EQ (twin.getWriteIndex(), line.getWriteIndex());
        EXPECT_EQ (twin.depthCurrent, line.depthCurrent);
        EXPECT_EQ (twin.delayCurrent, line.delayCurrent);
    }
}
