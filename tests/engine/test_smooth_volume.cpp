/*
 * Tests a per-sample gain that glides to its target and a soft clipper. The glide's length depends
 * on the sample-rate band. The first update after initialise jumps to the target, and later
 * updates glide in equal steps. A change to a shorter band halts a running glide. The soft clipper
 * is checked against tabled outputs, at both knees, for monotonicity and against its two ceilings.
 */
#include "SmoothVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A unit input makes the output equal the gain applied to that sample, so each call reads the gain
// and advances the glide by one sample.
double gainOfNextSample (SmoothVolume& volume)
{
    double x = 1.0;
    volume.processMono (x);
    return x;
}
} // namespace

TEST (SmoothVolume, GlideLengthPerSampleRateBand)
{
    // 34049.996 sits just below the boundary and 34050 on it, which pins the boundary itself to
    // the 2048 band.
    const std::pair<float, int> cases[] = {
        { 22050.0f, 1024 }, { 32000.0f, 1024 }, { 34049.996f, 1024 }, { 34050.0f, 2048 }, { 44100.0f, 2048 }, { 48000.0f, 2048 },
        { 68000.0f, 4096 }, { 96000.0f, 4096 }, { 136000.0f, 8192 }, { 192000.0f, 8192 }, { 384000.0f, 8192 },
    };
    for (const auto& [rate, length] : cases)
    {
        SmoothVolume volume;
        volume.setSampleRate (rate);
        EXPECT_EQ (volume.rampLength, length) << rate;
        EXPECT_EQ (SampleRateBands::rampLength (rate), length);

        // Count the samples of a glide: it lands exactly on its target on the
        // length-th sample after update, and not before.
        volume.setTarget (0.2f);
        // The first update jumps to 0.2, so the second starts a glide from 0.2 to 0.9.
        volume.update();
        volume.setTarget (0.9f);
        volume.update();
        // The gain is compared exactly with the float target widened to double.
        const double target = static_cast<double> (0.9f);
        int samples = 0;
        double g = 0.0;
        do
        {
            g = gainOfNextSample (volume);
            ++samples;
        } while (g != target && samples <= 10000);
        EXPECT_EQ (samples, length) << rate;
        // Once landed, the gain holds at the target.
        EXPECT_EQ (gainOfNextSample (volume), target);
    }
}

TEST (SmoothVolume, FirstUpdateSnapsThenGlides)
{
    SmoothVolume volume;
    volume.setSampleRate (44100.0f);
    EXPECT_EQ (gainOfNextSample (volume), 0.0) << "no gain before the first update";

    volume.initialise();
    volume.setTarget (0.5f);
    volume.update();
    EXPECT_EQ (gainOfNextSample (volume), 0.5);
    EXPECT_EQ (gainOfNextSample (volume), 0.5);

    volume.setTarget (1.0f);
    volume.update();
    // At 44100 the glide takes 2048 samples, so the first step from 0.5 to 1.0 adds 0.5 / 2048,
    // about 0.000244.
    EXPECT_DOUBLE_EQ (gainOfNextSample (volume), 0.5 + 0.5 / 2048.0);
    for (int n = 2; n < 2048; ++n)
        ASSERT_LT (gainOfNextSample (volume), 1.0);
    EXPECT_EQ (gainOfNextSample (volume), 1.0);

    // initialise makes the next update jump again, keeping the target.
    volume.targetGain = 0.25;
    volume.initialise();
    EXPECT_EQ (gainOfNextSample (volume), 0.0);
    volume.update();
    EXPECT_EQ (gainOfNextSample (volume), 0.25);
}

TEST (SmoothVolume, StereoPairsShareOneGlideStep)
{
    SmoothVolume volume;
    volume.setSampleRate (96000.0f);
    // This first update jumps to the initial target, so the next one glides over the 4096 samples
    // of the 96000 band.
    volume.update();
    volume.setTarget (1.0f);
    volume.update();
    for (int n = 1; n <= 4096; ++n)
    {
        // Opposite inputs stay exact opposites only if both channels get the same gain on each
        // sample.
        double l = 1.0, r = -1.0;
        volume.processStereo (l, r);
        ASSERT_EQ (l, -r);
        if (n < 4096)
        {
            ASSERT_LT (l, 1.0);
        }
        else
        {
            ASSERT_EQ (l, 1.0);
        }
    }
}

TEST (SmoothVolume, ShorterBandStopsARunningGlide)
{
    SmoothVolume volume;
    volume.setSampleRate (192000.0f);
    volume.update();
    volume.setTarget (1.0f);
    volume.update();
    for (int n = 0; n < 3000; ++n)
        gainOfNextSample (volume);
    // After 3000 of 8192 samples the glide is mid-way; the 2048 band stops it, and the gain holds
    // until the next update starts a fresh 2048-sample glide.
    volume.setSampleRate (44100.0f);
    const double held = gainOfNextSample (volume);
    EXPECT_LT (held, 1.0);
    EXPECT_EQ (gainOfNextSample (volume), held);
    volume.update();
    for (int n = 1; n < 2048; ++n)
        gainOfNextSample (volume);
    EXPECT_EQ (gainOfNextSample (volume), 1.0);
}

TEST (SmoothVolume, RefusesUnusableSampleRates)
{
    SmoothVolume volume;
    volume.setSampleRate (96000.0f);
    // Zero, negative, NaN and negative infinite rates each leave the 96000 band's length in place.
    for (float bad : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity() })
    {
        volume.setSampleRate (bad);
        EXPECT_EQ (volume.rampLength, 4096);
        EXPECT_EQ (volume.rampSamples, 4096.0);
    }
}

// ---------------------------------------------------------------------------

TEST (SoftClip, TabledValues)
{
    // The curve is not symmetric: -1 and 1 give different magnitudes, and large inputs of either
    // sign settle at different ceilings.
    const std::pair<double, double> cases[] = {
        { 0.0, 0.0 },
        { 0.5, 0.5395055555555556 },
        { 0.74, 0.7859375555555556 },
        { 1.0, 1.0365111111111112 },
        { -1.0, -1.0398444444444443 },
        { 10.0, 1.856996288933607 },
        { -10.0, -1.8788711777824965 },
        { 1e9, 1.856996288933607 },
        { -1e9, -1.8788711777824965 },
    };
    for (const auto& [in, out] : cases)
        EXPECT_NEAR (softClipSample (in), out, 1e-15) << in;
    EXPECT_EQ (softClipSample (0.0), 0.0);

    double l = 0.5, r = -10.0;
    softClip (l, r);
    EXPECT_EQ (l, softClipSample (0.5));
    EXPECT_EQ (r, softClipSample (-10.0));
    double m = 1.0;
    softClip (m);
    EXPECT_EQ (m, softClipSample (1.0));
    // NaN passes through as NaN.
    EXPECT_TRUE (std::isnan (softClipSample (std::numeric_limits<double>::quiet_NaN())));
}

TEST (SoftClip, ContinuousAtBothKneesAndMonotonic)
{
    // The flat parts start where the cubic u - u^2/8 - u^3/18 + 1/8 has its
    // extremes (derivative 1 - u/4 - u^2/6 = 0), so the curve has no step there.
    const double upperKnee = 0.74 + (-0.25 + std::sqrt (0.0625 + 4.0 / 6.0)) / (2.0 / 6.0);
    const double lowerKnee = 0.74 + (-0.25 - std::sqrt (0.0625 + 4.0 / 6.0)) / (2.0 / 6.0);
    for (double knee : { upperKnee, lowerKnee })
    {
        const double below = softClipSample (knee - 1e-6);
        const double above = softClipSample (knee + 1e-6);
        EXPECT_NEAR (below, above, 1e-9) << knee;
    }
    EXPECT_NEAR (upperKnee, 2.5517378, 1e-6);
    EXPECT_NEAR (lowerKnee, -2.5717378, 1e-6);

    double previous = softClipSample (-5.0);
    // Steps of 1e-3 from -5 to 5 cross both knees. The 1e-15 slack allows rounding while catching
    // any real drop, and the bounds are the two ceilings from the table.
    for (double x = -5.0; x <= 5.0; x += 1e-3)
    {
        const double y = softClipSample (x);
        ASSERT_GE (y, previous - 1e-15) << x;
        ASSERT_LE (y, 1.856996288933607);
        ASSERT_GE (y, -1.8788711777824965);
        previous = y;
    }
}
