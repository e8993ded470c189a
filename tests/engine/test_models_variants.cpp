// The two builds of the models' render loops (LaneVariant.h): the baseline,
// which runs everywhere, and the AVX one, which the engine picks where the
// processor has AVX. Both must render every model, path, rate and StereoOn
// setting bit for bit alike, through glides, switches, fades and the delay
// lines' general step. The hash tables pin the output of whichever build runs
// by default (the AVX one on a processor with AVX, the baseline under an
// emulated processor without it and on arm64), so with this test both builds
// render the recorded hashes.

#include "test_models_support.h"

#include "LaneVariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

using namespace modeltest;

namespace
{
// Restores the engine's own choice when a test ends.
struct ForcedVariant
{
    explicit ForcedVariant (LaneVariant v) : ok (forceLaneVariant (v)) {}
    ~ForcedVariant() { chooseBestLaneVariant(); }
    const bool ok;
};

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

size_t firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return i;
    return std::min (a.size(), b.size());
}

struct Rendered
{
    std::vector<float> left, right;
};

// A script over 1.5 s in blocks of varying length: glides of every kind, a
// StereoOn switch, an on/off fade, a model update (after which the delay lines
// take their general step for a while), a depth beyond what the lines' rings
// hold (the general step again), a burst of NaNs and signal near the denormal
// range.
template <typename Model>
Rendered render (Path path, bool stereoOn, float sampleRate, LaneVariant variant)
{
    const ForcedVariant forced (variant);
    EXPECT_TRUE (forced.ok);
    Settings s;
    s.sampleRate = sampleRate;
    s.stereo = stereoOn;
    s.depth = 0.6f;
    s.rate = 0.7f;
    auto model = makeModel<Model> (s);

    const int length = static_cast<int> (1.5f * sampleRate);
    Rendered out { noise (length, 0.6, 11), noise (length, 0.6, 12) };
    const auto tone = sine (length, 220.0, sampleRate, 0.3);
    for (int i = 0; i < length; ++i)
    {
        out.left[static_cast<size_t> (i)] += tone[static_cast<size_t> (i)];
        if (i > length * 9 / 10)
            out.right[static_cast<size_t> (i)] *= 1e-30f;
    }
    for (int i = 4000; i < 4006; ++i)
        out.left[static_cast<size_t> (i)] = std::numeric_limits<float>::quiet_NaN();

    const auto change = [&model] (int index, float value) {
        model->setParameter (index, value);
        model->parameterChanged (index);
    };
    unsigned seed = 5;
    int block = 0;
    for (int start = 0; start < length; ++block)
    {
        seed = seed * 1103515245u + 12345u;
        const int n = std::min (1 + static_cast<int> ((seed >> 16) % 800u), length - start);
        switch (block)
        {
            case 3: change (ModelParameters::depth, 1.0f); break;
            case 6: change (ModelParameters::mix, 0.9f); break;
            case 9: change (ModelParameters::rate, 0.05f); break;
            case 12:
                change (ModelParameters::syncOn, 1.0f);
                change (ModelParameters::rateSync, 17.0f / 18.0f);
                break;
            case 15: model->update(); break;
            case 20: change (ModelParameters::stereoOn, stereoOn ? 0.0f : 1.0f); break;
            case 24:
                model->eachDelayLine ([] (ModulatingDelayLine& line) {
                    line.setDepth (60.0f);
                    line.restartDepthRamp();
                });
                break;
            case 28: change (ModelParameters::depth, 0.3f); break;
            case 31: change (ModelParameters::onBypass, 0.0f); break;
            case 35: change (ModelParameters::onBypass, 1.0f); break;
            default: break;
        }
        if (path == Path::stereo)
            model->processStereo (out.left.data() + start, out.right.data() + start, n);
        else
            model->processMono (out.left.data() + start, n);
        start += n;
    }
    if (path == Path::mono)
        out.right.clear();
    return out;
}

template <typename Model>
class LaneVariantTest : public ::testing::Test
{
};

using ModelTypes = ::testing::Types<CE2Chorus, DimensionCChorus, TriChorus>;
TYPED_TEST_SUITE (LaneVariantTest, ModelTypes);
} // namespace

TEST (LaneVariants, TheBaselineAlwaysRunsAndTheChoiceCanBeForced)
{
    EXPECT_TRUE (isLaneVariantAvailable (LaneVariant::baseline));
    {
        const ForcedVariant forced (LaneVariant::baseline);
        EXPECT_TRUE (forced.ok);
        EXPECT_EQ (activeLaneVariant(), LaneVariant::baseline);
    }
    const bool avx = isLaneVariantAvailable (LaneVariant::avx);
    EXPECT_EQ (activeLaneVariant(), avx ? LaneVariant::avx : LaneVariant::baseline) << "the widest available by default";
    {
        const ForcedVariant forced (LaneVariant::avx);
        EXPECT_EQ (forced.ok, avx);
        EXPECT_EQ (activeLaneVariant(), avx ? LaneVariant::avx : LaneVariant::baseline) << "an unavailable variant is refused";
    }
#if ! TONVALE_HAS_AVX_LANES
    EXPECT_FALSE (avx) << "a build without the AVX loops never offers them";
#endif
}

TYPED_TEST (LaneVariantTest, BothBuildsRenderTheSameBits)
{
    if (! isLaneVariantAvailable (LaneVariant::avx))
        GTEST_SKIP() << "this processor runs only the baseline";
    struct Case
    {
        Path path;
        bool stereoOn;
        const char* name;
    };
    const Case cases[] = { { Path::stereo, false, "stereo" }, { Path::stereo, true, "stereo StereoOn" }, { Path::mono, false, "mono" } };
    for (const float rate : { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f })
        for (const Case& c : cases)
        {
            const Rendered baseline = render<TypeParam> (c.path, c.stereoOn, rate, LaneVariant::baseline);
            const Rendered avx = render<TypeParam> (c.path, c.stereoOn, rate, LaneVariant::avx);
            EXPECT_TRUE (sameBits (baseline.left, avx.left)) << c.name << " at " << rate << ": left differs from sample " << firstDifference (baseline.left, avx.left);
            EXPECT_TRUE (sameBits (baseline.right, avx.right)) << c.name << " at " << rate << ": right differs from sample " << firstDifference (baseline.right, avx.right);
        }
}
