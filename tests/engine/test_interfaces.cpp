/*
 * Tests for the block base classes and the model base, driven through small test subclasses. One
 * group checks naming and the lifecycle hooks: reset runs clear and then initialise, and flush
 * runs only clear. Another checks a fresh model's defaults and its bounds-checked parameter reads.
 * The rest check that process picks the mono or stereo entry by input count, that unusable sample
 * rates are refused, and that deleting through either base pointer reaches the derived
 * destructors.
 */
#include "ModuleModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
struct NamelessBlock : DspBase
{
    // Nulling the name checks that getName falls back to an empty string instead of handing out a
    // null pointer.
    NamelessBlock() { name = nullptr; }
};

struct CountingBlock : ModuleBase
{
    // Each hook appends one letter, so the string records the order of calls: reset must give "ci"
    // (clear before initialise) and flush adds only "c".
    std::string log;
    void clear() override { log += "c"; }
    void initialise() override { log += "i"; }
    void processStereo (double&, double&) override {}
    void processMono (double&) override {}
};
} // namespace

TEST (BlockInterfaces, NameAndLifecycleDispatch)
{
    NamelessBlock nameless;
    EXPECT_STREQ (nameless.getName(), "");

    CountingBlock block;
    EXPECT_STREQ (block.getName(), "ModuleBase");
    EXPECT_FLOAT_EQ (block.getSampleRate(), 44100.0f);
    block.reset();
    EXPECT_EQ (block.log, "ci");
    block.flush();
    EXPECT_EQ (block.log, "cic");
}

namespace
{
// The smallest model: records which block entry ran.
struct RecordingModel : ModuleModel
{
    std::string calls;
    void processStereo (float* left, float* right, int numSamples) override
    {
        calls += "s";
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] *= 2.0f;
            right[i] *= 3.0f;
        }
    }
    void processMono (float* samples, int numSamples) override
    {
        calls += "m";
        for (int i = 0; i < numSamples; ++i)
            samples[i] *= 5.0f;
    }
    void setParameter (int, float) override {}
    void parameterChanged (int) override {}
    float getParameterDefault (int) override { return 0.0f; }
    const char* getParameterName (int) override { return ""; }
    void setMaxBlockSize (int size, bool) override { maxBlockSize = size; }
    void allocateBuffers (int, bool) override {}
    void activate() override {}

    // Allocated with new[] and never freed here; the deletion test relies on the base destructors
    // releasing the array. Slot i holds 0.1 * (i + 1), so index 7 reads 0.8.
    void giveParameters (int count)
    {
        numParameters = count;
        parameters = new float[static_cast<size_t> (count)];
        for (int i = 0; i < count; ++i)
            parameters[i] = 0.1f * static_cast<float> (i + 1);
    }
};

// Exposes the inherited sampleRate field so the test can see whether CommonBase kept or refused a
// rate.
struct Gain : CommonBase
{
    float rate() const { return sampleRate; }
    void processStereo (double&, double&) override {}
    void processMono (double&) override {}
};
} // namespace

TEST (BlockInterfaces, FreshModelDefaults)
{
    RecordingModel model;
    EXPECT_STREQ (model.getName(), "ModuleModel");
    EXPECT_FLOAT_EQ (model.getTempo(), 120.0f);
    EXPECT_FLOAT_EQ (model.getSampleRate(), 44100.0f);
    EXPECT_EQ (model.getNumInputs(), 1);
    EXPECT_EQ (model.getNumOutputs(), 1);
    EXPECT_EQ (model.getMaxBlockSize(), 0);
    EXPECT_EQ (model.getParameters(), nullptr);
    // With no array yet, getParameter must return 0 instead of reading through a null pointer.
    EXPECT_EQ (model.getParameter (0), 0.0f) << "no parameter array yet";

    model.giveParameters (8);
    EXPECT_EQ (model.getNumParameters(), 8);
    EXPECT_FLOAT_EQ (model.getParameter (7), 0.8f);
    // Index 8 equals the count and -1 is below zero; both are out of range and read as 0.
    EXPECT_EQ (model.getParameter (8), 0.0f);
    EXPECT_EQ (model.getParameter (-1), 0.0f);
}

TEST (BlockInterfaces, ProcessDispatchesByInputCount)
{
    RecordingModel model;
    float left[3] = { 1.0f, 2.0f, 3.0f };
    float right[3] = { 7.0f, 7.0f, 7.0f };

    // Mono scales left by 5 to give 5, 10, 15, and process then copies those into right,
    // overwriting the 7s.
    model.process (left, right, 3); // one input: mono, then copied to the right
    EXPECT_EQ (model.calls, "m");
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (left[i], 5.0f * static_cast<float> (i + 1));
        EXPECT_EQ (right[i], left[i]);
    }

    model.setNumInputs (2);
    model.process (left, right, 3);
    EXPECT_EQ (model.calls, "ms");
    // The stereo pass doubles left (5 to 10) and triples right, which holds the copied 5 and
    // becomes 15.
    EXPECT_EQ (left[0], 10.0f);
    EXPECT_EQ (right[0], 15.0f);

    // Neither 1 nor 2 inputs, and blocks of 0 or -5 samples, must leave both the call log and the
    // samples untouched.
    for (int count : { 0, 3, -1 })
    {
        model.setNumInputs (count);
        model.process (left, right, 3);
    }
    model.setNumInputs (1);
    model.process (left, right, 0);
    model.process (left, right, -5);
    EXPECT_EQ (model.calls, "ms") << "other input counts and empty blocks do nothing";
    EXPECT_EQ (left[0], 10.0f);
}

TEST (BlockInterfaces, RootsRefuseUnusableSampleRates)
{
    NamelessBlock block;
    Gain gain;
    // A valid rate is set first so that each refused value shows up as 96000 being kept.
    block.setSampleRate (96000.0f);
    gain.setSampleRate (96000.0f);
    for (float bad : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        block.setSampleRate (bad);
        gain.setSampleRate (bad);
    }
    EXPECT_EQ (block.getSampleRate(), 96000.0f);
    EXPECT_EQ (gain.rate(), 96000.0f);

    RecordingModel model;
    // A rate of zero is refused, so the model stays at its default of 44100.
    model.setSampleRate (0.0f);
    EXPECT_EQ (model.getSampleRate(), 44100.0f);
}

TEST (BlockInterfaces, DeletingThroughAnyBaseRunsTheWholeChain)
{
    // The sanitizer build reports a leak of the parameter array otherwise.
    auto* model = new RecordingModel();
    model->giveParameters (8);
    // Deleting through DspBase and through juce::ActionBroadcaster pointers requires each
    // destructor chain to reach RecordingModel and its base.
    DspBase* asBlock = model;
    delete asBlock;

    auto* other = new RecordingModel();
    other->giveParameters (8);
    juce::ActionBroadcaster* asBroadcaster = other;
    delete asBroadcaster;
}
