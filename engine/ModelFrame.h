#pragma once

#include "FreeRate.h"
#include "LaneVariant.h"
#include "ModulatingDelayLine.h"
#include "ModuleModel.h"
#include "StereoPair.h"

#include <algorithm>
#include <cmath>
#include <new>

// The frame that the three chorus models share: the eight model parameters and
// how they reach the blocks, the glides they start, the tempo-following LFO
// rate, the block entry points with the model's own on/off crossfade, the
// stereo-arrangement announcement and the lifecycle the processor drives.
//
// The frame is a base template over the model (CRTP). The model holds its own
// blocks and gives the frame access to them; the frame finds them by name
// (lfo, inputHighPass, outputHighPass, wetVolume, dryVolume, levelVolume) and
// through these members of the model:
//   forEachDelayLine (f), forEachCompander (f)
//   forEachFilterBlock (f): every block except the LFO and the gain smoothers
//   forEachGainSmoother (f)
//   hasCrossVolume, hasLfoSmoother, updateBeginsWithClear (static constexpr bool)
//   renderStereoIn<Lanes> (left, right, n), renderMonoIn<Lanes> (samples, n): the
//   signal chain in one build of the lanes (StereoPair.h), which the frame's
//   renderStereo and renderMono choose by the processor (LaneVariant.h)

enum class BypassFadeState
{
    bypassed = 0, // the block passes untouched and nothing is rendered
    fadingIn = 1,
    active = 2, // rendered only
    fadingOut = 3
};

namespace ModelParameters
{
enum Index
{
    onBypass = 0,
    rate,
    rateSync,
    depth,
    mix,
    level,
    stereoOn,
    syncOn,
    count
};

inline constexpr const char* names[count] = { "OnBypass", "Rate", "RateSync", "Depth", "Mix", "Level", "StereoOn", "SyncOn" };
inline constexpr float defaults[count] = { 1.0f, 0.2f, 1.0f / 6.0f, 0.2f, 0.5f, 0.5f, 0.0f, 0.0f };

// Length of each tempo-synced note value in eighth notes, from "8/1" to "1/32T".
// The triplets are truncated decimals on purpose (so "1/32T" is 24.096 Hz at 120 bpm).
inline constexpr float noteLengthInEighths[19] = { 64.0f, 32.0f, 16.0f, 8.0f,  6.0f,  4.0f,   2.666f,
                                                   3.0f,  2.0f,  1.333f, 1.5f, 1.0f, 0.666f, 0.75f,
                                                   0.5f,  0.333f, 0.375f, 0.25f, 0.166f };

// Switch parameters count as on only strictly above one half.
inline bool isSwitchOn (float v) { return v > 0.5f; }

// The voices' base delay, and the deepest sweep "Depth" can set (1 gives 9.99 +
// 0.01 ms): together the longest delay a voice is ever asked for, glides
// included, since every glide runs between such values.
inline constexpr float voiceDelayMs = 7.0f;
inline constexpr float deepestDepthMs = 9.99f + 0.01f;
inline constexpr float longestVoiceDelayMs = voiceDelayMs + deepestDepthMs;

// Tempo-synced LFO rate in Hz for a normalised note value (step / 18) at bpm.
inline float syncRateHz (float value, float bpm)
{
    // Ties to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2 (the default rounding mode).
    const float step = std::nearbyint (value * 18.0f);
    // Anything off the table (a NaN included) is a quarter note, 2 eighths.
    const float c = (step >= 0.0f && step <= 18.0f) ? noteLengthInEighths[static_cast<int> (step)] : 2.0f;
    return 1.0f / ((c * 0.5f) * (60.0f / bpm));
}

// Host tempi the LFO can follow; anything else is ignored and the last valid one kept.
inline bool isUsableTempo (float bpm) { return std::isfinite (bpm) && bpm > 0.0f; }
} // namespace ModelParameters

// Input samples enter the signal chains through this: a non-finite sample would
// poison every recursive state (filters, side-chains, one-poles) for good, so it
// enters as silence instead. Finite samples pass unchanged.
double finiteOrSilence (float x);

template <typename Model>
class ModelFrame : public ModuleModel
{
public:
    ~ModelFrame() override { freeScratch(); }

    // ---- lifecycle -------------------------------------------------------------

    void setSampleRate (float rate) override
    {
        if (! isUsableSampleRate (rate))
            return;
        DspBase::setSampleRate (rate);
        model().lfo.setSampleRate (rate);
        model().forEachFilterBlock ([rate] (auto& block) { block.setSampleRate (rate); });
        model().forEachGainSmoother ([rate] (auto& smoother) { smoother.setSampleRate (rate); });
    }

    void clear() override
    {
        model().lfo.clear();
        model().forEachFilterBlock ([] (auto& block) { block.clear(); });
    }

    void initialise() override
    {
        model().lfo.initialise();
        model().forEachFilterBlock ([] (auto& block) { block.initialise(); });
        model().forEachGainSmoother ([] (auto& smoother) { smoother.initialise(); });
    }

    void update() override
    {
        if constexpr (Model::updateBeginsWithClear)
            clear();
        triggerBypassFade();
        updateLfoRate();
        model().forEachFilterBlock ([] (auto& block) { block.update(); });
        model().forEachGainSmoother ([] (auto& smoother) { smoother.update(); });
    }

    void activate() override
    {
        wasOn = isOn;
        if (isOn)
        {
            fadeState = BypassFadeState::active;
            fadeWetGain = 1.0f;
            fadeDryGain = 0.0f;
        }
        else
        {
            fadeState = BypassFadeState::bypassed;
            fadeDryGain = 1.0f;
            fadeWetGain = 0.0f;
        }

        model().forEachDelayLine ([] (ModulatingDelayLine& line) { line.setDelay (ModelParameters::voiceDelayMs); });
        model().forEachCompander ([] (auto& compander) { compander.capacitance = 4.7e-7f; });
        model().inputHighPass.cutoff = 10.0f;
        model().outputHighPass.cutoff = 10.0f;
        if constexpr (Model::hasLfoSmoother)
            model().lfoSmoother.cutoff = 50.0f;

        applyDepth (depthMs);
        setMixTargets();
        model().levelVolume.targetGain = static_cast<double> (levelGain);
        setStereoOn (stereoOn);

        update();
        model().lfo.snapToTarget();
        model().forEachDelayLine ([] (ModulatingDelayLine& line) { line.snapToTargets(); });
    }

    // ---- blocks ----------------------------------------------------------------

    void setMaxBlockSize (int size, bool reallocate) override
    {
        maxBlockSize = std::max (0, size);
        allocateBuffers (maxBlockSize, reallocate);
    }

    void allocateBuffers (int size, bool reallocate) override
    {
        size = std::max (0, size);
        if (reallocate || scratchLeft == nullptr || scratchCapacity < size)
        {
            float* freshLeft = new (std::nothrow) float[static_cast<size_t> (size)];
            float* freshRight = new (std::nothrow) float[static_cast<size_t> (size)];
            if (freshLeft == nullptr || freshRight == nullptr)
            {
                // Keep what we had (see renderFade).
                delete[] freshLeft;
                delete[] freshRight;
                return;
            }
            freeScratch();
            scratchLeft = freshLeft;
            scratchRight = freshRight;
            scratchCapacity = size;
        }
        std::fill_n (scratchLeft, size, 0.0f);
        std::fill_n (scratchRight, size, 0.0f);
    }

    void processStereo (float* left, float* right, int numSamples) override
    {
        if (numSamples <= 0)
            return;
        beginBlock (numSamples);

        const BypassFadeState state = fadeState;
        if (state == BypassFadeState::active)
            renderStereo (left, right, numSamples);
        else if (state != BypassFadeState::bypassed)
            renderFade (state, left, right, numSamples);
    }

    void processMono (float* samples, int numSamples) override
    {
        if (numSamples <= 0)
            return;
        beginBlock (numSamples);

        const BypassFadeState state = fadeState;
        if (state == BypassFadeState::active)
            renderMono (samples, numSamples);
        else if (state != BypassFadeState::bypassed)
            renderFade (state, samples, nullptr, numSamples);
    }

    void process (float* left, float* right, int numSamples) override
    {
        if (numSamples <= 0)
            return;
        if (numInputs == 1)
        {
            if (stereoOn)
            {
                if (right != left)
                    std::copy (left, left + numSamples, right);
                processStereo (left, right, numSamples);
            }
            else
            {
                processMono (left, numSamples);
                if (right != left)
                    std::copy (left, left + numSamples, right);
            }
        }
        else if (numInputs == 2)
        {
            processStereo (left, right, numSamples);
        }
    }

    // ---- parameters ------------------------------------------------------------

    void setParameter (int index, float value) override
    {
        if (index < 0 || index >= numParameters || parameters == nullptr)
            return;
        parameters[index] = value;

        switch (index)
        {
            case ModelParameters::onBypass: isOn = ModelParameters::isSwitchOn (value); break;
            case ModelParameters::rate: rateValue = value; break;
            case ModelParameters::rateSync: rateSyncValue = value; break;
            case ModelParameters::depth: applyDepth (value * 9.99f + 0.01f); break;
            case ModelParameters::mix:
                mixValue = value;
                setMixTargets();
                break;
            case ModelParameters::level:
                levelGain = value + value;
                model().levelVolume.targetGain = static_cast<double> (levelGain);
                break;
            case ModelParameters::stereoOn: setStereoOn (ModelParameters::isSwitchOn (value)); break;
            case ModelParameters::syncOn: syncOn = ModelParameters::isSwitchOn (value); break;
            default: break;
        }
    }

    void parameterChanged (int index) override
    {
        switch (index)
        {
            case ModelParameters::onBypass: triggerBypassFade(); break;
            case ModelParameters::rate:
            case ModelParameters::rateSync:
            case ModelParameters::syncOn: updateLfoRate(); break;
            case ModelParameters::depth:
                model().forEachDelayLine ([] (ModulatingDelayLine& line) { line.restartDepthRamp(); });
                break;
            case ModelParameters::mix:
                model().wetVolume.update();
                if constexpr (Model::hasCrossVolume)
                    model().crossVolume.update();
                model().dryVolume.update();
                break;
            case ModelParameters::level: model().levelVolume.update(); break;
            default: break;
        }
    }

    float getParameterDefault (int index) override
    {
        return (index >= 0 && index < ModelParameters::count) ? ModelParameters::defaults[index] : 0.0f;
    }

    const char* getParameterName (int index) override
    {
        return (index >= 0 && index < ModelParameters::count) ? ModelParameters::names[index] : "";
    }

    // Tempo in beats per minute. A tempo the LFO cannot follow (zero, negative,
    // not finite) is ignored, so a synced rate is always finite.
    void setTempo (float bpm) override
    {
        if (ModelParameters::isUsableTempo (bpm))
            tempo = bpm;
    }

protected:
    ModelFrame() = default;

    // The model's signal chain on one block, in place, in the widest lanes the
    // processor runs (or the build a test chose); every build renders the same
    // bits.
    void renderStereo (float* left, float* right, int numSamples)
    {
#if TONVALE_HAS_AVX_LANES
        if (activeLaneVariant() == LaneVariant::avx)
        {
            model().template renderStereoIn<avxLanes::Variant> (left, right, numSamples);
            return;
        }
#endif
        model().template renderStereoIn<baselineLanes::Variant> (left, right, numSamples);
    }

    void renderMono (float* samples, int numSamples)
    {
#if TONVALE_HAS_AVX_LANES
        if (activeLaneVariant() == LaneVariant::avx)
        {
            model().template renderMonoIn<avxLanes::Variant> (samples, numSamples);
            return;
        }
#endif
        model().template renderMonoIn<baselineLanes::Variant> (samples, numSamples);
    }

    // The common construction steps; the model calls this from its constructor
    // once its blocks exist.
    void constructFrame (const char* modelName)
    {
        // The voices never reach further back than this, so their lines keep only that much.
        model().forEachDelayLine ([] (ModulatingDelayLine& line) { line.setLongestDelay (ModelParameters::longestVoiceDelayMs); });
        parameters = new float[ModelParameters::count]();
        name = modelName;
        numParameters = ModelParameters::count;
        stereoArrangement = false;
        sentArrangement = true;
        for (int i = 0; i < ModelParameters::count; ++i)
            setParameter (i, getParameterDefault (i));
        clear();
        initialise();
    }

    void updateLfoRate()
    {
        const float hz = ModelParameters::atLeastSlowestLfoRate (syncOn ? ModelParameters::syncRateHz (rateSyncValue, tempo)
                                                                        : ModelParameters::freeRateHz (rateValue));
        // A NaN rate (only from a NaN parameter value) leaves the LFO where it is.
        if (! std::isfinite (hz))
            return;
        model().lfo.setFrequency (hz);
        model().lfo.update();
    }

    void triggerBypassFade()
    {
        if (isOn == wasOn)
            return;
        // At least one sample, so that the step stays finite at any rate.
        fadeLength = std::max (1, static_cast<int> (sampleRate * 0.0045f));
        fadeStep = 1.0f / static_cast<float> (fadeLength);
        fadeState = isOn ? BypassFadeState::fadingIn : BypassFadeState::fadingOut;
        wasOn = isOn;
    }

    void setStereoOn (bool on)
    {
        stereoOn = on;
        if (numInputs != 1)
        {
            sentArrangement = ! stereoArrangement;
            return;
        }
        stereoArrangement = on;
        if (stereoArrangement != sentArrangement)
        {
            sendActionMessage (arrangementMessage());
            sentArrangement = stereoArrangement;
        }
    }

    void applyDepth (float ms)
    {
        depthMs = ms;
        model().forEachDelayLine ([ms] (ModulatingDelayLine& line) { line.setDepth (ms); });
    }

    bool isOn = true;
    bool wasOn = true;
    float rateValue = 0.0f;
    float rateSyncValue = 0.0f;
    float depthMs = 0.0f;
    float mixValue = 0.0f;
    float levelGain = 0.0f;
    bool syncOn = false;
    bool stereoOn = false;
    bool stereoArrangement = false;
    bool sentArrangement = true;
    float* scratchLeft = nullptr;  // owned: dry copies for the crossfade
    float* scratchRight = nullptr; // owned
    int scratchCapacity = 0;       // samples that each scratch buffer really holds
    // Until activate() a model passes its input through untouched.
    BypassFadeState fadeState = BypassFadeState::bypassed;
    int fadeLength = 1;
    float fadeStep = 1.0f;
    float fadeWetGain = 0.0f;
    float fadeDryGain = 1.0f;

private:
    Model& model() { return static_cast<Model&> (*this); }

    // The message goes nowhere in this system (no listener is registered); the
    // text is built once so that announcing allocates nothing on the audio thread.
    static const juce::String& arrangementMessage()
    {
        static const juce::String message ("ModuleViewController arrangeModelInputsOutputs");
        return message;
    }

    void setMixTargets()
    {
        model().wetVolume.targetGain = static_cast<double> (mixValue);
        if constexpr (Model::hasCrossVolume)
            model().crossVolume.targetGain = static_cast<double> (mixValue);
        model().dryVolume.targetGain = static_cast<double> (1.0f - mixValue);
    }

    void beginBlock (int numSamples)
    {
        if (numSamples > maxBlockSize || numSamples > scratchCapacity)
        {
            maxBlockSize = std::max (maxBlockSize, numSamples);
            allocateBuffers (numSamples, true);
        }
        // A NaN on either side counts as a change.
        if (syncOn && ! (tempo == lastTempo))
        {
            lastTempo = tempo;
            updateLfoRate();
        }
    }

    // A crossfade block: the dry input is copied aside, the block rendered, and
    // the two mixed with gains that step once per sample frame. The state read at
    // the start governs the whole block. The scratch buffers hold the whole block
    // (beginBlock grows them); should growing have failed, the block goes through
    // in pieces of what they hold, which renders the same.
    void renderFade (BypassFadeState state, float* left, float* right, int numSamples)
    {
        for (int start = 0; start < numSamples;)
        {
            const int n = scratchCapacity > 0 ? std::min (numSamples - start, scratchCapacity) : numSamples - start;
            float* l = left + start;
            float* r = right != nullptr ? right + start : nullptr;
            const bool haveDry = scratchCapacity > 0;
            if (haveDry)
            {
                std::copy (l, l + n, scratchLeft);
                if (r != nullptr)
                    std::copy (r, r + n, scratchRight);
            }
            if (r != nullptr)
                renderStereo (l, r, n);
            else
                renderMono (l, n);
            mixFade (state, l, haveDry ? scratchLeft : nullptr, r, scratchRight, n);
            start += n;
        }
        if (state == BypassFadeState::fadingOut && fadeState == BypassFadeState::bypassed)
            clear();
    }

    // The gains never leave [0, 1]: float steps of 1 / fadeLength may overshoot,
    // so each step is clamped. Without a dry copy only the gains step.
    void mixFade (BypassFadeState state, float* left, const float* dryLeft, float* right, const float* dryRight, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (dryLeft != nullptr)
            {
                left[i] = dryLeft[i] * fadeDryGain + left[i] * fadeWetGain;
                if (right != nullptr)
                    right[i] = dryRight[i] * fadeDryGain + right[i] * fadeWetGain;
            }

            if (state == BypassFadeState::fadingIn)
            {
                if (fadeWetGain < 1.0f)
                {
                    fadeWetGain = std::min (1.0f, fadeWetGain + fadeStep);
                    fadeDryGain = std::max (0.0f, fadeDryGain - fadeStep);
                }
                else
                {
                    fadeWetGain = 1.0f;
                    fadeDryGain = 0.0f;
                    fadeState = BypassFadeState::active;
                }
            }
            else
            {
                if (fadeDryGain < 1.0f)
                {
                    fadeDryGain = std::min (1.0f, fadeDryGain + fadeStep);
                    fadeWetGain = std::max (0.0f, fadeWetGain - fadeStep);
                }
                else
                {
                    fadeDryGain = 1.0f;
                    fadeWetGain = 0.0f;
                    fadeState = BypassFadeState::bypassed;
                }
            }
        }
    }

    void freeScratch()
    {
        delete[] scratchLeft;
        delete[] scratchRight;
        scratchLeft = nullptr;
        scratchRight = nullptr;
        scratchCapacity = 0;
    }
};
