// The Dimension signal chains, built once per lane build (see StereoPair.h).
#include "DimensionCChorus.h"

#include "BlockSteps.h"

namespace TONVALE_LANES
{
namespace
{
constexpr double outputGain = 1.33;

// The output stage of every render path: the wet, cross and dry signals through
// their gains, the de-emphasis on wet plus dry, the cross signal added before
// the 10 Hz high-pass, the level, and the gain that restores the emphasis
// pair's loss.
template <typename Sample, typename DeEmphasis, typename HighPass>
inline Sample mixToOutput (Sample w, Sample c, Sample d, SmoothGain& wet, SmoothGain& crossGain, SmoothGain& dry, DeEmphasis& de,
                           HighPass& hpOut, SmoothGain& level)
{
    wet.process (w);
    crossGain.process (c);
    dry.process (d);
    Sample y = w + d;
    de.process (y);
    y = hpOut.highPass (y + c);
    level.process (y);
    return y * outputGain;
}

// The chain up to the delay lines over a run of n samples, on both channels
// side by side: the dry pair, and the pair entering the voices.
struct StereoInputSide
{
    OnePoleLanes<StereoPair> hpIn;
    FilterRunLanes<2, StereoPair> pre;
    CompanderLanes<Compressor251, StereoPair> comp;
    FilterRunLanes<4, StereoPair> aa;

    StereoInputSide (OnePole& inputHighPass, SZBaseOrder<2>& preEmphasis, Compressor251& compressor, SZBaseOrder<4>& antiAliasing, int n)
        : hpIn (inputHighPass), pre (preEmphasis, n), comp (compressor), aa (antiAliasing, n)
    {
    }

    // Sample i of the run.
    StereoPair process (float left, float right, double* dryPath, int i)
    {
        StereoPair d = hpIn.highPass (inputPair (left, right));
        pre.process (d, i);
        d.store (dryPath);
        comp.process (d);
        aa.process (d, i);
        return d;
    }
};

// Each sample's two smoothed LFO outputs, in lanes: lane k of sample i takes
// output order[k].
template <int lanes>
inline void modulationFor (LfoCursor& osc, OnePoleLanes<StereoPair>& smoother, float (&modulation)[renderRun][4], const int (&order)[lanes], int n)
{
    osc.ticks<2> (n, [&] (int i, const float* m) {
        const StereoPair smooth = smoother.lowPass (StereoPair::of (static_cast<double> (m[0]), static_cast<double> (m[1])));
        const float smoothed[2] = { static_cast<float> (smooth.left()), static_cast<float> (smooth.right()) };
        for (int k = 0; k < lanes; ++k)
            modulation[i][k] = smoothed[order[k]];
    });
}
} // namespace
} // namespace TONVALE_LANES

using namespace TONVALE_LANES;

// How the render loops go: over runs of samples, in stages, each sample
// computed exactly as in one pass through the chain (nothing flows back from a
// later stage to an earlier one). First the smoothed LFO values of the run,
// which tell the delay lines which step the run may take (BlockSteps.h); then
// the chain up to and through the delay lines; then, from the voices on, the
// voices side by side in lanes through their reconstruction filters and
// expanders, the cross filter and the output stage. The stereo paths run the
// two channels side by side, and the input side in a loop of its own ahead of
// the delay lines; in mono the input side shares the LFO's loop, and the delay
// lines run in one of their own. The filters of order 2 and more run on copies
// of one run (FilterRunLanes). (Which stages share a loop is what ran fastest:
// a loop whose state outgrows the registers waits on memory.)
template <typename LaneBuild>
void DimensionCChorus::renderStereoIn (float* left, float* right, int numSamples)
{
    OnePoleLanes<StereoPair> hpOut (outputHighPass);
    FilterLanes<1, StereoPair> de (deEmphasisFilter);
    LfoCursor osc (lfo);
    OnePoleLanes<StereoPair> smoother (lfoSmoother);
    SmoothGain wet (wetVolume), crossGain (crossVolume), dry (dryVolume), level (levelVolume);

    alignas (16) float modulation[renderRun][4] = {};
    alignas (16) double dryPath[renderRun][2];
    alignas (32) double voices[renderRun][4];

    if (stereoOn)
    {
        // One voice per channel (the right one on the mirrored LFO output); each
        // channel receives the other channel's cross voice.
        DelayLineCursor voiceL (delayLine1), voiceR (delayLine4);
        CompanderLanes<Expander251, StereoPair> ex (expander1);
        for (int start = 0; start < numSamples; start += renderRun)
        {
            const int n = runLength (start, numSamples);
            float* const l = left + start;
            float* const r = right + start;
            modulationFor (osc, smoother, modulation, { 0, 1 }, n);

            const DelayStep mode = DelayLineCursor::planRun ({ &voiceL, &voiceR }, modulation, n);
            {
                StereoInputSide input (inputHighPass, preEmphasisFilter, compressor, antiAliasingFilter, n);
                for (int i = 0; i < n; ++i)
                    input.process (l[i], r[i], dryPath[i], i).store (voices[i]);
            }
            delayStereoPairs (mode, { &voiceL, &voiceR }, modulation, voices, n);

            FilterRunLanes<4, StereoPair> rf (reconstructionFilter1, n);
            FilterRunLanes<2, StereoPair> cross (crossFilter, n);
            for (int i = 0; i < n; ++i)
            {
                StereoPair w = softClipLanes (StereoPair::load (voices[i]));
                rf.process (w, i);
                ex.process (w);
                StereoPair c = -w;
                cross.process (c, i);
                writeFrame (mixToOutput (w, c.swapped(), StereoPair::load (dryPath[i]), wet, crossGain, dry, de, hpOut, level), l, r, i);
            }
        }
    }
    else
    {
        // Two voices per channel, in the lanes left A, right A, left B, right B;
        // each channel's cross voice (its B voice) stays on it. The left voices
        // run through the two states of reconstructionFilter1 and expander1,
        // the right ones through those of reconstructionFilter2 and expander2.
        DelayLineCursor leftA (delayLine1), rightA (delayLine2), leftB (delayLine3), rightB (delayLine4);
        CompanderLanes<Expander251, Quad> ex ({ leftOf (expander1), leftOf (expander2), rightOf (expander1), rightOf (expander2) });
        for (int start = 0; start < numSamples; start += renderRun)
        {
            const int n = runLength (start, numSamples);
            float* const l = left + start;
            float* const r = right + start;
            modulationFor (osc, smoother, modulation, { 0, 0, 1, 1 }, n);

            const DelayStep mode = DelayLineCursor::planRun ({ &leftA, &rightA, &leftB, &rightB }, modulation, n);
            {
                StereoInputSide input (inputHighPass, preEmphasisFilter, compressor, antiAliasingFilter, n);
                for (int i = 0; i < n; ++i)
                    input.process (l[i], r[i], dryPath[i], i).store (voices[i]);
            }
            delayStereoPairs (mode, { &leftA, &rightA, &leftB, &rightB }, modulation, voices, n);

            FilterRunLanes<4, Quad> rf ({ leftOf (reconstructionFilter1), leftOf (reconstructionFilter2), rightOf (reconstructionFilter1),
                                          rightOf (reconstructionFilter2) },
                                        n);
            FilterRunLanes<2, StereoPair> cross (crossFilter, n);
            for (int i = 0; i < n; ++i)
            {
                Quad v = softClipLanes (Quad::load (voices[i]));
                rf.process (v, i);
                ex.process (v);
                StereoPair c = -v.high();
                cross.process (c, i);
                writeFrame (mixToOutput (v.low(), c, StereoPair::load (dryPath[i]), wet, crossGain, dry, de, hpOut, level), l, r, i);
            }
        }
    }
}

// Both LFO outputs drive the channel's two voices, which run side by side
// through the two states of reconstructionFilter1 and expander1.
template <typename LaneBuild>
void DimensionCChorus::renderMonoIn (float* samples, int numSamples)
{
    OnePoleLanes<double> hpOut (outputHighPass);
    FilterLanes<1, double> de (deEmphasisFilter);
    LfoCursor osc (lfo);
    OnePoleLanes<StereoPair> smoother (lfoSmoother);
    DelayLineCursor voiceA (delayLine1), voiceB (delayLine3);
    CompanderLanes<Expander251, StereoPair> ex (expander1);
    SmoothGain wet (wetVolume), crossGain (crossVolume), dry (dryVolume), level (levelVolume);

    alignas (16) float modulation[renderRun][4] = {};
    double dryPath[renderRun], voiceInput[renderRun];
    alignas (16) double voices[renderRun][2];
    for (int start = 0; start < numSamples; start += renderRun)
    {
        const int n = runLength (start, numSamples);
        float* const s = samples + start;
        {
            // The LFO's ticks and the input side share a loop: their
            // recursions are independent, so each fills the time the other
            // waits on.
            OnePoleLanes<double> hpIn (inputHighPass);
            FilterRunLanes<2, double> pre (preEmphasisFilter, n);
            CompanderLanes<Compressor251, double> comp (compressor);
            FilterRunLanes<4, double> aa (antiAliasingFilter, n);
            osc.ticks<2> (n, [&] (int i, const float* m) {
                const StereoPair smooth = smoother.lowPass (StereoPair::of (static_cast<double> (m[0]), static_cast<double> (m[1])));
                modulation[i][0] = static_cast<float> (smooth.left());
                modulation[i][1] = static_cast<float> (smooth.right());
                double d = hpIn.highPass (inputSample (s[i]));
                pre.process (d, i);
                dryPath[i] = d;
                comp.process (d);
                aa.process (d, i);
                voiceInput[i] = d;
            });
        }
        const DelayStep mode = DelayLineCursor::planRun ({ &voiceA, &voiceB }, modulation, n);
        delayMonoInput (mode, { &voiceA, &voiceB }, modulation, voiceInput, voices, n);

        FilterRunLanes<4, StereoPair> rf (reconstructionFilter1, n);
        FilterRunLanes<2, double> cross (crossFilter, n);
        for (int i = 0; i < n; ++i)
        {
            StereoPair v = softClipLanes (StereoPair::load (voices[i]));
            rf.process (v, i);
            ex.process (v);
            double c = -v.right();
            cross.process (c, i);
            writeFrame (mixToOutput (v.left(), c, dryPath[i], wet, crossGain, dry, de, hpOut, level), s, i);
        }
    }
}

template void DimensionCChorus::renderStereoIn<TONVALE_LANES::Variant> (float*, float*, int);
template void DimensionCChorus::renderMonoIn<TONVALE_LANES::Variant> (float*, int);
