#include "CE2Chorus.h"

#include <algorithm>

template class ModelFrame<CE2Chorus>;

namespace
{
constexpr double wetGain = 1.3;
// Samples per stage run (see renderStereoVoices).
constexpr int run = 64;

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

CE2Chorus::CE2Chorus() { constructFrame ("CE2Chorus"); }

void CE2Chorus::renderStereo (float* left, float* right, int numSamples)
{
    if (stereoOn)
        renderStereoVoices<true> (left, right, numSamples);
    else
        renderStereoVoices<false> (left, right, numSamples);
}

// The render loops work on local copies of the blocks' state (kept in
// registers and written back at the end of the block), run the left and right
// channels side by side, and go through the chain in three stages over short
// runs of samples: up to the delay lines, the delay lines, and on to the
// output. Nothing flows back from a later stage to an earlier one, so each
// sample is computed exactly as in one pass.
//
// stereoVoices: the right voice follows the mirrored LFO output, so the two
// delay times move in opposite directions; otherwise both voices move together.
template <bool stereoVoices>
void CE2Chorus::renderStereoVoices (float* left, float* right, int numSamples)
{
    StereoOnePole hpIn (inputHighPass), hpOut (outputHighPass);
    StereoFilter<1> pre (preEmphasisFilter), de (deEmphasisFilter);
    StereoFilter<4> aa (antiAliasingFilter), rf (reconstructionFilter);
    StereoCompander<Compressor251> comp (compressor);
    StereoCompander<Expander251> ex (expander);
    LfoCursor osc (lfo);
    StereoOnePole smoother (lfoSmoother);
    MonoOnePole monoSmoother (lfoSmoother);
    ModulatingDelayLine::Cursor voiceL (delayLine1), voiceR (delayLine2);
    SmoothGain wet (wetVolume), dry (dryVolume), level (levelVolume);

    alignas (16) double dryPath[2 * run];
    alignas (16) double voice[2 * run];
    float modulation[2][run];

    for (int start = 0; start < numSamples; start += run)
    {
        const int n = std::min (run, numSamples - start);
        float* const l = left + start;
        float* const r = right + start;

        for (int i = 0; i < n; ++i)
        {
            StereoPair d = hpIn.highPass (StereoPair::of (finiteOrSilence (l[i]), finiteOrSilence (r[i])));
            pre.process (d);
            d.store (dryPath + 2 * i);
            comp.process (d);
            aa.process (d);
            d.store (voice + 2 * i);

            if constexpr (stereoVoices)
            {
                float m[2];
                osc.tick<2> (m);
                const StereoPair smooth = smoother.lowPass (StereoPair::of (static_cast<double> (m[0]), static_cast<double> (m[1])));
                modulation[0][i] = static_cast<float> (smooth.left());
                modulation[1][i] = static_cast<float> (smooth.right());
            }
            else
            {
                float m[1];
                osc.tick<1> (m);
                modulation[0][i] = static_cast<float> (monoSmoother.lowPass (static_cast<double> (m[0])));
            }
        }

        voiceL.processRun (voice, modulation[0], voice, 2, n);
        voiceR.processRun (voice + 1, modulation[stereoVoices ? 1 : 0], voice + 1, 2, n);

        for (int i = 0; i < n; ++i)
        {
            StereoPair v = softClipSample (StereoPair::load (voice + 2 * i));
            rf.process (v);
            ex.process (v);
            writeFrame (mixToOutput (v, StereoPair::load (dryPath + 2 * i), wet, dry, de, hpOut, level), l, r, i);
        }
    }

    hpIn.storeTo (inputHighPass);
    hpOut.storeTo (outputHighPass);
    pre.storeTo (preEmphasisFilter);
    de.storeTo (deEmphasisFilter);
    aa.storeTo (antiAliasingFilter);
    rf.storeTo (reconstructionFilter);
    comp.storeTo (compressor);
    ex.storeTo (expander);
    osc.storeTo (lfo);
    if constexpr (stereoVoices)
        smoother.storeTo (lfoSmoother);
    else
        monoSmoother.storeTo (lfoSmoother); // the right state is not used
    voiceL.storeTo (delayLine1);
    voiceR.storeTo (delayLine2);
    wet.storeTo (wetVolume);
    dry.storeTo (dryVolume);
    level.storeTo (levelVolume);
}

void CE2Chorus::renderMono (float* samples, int numSamples)
{
    MonoOnePole hpIn (inputHighPass), hpOut (outputHighPass);
    MonoFilter<1> pre (preEmphasisFilter), de (deEmphasisFilter);
    MonoFilter<4> aa (antiAliasingFilter), rf (reconstructionFilter);
    MonoCompander<Compressor251> comp (compressor);
    MonoCompander<Expander251> ex (expander);
    LfoCursor osc (lfo);
    MonoOnePole smoother (lfoSmoother);
    ModulatingDelayLine::Cursor voiceL (delayLine1);
    SmoothGain wet (wetVolume), dry (dryVolume), level (levelVolume);

    double dryPath[run];
    double voice[run];
    float modulation[run];

    for (int start = 0; start < numSamples; start += run)
    {
        const int n = std::min (run, numSamples - start);
        float* const s = samples + start;

        for (int i = 0; i < n; ++i)
        {
            double d = hpIn.highPass (finiteOrSilence (s[i]));
            pre.process (d);
            dryPath[i] = d;
            comp.process (d);
            aa.process (d);
            voice[i] = d;
            float m[1];
            osc.tick<1> (m);
            modulation[i] = static_cast<float> (smoother.lowPass (static_cast<double> (m[0])));
        }

        voiceL.processRun (voice, modulation, voice, 1, n);

        for (int i = 0; i < n; ++i)
        {
            double v = softClipSample (voice[i]);
            rf.process (v);
            ex.process (v);
            writeFrame (mixToOutput (v, dryPath[i], wet, dry, de, hpOut, level), s, i);
        }
    }

    hpIn.storeTo (inputHighPass);
    hpOut.storeTo (outputHighPass);
    pre.storeTo (preEmphasisFilter);
    de.storeTo (deEmphasisFilter);
    aa.storeTo (antiAliasingFilter);
    rf.storeTo (reconstructionFilter);
    comp.storeTo (compressor);
    ex.storeTo (expander);
    osc.storeTo (lfo);
    smoother.storeTo (lfoSmoother);
    voiceL.storeTo (delayLine1);
    wet.storeTo (wetVolume);
    dry.storeTo (dryVolume);
    level.storeTo (levelVolume);
}
