#pragma once

#include "AnalogFilters.h"
#include "Compander.h"
#include "ModelFrame.h"
#include "ModulatingDelayLine.h"
#include "OnePole.h"
#include "SmoothVolume.h"
#include "WavetableOscillators.h"

// "Dimension": two modulated voices per channel on the two warped triangle LFO
// outputs (through a 50 Hz smoother). The first voices are the wet signal; the
// second voices are inverted, shaped by the cross filter and added after the
// de-emphasis, each to its own channel or, with StereoOn, to the other one. The
// emphasis pair leaves a net gain of 0.1 / 0.133 that the final 1.33 restores.
class DimensionCChorus : public ModelFrame<DimensionCChorus>
{
public:
    DimensionCChorus();

    static constexpr bool hasCrossVolume = true;
    static constexpr bool hasLfoSmoother = true;
    static constexpr bool updateBeginsWithClear = true;

protected:
    friend class ModelFrame<DimensionCChorus>;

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
    }

    template <typename F>
    void forEachCompander (F&& f)
    {
        f (compressor);
        f (expander1);
        f (expander2);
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
        f (inputHighPass);
        f (outputHighPass);
        f (preEmphasisFilter);
        f (deEmphasisFilter);
        f (crossFilter);
        f (lfoSmoother);
    }

    template <typename F>
    void forEachGainSmoother (F&& f)
    {
        f (wetVolume);
        f (crossVolume);
        f (dryVolume);
        f (levelVolume);
    }

    WavetableTriangleOsc lfo;
    ModulatingDelayLine delayLine1; // first voice of the left channel (and of mono)
    ModulatingDelayLine delayLine2; // first voice of the right channel, StereoOn off
    ModulatingDelayLine delayLine3; // second voice of the left channel (and of mono), StereoOn off
    ModulatingDelayLine delayLine4; // second voice of the right channel; the right voice with StereoOn
    Compressor251 compressor;
    DimensionCAntiAliasing antiAliasingFilter;
    DimensionCReconstructionFilter reconstructionFilter1; // after the left voices
    Expander251 expander1;
    DimensionCReconstructionFilter reconstructionFilter2; // after the right voices, StereoOn off
    Expander251 expander2;
    OnePole inputHighPass;  // 10 Hz, as input minus low-pass
    OnePole outputHighPass; // 10 Hz, as input minus low-pass
    DimensionPreEmphasisFilter preEmphasisFilter;
    DimensionDeEmphasisFilter deEmphasisFilter;
    DimensionCrossFilter crossFilter;
    SmoothVolume wetVolume;
    SmoothVolume crossVolume;
    SmoothVolume dryVolume;
    SmoothVolume levelVolume;
    OnePole lfoSmoother; // 50 Hz; left state for the first LFO output, right for the second
};

extern template class ModelFrame<DimensionCChorus>;
