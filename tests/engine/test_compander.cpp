/*
 * Checks the OnePole low-pass and the Compressor251 / Expander251 pair built on it against design
 * numbers written out by hand. Two helpers do most of the driving: one designs a block at a rate,
 * and the other holds its input at one level until the side-chain has settled. The tests read
 * internal fields such as b0, a1, stateL and sidechainL directly. They cover coefficients and
 * decay, channel independence, static curves with their floor and cap, the compress-then-expand
 * round trip, first outputs after clear(), and what clear() and initialise() each reset.
 */
#include "Compander.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

// The design's own numbers, written out rather than taken from the code, so
// that a change to the code's constants fails here.
constexpr double compressorFloor = 0.0039809998124837875; // 0.003981f
constexpr double expanderCap = 251.19316101074219;        // 251.19316f
// Compared with EXPECT_EQ, so the cutoff must match this float bit for bit; the widened double
// feeds the double-precision coefficient checks.
constexpr float sidechainHz = 33.862751f;                 // 1 / (470 nF x 2 pi 10 kOhm), in float
constexpr double sidechainHzWidened = 33.86275100708008;

// Sets the rate before update() so the returned block is designed and out of its zero-output
// state.
template <typename Block>
Block designed (float rate)
{
    Block block;
    block.setSampleRate (rate);
    block.update();
    return block;
}

// Holds the input at one level and returns only the last output. Callers run about a second so the
// side-chain pole, near 33.9 Hz, has settled.
template <typename Block>
double settleOnDc (Block& block, double level, int samples)
{
    double y = 0.0;
    for (int n = 0; n < samples; ++n)
    {
        y = level;
        block.processMono (y);
    }
    return y;
}
} // namespace

TEST (OnePole, UnityDcGainAndRcDecay)
{
    OnePole pole;
    pole.setSampleRate (48000.0f);
    pole.setCutoff (10.0f);
    pole.update();

    // The impulse response of an RC low-pass decays by exp(-2 pi fc / fs) per sample.
    const double p = std::exp (-twoPi * 10.0 / 48000.0);
    // For 10 Hz at 48 kHz, p = exp(-0.001309) ≈ 0.998692 and b0 = 1 - p ≈ 0.001308.
    EXPECT_NEAR (pole.b0, 1.0 - p, 1e-15);
    double y0 = 1.0;
    pole.processMono (y0);
    // An impulse gives b0 and then p · b0, so the ratio of the first two outputs is the pole
    // itself.
    double y1 = 0.0;
    pole.processMono (y1);
    EXPECT_NEAR (y1 / y0, p, 1e-12);

    // Two seconds of 0.75 must settle to 0.75, which is unity DC gain; the leftover p^96000 ≈
    // exp(-125.7) is negligible.
    pole.clear();
    EXPECT_NEAR (settleOnDc (pole, 0.75, 48000 * 2), 0.75, 1e-9);
}

TEST (OnePole, StereoChannelsAreIndependentAndMonoUsesTheLeft)
{
    OnePole pole;
    pole.setCutoff (1000.0f);
    pole.update();
    double l = 1.0, r = 0.0;
    // A 0 right input must stay 0 and the left state must equal the left output, so the stored
    // state is the last output.
    pole.processStereo (l, r);
    EXPECT_EQ (r, 0.0);
    EXPECT_EQ (pole.stateL, l);
    double m = 0.0;
    // A zero mono input yields only the feedback term -a1 · stateL, so mono runs on the left state
    // and leaves stateR at 0.
    pole.processMono (m);
    EXPECT_NEAR (m, -pole.a1 * l, 1e-18);
    EXPECT_EQ (pole.stateR, 0.0);
}

TEST (Compander, SidechainCutoffFromCapacitance)
{
    // 1 / (2π · 10 kΩ · 470 nF) ≈ 33.86 Hz, and 1 µF gives about 15.92 Hz.
    EXPECT_EQ (sidechainCutoff (4.7e-7f), sidechainHz);
    EXPECT_NEAR (sidechainCutoff (1.0e-6f), 1.0 / (twoPi * 10000.0 * 1.0e-6), 1e-4);

    // Both companders come with the 470 nF capacitor; at 44100 Hz the pole
    // keeps about 0.995187 of its state per sample.
    Compressor251 compressor = designed<Compressor251> (44100.0f);
    Expander251 defaultExpander = designed<Expander251> (44100.0f);
    for (const OnePole* pole : { &compressor.pole, &defaultExpander.pole })
    {
        EXPECT_EQ (pole->cutoff, sidechainHz);
        EXPECT_NEAR (pole->b0, 1.0 - std::exp (-twoPi * sidechainHzWidened / 44100.0), 1e-15);
        // 2π · 33.8628 / 44100 ≈ 0.0048246, and exp(-0.0048246) ≈ 0.995187.
        EXPECT_NEAR (-pole->a1, 0.995187, 5e-7);
    }

    Expander251 expander;
    expander.setCapacitance (1.0e-6f);
    expander.setSampleRate (96000.0f);
    expander.update();
    EXPECT_EQ (expander.pole.cutoff, sidechainCutoff (1.0e-6f));
    EXPECT_EQ (expander.pole.getSampleRate(), 96000.0f);
}

TEST (Compander, StaticCurves)
{
    // A 2:1 compressor turns a steady level into its square root, a 1:2
    // expander squares it; both keep the sign.
    struct Case
    {
        double in, compressed, expanded;
    };
    const Case cases[] = {
        { 1.0, 1.0, 1.0 },
        { 0.25, 0.5, 0.0625 },
        { 4.0, 2.0, 16.0 },
        { -0.09, -0.3, -0.0081 },
        { 1e-6, 1e-6 / compressorFloor, 1e-12 },          // below the compressor's floor
        { 300.0, std::sqrt (300.0), 300.0 * expanderCap }, // above the expander's cap
    };
    for (const auto& c : cases)
    {
        auto compressor = designed<Compressor251> (44100.0f);
        auto expander = designed<Expander251> (44100.0f);
        EXPECT_NEAR (settleOnDc (compressor, c.in, 44100), c.compressed, 1e-9 * std::abs (c.compressed)) << c.in;
        EXPECT_NEAR (settleOnDc (expander, c.in, 44100), c.expanded, 1e-9 * std::abs (c.expanded)) << c.in;
    }
}

TEST (Compander, CompressorThenExpanderRestoresTheLevel)
{
    for (float rate : { 44100.0f, 96000.0f })
    {
        for (double amplitude : { 0.05, 0.5, 2.0 })
        {
            auto compressor = designed<Compressor251> (rate);
            auto expander = designed<Expander251> (rate);
            double inSquares = 0.0, outSquares = 0.0;
            // Runs one second of a 1 kHz sine and measures only the second half, so the
            // side-chains' settling is left out.
            const int total = static_cast<int> (rate); // one second; measure the last half
            for (int n = 0; n < total; ++n)
            {
                const double x = amplitude * std::sin (twoPi * 1000.0 * n / rate);
                // The right channel gets the negated input; only identical handling of both
                // channels keeps the output exactly -left.
                double l = x, r = -x;
                compressor.processStereo (l, r);
                expander.processStereo (l, r);
                if (n >= total / 2)
                {
                    inSquares += x * x;
                    outSquares += l * l;
                }
                ASSERT_EQ (l, -r) << "channels must be identical and independent";
            }
            EXPECT_NEAR (std::sqrt (outSquares / inSquares), 1.0, 0.01) << "amplitude " << amplitude << " at " << rate;
        }
    }
}

TEST (Compander, FirstOutputsAfterClear)
{
    auto compressor = designed<Compressor251> (44100.0f);
    auto expander = designed<Expander251> (44100.0f);
    const double p = std::exp (-twoPi * sidechainHzWidened / 44100.0);

    double c = 0.01;
    compressor.processMono (c);
    // After clear() the first output is the input divided by (1 - p) ≈ 0.004813: 0.01 / 0.004813 ≈
    // 2.08.
    EXPECT_NEAR (c, 0.01 / (1.0 - p), 1e-12); // about 208 x

    for (double x : { 0.5, 400.0 })
    {
        expander.clear();
        double e = x;
        expander.processMono (e);
        // The first expander output is x · (1 - p) · min(x, cap): 0.5 · 0.004813 · 0.5 for 0.5,
        // and for 400 the cap 251.19316 replaces x.
        EXPECT_NEAR (e, x * (1.0 - p) * std::min (x, expanderCap), 1e-9 * e);
    }
}

TEST (Compander, SilenceKeepsTheCompressorSidechainAtItsFloor)
{
    auto compressor = designed<Compressor251> (44100.0f);
    for (int n = 0; n < 44100; ++n)
    {
        double l = 0.0, r = 0.0;
        compressor.processStereo (l, r);
        ASSERT_EQ (l, 0.0);
        // The pole state must never dip below the floor, with 1e-12 relative rounding allowed, and
        // it settles onto the floor.
        ASSERT_GE (compressor.pole.stateL, compressorFloor * (1.0 - 1e-12));
    }
    EXPECT_NEAR (compressor.pole.stateL, compressorFloor, 1e-12 * compressorFloor);

    // So the gain of a settled side-chain is bounded at 1 / floor, about 251.19.
    double x = 1e-3;
    // With the side-chain at the floor, 1e-3 comes out as 1e-3 / 0.003981 ≈ 0.2512.
    compressor.processMono (x);
    EXPECT_NEAR (x, 1e-3 / compressorFloor, 1e-9 * x);
    EXPECT_NEAR (x / 1e-3, 251.19, 0.005);
}

TEST (Compander, MonoContinuesTheLeftChannelOnly)
{
    auto a = designed<Compressor251> (48000.0f);
    auto b = designed<Compressor251> (48000.0f);
    for (int n = 0; n < 100; ++n)
    {
        const double x = std::sin (0.01 * n);
        double m = x;
        a.processMono (m);
        double l = x, r = 0.3;
        b.processStereo (l, r);
        // Mono must equal the stereo left output even though the stereo right carries 0.3, so the
        // right channel never feeds the left.
        EXPECT_EQ (m, l);
    }
    // After mono-only use, the right side-chain still holds its cleared value 1 and its pole state
    // is still 0.
    EXPECT_EQ (a.sidechainR, 1.0);
    EXPECT_EQ (a.pole.stateR, 0.0);
}

TEST (Compander, CompressorNeverDividesByZero)
{
    // Before the first update (and after initialise) the side-chain pole is not
    // designed; the compressor outputs 0 like every other block in that state.
    Compressor251 compressor;
    for (int n = 0; n < 10; ++n)
    {
        double l = 0.5, r = -0.5;
        // The pole is undesigned here, so both paths must output exactly 0.
        compressor.processStereo (l, r);
        EXPECT_EQ (l, 0.0);
        EXPECT_EQ (r, 0.0);
        double m = 0.25;
        compressor.processMono (m);
        EXPECT_EQ (m, 0.0);
    }

    compressor.update();
    double x = 0.5;
    compressor.processMono (x);
    EXPECT_TRUE (std::isfinite (x));
    EXPECT_NE (x, 0.0);

    compressor.initialise();
    x = 0.5;
    compressor.processMono (x);
    EXPECT_EQ (x, 0.0);
}

TEST (Compander, ClearAndInitialiseTouchWhatTheyShould)
{
    auto compressor = designed<Compressor251> (44100.0f);
    auto expander = designed<Expander251> (44100.0f);
    settleOnDc (compressor, 0.3, 100);
    settleOnDc (expander, 0.3, 100);

    const double b0 = compressor.pole.b0;
    compressor.clear();
    expander.clear();
    // clear() resets the compressor's side-chains to 1 and the expander's to 0 and empties the
    // pole states, but keeps the coefficients.
    EXPECT_EQ (compressor.sidechainL, 1.0);
    EXPECT_EQ (compressor.sidechainR, 1.0);
    EXPECT_EQ (expander.sidechainL, 0.0);
    EXPECT_EQ (compressor.pole.stateL, 0.0);
    EXPECT_EQ (expander.pole.stateL, 0.0);
    EXPECT_EQ (compressor.pole.b0, b0);

    settleOnDc (compressor, 0.3, 100);
    const double state = compressor.pole.stateL;
    // initialise() zeroes the pole coefficients but leaves its state and cutoff as they were, so
    // only update() redesigns it.
    compressor.initialise();
    EXPECT_EQ (compressor.pole.b0, 0.0);
    EXPECT_EQ (compressor.pole.a1, 0.0);
    EXPECT_EQ (compressor.pole.stateL, state);
    EXPECT_EQ (compressor.pole.cutoff, sidechainHz);
}
