#include "DimensionCChorus.h"

#include <algorithm>

template class ModelFrame<DimensionCChorus>;

namespace
{
constexpr double outputGain = 1.33;
// Samples per stage run (see renderStereo).
constexpr int run = 64;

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
} // namespace

DimensionCChorus::DimensionCChorus() { constructFrame ("DimensionChorus"); }

// The render loops work on local copies of the blocks' state (kept in
// registers and written back at the end of the block), run the left and right
// channels (or a channel's two voices) side by side, and go through the chain
// in three stages over short runs of samples: up to the delay lines, the delay
// lines, and on to the output. Nothing flows back from a later stage to an
// earlier one, so each sample is computed exactly as in one pass.
void DimensionCChorus::renderStereo (float* left, float* right, int numSamples)
{
    StereoOnePole hpIn (inputHighPass), hpOut (outputHighPass);
    StereoFilter<2> pre (preEmphasisFilter), cross (crossFilter);
    StereoFilter<1> de (deEmphasisFilter);
    StereoFilter<4> aa (antiAliasingFilter);
    StereoCompander<Compressor251> comp (compressor);
    LfoCursor osc (lfo);
    StereoOnePole smoother (lfoSmoother);
    SmoothGain wet (wetVolume), crossGain (crossVolume), dry (dryVolume), level (levelVolume);

    alignas (16) double dryPath[2 * run];
    alignas (16) double voice[2 * run];
    float modulation[2][run];

    // Up to the delay lines: the dry pair and the pair entering the voices.
    const auto toVoices = [&] (const float* l, const float* r, int n) {
        for (int i = 0; i < n; ++i)
        {
            StereoPair d = hpIn.highPass (StereoPair::of (finiteOrSilence (l[i]), finiteOrSilence (r[i])));
            pre.process (d);
            d.store (dryPath + 2 * i);
            comp.process (d);
            aa.process (d);
            d.store (voice + 2 * i);

            float m[2];
            osc.tick<2> (m);
            const StereoPair smooth = smoother.lowPass (StereoPair::of (static_cast<double> (m[0]), static_cast<double> (m[1])));
            modulation[0][i] = static_cast<float> (smooth.left());
            modulation[1][i] = static_cast<float> (smooth.right());
        }
    };

    if (stereoOn)
    {
        // One voice per channel (the right one on the mirrored LFO output); each
        // channel receives the other channel's cross voice.
        ModulatingDelayLine::Cursor voiceL (delayLine1), voiceR (delayLine4);
        StereoFilter<4> rf (reconstructionFilter1);
        StereoCompander<Expander251> ex (expander1);
        for (int start = 0; start < numSamples; start += run)
        {
            const int n = std::min (run, numSamples - start);
            float* const l = left + start;
            float* const r = right + start;
            toVoices (l, r, n);
            voiceL.processRun (voice, modulation[0], voice, 2, n);
            voiceR.processRun (voice + 1, modulation[1], voice + 1, 2, n);
            for (int i = 0; i < n; ++i)
            {
                StereoPair v = softClipSample (StereoPair::load (voice + 2 * i));
                rf.process (v);
                ex.process (v);
                StereoPair c = -v;
                cross.process (c);
                const StereoPair d = StereoPair::load (dryPath + 2 * i);
                writeFrame (mixToOutput (v, c.swapped(), d, wet, crossGain, dry, de, hpOut, level), l, r, i);
            }
        }
        voiceL.storeTo (delayLine1);
        voiceR.storeTo (delayLine4);
        rf.storeTo (reconstructionFilter1);
        ex.storeTo (expander1);
    }
    else
    {
        // Two voices per channel; each channel's cross voice stays on it. The
        // left voices run through the two states of reconstructionFilter1 and
        // expander1, the right ones through those of reconstructionFilter2 and
        // expander2.
        ModulatingDelayLine::Cursor leftA (delayLine1), rightA (delayLine2), leftB (delayLine3), rightB (delayLine4);
        StereoFilter<4> rfLeft (reconstructionFilter1), rfRight (reconstructionFilter2);
        StereoCompander<Expander251> exLeft (expander1), exRight (expander2);
        alignas (16) double voicesLeft[2 * run];
        alignas (16) double voicesRight[2 * run];
        for (int start = 0; start < numSamples; start += run)
        {
            const int n = std::min (run, numSamples - start);
            float* const l = left + start;
            float* const r = right + start;
            toVoices (l, r, n);
            leftA.processRun (voice, modulation[0], voicesLeft, 2, n);
            leftB.processRun (voice, modulation[1], voicesLeft + 1, 2, n);
            rightA.processRun (voice + 1, modulation[0], voicesRight, 2, n);
            rightB.processRun (voice + 1, modulation[1], voicesRight + 1, 2, n);
            for (int i = 0; i < n; ++i)
            {
                StereoPair vl = softClipSample (StereoPair::load (voicesLeft + 2 * i));
                rfLeft.process (vl);
                exLeft.process (vl);
                StereoPair vr = softClipSample (StereoPair::load (voicesRight + 2 * i));
                rfRight.process (vr);
                exRight.process (vr);
                StereoPair c = -StereoPair::rights (vl, vr);
                cross.process (c);
                const StereoPair d = StereoPair::load (dryPath + 2 * i);
                writeFrame (mixToOutput (StereoPair::lefts (vl, vr), c, d, wet, crossGain, dry, de, hpOut, level), l, r, i);
            }
        }
        leftA.storeTo (delayLine1);
        rightA.storeTo (delayLine2);
        leftB.storeTo (delayLine3);
        rightB.storeTo (delayLine4);
        rfLeft.storeTo (reconstructionFilter1);
        rfRight.storeTo (reconstructionFilter2);
        exLeft.storeTo (expander1);
        exRight.storeTo (expander2);
    }

    hpIn.storeTo (inputHighPass);
    hpOut.storeTo (outputHighPass);
    pre.storeTo (preEmphasisFilter);
    cross.storeTo (crossFilter);
    de.storeTo (deEmphasisFilter);
    aa.storeTo (antiAliasingFilter);
    comp.storeTo (compressor);
    osc.storeTo (lfo);
    smoother.storeTo (lfoSmoother);
    wet.storeTo (wetVolume);
    crossGain.storeTo (crossVolume);
    dry.storeTo (dryVolume);
    level.storeTo (levelVolume);
}

// Both LFO outputs drive the channel's two voices, which run side by side
// through the two states of reconstructionFilter1 and expander1.
void DimensionCChorus::renderMono (float* samples, int numSamples)
{
    MonoOnePole hpIn (inputHighPass), hpOut (outputHighPass);
    MonoFilter<2> pre (preEmphasisFilter), cross (crossFilter);
    MonoFilter<1> de (deEmphasisFilter);
    MonoFilter<4> aa (antiAliasingFilter);
    MonoCompander<Compressor251> comp (compressor);
    LfoCursor osc (lfo);
    StereoOnePole smoother (lfoSmoother);
    ModulatingDelayLine::Cursor voiceA (delayLine1), voiceB (delayLine3);
    StereoFilter<4> rf (reconstructionFilter1);
    StereoCompander<Expander251> ex (expander1);
    SmoothGain wet (wetVolume), crossGain (crossVolume), dry (dryVolume), level (levelVolume);

    double dryPath[run];
    alignas (16) double voices[2 * run];
    float modulation[2][run];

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
            voices[2 * i] = d;
            voices[2 * i + 1] = d;

            float m[2];
            osc.tick<2> (m);
            const StereoPair smooth = smoother.lowPass (StereoPair::of (static_cast<double> (m[0]), static_cast<double> (m[1])));
            modulation[0][i] = static_cast<float> (smooth.left());
            modulation[1][i] = static_cast<float> (smooth.right());
        }

        voiceA.processRun (voices, modulation[0], voices, 2, n);
        voiceB.processRun (voices + 1, modulation[1], voices + 1, 2, n);

        for (int i = 0; i < n; ++i)
        {
            StereoPair v = softClipSample (StereoPair::load (voices + 2 * i));
            rf.process (v);
            ex.process (v);
            double c = -v.right();
            cross.process (c);
            writeFrame (mixToOutput (v.left(), c, dryPath[i], wet, crossGain, dry, de, hpOut, level), s, i);
        }
    }

    hpIn.storeTo (inputHighPass);
    hpOut.storeTo (outputHighPass);
    pre.storeTo (preEmphasisFilter);
    cross.storeTo (crossFilter);
    de.storeTo (deEmphasisFilter);
    aa.storeTo (antiAliasingFilter);
    comp.storeTo (compressor);
    osc.storeTo (lfo);
    smoother.storeTo (lfoSmoother);
    voiceA.storeTo (delayLine1);
    voiceB.storeTo (delayLine3);
    rf.storeTo (reconstructionFilter1);
    ex.storeTo (expander1);
    wet.storeTo (wetVolume);
    crossGain.storeTo (crossVolume);
    dry.storeTo (dryVolume);
    level.storeTo (levelVolume);
}
