/*
 * Checks the two wavetable oscillators through their public state: the tables against closed
 * forms, the period that rate and frequency give, the linear glide of the per-sample increment,
 * wrapping of the phase in [0, 1024), and the refusal of non-finite frequencies and unusable
 * sample rates. Most tests start with run, which computes the target increment and snaps to it so
 * no glide is pending.
 */
#include "WavetableOscillators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double twoPi = 6.283185307179586;

// Maps 0 to 0 and 1 to 1. For v = 0.5 it gives log(2.2313356 / 1.6156678) / log(2.2313356), about
// 0.40226, the value the tables hold at index 256.
double warp (double v)
{
    return std::log (2.2313356 / (1.2313356 - (v * 1.2313356 - 1.0))) / std::log (2.2313356);
}

template <typename Osc>
void run (Osc& osc, float rate, float hz)
{
    osc.setSampleRate (rate);
    osc.setFrequency (hz);
    osc.update();
    osc.snapToTarget();
}
} // namespace

TEST (WavetableOscillators, TriangleTablesAreWarpedTriangles)
{
    WavetableTriangleOsc osc;
    for (int i = 0; i < 1024; ++i)
    {
        const double t = i / 1024.0;
        const double tri = t < 0.5 ? 2.0 * t : 2.0 - 2.0 * t;
        // Table 0 rises from 0 at index 0 to 1 at 512. Table 1 warps the mirrored triangle, so it
        // is not the mirror of table 0: both hold 0.40226 at index 256.
        ASSERT_NEAR (osc.table[0][i], warp (tri), 2e-6) << i;
        ASSERT_NEAR (osc.table[1][i], warp (1.0 - tri), 2e-6) << i;
    }
    // Index 128 has triangle values 0.25 and 0.75, which warp to 0.18496 and 0.66562.
    const struct
    {
        int i;
        float t0, t1;
    } references[] = { { 0, 0.0f, 1.0f }, { 128, 0.18496f, 0.66562f }, { 256, 0.40226f, 0.40226f }, { 512, 1.0f, 0.0f }, { 768, 0.40226f, 0.40226f } };
    for (const auto& r : references)
    {
        EXPECT_NEAR (osc.table[0][r.i], r.t0, 1e-5) << r.i;
        EXPECT_NEAR (osc.table[1][r.i], r.t1, 1e-5) << r.i;
    }
}

TEST (WavetableOscillators, TriChorusTablesAreRaisedCosines120DegreesApart)
{
    WavetableTriChorusOsc osc;
    for (int i = 0; i < 1024; ++i)
    {
        const double cycle = i / 1024.0;
        // Table 1 is shifted by two thirds of a cycle and table 2 by one third.
        ASSERT_NEAR (osc.table[0][i], 0.5 - 0.5 * std::cos (twoPi * cycle), 2e-6) << i;
        ASSERT_NEAR (osc.table[1][i], 0.5 - 0.5 * std::cos (twoPi * (cycle + 2.0 / 3.0)), 2e-6) << i;
        ASSERT_NEAR (osc.table[2][i], 0.5 - 0.5 * std::cos (twoPi * (cycle + 1.0 / 3.0)), 2e-6) << i;
    }

    float a, b, c;
    // The first tick of a fresh oscillator reads entry 0: 0.5 - 0.5cos(0) is 0, and both shifted
    // tables give 0.5 + 0.25 = 0.75.
    osc.tick (a, b, c);
    EXPECT_NEAR (a, 0.0f, 1e-6);
    EXPECT_NEAR (b, 0.75f, 1e-6);
    EXPECT_NEAR (c, 0.75f, 1e-6);
}

TEST (WavetableOscillators, PeriodInSamplesFollowsRate)
{
    const std::tuple<float, float, int> cases[] = { { 44100.0f, 1.0f, 44100 }, { 48000.0f, 2.0f, 24000 }, { 96000.0f, 20.0f, 4800 }, { 44100.0f, 0.5f, 88200 } };
    for (const auto& [rate, hz, period] : cases)
    {
        WavetableTriangleOsc osc;
        run (osc, rate, hz);
        // With 1024 entries the increment is 1024 hz / rate; for example, 2 Hz at 48 kHz gives
        // 0.042667.
        EXPECT_NEAR (osc.currentIncrement, 1024.0 * hz / rate, 1e-7);

        // Count the samples between wraps of the phase over ten cycles. The phase
        // is a float accumulator, so the cycle length is right to within float
        // rounding of the sum (well under 0.1 %).
        int wraps = 0, firstWrap = -1, lastWrap = -1;
        float previousPhase = osc.getPhase();
        // Ten and a half periods from phase 0 hold exactly ten wraps, with half a period of margin
        // against drift.
        for (int n = 0; n < 10 * period + period / 2; ++n)
        {
            float out0, out1;
            osc.tick (out0, out1);
            if (osc.getPhase() < previousPhase)
            {
                ++wraps;
                lastWrap = n;
                if (firstWrap < 0)
                    firstWrap = n;
            }
            previousPhase = osc.getPhase();
            ASSERT_GE (out0, 0.0f);
            ASSERT_LE (out0, 1.0f);
        }
        ASSERT_EQ (wraps, 10) << rate << " " << hz;
        // Ten wraps bound nine full cycles, so their span divided by nine is the period.
        const double measured = static_cast<double> (lastWrap - firstWrap) / (wraps - 1);
        EXPECT_NEAR (measured, period, 1e-3 * period) << rate << " " << hz;
    }
}

TEST (WavetableOscillators, RateGlideIsLinearAndLandsExactly)
{
    // The glide length doubles with sample rate from 1024 at 22050 Hz; 136 kHz and 192 kHz share
    // 8192.
    const std::pair<float, int> cases[] = { { 22050.0f, 1024 }, { 48000.0f, 2048 }, { 96000.0f, 4096 }, { 136000.0f, 8192 }, { 192000.0f, 8192 } };
    for (const auto& [rate, length] : cases)
    {
        for (const auto& [from, to] : { std::pair { 0.35f, 20.0f }, std::pair { 20.0f, 0.01f } })
        {
            WavetableTriangleOsc osc;
            run (osc, rate, from);
            const float start = osc.currentIncrement;
            osc.setFrequency (to);
            osc.update();
            const float target = osc.targetIncrement;
            EXPECT_FLOAT_EQ (target, 1024.0f * to / rate);
            for (int n = 1; n <= length; ++n)
            {
                osc.tick();
                // After n of length ticks the increment has gone n/length of the way, for example
                // halfway at tick 1024 of 2048.
                const double expected = start + (target - start) * (static_cast<double> (n) / length);
                ASSERT_NEAR (osc.currentIncrement, expected, 1e-3 * std::abs (target - start)) << n;
                if (n < length)
                {
                    ASSERT_NE (osc.currentIncrement, target) << "glide ended early at " << n;
                }
                ASSERT_GE (osc.getPhase(), 0.0f);
                ASSERT_LT (osc.getPhase(), 1024.0f);
            }
            // The last tick lands exactly on the target, and the next tick keeps it there.
            EXPECT_EQ (osc.currentIncrement, target) << rate << " from " << from;
            osc.tick();
            EXPECT_EQ (osc.currentIncrement, target);
        }
    }
}

TEST (WavetableOscillators, GlideCutShortByAShorterBandStillLands)
{
    WavetableTriangleOsc osc;
    // At 192 kHz the glide takes 8192 ticks, so after 5000 it is still running.
    run (osc, 192000.0f, 20.0f);
    osc.setFrequency (0.01f);
    osc.update();
    for (int n = 0; n < 5000; ++n)
        osc.tick();
    osc.setSampleRate (44100.0f); // 2048 samples, fewer than already done
    // The new length of 2048 has already been passed, so this tick must land on the target at
    // once.
    osc.tick();
    EXPECT_EQ (osc.currentIncrement, osc.targetIncrement);
    EXPECT_GT (osc.currentIncrement, 0.0f);
}

TEST (WavetableOscillators, PhaseStaysInTheTableForAnyIncrement)
{
    const float frequencies[] = { 48000.0f, 47999.0f, 1.0e6f, -5.0f, -1.0e6f, -48000.0f, 1.0e30f, -1.0e30f, 3.0e38f, 0.01f };
    for (float hz : frequencies)
    {
        WavetableTriChorusOsc osc;
        run (osc, 48000.0f, 1.0f);
        osc.setFrequency (hz);
        osc.update();
        for (int n = 0; n < 3000; ++n) // through the glide and beyond
        {
            float a, b, c;
            osc.tick (a, b, c);
            ASSERT_GE (osc.getPhase(), 0.0f) << hz;
            ASSERT_LT (osc.getPhase(), 1024.0f) << hz;
            ASSERT_TRUE (a >= 0.0f && a <= 1.0f) << hz;
        }
    }

    // A negative rate runs the table backwards.
    WavetableTriangleOsc backwards;
    // At a sample rate of 1024 Hz, -1 Hz steps one entry back per tick, so phase 0 wraps to 1023.
    run (backwards, 1024.0f, -1.0f);
    backwards.tick();
    EXPECT_FLOAT_EQ (backwards.getPhase(), 1023.0f);
}

TEST (WavetableOscillators, NonFiniteFrequencyLeavesTheOscillatorAsItWas)
{
    WavetableTriangleOsc osc;
    run (osc, 44100.0f, 2.0f);
    for (int n = 0; n < 100; ++n)
        osc.tick();
    const float increment = osc.currentIncrement;
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        osc.setFrequency (bad);
        osc.update();
        EXPECT_EQ (osc.getFrequency(), 2.0f);
        EXPECT_EQ (osc.targetIncrement, increment);
        // Even when setFrequency is bypassed, update must keep the non-finite value out of the
        // target.
        osc.frequency = bad; // written directly
        osc.update();
        EXPECT_EQ (osc.targetIncrement, increment);
        // With 2 Hz restored, the increment must be unchanged, so the refused values started no
        // glide.
        osc.frequency = 2.0f;
        osc.tick();
        EXPECT_EQ (osc.currentIncrement, increment);
    }
}

TEST (WavetableOscillators, LifecycleAndEdgeCases)
{
    WavetableTriangleOsc osc;
    EXPECT_STREQ (osc.getName(), "DspBase");
    // Before a sample rate is set the glide length is 0.
    EXPECT_EQ (osc.rampLength, 0);

    // Before setSampleRate no glide runs: the increment changes only by snapping.
    osc.setFrequency (100.0f);
    osc.update();
    osc.tick();
    EXPECT_EQ (osc.currentIncrement, 0.0f);
    osc.snapToTarget();
    EXPECT_EQ (osc.currentIncrement, osc.targetIncrement);

    // After reset the first tick reads phase 0; frequency 0 stands still.
    osc.setSampleRate (48000.0f);
    for (int n = 0; n < 50; ++n)
        osc.tick();
    osc.reset();
    EXPECT_EQ (osc.getFrequency(), 0.0f);
    EXPECT_EQ (osc.getSpare1(), 1.0f);
    EXPECT_EQ (osc.getSpare2(), 0.0f);
    // With frequency 0 the increment is 0, so every tick reads entry 0: 0 from table 0 and 1 from
    // table 1.
    osc.update();
    osc.snapToTarget();
    for (int n = 0; n < 5; ++n)
    {
        float a, b;
        osc.tick (a, b);
        EXPECT_EQ (a, 0.0f);
        EXPECT_EQ (b, 1.0f);
    }

    // A phase between 1023 and 1024 interpolates between entry 1023 and entry 0.
    WavetableTriangleOsc edge;
    // An increment of 1023.5 entries per tick takes phase 0 to 1023.5 in one tick.
    run (edge, 1024.0f, 1023.5f);
    edge.tick();
    ASSERT_EQ (edge.getPhase(), 1023.5f);
    float out0, out1;
    edge.tick (out0, out1);
    EXPECT_FLOAT_EQ (out0, 0.5f * edge.table[0][1023] + 0.5f * edge.table[0][0]);
    EXPECT_FLOAT_EQ (out1, 0.5f * edge.table[1][1023] + 0.5f * edge.table[1][0]);

    // The tri-chorus oscillator's single-output tick is inert.
    WavetableTriChorusOsc tri;
    run (tri, 48000.0f, 5.0f);
    // After run at 5 Hz, the single-output tick still returns 1 and leaves the phase at 0.
    EXPECT_EQ (tri.tick(), 1.0f);
    EXPECT_EQ (tri.getPhase(), 0.0f);
}

TEST (WavetableOscillators, RefusesUnusableSampleRates)
{
    WavetableTriChorusOsc osc;
    osc.setSampleRate (96000.0f);
    for (float bad : { 0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        // A rate of zero, a negative rate, NaN or infinity is ignored: 96 kHz and its glide of
        // 4096 stay, and update still gives a finite target.
        osc.setSampleRate (bad);
        EXPECT_EQ (osc.getSampleRate(), 96000.0f);
        EXPECT_EQ (osc.rampLength, 4096);
        osc.setFrequency (3.0f);
        osc.update();
        EXPECT_TRUE (std::isfinite (osc.targetIncrement));
    }
}
