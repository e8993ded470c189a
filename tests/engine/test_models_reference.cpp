// The staged, side-by-side render loops of the three models against a plain
// reference: each model's signal chain written out sample by sample in the
// order its design gives, through the blocks' own per-sample operations. Both
// run from the same state on the same input, with parameter changes, StereoOn
// switches and odd block lengths, long enough for the delay lines' steady
// path; every output sample must be bit for bit the same.

#include "test_models_support.h"

#include "LaneVariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace modeltest;

namespace
{
// Returns the high-passed sample as the input minus the one-pole's low-pass output. The pole's
// state moves on one sample per call. For example, if x = 1.0 and the low-pass gives 0.1, the
// result is 0.9.
double highPass (OnePole& pole, double x)
{
    double lp = x;
    pole.processMono (lp);
    return x - lp;
}

// Stereo form of the same subtraction: both channels go through the pole's stereo state in one
// call, and each channel is replaced by its input minus its low-pass.
void highPass (OnePole& pole, double& left, double& right)
{
    double lpL = left;
    double lpR = right;
    pole.processStereo (lpL, lpR);
    left = left - lpL;
    right = right - lpR;
}

// outputGain multiplies the Dimension reference outputs after the level volume. wetScale scales
// the Tribunal wet sum before the dry signal is added.
constexpr double outputGain = 1.33;
constexpr double wetScale = 0.667;

// What the frame does before a block renders, for the reference runs.
template <typename Model>
struct ReferenceBase : Model
{
    // Called once before each block by renderBoth. The LFO rate is recomputed only when sync is on
    // and the tempo differs from the last one seen. lastTempo is stored first, so a second call in
    // the same block does nothing.
    void followTempo()
    {
        if (this->syncOn && ! (this->tempo == this->lastTempo))
        {
            this->lastTempo = this->tempo;
            this->updateLfoRate();
        }
    }
};

struct EnsembleReference : ReferenceBase<CE2Chorus>
{
    // The branch is chosen once per block from stereoOn. A StereoOn change made between blocks
    // therefore takes effect at the start of the next block.
    void referenceStereo (float* left, float* right, int numSamples)
    {
        if (stereoOn)
            referenceVoices<true> (left, right, numSamples);
        else
            referenceVoices<false> (left, right, numSamples);
    }

    // stereoVoices: the right voice follows the mirrored LFO output, so the two
    // delay times move in opposite directions; otherwise both voices move together.
    template <bool stereoVoices>
    void referenceVoices (float* left, float* right, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // dL/dR carry the dry path. It shares the input high-pass and the pre-emphasis with
            // the wet chain, because L/R are copied from it only after those two stages.
            double dL = finiteOrSilence (left[i]);
            double dR = finiteOrSilence (right[i]);
            highPass (inputHighPass, dL, dR);
            preEmphasisFilter.processStereo (dL, dR);

            double L = dL;
            double R = dR;
            // The wet chain runs the compressor and then the anti-aliasing filter before the delay
            // lines.
            compressor.processStereo (L, R);
            antiAliasingFilter.processStereo (L, R);

            // With two voices the LFO gives two outputs, and both are smoothed through the
            // smoother's stereo state. The mono branch advances only the smoother's mono state.
            if constexpr (stereoVoices)
            {
                float a, b;
                lfo.tick (a, b);
                double smoothA = static_cast<double> (a);
                double smoothB = static_cast<double> (b);
                lfoSmoother.processStereo (smoothA, smoothB);
                // Each smoothed value is cast to float before it reaches its delay line:
                // delayLine1 takes the left voice and delayLine2 takes the right.
                delayLine1.processSample (L, static_cast<float> (smoothA));
                delayLine2.processSample (R, static_cast<float> (smoothB));
            }
            else
            {
                // A single LFO output is converted to float once and drives both delay lines, so
                // both delay times are identical at every sample.
                float a;
                lfo.tick (a);
                double smoothA = static_cast<double> (a);
                lfoSmoother.processMono (smoothA);
                const float m = static_cast<float> (smoothA);
                delayLine1.processSample (L, m);
                delayLine2.processSample (R, m);
            }

            // The voices are soft-clipped as a pair, then pass through reconstruction and
            // expansion, still in double.
            softClip (L, R);
            reconstructionFilter.processStereo (L, R);
            expander.processStereo (L, R);

            wetVolume.processStereo (L, R);
            dryVolume.processStereo (dL, dR);
            // The wet signal is weighted by 1.3 after its volume, and then the dry signal is
            // added. For example, L = 0.5 and dL = 0.2 give 0.85. The operation order must match
            // the model's exactly, because floating-point rounding depends on it and sameBits
            // would catch any one-bit difference.
            L = L * 1.3 + dL;
            R = R * 1.3 + dR;
            // De-emphasis runs after the sum, so it shapes the dry path as well as the wet path.
            deEmphasisFilter.processStereo (L, R);

            // The output high-pass and the level volume come last. The only conversion to float is
            // the final store.
            highPass (outputHighPass, L, R);
            levelVolume.processStereo (L, R);
            left[i] = static_cast<float> (L);
            right[i] = static_cast<float> (R);
        }
    }

    // In mono there is one voice on delayLine1. The LFO ticks once and its smoother runs only its
    // mono state.
    void referenceMono (float* samples, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // The mono highPass returns its result rather than writing in place, so the dry sample
            // starts here.
            double d = highPass (inputHighPass, finiteOrSilence (samples[i]));
            preEmphasisFilter.processMono (d);

            double v = d;
            compressor.processMono (v);
            antiAliasingFilter.processMono (v);

            float a;
            lfo.tick (a);
            double smoothA = static_cast<double> (a);
            lfoSmoother.processMono (smoothA);
            delayLine1.processSample (v, static_cast<float> (smoothA));

            softClip (v);
            reconstructionFilter.processMono (v);
            expander.processMono (v);

            wetVolume.processMono (v);
            dryVolume.processMono (d);
            // The same 1.3 wet weighting and dry addition as the stereo path, in the same order.
            double y = v * 1.3 + d;
            deEmphasisFilter.processMono (y);

            y = highPass (outputHighPass, y);
            levelVolume.processMono (y);
            samples[i] = static_cast<float> (y);
        }
    }
};

struct DimensionReference : ReferenceBase<DimensionCChorus>
{
    void referenceStereo (float* left, float* right, int numSamples)
    {
        // The block is chosen by stereoOn, as in the Ensemble reference.
        if (stereoOn)
            referenceCrossed (left, right, numSamples);
        else
            referenceSeparate (left, right, numSamples);
    }

    // StereoOn: one voice per channel (the right one on the mirrored LFO output),
    // and each channel receives the other channel's cross voice.
    void referenceCrossed (float* left, float* right, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double dL = finiteOrSilence (left[i]);
            double dR = finiteOrSilence (right[i]);
            highPass (inputHighPass, dL, dR);
            preEmphasisFilter.processStereo (dL, dR);

            double L = dL;
            double R = dR;
            compressor.processStereo (L, R);
            antiAliasingFilter.processStereo (L, R);

            float a, b;
            lfo.tick (a, b);
            double mA = static_cast<double> (a);
            double mB = static_cast<double> (b);
            lfoSmoother.processStereo (mA, mB);

            // Only delayLine1 and delayLine4 run in this branch. delayLine2 and delayLine3 are not
            // advanced while StereoOn is set.
            delayLine1.processSample (L, static_cast<float> (mA));
            delayLine4.processSample (R, static_cast<float> (mB));
            softClip (L, R);
            reconstructionFilter1.processStereo (L, R);
            expander1.processStereo (L, R);

            // The cross voices are the negated wet signals taken after the expander and before the
            // wet volume, shaped by crossFilter.
            double cL = -L;
            double cR = -R;
            crossFilter.processStereo (cL, cR);

            wetVolume.processStereo (L, R);
            crossVolume.processStereo (cL, cR);
            dryVolume.processStereo (dL, dR);
            // The dry signal is added before de-emphasis, but the cross voices are added after it,
            // so they bypass de-emphasis. Left receives cR and right receives cL.
            L = L + dL;
            R = R + dR;
            deEmphasisFilter.processStereo (L, R);
            L = L + cR;
            R = R + cL;

            highPass (outputHighPass, L, R);
            levelVolume.processStereo (L, R);
            // outputGain is applied after the level volume and just before the float store.
            left[i] = static_cast<float> (L * outputGain);
            right[i] = static_cast<float> (R * outputGain);
        }
    }

    // StereoOn off: two voices per channel, each channel's cross voice stays on it.
    void referenceSeparate (float* left, float* right, int numSamples)
    {
        // Each channel feeds two voices from the same compressed sample. Voice a follows mA and
        // voice b follows mB. The left pair shares reconstructionFilter1/expander1 as its stereo
        // state, and the right pair uses reconstructionFilter2/expander2.
        for (int i = 0; i < numSamples; ++i)
        {
            double dL = finiteOrSilence (left[i]);
            double dR = finiteOrSilence (right[i]);
            highPass (inputHighPass, dL, dR);
            preEmphasisFilter.processStereo (dL, dR);

            double L = dL;
            double R = dR;
            compressor.processStereo (L, R);
            antiAliasingFilter.processStereo (L, R);

            float a, b;
            lfo.tick (a, b);
            double smoothA = static_cast<double> (a);
            double smoothB = static_cast<double> (b);
            lfoSmoother.processStereo (smoothA, smoothB);
            const float mA = static_cast<float> (smoothA);
            const float mB = static_cast<float> (smoothB);

            double La = L, Lb = L, Ra = R, Rb = R;
            delayLine1.processSample (La, mA);
            delayLine3.processSample (Lb, mB);
            softClip (La, Lb);
            reconstructionFilter1.processStereo (La, Lb);
            expander1.processStereo (La, Lb);

            // The right voices use delayLine2 and delayLine4 with the same two LFO values as the
            // left voices.
            delayLine2.processSample (Ra, mA);
            delayLine4.processSample (Rb, mB);
            softClip (Ra, Rb);
            reconstructionFilter2.processStereo (Ra, Rb);
            expander2.processStereo (Ra, Rb);

            // The cross voices come from the b voices and stay on their own channel: cL is later
            // added to L and cR to R.
            double cL = -Lb;
            double cR = -Rb;
            crossFilter.processStereo (cL, cR);

            // Only the a voices go through the wet volume. The b voices reach the output only
            // through the cross volume.
            wetVolume.processStereo (La, Ra);
            crossVolume.processStereo (cL, cR);
            dryVolume.processStereo (dL, dR);
            L = La + dL;
            R = Ra + dR;
            deEmphasisFilter.processStereo (L, R);
            L = L + cL;
            R = R + cR;

            highPass (outputHighPass, L, R);
            levelVolume.processStereo (L, R);
            left[i] = static_cast<float> (L * outputGain);
            right[i] = static_cast<float> (R * outputGain);
        }
    }

    // Mono follows the left channel of the separate layout: two voices on delayLine1 and
    // delayLine3, with the LFO and smoother in stereo.
    void referenceMono (float* samples, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double d = highPass (inputHighPass, finiteOrSilence (samples[i]));
            preEmphasisFilter.processMono (d);

            double v = d;
            compressor.processMono (v);
            antiAliasingFilter.processMono (v);

            float a, b;
            lfo.tick (a, b);
            double smoothA = static_cast<double> (a);
            double smoothB = static_cast<double> (b);
            lfoSmoother.processStereo (smoothA, smoothB);

            double va = v, vb = v;
            delayLine1.processSample (va, static_cast<float> (smoothA));
            delayLine3.processSample (vb, static_cast<float> (smoothB));
            softClip (va, vb);
            reconstructionFilter1.processStereo (va, vb);
            expander1.processStereo (va, vb);

            // A single negated b voice through crossFilter's mono state forms the cross path. It
            // is added after de-emphasis.
            double c = -vb;
            crossFilter.processMono (c);

            wetVolume.processMono (va);
            crossVolume.processMono (c);
            dryVolume.processMono (d);
            double y = va + d;
            deEmphasisFilter.processMono (y);
            y = y + c;

            y = highPass (outputHighPass, y);
            levelVolume.processMono (y);
            // The output is scaled by outputGain, as on the stereo paths.
            samples[i] = static_cast<float> (y * outputGain);
        }
    }
};

struct TribunalReference : ReferenceBase<TriChorus>
{
    void referenceStereo (float* left, float* right, int numSamples)
    {
        // The block is chosen by stereoOn, as in the other two references.
        if (stereoOn)
            referenceCentred (left, right, numSamples);
        else
            referenceSeparate (left, right, numSamples);
    }

    // StereoOn: left, centre (half the sum) and right voices; the centre voice is
    // added to both channels. The reconstruction filters and expanders run on their
    // left (mono) states only.
    void referenceCentred (float* left, float* right, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // xL/xR are kept as the dry signal. Unlike the other two models, this dry signal skips
            // the input high-pass and has no pre-emphasis or de-emphasis anywhere.
            const double xL = finiteOrSilence (left[i]);
            const double xR = finiteOrSilence (right[i]);
            double L = xL;
            double R = xR;
            highPass (inputHighPass, L, R);
            compressor.processStereo (L, R);
            antiAliasingFilter.processStereo (L, R);
            // The centre voice is taken from the filtered L and R before any delay. For example, L
            // = 0.4 and R = 0.2 give C = 0.3.
            double C = (R + L) * 0.5;

            float m0, m1, m2;
            // Three LFO outputs feed the three lines directly, with no LFO smoother in this
            // model's chain.
            lfo.tick (m0, m1, m2);
            delayLine1.processSample (L, m0);
            delayLine2.processSample (C, m1);
            delayLine3.processSample (R, m2);
            // L and R are soft-clipped as a pair, and C is clipped on its own.
            softClip (L, R);
            softClip (C);

            reconstructionFilter1.processMono (L);
            expander1.processMono (L);
            reconstructionFilter2.processMono (C);
            expander2.processMono (C);
            reconstructionFilter3.processMono (R);
            expander3.processMono (R);
            // The centre voice is added to both channels after its own reconstruction and
            // expansion.
            L = L + C;
            R = R + C;

            // Here the output high-pass runs on the wet sum before the volumes and the dry
            // addition, whereas the other models apply it after the dry addition.
            highPass (outputHighPass, L, R);
            double dryL = xL;
            double dryR = xR;
            wetVolume.processStereo (L, R);
            dryVolume.processStereo (dryL, dryR);
            // The wet signal is scaled by wetScale, then the raw dry sample is added. For example,
            // L = 0.3 and dryL = 0.1 give 0.3001.
            L = L * wetScale + dryL;
            R = R * wetScale + dryR;
            levelVolume.processStereo (L, R);
            left[i] = static_cast<float> (L);
            right[i] = static_cast<float> (R);
        }
    }

    // StereoOn off: three voices per channel; voice k of both channels shares
    // reconstruction filter and expander k (left and right states).
    void referenceSeparate (float* left, float* right, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const double xL = finiteOrSilence (left[i]);
            const double xR = finiteOrSilence (right[i]);
            double L = xL;
            double R = xR;
            highPass (inputHighPass, L, R);
            compressor.processStereo (L, R);
            antiAliasingFilter.processStereo (L, R);

            double La = L, Lb = L, Lc = L;
            double Ra = R, Rb = R, Rc = R;
            float m0, m1, m2;
            lfo.tick (m0, m1, m2);
            // delayLine1–3 carry the left voices and delayLine4–6 the right ones. Voice k of both
            // channels follows the same LFO output mk.
            delayLine1.processSample (La, m0);
            delayLine2.processSample (Lb, m1);
            delayLine3.processSample (Lc, m2);
            delayLine4.processSample (Ra, m0);
            delayLine5.processSample (Rb, m1);
            delayLine6.processSample (Rc, m2);
            // As in the centred layout, voices a and c are clipped as a pair and voice b alone.
            softClip (La, Lc);
            softClip (Lb);
            softClip (Ra, Rc);
            softClip (Rb);

            reconstructionFilter1.processStereo (La, Ra);
            expander1.processStereo (La, Ra);
            reconstructionFilter2.processStereo (Lb, Rb);
            expander2.processStereo (Lb, Rb);
            reconstructionFilter3.processStereo (Lc, Rc);
            expander3.processStereo (Lc, Rc);
            // The sum is taken in the order (b + a) + c. Floating-point addition is not
            // associative, so any other grouping may differ in the last bit.
            L = (Lb + La) + Lc;
            R = (Rb + Ra) + Rc;

            highPass (outputHighPass, L, R);
            double dryL = xL;
            double dryR = xR;
            wetVolume.processStereo (L, R);
            dryVolume.processStereo (dryL, dryR);
            L = L * wetScale + dryL;
            R = R * wetScale + dryR;
            levelVolume.processStereo (L, R);
            left[i] = static_cast<float> (L);
            right[i] = static_cast<float> (R);
        }
    }

    // Mono uses the left layout only: delayLine1–3 with the mono states of the three
    // reconstruction filters and expanders.
    void referenceMono (float* samples, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const double x = finiteOrSilence (samples[i]);
            double v = highPass (inputHighPass, x);
            compressor.processMono (v);
            antiAliasingFilter.processMono (v);

            double va = v, vb = v, vc = v;
            float m0, m1, m2;
            lfo.tick (m0, m1, m2);
            delayLine1.processSample (va, m0);
            delayLine2.processSample (vb, m1);
            delayLine3.processSample (vc, m2);
            softClip (va, vc);
            softClip (vb);

            reconstructionFilter1.processMono (va);
            expander1.processMono (va);
            reconstructionFilter2.processMono (vb);
            expander2.processMono (vb);
            reconstructionFilter3.processMono (vc);
            expander3.processMono (vc);
            // The mono sum uses the same (b + a) + c grouping as the stereo path.
            double y = (vb + va) + vc;

            y = highPass (outputHighPass, y);
            double dry = x;
            wetVolume.processMono (y);
            dryVolume.processMono (dry);
            y = y * wetScale + dry;
            levelVolume.processMono (y);
            samples[i] = static_cast<float> (y);
        }
    }
};
} // namespace

namespace
{
// Maps each model type to its reference. The primary template is declared but never defined, so an
// unmapped model fails to compile.
template <typename Model>
struct ReferenceOf;
template <>
struct ReferenceOf<CE2Chorus>
{
    using type = EnsembleReference;
};
template <>
struct ReferenceOf<DimensionCChorus>
{
    using type = DimensionReference;
};
template <>
struct ReferenceOf<TriChorus>
{
    using type = TribunalReference;
};

template <typename Model>
class ModelReferenceTest : public ::testing::Test
{
};

using ModelTypes = ::testing::Types<CE2Chorus, DimensionCChorus, TriChorus>;
// Each test below runs once for each of the three models.
TYPED_TEST_SUITE (ModelReferenceTest, ModelTypes);

// The same change applied to both models.
template <typename A, typename B>
void change (A& a, B& b, int index, float value)
{
    // Each side gets setParameter followed by parameterChanged, in the same order, between blocks.
    // Both therefore enter the next block from the same state.
    a.setParameter (index, value);
    a.parameterChanged (index);
    b.setParameter (index, value);
    b.parameterChanged (index);
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    // The size check comes before memcmp. memcmp compares raw bits, so two NaN outputs match only
    // if their bit patterns match, and +0.0 and -0.0 differ.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// One block, samples start to start + n, through the model and through the
// plain chain, on the path under test.
template <typename Model, typename Reference>
void renderBoth (Model& model, Reference& reference, Path path, std::vector<float>& l, std::vector<float>& r,
                 std::vector<float>& refL, std::vector<float>& refR, int start, int n)
{
    // The reference gets the pre-block tempo step here, while the model goes straight through its
    // own process call. Both then write in place into their own copies of the input at the same
    // offset.
    reference.followTempo();
    if (path == Path::stereo)
    {
        model.processStereo (l.data() + start, r.data() + start, n);
        reference.referenceStereo (refL.data() + start, refR.data() + start, n);
    }
    else
    {
        model.processMono (l.data() + start, n);
        reference.referenceMono (refL.data() + start, n);
    }
}
} // namespace

TYPED_TEST (ModelReferenceTest, StagedRenderEqualsThePlainChainBitForBit)
{
    using Reference = typename ReferenceOf<TypeParam>::type;
    // Two sample rates, both paths and both starting StereoOn states give eight runs per model.
    for (const float fs : { 22050.0f, 48000.0f })
    {
        for (const Path path : { Path::stereo, Path::mono })
        {
            for (const bool stereoOn : { false, true })
            {
                Settings s;
                s.sampleRate = fs;
                s.stereo = stereoOn;
                s.depth = 0.7f;
                s.rate = 0.6f;
                auto model = std::make_unique<TypeParam>();
                auto reference = std::make_unique<Reference>();
                // Both sides are prepared with the same Settings, so they start from the same
                // state.
                prepare (*model, s);
                prepare (*reference, s);

                // Long enough for every delay line to have filled its buffer (2.11 s).
                const int length = static_cast<int> (2.6f * fs);
                std::vector<float> l = noise (length, 0.6, 3), r = noise (length, 0.6, 8);
                const auto tone = sine (length, 330.0, fs, 0.3);
                for (size_t i = 0; i < l.size(); ++i)
                {
                    l[i] += tone[i];
                    // The integer division makes the condition true only past the first nine
                    // tenths of the buffer. Only the right channel is scaled.
                    if (i > l.size() * 9 / 10)
                        r[i] *= 1e-30f; // signal near the denormal range
                }
                // Ten NaN samples on the left only. refL is copied after this, so the reference
                // sees them too.
                for (int i = 5000; i < 5010; ++i)
                    l[static_cast<size_t> (i)] = std::numeric_limits<float>::quiet_NaN();
                std::vector<float> refL = l, refR = r;

                unsigned seed = 99;
                int block = 0;
                for (int start = 0; start < length; ++block)
                {
                    // A 32-bit linear congruential step, wrapping modulo 2^32, picks each block
                    // length from 1 to 700, clipped to what remains. The first seed gives (seed >>
                    // 16) % 700 = 592, so the first block is 593 samples.
                    seed = seed * 1103515245u + 12345u;
                    const int n = std::min (1 + static_cast<int> ((seed >> 16) % 700u), length - start);
                    // The changes fall at fixed block indices. Block 20 makes two changes at once.
                    // Index 6 takes the opposite of the starting stereoOn value at block 30 and
                    // the starting value again at block 40.
                    switch (block)
                    {
                        case 4: change (*model, *reference, 3, 0.1f); break;
                        case 8: change (*model, *reference, 4, 0.9f); break;
                        case 12: change (*model, *reference, 5, 0.3f); break;
                        case 16: change (*model, *reference, 1, 0.95f); break;
                        case 20:
                            change (*model, *reference, 7, 1.0f);
                            change (*model, *reference, 2, 12.0f / 18.0f);
                            break;
                        case 24:
                            // The new tempo reaches the reference in the same iteration, through
                            // followTempo in renderBoth.
                            model->setTempo (87.0f);
                            reference->setTempo (87.0f);
                            break;
                        case 30: change (*model, *reference, 6, stereoOn ? 0.0f : 1.0f); break;
                        case 40: change (*model, *reference, 6, stereoOn ? 1.0f : 0.0f); break;
                        default: break;
                    }
                    renderBoth (*model, *reference, path, l, r, refL, refR, start, n);
                    start += n;
                }
                // The streamed values identify the failing run. The right buffers are compared
                // only on the stereo path, because the mono path never writes them.
                EXPECT_TRUE (sameBits (l, refL)) << fs << " " << (path == Path::stereo) << " " << stereoOn;
                if (path == Path::stereo)
                {
                    EXPECT_TRUE (sameBits (r, refR)) << fs << " " << stereoOn;
                }
            }
        }
    }
}

namespace
{
// Sets every delay line's depth, as a model's own depth change does, but to
// any value (beyond what the lines' rings hold, too).
template <typename Base>
struct WithDepth : Base
{
    // Sets the depth and restarts the depth ramp on every delay line directly. This bypasses the
    // parameter, so the value can be larger than the lines' rings hold.
    void setLineDepth (float ms)
    {
        this->forEachDelayLine ([ms] (ModulatingDelayLine& line) {
            line.setDepth (ms);
            line.restartDepthRamp();
        });
    }
};
} // namespace

// The delay lines' three steps in both builds of the render loops: the
// general one (after a model update restarts the lines' writing, and while a
// depth reaches beyond the lines' rings), the fast one through glides, and the
// steady one, with their changes in the middle of blocks.
TYPED_TEST (ModelReferenceTest, EveryDelayStepInEveryLaneBuildEqualsThePlainChain)
{
    using Reference = typename ReferenceOf<TypeParam>::type;
    // A variant that forceLaneVariant cannot select is skipped. The final chooseBestLaneVariant
    // call hands the choice back after the loop.
    for (const LaneVariant variant : { LaneVariant::baseline, LaneVariant::avx })
    {
        if (! forceLaneVariant (variant))
            continue;
        for (const Path path : { Path::stereo, Path::mono })
        {
            for (const bool stereoOn : { false, true })
            {
                Settings s;
                s.sampleRate = 32000.0f;
                s.stereo = stereoOn;
                s.depth = 0.8f;
                // Both sides are wrapped in WithDepth, so setLineDepth acts identically on both.
                auto model = std::make_unique<WithDepth<TypeParam>>();
                auto reference = std::make_unique<WithDepth<Reference>>();
                prepare (*model, s);
                prepare (*reference, s);

                // 1.6 s at 32000 Hz is 51200 samples, in blocks of 1 to 500 samples.
                const int length = static_cast<int> (1.6f * s.sampleRate);
                std::vector<float> l = noise (length, 0.6, 21), r = noise (length, 0.6, 22);
                std::vector<float> refL = l, refR = r;
                unsigned seed = 7;
                int block = 0;
                for (int start = 0; start < length; ++block)
                {
                    seed = seed * 1103515245u + 12345u;
                    const int n = std::min (1 + static_cast<int> ((seed >> 16) % 500u), length - start);
                    switch (block)
                    {
                        // update() at block 6, the 60 ms depth at block 30 and a parameter change
                        // at block 45, all applied to both sides between blocks.
                        case 6:
                            model->update();
                            reference->update();
                            break;
                        case 30:
                            model->setLineDepth (60.0f);
                            reference->setLineDepth (60.0f);
                            break;
                        case 45: change (*model, *reference, 3, 0.4f); break;
                        default: break;
                    }
                    renderBoth (*model, *reference, path, l, r, refL, refR, start, n);
                    start += n;
                }
                EXPECT_TRUE (sameBits (l, refL)) << (variant == LaneVariant::avx) << " " << (path == Path::stereo) << " " << stereoOn;
                if (path == Path::stereo)
                {
                    EXPECT_TRUE (sameBits (r, refR)) << (variant == LaneVariant::avx) << " " << stereoOn;
                }
            }
        }
    }
    // Runs after all variants, outside the loops, so it is reached even when every variant was
    // skipped.
    chooseBestLaneVariant();
}
