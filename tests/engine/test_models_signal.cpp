// Signal properties of the three chorus models that need no golden file.

#include "test_models_support.h"

#include <gtest/gtest.h>

#include <limits>

using namespace modeltest;

// Empty fixture; the typed suite runs each TYPED_TEST below once per model in ModelTypes, with
// TypeParam naming the model.
template <typename Model>
class ModelSignalTest : public ::testing::Test
{
};

using ModelTypes = ::testing::Types<CE2Chorus, DimensionCChorus, TriChorus>;
TYPED_TEST_SUITE (ModelSignalTest, ModelTypes);

namespace
{
// One way to drive a model: the process call render makes, and the StereoOn setting it is prepared
// with.
struct Arrangement
{
    Path path;
    bool stereoOn;
};

// Both paths paired with StereoOn off and on, so each loop over this table renders four times.
constexpr Arrangement arrangements[] = { { Path::stereo, false }, { Path::stereo, true }, { Path::mono, false }, { Path::mono, true } };

// A few settings that move everything: rates free and synced, depths, mixes.
std::vector<Settings> variedSettings()
{
    std::vector<Settings> list;
    // One Settings object is edited and pushed three times, so each entry keeps what the one
    // before set. The third still has depth 1 and rate 1 from the second, and adds sync at 200
    // BPM, mix 0.3 and 96 kHz.
    Settings s;
    list.push_back (s);
    s.depth = 1.0f;
    s.rate = 1.0f;
    s.mix = 1.0f;
    list.push_back (s);
    s.sync = true;
    s.rateSync = 1.0f;
    s.tempo = 200.0f;
    s.mix = 0.3f;
    s.sampleRate = 96000.0f;
    list.push_back (s);
    return list;
}
} // namespace

TYPED_TEST (ModelSignalTest, SilenceInGivesExactSilenceOut)
{
    for (Settings s : variedSettings())
    {
        for (const Arrangement a : arrangements)
        {
            s.stereo = a.stereoOn;
            // A freshly prepared model per arrangement, so no state carries over between the
            // twelve renders.
            auto model = makeModel<TypeParam> (s);
            std::vector<float> l (4096, 0.0f), r (4096, 0.0f);
            render (*model, a.path, l, r, 512);
            // The right buffer is checked on the mono path too; render never hands it to the model
            // there, so it must still hold its zeros.
            for (size_t i = 0; i < l.size(); ++i)
            {
                ASSERT_EQ (l[i], 0.0f) << i;
                ASSERT_EQ (r[i], 0.0f) << i;
            }
        }
    }
}

TYPED_TEST (ModelSignalTest, LevelZeroGivesExactSilence)
{
    for (Settings s : variedSettings())
    {
        s.level = 0.0f;
        for (const Arrangement a : arrangements)
        {
            s.stereo = a.stereoOn;
            auto model = makeModel<TypeParam> (s);
            // Loud noise from different seeds (1 and 4), so a silent output cannot come from the
            // input itself.
            std::vector<float> l = noise (4096, 0.9), r = noise (4096, 0.9, 4);
            render (*model, a.path, l, r, 512);
            for (size_t i = 0; i < l.size(); ++i)
            {
                ASSERT_EQ (l[i], 0.0f) << i;
                // On the mono path r is never passed to the model and still holds the input noise.
                if (a.path == Path::stereo)
                {
                    ASSERT_EQ (r[i], 0.0f) << i;
                }
            }
        }
    }
}

TYPED_TEST (ModelSignalTest, MixZeroDoesNotDependOnTheModulation)
{
    for (const Arrangement a : arrangements)
    {
        Settings base;
        base.mix = 0.0f;
        base.stereo = a.stereoOn;
        // The reference keeps default rate and depth without sync. The second model differs in
        // every modulation setting, so equal outputs show that mix 0 lets none of the modulation
        // through.
        auto reference = makeModel<TypeParam> (base);
        std::vector<float> refL = noise (8192, 0.7), refR = noise (8192, 0.7, 2);
        // Rendering works in place, so the input is kept to feed the second model the same
        // samples.
        const std::vector<float> inL = refL, inR = refR;
        render (*reference, a.path, refL, refR, 512);

        Settings other = base;
        other.depth = 1.0f;
        other.rate = 0.9f;
        other.sync = true;
        other.rateSync = 0.7f;
        other.tempo = 77.0f;
        auto model = makeModel<TypeParam> (other);
        std::vector<float> l = inL, r = inR;
        // Change the modulation while rendering too.
        for (int start = 0; start < 8192; start += 512)
        {
            // Between two blocks halfway through: in the order prepare sets them, index 3 is depth
            // and 7 is sync, so depth drops to 0.4 and sync turns off.
            if (start == 4096)
            {
                model->setTempo (150.0f);
                model->setParameter (3, 0.4f);
                model->parameterChanged (3);
                model->setParameter (7, 0.0f);
                model->parameterChanged (7);
            }
            if (a.path == Path::stereo)
                model->processStereo (l.data() + start, r.data() + start, 512);
            else
                model->processMono (l.data() + start, 512);
        }
        // Whole vectors compared exactly, sample for sample.
        EXPECT_EQ (l, refL);
        if (a.path == Path::stereo)
        {
            EXPECT_EQ (r, refR);
        }
    }
}

TYPED_TEST (ModelSignalTest, MonoPathEqualsTheLeftChannelWithStereoOff)
{
    for (Settings s : variedSettings())
    {
        s.stereo = false;
        // Two identically prepared models, one per path, fed the same left input in blocks of 480.
        auto stereo = makeModel<TypeParam> (s);
        auto mono = makeModel<TypeParam> (s);
        std::vector<float> l = noise (6000, 0.8), r = noise (6000, 0.8, 11);
        // The mono path never touches the right buffer, so an empty vector is passed.
        std::vector<float> m = l, unused;
        render (*stereo, Path::stereo, l, r, 480);
        render (*mono, Path::mono, m, unused, 480);
        // With StereoOn off, the mono output must match the stereo path's left bit for bit.
        EXPECT_EQ (m, l);
    }
}

TYPED_TEST (ModelSignalTest, EqualInputsGiveEqualOutputsWithStereoOff)
{
    for (Settings s : variedSettings())
    {
        s.stereo = false;
        auto model = makeModel<TypeParam> (s);
        // Identical channels in, so any output difference means the channels are processed unlike
        // each other.
        std::vector<float> l = noise (6000, 0.8), r = l;
        render (*model, Path::stereo, l, r, 512);
        EXPECT_EQ (l, r);
    }
}

TYPED_TEST (ModelSignalTest, LeftOnlyInputLeavesTheRightSilentWithStereoOff)
{
    for (Settings s : variedSettings())
    {
        s.stereo = false;
        auto model = makeModel<TypeParam> (s);
        // The check is exact, so not even a rounding-level sample may leak into the right.
        std::vector<float> l = noise (6000, 0.8), r (6000, 0.0f);
        render (*model, Path::stereo, l, r, 512);
        for (float v : r)
            ASSERT_EQ (v, 0.0f);
    }
}

TYPED_TEST (ModelSignalTest, MonoLeavesTheRightHandVoicesUntouched)
{
    Settings s;
    auto model = makeModel<TypeParam> (s);
    std::vector<float> m = noise (2000, 0.5), unused;
    render (*model, Path::mono, m, unused, 512);
    int written = 0;
    // Counts the delay lines whose write index stands at 2000, the number of samples rendered; the
    // right-hand lines must not have moved.
    model->eachDelayLine ([&written] (ModulatingDelayLine& line) { written += line.getWriteIndex() == 2000 ? 1 : 0; });
    // Ensemble runs one voice in mono, Dimension two, Tribunal three.
    const int voices = std::is_same_v<TypeParam, CE2Chorus> ? 1 : std::is_same_v<TypeParam, DimensionCChorus> ? 2 : 3;
    EXPECT_EQ (written, voices);
    // The right-channel state of both high-passes must still be exactly zero.
    EXPECT_EQ (model->inputHighPass.stateR, 0.0);
    EXPECT_EQ (model->outputHighPass.stateR, 0.0);
}

// Even at depth 1, each output sample must equal twice level times the input; level 0.77 gives a
// gain of 1.54.
TEST (TribunalModel, MixZeroIsTwiceLevelTimesTheInput)
{
    for (const float level : { 0.5f, 0.3f, 1.0f, 0.77f })
    {
        for (const Arrangement a : arrangements)
        {
            Settings s;
            s.mix = 0.0f;
            s.level = level;
            s.depth = 1.0f;
            s.stereo = a.stereoOn;
            auto model = makeModel<TriChorus> (s);
            std::vector<float> l = noise (4096, 0.9), r = noise (4096, 0.9, 3);
            const std::vector<float> inL = l, inR = r;
            render (*model, a.path, l, r, 512);
            // The expected sample is the double product rounded once to float, and ASSERT_EQ
            // allows no other rounding.
            const double gain = static_cast<double> (level + level);
            for (size_t i = 0; i < l.size(); ++i)
            {
                ASSERT_EQ (l[i], static_cast<float> (gain * static_cast<double> (inL[i]))) << i;
                if (a.path == Path::stereo)
                {
                    ASSERT_EQ (r[i], static_cast<float> (gain * static_cast<double> (inR[i]))) << i;
                }
            }
        }
    }
}

TEST (TribunalModel, LeftOnlyInputWithStereoOnReachesTheRightOnlyThroughTheCentreVoice)
{
    Settings s;
    s.stereo = true;
    s.mix = 1.0f;
    auto model = makeModel<TriChorus> (s);
    std::vector<float> l = sine (4800, 440.0, 48000.0, 0.5), r (4800, 0.0f);
    render (*model, Path::stereo, l, r, 512);
    // Sum of squares of the right output. The full input sine over 4800 samples would give about
    // 600, so the threshold of 1 asks for clear signal, not a level.
    double energy = 0.0;
    for (float v : r)
        energy += static_cast<double> (v) * v;
    EXPECT_GT (energy, 1.0);
}

TEST (DimensionModel, LeftOnlyInputWithStereoOnGivesTheRightTheCrossVoice)
{
    Settings s;
    s.stereo = true;
    for (const float mix : { 0.0f, 0.5f })
    {
        s.mix = mix;
        // A fresh model for each mix; only Mix differs between the two renders.
        auto model = makeModel<DimensionCChorus> (s);
        std::vector<float> l = sine (4800, 440.0, 48000.0, 0.5), r (4800, 0.0f);
        render (*model, Path::stereo, l, r, 512);
        double energy = 0.0;
        for (float v : r)
            energy += static_cast<double> (v) * v;
        if (mix == 0.0f)
        {
            EXPECT_EQ (energy, 0.0); // the cross voice is scaled by Mix
        }
        else
        {
            EXPECT_GT (energy, 1.0);
        }
    }
}

// A sample that is not finite must not leave a model producing NaN: from the
// sample after it (well within the longest delay) the output is finite again.
TYPED_TEST (ModelSignalTest, RecoversFromNonFiniteInput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Arrangement a : arrangements)
    {
        for (const float bad : { nan, inf, -inf })
        {
            Settings s;
            s.stereo = a.stereoOn;
            s.mix = 0.6f;
            auto model = makeModel<TypeParam> (s);
            std::vector<float> l = sine (9600, 300.0, 48000.0, 0.5), r = sine (9600, 500.0, 48000.0, 0.5);
            // Left samples 1000 to 1099 are poisoned, and only sample 1000 on the right.
            for (int i = 1000; i < 1100; ++i)
                l[static_cast<size_t> (i)] = bad;
            r[1000] = bad;
            render (*model, a.path, l, r, 512);
            // Checking starts right after the last bad sample, so recovery must be immediate.
            for (size_t i = 1100; i < l.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (l[i])) << i;
                if (a.path == Path::stereo)
                {
                    ASSERT_TRUE (std::isfinite (r[i])) << i;
                }
            }
            // And the chorus is still running.
            double energy = 0.0;
            // Energy of the last 1600 left samples, showing the model has not latched to silence.
            for (size_t i = 8000; i < l.size(); ++i)
                energy += static_cast<double> (l[i]) * l[i];
            EXPECT_GT (energy, 1.0);
        }
    }
}

TYPED_TEST (ModelSignalTest, LoudInputStaysFinite)
{
    const float big = std::numeric_limits<float>::max();
    for (const Arrangement a : arrangements)
    {
        Settings s;
        s.stereo = a.stereoOn;
        auto model = makeModel<TypeParam> (s);
        std::vector<float> l (4096), r (4096);
        for (size_t i = 0; i < l.size(); ++i)
        {
            // A square wave at the largest finite float, flipping sign every 64 samples: 0 to 63
            // positive, 64 to 127 negative.
            l[i] = (i / 64) % 2 == 0 ? big : -big;
            r[i] = 0.5f;
        }
        render (*model, a.path, l, r, 512);
        // Nothing overflowed inside: the slow poles still ring down from the
        // peaks (the 1.2 Hz emphasis pole of "Dimension" for seconds), but no
        // state has become infinite or NaN.
        std::vector<float> l2 = sine (48000, 300.0, 48000.0, 0.5), r2 = l2;
        // One second of sine (48000 samples at the default 48 kHz) on the same model; only the
        // final tenth of a second of the left channel is checked.
        render (*model, a.path, l2, r2, 512);
        for (size_t i = 43200; i < l2.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (l2[i])) << i;
        }
    }
}
