#include "CE2Chorus.h"

template class ModelFrame<CE2Chorus>;

CE2Chorus::CE2Chorus() { constructFrame ("CE2Chorus"); }

void CE2Chorus::renderStereo (float* left, float* right, int numSamples)
{
    if (stereoOn)
        renderStereoVoices<true> (left, right, numSamples);
    else
        renderStereoVoices<false> (left, right, numSamples);
}

// stereoVoices: the right voice follows the mirrored LFO output, so the two
// delay times move in opposite directions; otherwise both voices move together.
template <bool stereoVoices>
void CE2Chorus::renderStereoVoices (float* left, float* right, int numSamples)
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

        if constexpr (stereoVoices)
        {
            float a, b;
            lfo.tick (a, b);
            double smoothA = static_cast<double> (a);
            double smoothB = static_cast<double> (b);
            lfoSmoother.processStereo (smoothA, smoothB);
            delayLine1.processSample (L, static_cast<float> (smoothA));
            delayLine2.processSample (R, static_cast<float> (smoothB));
        }
        else
        {
            float a;
            lfo.tick (a);
            double smoothA = static_cast<double> (a);
            lfoSmoother.processMono (smoothA);
            const float m = static_cast<float> (smoothA);
            delayLine1.processSample (L, m);
            delayLine2.processSample (R, m);
        }

        softClip (L, R);
        reconstructionFilter.processStereo (L, R);
        expander.processStereo (L, R);

        wetVolume.processStereo (L, R);
        dryVolume.processStereo (dL, dR);
        L = L * 1.3 + dL;
        R = R * 1.3 + dR;
        deEmphasisFilter.processStereo (L, R);

        highPass (outputHighPass, L, R);
        levelVolume.processStereo (L, R);
        left[i] = static_cast<float> (L);
        right[i] = static_cast<float> (R);
    }
}

void CE2Chorus::renderMono (float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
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
        double y = v * 1.3 + d;
        deEmphasisFilter.processMono (y);

        y = highPass (outputHighPass, y);
        levelVolume.processMono (y);
        samples[i] = static_cast<float> (y);
    }
}
