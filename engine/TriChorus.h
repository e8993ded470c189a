#pragma once

#include "AnalogFilters.h"
#include "Compander.h"
#include "ModelFrame.h"
#include "ModulatingDelayLine.h"
#include "OnePole.h"
#include "SmoothVolume.h"
#include "WavetableOscillators.h"

// "Tribunal": three modulated voices on the three raised-cosine LFO outputs,
// 120 degrees apart and unsmoothed. With StereoOn the voices are left, centre
// and right, and the centre goes to both outputs; otherwise each channel has
// its own three voices. The wet sum is high-passed, scaled by 0.667 and added to
// the untouched input.
class TriChorus : public ModelFrame<TriChorus>
{
public:
    TriChorus();

    static constexpr bool hasCrossVolume = false;
    static constexpr bool hasLfoSmoother = false;
    static constexpr bool updateBeginsWithClear = true;

protected:
    friend class ModelFrame<TriChorus>;

    // The signal chain in one build of the lanes (LaneBuild names it); the frame's
    // renderStereo and renderMono choose the build.
    template <typename LaneBuild>
    void renderStereoIn (float* left, float* right, int numSamples);
    template <typename LaneBuild>
    void renderMonoIn (float* samples, int numSamples);

    template <typename F>
    void forEachDelayLine (F&& f)
    {
        f (delayLine1);
        f (delayLine2);
        f (delayLine3);
        f (delayLine4);
        f (delayLine5);
        f (delayLine6);
    }

    template <typename F>
    void forEachCompander (F&& f)
    {
        f (compressor);
        f (expander1);
        f (expander2);
        f (expander3);
    }

    template <typename F>
    void forEachFilterBlock (F&& f)
    {
        forEachDelayLine (f);
        f (compressor);
        f (antiAliasingFilter);
        f (reconstructionFilter1);
        f (expander1);
        f (reconstructionFilter2);
        f (expander2);
        f (reconstructionFilter3);
        f (expander3);
        f (inputHighPass);
        f (outputHighPass);
    }

    template <typename F>
    void forEachGainSmoother (F&& f)
    {
        f (wetVolume);
        f (dryVolume);
        f (levelVolume);
    }

    WavetableTriChorusOsc lfo;
    ModulatingDelayLine delayLine1; // m0: left (StereoOn), left's first voice, first mono voice
    ModulatingDelayLine delayLine2; // m1: centre (StereoOn), left's second voice, second mono voice
    ModulatingDelayLine delayLine3; // m2: right (StereoOn), left's third voice, third mono voice
    ModulatingDelayLine delayLine4; // m0: right's first voice
    ModulatingDelayLine delayLine5; // m1: right's second voice
    ModulatingDelayLine delayLine6; // m2: right's third voice
    Compressor251 compressor;
    TriAntiAliasingFilter antiAliasingFilter;
    TriReconstructionFilter reconstructionFilter1; // after the m0 voices
    Expander251 expander1;
    TriReconstructionFilter reconstructionFilter2; // after the m1 voices
    Expander251 expander2;
    TriReconstructionFilter reconstructionFilter3; // after the m2 voices
    Expander251 expander3;
    OnePole inputHighPass;  // 10 Hz on the wet path's input
    OnePole outputHighPass; // 10 Hz on the wet sum
    SmoothVolume wetVolume;
    SmoothVolume dryVolume;
    SmoothVolume levelVolume;

private:
    template <typename LaneBuild>
    void renderStereoVoicesCentred (float* left, float* right, int numSamples);
    template <typename LaneBuild>
    void renderStereoVoicesSeparate (float* left, float* right, int numSamples);
};

extern template class ModelFrame<TriChorus>;
