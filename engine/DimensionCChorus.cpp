#include "DimensionCChorus.h"

template class ModelFrame<DimensionCChorus>;

namespace
{
constexpr double outputGain = 1.33;
}

DimensionCChorus::DimensionCChorus() { constructFrame ("DimensionChorus"); }

void DimensionCChorus::renderStereo (float* left, float* right, int numSamples)
{
    if (stereoOn)
        renderStereoVoicesCrossed (left, right, numSamples);
    else
        renderStereoVoicesSeparate (left, right, numSamples);
}

// StereoOn: one voice per channel (the right one on the mirrored LFO output),
// and each channel receives the other channel's cross voice.
void DimensionCChorus::renderStereoVoicesCrossed (float* left, float* right, int numSamples)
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

        delayLine1.processSample (L, static_cast<float> (mA));
        delayLine4.processSample (R, static_cast<float> (mB));
        softClip (L, R);
        reconstructionFilter1.processStereo (L, R);
        expander1.processStereo (L, R);

        double cL = -L;
        double cR = -R;
        crossFilter.processStereo (cL, cR);

        wetVolume.processStereo (L, R);
        crossVolume.processStereo (cL, cR);
        dryVolume.processStereo (dL, dR);
        L = L + dL;
        R = R + dR;
        deEmphasisFilter.processStereo (L, R);
        L = L + cR;
        R = R + cL;

        highPass (outputHighPass, L, R);
        levelVolume.processStereo (L, R);
        left[i] = static_cast<float> (L * outputGain);
        right[i] = static_cast<float> (R * outputGain);
    }
}

// StereoOn off: two voices per channel, each channel's cross voice stays on it.
void DimensionCChorus::renderStereoVoicesSeparate (float* left, float* right, int numSamples)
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

        delayLine2.processSample (Ra, mA);
        delayLine4.processSample (Rb, mB);
        softClip (Ra, Rb);
        reconstructionFilter2.processStereo (Ra, Rb);
        expander2.processStereo (Ra, Rb);

        double cL = -Lb;
        double cR = -Rb;
        crossFilter.processStereo (cL, cR);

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

void DimensionCChorus::renderMono (float* samples, int numSamples)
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
        samples[i] = static_cast<float> (y * outputGain);
    }
}
