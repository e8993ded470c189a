// Lifecycle shared by every per-sample block: a block outputs 0 until its next
// update() after construction or initialise(); clear() forgets the signal but
// keeps the design; flush() is clear(); setSampleRate takes effect at update()
// and refuses rates that are not finite and positive.
#include "AnalogFilters.h"
#include "Compander.h"
#include "OnePole.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A test case: the label printed on failure, and a factory that builds a new, configured block on
// each call so every test gets independent instances.
struct BlockCase
{
    std::string name;
    std::function<std::unique_ptr<ModuleBase>()> make;
};

// The configure callback is copied into the factory and run on each new block before it is upcast,
// so every instance of a case starts alike; an empty callback leaves the block at its defaults.
template <typename Block>
BlockCase blockCase (const char* name, std::function<void (Block&)> configure = {})
{
    return { name, [configure] {
                auto block = std::make_unique<Block>();
                if (configure)
                    configure (*block);
                return std::unique_ptr<ModuleBase> (std::move (block));
            } };
}

std::vector<BlockCase> blockCases()
{
    // Only OnePole needs setup, a 1000 Hz cutoff; every other block runs on its defaults.
    return {
        blockCase<OnePole> ("OnePole", [] (OnePole& p) { p.setCutoff (1000.0f); }),
        blockCase<Compressor251> ("Compressor251"),
        blockCase<Expander251> ("Expander251"),
        blockCase<CE2PreEmphasisFilter> ("CE2PreEmphasisFilter"),
        blockCase<CE2DeEmphasisFilter> ("CE2DeEmphasisFilter"),
        blockCase<CE2AntiAliasingFilter> ("CE2AntiAliasingFilter"),
        blockCase<CE2ReconstructionFilter> ("CE2ReconstructionFilter"),
        blockCase<DimensionPreEmphasisFilter> ("DimensionPreEmphasisFilter"),
        blockCase<DimensionCrossFilter> ("DimensionCrossFilter"),
        blockCase<DimensionDeEmphasisFilter> ("DimensionDeEmphasisFilter"),
        blockCase<DimensionCAntiAliasing> ("DimensionCAntiAliasing"),
        blockCase<DimensionCReconstructionFilter> ("DimensionCReconstructionFilter"),
        blockCase<TriAntiAliasingFilter> ("TriAntiAliasingFilter"),
        blockCase<TriReconstructionFilter> ("TriReconstructionFilter"),
    };
}

// The input is 0.4 sin(0.07 n) + 0.2, which is already 0.2 at n = 0, so a silent result comes from
// the block and not the input. Stereo results are interleaved left then right, 2 × samples values
// in all.
std::vector<double> render (ModuleBase& block, int samples, bool stereo)
{
    std::vector<double> out;
    for (int n = 0; n < samples; ++n)
    {
        const double x = 0.4 * std::sin (0.07 * n) + 0.2;
        if (stereo)
        {
            double l = x, r = -0.5 * x;
            block.processStereo (l, r);
            out.push_back (l);
            out.push_back (r);
        }
        else
        {
            double m = x;
            block.processMono (m);
            out.push_back (m);
        }
    }
    return out;
}

// Exact comparison: an undesigned block must output exactly 0, not merely something small.
bool allZero (const std::vector<double>& v)
{
    for (double x : v)
        if (x != 0.0)
            return false;
    return true;
}
} // namespace

TEST (BlockLifecycle, OutputsZeroUntilUpdateAfterConstructionAndInitialise)
{
    for (const auto& c : blockCases())
    {
        auto block = c.make();
        EXPECT_STREQ (block->getName(), "ModuleBase") << c.name;
        // Setting the rate alone does not design the block; output stays 0 until update().
        block->setSampleRate (48000.0f);
        EXPECT_TRUE (allZero (render (*block, 64, true))) << c.name << " before update";

        block->update();
        EXPECT_FALSE (allZero (render (*block, 64, true))) << c.name << " after update";

        // initialise() returns the block to its undesigned state, checked here on the mono path;
        // reset() after a fresh update() must silence it as well.
        block->initialise();
        EXPECT_TRUE (allZero (render (*block, 64, false))) << c.name << " after initialise";
        block->update();
        block->reset();
        EXPECT_TRUE (allZero (render (*block, 64, true))) << c.name << " after reset";
    }
}

TEST (BlockLifecycle, ClearForgetsTheSignalAndKeepsTheDesign)
{
    for (const auto& c : blockCases())
    {
        auto fresh = c.make();
        fresh->setSampleRate (96000.0f);
        fresh->update();
        const auto reference = render (*fresh, 200, true);

        // Variant 0 uses clear() and variant 1 uses flush(). After 300 samples of history, each
        // must reproduce exactly the 200 samples of a block that never saw signal.
        for (int variant = 0; variant < 2; ++variant)
        {
            auto used = c.make();
            used->setSampleRate (96000.0f);
            used->update();
            render (*used, 300, true);
            if (variant == 0)
                used->clear();
            else
                used->flush();
            EXPECT_EQ (render (*used, 200, true), reference) << c.name << (variant == 0 ? " clear" : " flush");
        }
    }
}

TEST (BlockLifecycle, SampleRateTakesEffectAtUpdate)
{
    for (const auto& c : blockCases())
    {
        // Both blocks start at their default rate, and b's new rate must leave its output
        // unchanged until b is updated again.
        auto a = c.make();
        auto b = c.make();
        a->update();
        b->update();
        b->setSampleRate (192000.0f);
        EXPECT_EQ (render (*a, 100, false), render (*b, 100, false)) << c.name;
        // Clearing drops the state left by the first render, so the second comparison differs only
        // in the rate that b's update() applies.
        a->clear();
        b->clear();
        b->update();
        EXPECT_NE (render (*a, 100, false), render (*b, 100, false)) << c.name;
    }
}

TEST (BlockLifecycle, UnusableSampleRatesAreRefused)
{
    // -0.0 compares equal to 0 but carries a sign bit. Every value here, NaN and both infinities
    // included, must be ignored.
    const float bad[] = { 0.0f, -0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (const auto& c : blockCases())
    {
        auto block = c.make();
        // This block never sees the bad rates and serves as the expected 88200 Hz output.
        auto reference = c.make();
        block->setSampleRate (88200.0f);
        reference->setSampleRate (88200.0f);
        for (float rate : bad)
            block->setSampleRate (rate);
        EXPECT_EQ (block->getSampleRate(), 88200.0f) << c.name;
        block->update();
        reference->update();
        const auto out = render (*block, 100, true);
        EXPECT_EQ (out, render (*reference, 100, true)) << c.name;
        for (double x : out)
            ASSERT_TRUE (std::isfinite (x)) << c.name;
    }

    // The compander's side-chain pole follows the compander's rate and refusals.
    Compressor251 compressor;
    // The refusal must also reach the side-chain pole, which keeps 96000 after the compressor is
    // given 0.
    compressor.setSampleRate (96000.0f);
    compressor.setSampleRate (0.0f);
    EXPECT_EQ (compressor.pole.getSampleRate(), 96000.0f);
}

TEST (SampleRateBands, LimitsAndLengths)
{
    // Ramp lengths double at each band edge: 1024 below 34050 Hz, 2048 below 68000, 4096 below
    // 136000, then 8192, with 8000 and 768000 Hz still in the outer bands.
    EXPECT_EQ (SampleRateBands::rampLength (8000.0f), 1024);
    EXPECT_EQ (SampleRateBands::rampLength (34049.0f), 1024);
    EXPECT_EQ (SampleRateBands::rampLength (34050.0f), 2048);
    EXPECT_EQ (SampleRateBands::rampLength (67999.0f), 2048);
    EXPECT_EQ (SampleRateBands::rampLength (68000.0f), 4096);
    EXPECT_EQ (SampleRateBands::rampLength (135999.0f), 4096);
    EXPECT_EQ (SampleRateBands::rampLength (136000.0f), 8192);
    EXPECT_EQ (SampleRateBands::rampLength (768000.0f), 8192);
    // Both delay ramps are 16 times rampLength at the same rate: 16 × 1024 = 16384 and 16 × 8192 =
    // 131072.
    EXPECT_EQ (SampleRateBands::delayRampLength (22050.0f), 16384);
    EXPECT_EQ (SampleRateBands::delayRampLength (192000.0f), 131072);
    EXPECT_FALSE (isUsableSampleRate (0.0f));
    EXPECT_FALSE (isUsableSampleRate (-1.0f));
    EXPECT_FALSE (isUsableSampleRate (std::numeric_limits<float>::quiet_NaN()));
    // 1 Hz is accepted, so among the values tried only zero, negative and NaN rates are rejected.
    EXPECT_TRUE (isUsableSampleRate (1.0f));
}
