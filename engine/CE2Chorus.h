#pragma once

#include "AnalogFilters.h"
#include "Compander.h"
#include "ModelFrame.h"
#include "ModulatingDelayLine.h"
#include "OnePole.h"
#include "SmoothVolume.h"
#include "WavetableOscillators.h"

// "Ensemble": one modulated voice per channel, moved by the warped triangle LFO
// through a 50 Hz smoother, inside a compander and a band-passing anti-aliasing /
// reconstruction pair; pre-emphasis on the input, the matching de-emphasis on
// the wet-plus-dry sum, the wet voice entering at 1.3 times its gain.
class CE2Chorus : public ModelFrame<CE2Chorus>
{
public:
    CE2Chorus();

    static constexpr bool hasCrossVolume = false;
    static constexpr bool hasLfoSmoother = true;
    static constexpr bool updateBeginsWithClear = false;

protected:
    friend class ModelFrame<CE2Chorus>;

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
    }

    template <typename F>
    void forEachCompander (F&& f)
    {
        f (compressor);
        f (expander);
    }

    template <typename F>
    void forEachFilterBlock (F&& f)
    {
        f (delayLine1);
        f (delayLine2);
        f (preEmphasisFilter);
        f (antiAliasingFilter);
        f (reconstructionFilter);
        f (deEmphasisFilter);
        f (inputHighPass);
        f (outputHighPass);
        f (compressor);
        f (expander);
        f (lfoSmoother);
    }

    template <typename F>
    void forEachGainSmoother (F&& f)
    {
        f (wetVolume);
        f (dryVolume);
        f (levelVolume);
    }

    WavetableTriangleOsc lfo;
    ModulatingDelayLine delayLine1; // left (and mono) voice
    ModulatingDelayLine delayLine2; // right voice
    CE2PreEmphasisFilter preEmphasisFilter;
    CE2AntiAliasingFilter antiAliasingFilter;
    CE2ReconstructionFilter reconstructionFilter;
    CE2DeEmphasisFilter deEmphasisFilter;
    OnePole inputHighPass;  // 10 Hz, as input minus low-pass
    OnePole outputHighPass; // 10 Hz, as input minus low-pass
    Compressor251 compressor;
    Expander251 expander;
    SmoothVolume wetVolume;
    SmoothVolume dryVolume;
    SmoothVolume levelVolume;
    OnePole lfoSmoother; // 50 Hz; left state for the first LFO output, right for the second

private:
    template <typename LaneBuild, bool stereoVoices>
    void renderStereoVoices (float* left, float* right, int numSamples);
};

extern template class ModelFrame<CE2Chorus>;
