#include "TriChorus.h"

template class ModelFrame<TriChorus>;

namespace
{
constexpr double wetScale = 0.667;
}

TriChorus::TriChorus() { constructFrame ("TriChorus"); }

void TriChorus::renderStereo (float* left, float* right, int numSamples)
{
    if (stereoOn)
        renderStereoVoicesCentred (left, right, numSamples);
    else
        renderStereoVoicesSeparate (left, right, numSamples);
}

// StereoOn: left, centre (half the sum) and right voices; the centre voice is
// added to both channels. The reconstruction filters and expanders run on their
// left (mono) states only.
void TriChorus::renderStereoVoicesCentred (float* left, float* right, int numSamples)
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
        double C = (R + L) * 0.5;

        float m0, m1, m2;
        lfo.tick (m0, m1, m2);
        delayLine1.processSample (L, m0);
        delayLine2.processSample (C, m1);
        delayLine3.processSample (R, m2);
        softClip (L, R);
        softClip (C);

        reconstructionFilter1.processMono (L);
        expander1.processMono (L);
        reconstructionFilter2.processMono (C);
        expander2.processMono (C);
        reconstructionFilter3.processMono (R);
        expander3.processMono (R);
        L = L + C;
        R = R + C;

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

// StereoOn off: three voices per channel; voice k of both channels shares
// reconstruction filter and expander k (left and right states).
void TriChorus::renderStereoVoicesSeparate (float* left, float* right, int numSamples)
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
        delayLine1.processSample (La, m0);
        delayLine2.processSample (Lb, m1);
        delayLine3.processSample (Lc, m2);
        delayLine4.processSample (Ra, m0);
        delayLine5.processSample (Rb, m1);
        delayLine6.processSample (Rc, m2);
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

void TriChorus::renderMono (float* samples, int numSamples)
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
