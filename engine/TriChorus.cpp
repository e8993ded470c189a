#include "TriChorus.h"

#include <algorithm>

template class ModelFrame<TriChorus>;

namespace
{
constexpr double wetScale = 0.667;
// Samples per stage run.
constexpr int run = 64;

// The output stage of every render path: the wet sum high-passed, wet and dry
// through their gains, the wet scaled onto the dry, then the level.
template <typename Sample, typename HighPass>
inline Sample mixToOutput (Sample wetSum, Sample dryInput, HighPass& hpOut, SmoothGain& wet, SmoothGain& dry, SmoothGain& level)
{
    Sample y = hpOut.highPass (wetSum);
    wet.process (y);
    dry.process (dryInput);
    y = y * wetScale + dryInput;
    level.process (y);
    return y;
}
} // namespace

TriChorus::TriChorus() { constructFrame ("TriChorus"); }

void TriChorus::renderStereo (float* left, float* right, int numSamples)
{
    if (stereoOn)
        renderStereoVoicesCentred (left, right, numSamples);
    else
        renderStereoVoicesSeparate (left, right, numSamples);
}

// The render loops work on local copies of the blocks' state (kept in
// registers and written back at the end of the block), run the left and right
// channels side by side where both take the same steps, and go through the
// chain in three stages over short runs of samples: up to the delay lines, each
// delay line on its own, then on to the output. Nothing flows back from a later
// stage to an earlier one, so each sample is computed exactly as in one pass.

// StereoOn: left, centre (half the sum) and right voices; the centre voice is
// added to both channels. The reconstruction filters and expanders run on their
// left (mono) states only.
void TriChorus::renderStereoVoicesCentred (float* left, float* right, int numSamples)
{
    StereoOnePole hpIn (inputHighPass), hpOut (outputHighPass);
    StereoCompander<Compressor251> comp (compressor);
    StereoFilter<4> aa (antiAliasingFilter);
    LfoCursor osc (lfo);
    ModulatingDelayLine::Cursor voiceL (delayLine1), voiceC (delayLine2), voiceR (delayLine3);
    MonoFilter<4> rf1 (reconstructionFilter1), rf2 (reconstructionFilter2), rf3 (reconstructionFilter3);
    MonoCompander<Expander251> ex1 (expander1), ex2 (expander2), ex3 (expander3);
    SmoothGain wet (wetVolume), dry (dryVolume), level (levelVolume);

    alignas (16) double sides[2 * run];
    double centre[run];
    float modulation[3][run];

    for (int start = 0; start < numSamples; start += run)
    {
        const int n = std::min (run, numSamples - start);
        float* const l = left + start;
        float* const r = right + start;

        for (int i = 0; i < n; ++i)
        {
            StereoPair v = hpIn.highPass (StereoPair::of (finiteOrSilence (l[i]), finiteOrSilence (r[i])));
            comp.process (v);
            aa.process (v);
            v.store (sides + 2 * i);
            centre[i] = (v.right() + v.left()) * 0.5;
            float m[3];
            osc.tick<3> (m);
            modulation[0][i] = m[0];
            modulation[1][i] = m[1];
            modulation[2][i] = m[2];
        }

        voiceL.processRun (sides, modulation[0], sides, 2, n);
        voiceC.processRun (centre, modulation[1], centre, 1, n);
        voiceR.processRun (sides + 1, modulation[2], sides + 1, 2, n);

        for (int i = 0; i < n; ++i)
        {
            const StereoPair clipped = softClipSample (StereoPair::load (sides + 2 * i));
            double L = clipped.left();
            double R = clipped.right();
            double C = softClipSample (centre[i]);
            rf1.process (L);
            ex1.process (L);
            rf2.process (C);
            ex2.process (C);
            rf3.process (R);
            ex3.process (R);

            const StereoPair d = StereoPair::of (finiteOrSilence (l[i]), finiteOrSilence (r[i]));
            writeFrame (mixToOutput (StereoPair::of (L + C, R + C), d, hpOut, wet, dry, level), l, r, i);
        }
    }

    hpIn.storeTo (inputHighPass);
    hpOut.storeTo (outputHighPass);
    comp.storeTo (compressor);
    aa.storeTo (antiAliasingFilter);
    osc.storeTo (lfo);
    voiceL.storeTo (delayLine1);
    voiceC.storeTo (delayLine2);
    voiceR.storeTo (delayLine3);
    rf1.storeTo (reconstructionFilter1);
    rf2.storeTo (reconstructionFilter2);
    rf3.storeTo (reconstructionFilter3);
    ex1.storeTo (expander1);
    ex2.storeTo (expander2);
    ex3.storeTo (expander3);
    wet.storeTo (wetVolume);
    dry.storeTo (dryVolume);
    level.storeTo (levelVolume);
}

// StereoOn off: three voices per channel; voice k of both channels shares
// reconstruction filter and expander k (left and right states).
void TriChorus::renderStereoVoicesSeparate (float* left, float* right, int numSamples)
{
    StereoOnePole hpIn (inputHighPass), hpOut (outputHighPass);
    StereoCompander<Compressor251> comp (compressor);
    StereoFilter<4> aa (antiAliasingFilter);
    LfoCursor osc (lfo);
    ModulatingDelayLine::Cursor leftA (delayLine1), leftB (delayLine2), leftC (delayLine3);
    ModulatingDelayLine::Cursor rightA (delayLine4), rightB (delayLine5), rightC (delayLine6);
    StereoFilter<4> rf1 (reconstructionFilter1), rf2 (reconstructionFilter2), rf3 (reconstructionFilter3);
    StereoCompander<Expander251> ex1 (expander1), ex2 (expander2), ex3 (expander3);
    SmoothGain wet (wetVolume), dry (dryVolume), level (levelVolume);

    alignas (16) double voiceIn[2 * run];
    alignas (16) double voiceOut[3][2 * run];
    float modulation[3][run];

    for (int start = 0; start < numSamples; start += run)
    {
        const int n = std::min (run, numSamples - start);
        float* const l = left + start;
        float* const r = right + start;

        for (int i = 0; i < n; ++i)
        {
            StereoPair v = hpIn.highPass (StereoPair::of (finiteOrSilence (l[i]), finiteOrSilence (r[i])));
            comp.process (v);
            aa.process (v);
            v.store (voiceIn + 2 * i);
            float m[3];
            osc.tick<3> (m);
            modulation[0][i] = m[0];
            modulation[1][i] = m[1];
            modulation[2][i] = m[2];
        }

        leftA.processRun (voiceIn, modulation[0], voiceOut[0], 2, n);
        leftB.processRun (voiceIn, modulation[1], voiceOut[1], 2, n);
        leftC.processRun (voiceIn, modulation[2], voiceOut[2], 2, n);
        rightA.processRun (voiceIn + 1, modulation[0], voiceOut[0] + 1, 2, n);
        rightB.processRun (voiceIn + 1, modulation[1], voiceOut[1] + 1, 2, n);
        rightC.processRun (voiceIn + 1, modulation[2], voiceOut[2] + 1, 2, n);

        const auto shape = [n] (double* voice, StereoFilter<4>& filter, StereoCompander<Expander251>& expander) {
            for (int i = 0; i < n; ++i)
            {
                StereoPair v = softClipSample (StereoPair::load (voice + 2 * i));
                filter.process (v);
                expander.process (v);
                v.store (voice + 2 * i);
            }
        };
        shape (voiceOut[0], rf1, ex1);
        shape (voiceOut[1], rf2, ex2);
        shape (voiceOut[2], rf3, ex3);

        for (int i = 0; i < n; ++i)
        {
            const StereoPair a = StereoPair::load (voiceOut[0] + 2 * i);
            const StereoPair b = StereoPair::load (voiceOut[1] + 2 * i);
            const StereoPair c = StereoPair::load (voiceOut[2] + 2 * i);
            const StereoPair d = StereoPair::of (finiteOrSilence (l[i]), finiteOrSilence (r[i]));
            writeFrame (mixToOutput ((b + a) + c, d, hpOut, wet, dry, level), l, r, i);
        }
    }

    hpIn.storeTo (inputHighPass);
    hpOut.storeTo (outputHighPass);
    comp.storeTo (compressor);
    aa.storeTo (antiAliasingFilter);
    osc.storeTo (lfo);
    leftA.storeTo (delayLine1);
    leftB.storeTo (delayLine2);
    leftC.storeTo (delayLine3);
    rightA.storeTo (delayLine4);
    rightB.storeTo (delayLine5);
    rightC.storeTo (delayLine6);
    rf1.storeTo (reconstructionFilter1);
    rf2.storeTo (reconstructionFilter2);
    rf3.storeTo (reconstructionFilter3);
    ex1.storeTo (expander1);
    ex2.storeTo (expander2);
    ex3.storeTo (expander3);
    wet.storeTo (wetVolume);
    dry.storeTo (dryVolume);
    level.storeTo (levelVolume);
}

void TriChorus::renderMono (float* samples, int numSamples)
{
    MonoOnePole hpIn (inputHighPass), hpOut (outputHighPass);
    MonoCompander<Compressor251> comp (compressor);
    MonoFilter<4> aa (antiAliasingFilter);
    LfoCursor osc (lfo);
    ModulatingDelayLine::Cursor voiceA (delayLine1), voiceB (delayLine2), voiceC (delayLine3);
    MonoFilter<4> rf1 (reconstructionFilter1), rf2 (reconstructionFilter2), rf3 (reconstructionFilter3);
    MonoCompander<Expander251> ex1 (expander1), ex2 (expander2), ex3 (expander3);
    SmoothGain wet (wetVolume), dry (dryVolume), level (levelVolume);

    double voiceIn[run];
    double voiceOut[3][run];
    float modulation[3][run];

    for (int start = 0; start < numSamples; start += run)
    {
        const int n = std::min (run, numSamples - start);
        float* const s = samples + start;

        for (int i = 0; i < n; ++i)
        {
            double v = hpIn.highPass (finiteOrSilence (s[i]));
            comp.process (v);
            aa.process (v);
            voiceIn[i] = v;
            float m[3];
            osc.tick<3> (m);
            modulation[0][i] = m[0];
            modulation[1][i] = m[1];
            modulation[2][i] = m[2];
        }

        voiceA.processRun (voiceIn, modulation[0], voiceOut[0], 1, n);
        voiceB.processRun (voiceIn, modulation[1], voiceOut[1], 1, n);
        voiceC.processRun (voiceIn, modulation[2], voiceOut[2], 1, n);

        for (int i = 0; i < n; ++i)
        {
            const StereoPair clipped = softClipSample (StereoPair::of (voiceOut[0][i], voiceOut[2][i]));
            double va = clipped.left();
            double vc = clipped.right();
            double vb = softClipSample (voiceOut[1][i]);
            rf1.process (va);
            ex1.process (va);
            rf2.process (vb);
            ex2.process (vb);
            rf3.process (vc);
            ex3.process (vc);
            writeFrame (mixToOutput ((vb + va) + vc, finiteOrSilence (s[i]), hpOut, wet, dry, level), s, i);
        }
    }

    hpIn.storeTo (inputHighPass);
    hpOut.storeTo (outputHighPass);
    comp.storeTo (compressor);
    aa.storeTo (antiAliasingFilter);
    osc.storeTo (lfo);
    voiceA.storeTo (delayLine1);
    voiceB.storeTo (delayLine2);
    voiceC.storeTo (delayLine3);
    rf1.storeTo (reconstructionFilter1);
    rf2.storeTo (reconstructionFilter2);
    rf3.storeTo (reconstructionFilter3);
    ex1.storeTo (expander1);
    ex2.storeTo (expander2);
    ex3.storeTo (expander3);
    wet.storeTo (wetVolume);
    dry.storeTo (dryVolume);
    level.storeTo (levelVolume);
}
