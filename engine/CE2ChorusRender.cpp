// The Ensemble signal chains, built once per lane build (see StereoPair.h).
#include "CE2Chorus.h"

#include "BlockSteps.h"

#include <type_traits>

namespace TONVALE_LANES
{
namespace
{
constexpr double wetGain = 1.3;

// The output stage of every render path: voice and dry path through their
// gains, the voice entering at wetGain, the de-emphasis and 10 Hz high-pass on
// the sum, then the level.
template <typename Sample, typename DeEmphasis, typename HighPass>
inline Sample mixToOutput (Sample voice, Sample dryPath, SmoothGain& wet, SmoothGain& dry, DeEmphasis& de, HighPass& hpOut, SmoothGain& level)
{
    wet.process (voice);
    dry.process (dryPath);
    Sample y = voice * wetGain + dryPath;
    de.process (y);
    y = hpOut.highPass (y);
    level.process (y);
    return y;
}
} // namespace
} // namespace TONVALE_LANES

using namespace TONVALE_LANES;

// How the render loops go: over runs of samples, in stages, each sample
// computed exactly as in one pass through the chain (nothing flows back from a
// later stage to an earlier one). First the smoothed LFO values of the run,
// which tell the delay lines which step the run may take (BlockSteps.h); then
// the chain up to and through the delay lines; then, from the voices on, the
// reconstruction filter, the expander and the output stage. The stereo paths
// run the two channels side by side, and the input side in the LFO's loop
// ahead of the delay lines; in mono the delay line's step fills the time the
// input side's recursions wait on. The filters of order 2 and more run on
// copies of one run (FilterRunLanes). (Which stages share a loop is what ran
// fastest: a loop whose state outgrows the registers waits on memory.)

template <typename LaneBuild>
void CE2Chorus::renderStereoIn (float* left, float* right, int numSamples)
{
    if (stereoOn)
        renderStereoVoices<LaneBuild, true> (left, right, numSamples);
    else
        renderStereoVoices<LaneBuild, false> (left, right, numSamples);
}

// stereoVoices: the right voice follows the mirrored LFO output, so the two
// delay times move in opposite directions; otherwise both voices move together
// (and the smoother's right state rests).
template <typename LaneBuild, bool stereoVoices>
void CE2Chorus::renderStereoVoices (float* left, float* right, int numSamples)
{
    OnePoleLanes<StereoPair> hpIn (inputHighPass), hpOut (outputHighPass);
    FilterLanes<1, StereoPair> pre (preEmphasisFilter);
    CompanderLanes<Compressor251, StereoPair> comp (compressor);
    FilterLanes<1, StereoPair> de (deEmphasisFilter);
    CompanderLanes<Expander251, StereoPair> ex (expander);
    LfoCursor osc (lfo);
    OnePoleLanes<std::conditional_t<stereoVoices, StereoPair, double>> smoother (lfoSmoother);
    DelayLineCursor voiceL (delayLine1), voiceR (delayLine2);
    SmoothGain wet (wetVolume), dry (dryVolume), level (levelVolume);

    alignas (16) float modulation[renderRun][4] = {};
    alignas (16) double dryPath[renderRun][2];
    alignas (16) double voices[renderRun][2];
    for (int start = 0; start < numSamples; start += renderRun)
    {
        const int n = runLength (start, numSamples);
        float* const l = left + start;
        float* const r = right + start;
        // The LFO's ticks and the input side share a loop: their recursions
        // are independent, so each fills the time the other waits on.
        FilterRunLanes<4, StereoPair> aa (antiAliasingFilter, n);
        const auto inputSide = [&] (int i) {
            StereoPair d = hpIn.highPass (inputPair (l[i], r[i]));
            pre.process (d);
            d.store (dryPath[i]);
            comp.process (d);
            aa.process (d, i);
            d.store (voices[i]);
        };
        if constexpr (stereoVoices)
        {
            osc.ticks<2> (n, [&] (int i, const float* m) {
                const StereoPair smooth = smoother.lowPass (StereoPair::of (static_cast<double> (m[0]), static_cast<double> (m[1])));
                modulation[i][0] = static_cast<float> (smooth.left());
                modulation[i][1] = static_cast<float> (smooth.right());
                inputSide (i);
            });
        }
        else
        {
            osc.ticks<1> (n, [&] (int i, const float* m) {
                modulation[i][0] = modulation[i][1] = static_cast<float> (smoother.lowPass (static_cast<double> (m[0])));
                inputSide (i);
            });
        }

        const DelayStep mode = DelayLineCursor::planRun ({ &voiceL, &voiceR }, modulation, n);
        delayStereoPairs (mode, { &voiceL, &voiceR }, modulation, voices, n);

        FilterRunLanes<4, StereoPair> rf (reconstructionFilter, n);
        for (int i = 0; i < n; ++i)
        {
            StereoPair v = softClipLanes (StereoPair::load (voices[i]));
            rf.process (v, i);
            ex.process (v);
            writeFrame (mixToOutput (v, StereoPair::load (dryPath[i]), wet, dry, de, hpOut, level), l, r, i);
        }
    }
}

template <typename LaneBuild>
void CE2Chorus::renderMonoIn (float* samples, int numSamples)
{
    OnePoleLanes<double> hpOut (outputHighPass);
    FilterLanes<1, double> de (deEmphasisFilter);
    CompanderLanes<Expander251, double> ex (expander);
    LfoCursor osc (lfo);
    OnePoleLanes<double> smoother (lfoSmoother);
    DelayLineCursor voiceLine (delayLine1);
    SmoothGain wet (wetVolume), dry (dryVolume), level (levelVolume);

    alignas (16) float modulation[renderRun][4] = {};
    double dryPath[renderRun];
    double voice[renderRun];
    for (int start = 0; start < numSamples; start += renderRun)
    {
        const int n = runLength (start, numSamples);
        float* const s = samples + start;
        osc.ticks<1> (n, [&] (int i, const float* m) { modulation[i][0] = static_cast<float> (smoother.lowPass (static_cast<double> (m[0]))); });

        const DelayStep mode = DelayLineCursor::planRun ({ &voiceLine }, modulation, n);
        withDelayStep (mode, [&] (auto step) {
            OnePoleLanes<double> hpIn (inputHighPass);
            FilterLanes<1, double> pre (preEmphasisFilter);
            CompanderLanes<Compressor251, double> comp (compressor);
            FilterRunLanes<4, double> aa (antiAliasingFilter, n);
            DelayRun<decltype (step)::value, 1> lines ({ &voiceLine }, n);
            for (int i = 0; i < n; ++i)
            {
                double d = hpIn.highPass (inputSample (s[i]));
                pre.process (d);
                dryPath[i] = d;
                comp.process (d);
                aa.process (d, i);
                voice[i] = lines.step ({ d }, modulation[i]);
            }
        });

        FilterRunLanes<4, double> rf (reconstructionFilter, n);
        for (int i = 0; i < n; ++i)
        {
            double v = softClipLanes (voice[i]);
            rf.process (v, i);
            ex.process (v);
            writeFrame (mixToOutput (v, dryPath[i], wet, dry, de, hpOut, level), s, i);
        }
    }
}

template void CE2Chorus::renderStereoIn<TONVALE_LANES::Variant> (float*, float*, int);
template void CE2Chorus::renderMonoIn<TONVALE_LANES::Variant> (float*, int);
