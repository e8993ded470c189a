// The shared model frame: parameters, LFO rates, tempo follow, the model's own
// bypass crossfade, activation and scratch buffers, for all three models.

#include "test_models_support.h"

#include <gtest/gtest.h>

#include <limits>

using namespace modeltest;

// An empty typed fixture, so each TYPED_TEST runs once for every model in ModelTypes.
template <typename Model>
class ModelFrameTest : public ::testing::Test
{
};

using ModelTypes = ::testing::Types<CE2Chorus, DimensionCChorus, TriChorus>;
TYPED_TEST_SUITE (ModelFrameTest, ModelTypes);

TEST (ModelFrame, SyncedRatesFollowTheNoteTable)
{
    // Hz at 120 bpm for steps 0 to 18; the triplets are truncated decimals.
    const float expected[19] = { 0.0625f, 0.125f, 0.25f, 0.5f, 0.6666667f, 1.0f, 1.5003752f, 1.3333334f, 2.0f, 3.0007503f,
                                 2.6666667f, 4.0f, 6.0060058f, 5.3333335f, 8.0f, 12.012012f, 10.666667f, 16.0f, 24.096386f };
    // step / 18 maps 0..1 onto the 19 table entries; entry 8 is the quarter note, which gives 2 Hz
    // at 120 bpm.
    for (int step = 0; step < 19; ++step)
        EXPECT_FLOAT_EQ (ModelParameters::syncRateHz (static_cast<float> (step) / 18.0f, 120.0f), expected[step]) << step;

    // Ties round to even; anything off the table is a quarter note (2 Hz at 120 bpm).
    EXPECT_FLOAT_EQ (ModelParameters::syncRateHz (1.0f / 36.0f, 120.0f), 0.0625f);
    // 3/36 scales to step 1.5; the tie goes to the even step 2 (0.25 Hz), and 1/36 likewise goes
    // to step 0.
    EXPECT_FLOAT_EQ (ModelParameters::syncRateHz (3.0f / 36.0f, 120.0f), 0.25f);
    // 18.5 ties down to the even step 18, the last entry, while 19 and above fall off the table.
    EXPECT_FLOAT_EQ (ModelParameters::syncRateHz (18.5f / 18.0f, 120.0f), 24.096386f);
    EXPECT_FLOAT_EQ (ModelParameters::syncRateHz (19.0f / 18.0f, 120.0f), 2.0f);
    // Negative and NaN positions are off the table as well, so both give the quarter-note rate.
    EXPECT_FLOAT_EQ (ModelParameters::syncRateHz (-1.0f, 120.0f), 2.0f);
    EXPECT_FLOAT_EQ (ModelParameters::syncRateHz (std::numeric_limits<float>::quiet_NaN(), 120.0f), 2.0f);
    // Rate scales with tempo.
    EXPECT_FLOAT_EQ (ModelParameters::syncRateHz (8.0f / 18.0f, 90.0f), 1.5f);
}

TYPED_TEST (ModelFrameTest, ConstructionGivesTheDefaults)
{
    Probe<TypeParam> model;
    EXPECT_EQ (model.getNumParameters(), 8);
    EXPECT_FLOAT_EQ (model.getTempo(), 120.0f);
    EXPECT_FLOAT_EQ (model.getSampleRate(), 44100.0f);
    EXPECT_EQ (model.getNumInputs(), 1);
    EXPECT_EQ (model.getNumOutputs(), 1);

    const char* names[8] = { "OnBypass", "Rate", "RateSync", "Depth", "Mix", "Level", "StereoOn", "SyncOn" };
    // RateSync defaults to 3/18, step 3, which is 0.5 Hz at 120 bpm.
    const float defaults[8] = { 1.0f, 0.2f, 0.16666667f, 0.2f, 0.5f, 0.5f, 0.0f, 0.0f };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_STREQ (model.getParameterName (i), names[i]);
        EXPECT_EQ (model.getParameterDefault (i), defaults[i]);
        EXPECT_EQ (model.getParameter (i), defaults[i]);
    }
    // -1 and 8 lie just outside the eight parameters and must give an empty name and zero values.
    for (int i : { -1, 8 })
    {
        EXPECT_STREQ (model.getParameterName (i), "");
        EXPECT_EQ (model.getParameterDefault (i), 0.0f);
        EXPECT_EQ (model.getParameter (i), 0.0f);
    }

    EXPECT_TRUE (model.isOn);
    EXPECT_EQ (model.rateValue, 0.2f);
    EXPECT_EQ (model.rateSyncValue, 0.16666667f);
    // Depth maps v to v * 9.99 + 0.01 ms, so 0..1 spans 0.01..10 ms; the default 0.2 gives 2.008
    // ms.
    EXPECT_EQ (model.depthMs, 0.2f * 9.99f + 0.01f);
    EXPECT_FLOAT_EQ (model.depthMs, 2.0080001f);
    EXPECT_EQ (model.mixValue, 0.5f);
    // Level is twice the parameter, so the default 0.5 gives unity gain and 1.0 gives 2.0.
    EXPECT_EQ (model.levelGain, 1.0f);
    EXPECT_FALSE (model.stereoOn);
    EXPECT_FALSE (model.syncOn);
}

TYPED_TEST (ModelFrameTest, ParametersMapOntoTheirTargets)
{
    Probe<TypeParam> model;
    prepare (model, {});

    // Switches are on only strictly above one half.
    model.setParameter (0, 0.5f);
    model.setParameter (6, 0.5f);
    model.setParameter (7, 0.5f);
    // A switch value of exactly 0.5 counts as off; only values above it switch on.
    EXPECT_FALSE (model.isOn);
    EXPECT_FALSE (model.stereoOn);
    EXPECT_FALSE (model.syncOn);
    model.setParameter (6, 0.50001f);
    model.setParameter (7, 0.50001f);
    EXPECT_TRUE (model.stereoOn);
    EXPECT_TRUE (model.syncOn);

    model.setParameter (3, 0.0f);
    EXPECT_FLOAT_EQ (model.depthMs, 0.01f);
    // Setting depth must also push the new depth target into every delay line.
    model.eachDelayLine ([] (ModulatingDelayLine& line) { EXPECT_FLOAT_EQ (line.depthTarget, 0.01f); });
    model.setParameter (3, 1.0f);
    EXPECT_FLOAT_EQ (model.depthMs, 10.0f);
    model.eachDelayLine ([] (ModulatingDelayLine& line) { EXPECT_FLOAT_EQ (line.depthTarget, 10.0f); });

    model.setParameter (4, 0.3f);
    // Mix v sets the wet target to v and the dry target to 1 - v, computed in float and widened to
    // double.
    EXPECT_EQ (model.wetVolume.targetGain, static_cast<double> (0.3f));
    EXPECT_EQ (model.dryVolume.targetGain, static_cast<double> (1.0f - 0.3f));
    model.setParameter (5, 1.0f);
    EXPECT_EQ (model.levelGain, 2.0f);
    EXPECT_EQ (model.levelVolume.targetGain, 2.0);

    // Out-of-range indices change nothing.
    const float before = model.getParameter (4);
    // Indices 8 and -1 are ignored by both setParameter and parameterChanged.
    model.setParameter (8, 0.9f);
    model.setParameter (-1, 0.9f);
    model.parameterChanged (8);
    model.parameterChanged (-1);
    EXPECT_EQ (model.getParameter (4), before);
    EXPECT_EQ (model.wetVolume.targetGain, static_cast<double> (0.3f));
}

TYPED_TEST (ModelFrameTest, FreeRatesAndTheFloor)
{
    struct Case
    {
        float rate;
        float hz;
    };
    // Rate maps to ((81^v - 1) * 0.0125) * 20 Hz: v = 0.5 gives (9 - 1) * 0.25 = 2 Hz, and v = 1
    // gives 20 Hz. v = 0 gives 0 Hz, so the 0.01 Hz floor applies.
    for (const Case c : { Case { 0.0f, 0.01f }, Case { 0.2f, 0.35205621f }, Case { 0.5f, 2.0f }, Case { 1.0f, 20.0f } })
    {
        Settings s;
        s.rate = c.rate;
        auto model = makeModel<TypeParam> (s);
        EXPECT_FLOAT_EQ (model->lfo.getFrequency(), c.hz) << c.rate;
        // The expected increment is Hz * 1024 / 48000 per sample; for example, 2 Hz gives about
        // 0.0427.
        EXPECT_FLOAT_EQ (model->lfo.currentIncrement, c.hz * 1024.0f / 48000.0f) << c.rate;
    }
}

TYPED_TEST (ModelFrameTest, ActivateSnapsEveryGlide)
{
    Settings s;
    auto model = makeModel<TypeParam> (s);

    // New targets everywhere, glides started, a few samples rendered.
    for (auto [index, value] : { std::pair { 1, 0.9f }, { 3, 0.8f }, { 4, 0.9f }, { 5, 0.1f } })
    {
        model->setParameter (index, value);
        model->parameterChanged (index);
    }
    std::vector<float> l = noise (300, 0.5), r = noise (300, 0.5, 7);
    render (*model, Path::stereo, l, r, 300);
    // This asserts the wet glide is still running, so the snap done by activate can be observed.
    ASSERT_NE (model->wetVolume.gain, model->wetVolume.targetGain);

    model->reset();
    model->activate();
    EXPECT_EQ (model->lfo.currentIncrement, model->lfo.targetIncrement);
    EXPECT_FLOAT_EQ (model->lfo.getFrequency(), ModelParameters::freeRateHz (0.9f));
    model->eachDelayLine ([] (ModulatingDelayLine& line) {
        // After activation each delay line sits at 7 ms with its delay and depth ramps finished
        // and its write position back at 0.
        EXPECT_EQ (line.delayCurrent, 7.0f);
        EXPECT_EQ (line.delayTarget, 7.0f);
        EXPECT_EQ (line.depthCurrent, 0.8f * 9.99f + 0.01f);
        EXPECT_EQ (line.depthCounter, line.depthRampLength);
        EXPECT_EQ (line.delayCounter, line.delayRampLength);
        EXPECT_EQ (line.getWriteIndex(), 0);
    });
    model->eachGainSmoother ([] (SmoothVolume& smoother) {
        EXPECT_EQ (smoother.gain, smoother.targetGain);
        EXPECT_EQ (smoother.gainStep, 0.0);
    });
    // Level 0.1 doubles to a gain of 0.2, reached at once instead of glided to.
    EXPECT_EQ (model->levelVolume.gain, static_cast<double> (0.1f + 0.1f));
    EXPECT_EQ (model->inputHighPass.cutoff, 10.0f);
    EXPECT_EQ (model->outputHighPass.cutoff, 10.0f);

    // A change notice for an unchanged value leaves every value where it is.
    for (int i = 0; i < 8; ++i)
        model->parameterChanged (i);
    // After change notices for all eight unchanged parameters, no glide restarts: the increment,
    // gains and depths stay put across a render.
    const float increment = model->lfo.currentIncrement;
    std::vector<float> l2 = noise (64, 0.5), r2 = noise (64, 0.5, 3);
    render (*model, Path::stereo, l2, r2, 64);
    EXPECT_EQ (model->lfo.currentIncrement, increment);
    model->eachGainSmoother ([] (SmoothVolume& smoother) { EXPECT_EQ (smoother.gain, smoother.targetGain); });
    model->eachDelayLine ([] (ModulatingDelayLine& line) { EXPECT_EQ (line.depthCurrent, line.depthTarget); });
}

TYPED_TEST (ModelFrameTest, TempoTakesEffectAtTheNextBlockAndOnlyWhenValid)
{
    Settings s;
    s.sync = true;
    s.rateSync = 8.0f / 18.0f; // "1/4": 2 Hz at 120 bpm
    auto model = makeModel<TypeParam> (s);
    std::vector<float> l (64, 0.0f), r (64, 0.0f);
    render (*model, Path::stereo, l, r, 64);
    EXPECT_FLOAT_EQ (model->lfo.getFrequency(), 2.0f);

    model->setTempo (60.0f);
    // setTempo only stores the tempo; the LFO picks it up at the start of the next processed
    // block.
    EXPECT_FLOAT_EQ (model->lfo.getFrequency(), 2.0f); // not before the next block
    render (*model, Path::stereo, l, r, 64);
    // Halving the tempo from 120 to 60 bpm halves the quarter-note rate from 2 Hz to 1 Hz.
    EXPECT_FLOAT_EQ (model->lfo.getFrequency(), 1.0f);
    render (*model, Path::mono, l, r, 64);
    EXPECT_FLOAT_EQ (model->lfo.getFrequency(), 1.0f);

    // Tempi the LFO cannot follow are ignored: the last valid one stays.
    for (float bad : { 0.0f, -120.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        // Zero, negative, NaN and infinite tempos are refused, so getTempo keeps reporting 60.
        model->setTempo (bad);
        EXPECT_EQ (model->getTempo(), 60.0f);
        render (*model, Path::stereo, l, r, 64);
        EXPECT_FLOAT_EQ (model->lfo.getFrequency(), 1.0f);
    }

    // Extreme but valid tempi give finite rates (the floor at the slow end).
    for (const float extreme : { std::numeric_limits<float>::max(), 1e-38f, std::numeric_limits<float>::denorm_min() })
    {
        // The largest float, a tiny normal value and the smallest denormal must all keep the rate
        // finite, at or above the 0.01 Hz floor, and the output finite.
        model->setTempo (extreme);
        render (*model, Path::stereo, l, r, 64);
        EXPECT_TRUE (std::isfinite (model->lfo.getFrequency())) << extreme;
        EXPECT_GE (model->lfo.getFrequency(), 0.01f) << extreme;
        for (float v : l)
            ASSERT_TRUE (std::isfinite (v));
    }

    // The mono path follows as well.
    model->setTempo (240.0f);
    render (*model, Path::mono, l, r, 64);
    // At 240 bpm a quarter note is 4 Hz, and the mono path applies it as well.
    EXPECT_FLOAT_EQ (model->lfo.getFrequency(), 4.0f);

    // With SyncOn off the tempo does not touch the LFO.
    model->setParameter (7, 0.0f);
    model->parameterChanged (7);
    const float freeHz = model->lfo.getFrequency();
    // Turning SyncOn off returns the LFO to the free rate at the default Rate of 0.2.
    EXPECT_FLOAT_EQ (freeHz, 0.35205621f);
    model->setTempo (100.0f);
    render (*model, Path::stereo, l, r, 64);
    // This needs exact equality: a later tempo must not move the free rate by even one unit.
    EXPECT_EQ (model->lfo.getFrequency(), freeHz);
}

TYPED_TEST (ModelFrameTest, BypassFadeLengthsAndGainsStayInRange)
{
    struct Case
    {
        float rate;
        int length;
    };
    // Every one of these rates overshoots 1 with unclamped float steps.
    for (const Case c : { Case { 44100.0f, 198 }, Case { 48000.0f, 215 }, Case { 96000.0f, 431 }, Case { 22050.0f, 99 },
                          Case { 32000.0f, 144 }, Case { 192000.0f, 863 } })
    {
        Settings s;
        s.sampleRate = c.rate;
        auto model = makeModel<TypeParam> (s);
        // OnBypass defaults to on, so a freshly made model starts fully active, not fading.
        EXPECT_EQ (model->fadeState, BypassFadeState::active);

        std::vector<float> l (1, 0.25f), r (1, -0.25f);
        for (const bool on : { false, true })
        {
            model->setParameter (0, on ? 1.0f : 0.0f);
            model->parameterChanged (0);
            // Fade lengths grow with the sample rate: 99 samples at 22050 Hz, 198 at 44100 Hz and
            // 863 at 192000 Hz.
            EXPECT_EQ (model->fadeLength, c.length) << c.rate;
            EXPECT_EQ (model->fadeState, on ? BypassFadeState::fadingIn : BypassFadeState::fadingOut);

            int steps = 0;
            const BypassFadeState target = on ? BypassFadeState::active : BypassFadeState::bypassed;
            // The 2 * length bound stops the loop if the state never reaches its target.
            while (model->fadeState != target && steps < 2 * c.length)
            {
                l[0] = 0.25f;
                r[0] = -0.25f;
                model->processStereo (l.data(), r.data(), 1);
                ++steps;
                // Each one-sample step must keep both gains within 0..1 even where the float steps
                // would overshoot.
                EXPECT_GE (model->fadeWetGain, 0.0f);
                EXPECT_LE (model->fadeWetGain, 1.0f);
                EXPECT_GE (model->fadeDryGain, 0.0f);
                EXPECT_LE (model->fadeDryGain, 1.0f);
            }
            // The gains reach the end of their glide after fadeLength steps (one
            // more when the float sum falls short), then the state follows.
            EXPECT_GE (steps, c.length + 1) << c.rate;
            EXPECT_LE (steps, c.length + 2) << c.rate;
            EXPECT_EQ (model->fadeWetGain, on ? 1.0f : 0.0f);
            EXPECT_EQ (model->fadeDryGain, on ? 0.0f : 1.0f);
        }
    }
}

TYPED_TEST (ModelFrameTest, BypassFadeMixesDryAndWet)
{
    Settings s;
    s.sampleRate = 44100.0f;
    auto model = makeModel<TypeParam> (s);
    auto reference = makeModel<TypeParam> (s);

    // Fade out over a block: each sample is dry * dryGain + rendered * wetGain.
    model->setParameter (0, 0.0f);
    model->parameterChanged (0);
    const std::vector<float> input = noise (512, 0.5);
    std::vector<float> l = input, r = input;
    std::vector<float> wetL = input, wetR = input;
    render (*reference, Path::stereo, wetL, wetR, 512);
    // The step is read before rendering; the expected gains below are rebuilt from it one sample
    // at a time.
    const float step = model->fadeStep;
    render (*model, Path::stereo, l, r, 512);
    float wet = 1.0f, dry = 0.0f;
    for (int i = 0; i < 512; ++i)
    {
        // Each sample uses the gains from before that sample's update, so sample 0 is fully wet
        // (wet 1, dry 0).
        ASSERT_EQ (l[static_cast<size_t> (i)], input[static_cast<size_t> (i)] * dry + wetL[static_cast<size_t> (i)] * wet) << i;
        // This mirrors the model's clamped steps: once dry reaches 1, the gains stay at 1 and 0.
        if (dry < 1.0f)
        {
            dry = std::min (1.0f, dry + step);
            wet = std::max (0.0f, wet - step);
        }
        else
        {
            dry = 1.0f;
            wet = 0.0f;
        }
    }
    // The fade ended in that block, which cleared the model; now it passes
    // blocks bit-exact and stands still.
    EXPECT_EQ (model->fadeState, BypassFadeState::bypassed);
    // An LFO phase of 0 shows the model was cleared when the fade finished.
    EXPECT_EQ (model->lfo.getPhase(), 0.0f);
    std::vector<float> pass = noise (256, 0.9, 5), passR = noise (256, 0.9, 6);
    const std::vector<float> passIn = pass, passRIn = passR;
    render (*model, Path::stereo, pass, passR, 256);
    // While bypassed, both the stereo and the mono path must leave samples unchanged and keep the
    // LFO still.
    render (*model, Path::mono, pass, passR, 256);
    EXPECT_EQ (pass, passIn);
    EXPECT_EQ (passR, passRIn);
    EXPECT_EQ (model->lfo.getPhase(), 0.0f);

    // Fading in from bypassed: the first sample is fully dry.
    model->setParameter (0, 1.0f);
    model->parameterChanged (0);
    std::vector<float> first (1, 0.3f);
    model->processMono (first.data(), 1);
    // The fade-in starts from dry 1 and wet 0, so the first output is the input, 0.3.
    EXPECT_EQ (first[0], 0.3f);
}

TYPED_TEST (ModelFrameTest, ReversedFadeContinuesFromTheGainsReached)
{
    auto model = makeModel<TypeParam> ({});
    model->setParameter (0, 0.0f);
    model->parameterChanged (0);
    std::vector<float> l (100, 0.1f), r (100, 0.1f);
    render (*model, Path::stereo, l, r, 100);
    const float wetReached = model->fadeWetGain;
    // After 100 samples the fade-out is roughly halfway, leaving room to show that the reversal
    // continues from there.
    ASSERT_GT (wetReached, 0.4f);
    ASSERT_LT (wetReached, 0.6f);

    model->setParameter (0, 1.0f);
    model->parameterChanged (0);
    EXPECT_EQ (model->fadeState, BypassFadeState::fadingIn);
    // Reversing keeps the reached wet gain instead of jumping back to an end point.
    EXPECT_EQ (model->fadeWetGain, wetReached);
    float one = 0.1f, other = 0.1f;
    model->processStereo (&one, &other, 1);
    // One sample later the gain has risen by one step, clamped at 1.
    EXPECT_EQ (model->fadeWetGain, std::min (1.0f, wetReached + model->fadeStep));
}

TYPED_TEST (ModelFrameTest, ActivateTakesTheCrossfadeStateFromOnBypass)
{
    Probe<TypeParam> model;
    prepare (model, {});
    // Without parameterChanged no fade starts; activate alone must read OnBypass and set the end
    // state directly.
    model.setParameter (0, 0.0f);
    model.reset();
    model.activate();
    EXPECT_EQ (model.fadeState, BypassFadeState::bypassed);
    EXPECT_EQ (model.fadeWetGain, 0.0f);
    EXPECT_EQ (model.fadeDryGain, 1.0f);
    model.setParameter (0, 1.0f);
    model.reset();
    model.activate();
    EXPECT_EQ (model.fadeState, BypassFadeState::active);
    EXPECT_EQ (model.fadeWetGain, 1.0f);
    EXPECT_EQ (model.fadeDryGain, 0.0f);
}

TYPED_TEST (ModelFrameTest, BlocksLongerThanAnnouncedGrowTheScratchBuffers)
{
    Settings s;
    s.blockSize = 64;
    for (const bool fading : { false, true })
    {
        auto model = makeModel<TypeParam> (s);
        auto reference = makeModel<TypeParam> (s);
        // The announced block size of 64 sizes the scratch buffers.
        EXPECT_EQ (model->scratchCapacity, 64);
        if (fading)
        {
            for (auto* m : { model.get(), reference.get() })
            {
                m->setParameter (0, 0.0f);
                m->parameterChanged (0);
            }
        }

        const std::vector<float> input = noise (1000, 0.5);
        std::vector<float> l = input, r = noise (1000, 0.5, 9);
        std::vector<float> refL = l, refR = r;
        // A 1000-sample block exceeds the announced 64; the output must match the reference
        // rendered in 64-sample blocks, with or without a fade running.
        render (*model, Path::stereo, l, r, 1000);
        render (*reference, Path::stereo, refL, refR, 64);
        // The longer block raises the recorded maximum block size and grows the buffers to 1000.
        EXPECT_EQ (model->getMaxBlockSize(), 1000);
        EXPECT_EQ (model->scratchCapacity, 1000);
        EXPECT_EQ (l, refL) << fading;
        EXPECT_EQ (r, refR) << fading;

        std::vector<float> m = noise (1500, 0.5, 4), refM = m, unused;
        render (*model, Path::mono, m, unused, 1500);
        render (*reference, Path::mono, refM, unused, 64);
        // The mono path grows the buffers too, here to 1500.
        EXPECT_EQ (model->scratchCapacity, 1500);
        EXPECT_EQ (m, refM) << fading;
    }
}

TYPED_TEST (ModelFrameTest, ScratchBuffersKeepTheirRealCapacity)
{
    Probe<TypeParam> model;
    model.setMaxBlockSize (256, true);
    EXPECT_EQ (model.scratchCapacity, 256);
    // With false, a smaller size keeps the larger buffers; a larger size still grows them.
    model.setMaxBlockSize (128, false); // keeps the larger buffers
    EXPECT_EQ (model.getMaxBlockSize(), 128);
    EXPECT_EQ (model.scratchCapacity, 256);
    model.setMaxBlockSize (512, false); // must grow
    EXPECT_EQ (model.scratchCapacity, 512);
    // With true, the buffers are resized to exactly the requested size.
    model.setMaxBlockSize (32, true);
    EXPECT_EQ (model.scratchCapacity, 32);
    // A negative size clamps to 0 for both the block size and the capacity.
    model.setMaxBlockSize (-5, true);
    EXPECT_EQ (model.getMaxBlockSize(), 0);
    EXPECT_EQ (model.scratchCapacity, 0);
}

TYPED_TEST (ModelFrameTest, EmptyBlocksAndOtherInputCountsDoNothing)
{
    auto model = makeModel<TypeParam> ({});
    float l = 0.5f, r = 0.25f;
    model->processStereo (&l, &r, 0);
    model->processMono (&l, -3);
    model->setNumInputs (3);
    // Three inputs match neither dispatch case, so process does nothing.
    model->process (&l, &r, 1);
    EXPECT_EQ (l, 0.5f);
    EXPECT_EQ (r, 0.25f);
    EXPECT_EQ (model->lfo.getPhase(), 0.0f);
    // The LFO phase and write positions staying at 0 show that no processing ran.
    model->eachDelayLine ([] (ModulatingDelayLine& line) { EXPECT_EQ (line.getWriteIndex(), 0); });
}

TYPED_TEST (ModelFrameTest, ProcessDispatchesByInputCount)
{
    for (const bool stereoOn : { false, true })
    {
        Settings s;
        s.stereo = stereoOn;
        auto model = makeModel<TypeParam> (s);
        auto reference = makeModel<TypeParam> (s);

        // One input: the left channel feeds both outputs.
        std::vector<float> l = noise (256, 0.5), r (256, 0.0f);
        // With one input only the left channel is read, so both reference outputs start from left.
        std::vector<float> refL = l, refR = l;
        model->process (l.data(), r.data(), 256);
        if (stereoOn)
        {
            // With StereoOn set, a one-input model runs the stereo path on left copied into both
            // channels; otherwise it runs the mono path and copies the result to the right
            // channel.
            reference->processStereo (refL.data(), refR.data(), 256);
        }
        else
        {
            reference->processMono (refL.data(), 256);
            refR = refL;
        }
        EXPECT_EQ (l, refL);
        EXPECT_EQ (r, refR);

        // Two inputs: the stereo path.
        model->setNumInputs (2);
        reference->setNumInputs (2);
        std::vector<float> l2 = noise (256, 0.5, 2), r2 = noise (256, 0.5, 3);
        std::vector<float> refL2 = l2, refR2 = r2;
        model->process (l2.data(), r2.data(), 256);
        reference->processStereo (refL2.data(), refR2.data(), 256);
        EXPECT_EQ (l2, refL2);
        EXPECT_EQ (r2, refR2);
    }
}

namespace
{
struct ArrangementListener : juce::ActionListener
{
    juce::StringArray messages;
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
};

// Runs the JUCE message loop for 50 ms so that action messages already posted get delivered before
// the checks.
void deliverMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }
} // namespace

TYPED_TEST (ModelFrameTest, StereoArrangementIsAnnouncedOnlyWhenItChanges)
{
    ArrangementListener listener;
    Probe<TypeParam> model;
    // Drains the announcement made during construction before the listener is attached, so the
    // count below starts at zero.
    deliverMessages(); // the construction's own announcement went nowhere
    model.addActionListener (&listener);

    model.setParameter (6, 1.0f);
    // 1.0 and then 0.9 are both on, so only the switch on and the later switch off announce: two
    // messages.
    model.setParameter (6, 0.9f); // still on: nothing to announce
    model.setParameter (6, 0.0f);
    deliverMessages();
    ASSERT_EQ (listener.messages.size(), 2);
    EXPECT_EQ (listener.messages[0], "ModuleViewController arrangeModelInputsOutputs");

    // A model with two inputs announces nothing, but still follows StereoOn.
    model.setNumInputs (2);
    model.setParameter (6, 1.0f);
    deliverMessages();
    EXPECT_EQ (listener.messages.size(), 2);
    EXPECT_TRUE (model.stereoOn);
    model.removeActionListener (&listener);
}
