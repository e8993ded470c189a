// The audio path: prepareToPlay and processBlock.
#include "PluginProcessor.h"
#include "SampleRateBands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr float silenceThreshold = 1e-15f;

// The ramp and crossfade length of a sample-rate band, the band limits compared
// in double as the host gives the rate.
int rampLengthFor (double sampleRate) noexcept
{
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
        sampleRate = 44100.0;
    if (sampleRate < (double) SampleRateBands::lowLimit)
        return 1024;
    if (sampleRate < (double) SampleRateBands::midLimit)
        return 2048;
    if (sampleRate < (double) SampleRateBands::highLimit)
        return 4096;
    return 8192;
}

// Non-finite input would poison every filter and delay line of a model for
// good; it is silenced at the boundary.
void replaceNonFinite (float* samples, int numSamples) noexcept
{
    // On the bits (all exponent bits set: an infinity or a NaN), so that the
    // loop vectorises and costs next to nothing beside a model.
    for (int i = 0; i < numSamples; ++i)
    {
        uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof (bits));
        const uint32_t keep = (bits & 0x7f800000u) == 0x7f800000u ? 0u : 0xffffffffu;
        bits &= keep;
        std::memcpy (samples + i, &bits, sizeof (bits));
    }
}
} // namespace

void TonvaleQR5172AudioProcessor::growScratchBuffers (int numSamples)
{
    // allocatedBlockSize is the one record of what the four buffers hold; they
    // only ever grow, so no sequence of prepares and blocks can outrun it.
    if (numSamples <= allocatedBlockSize)
        return;
    for (auto* b : { &dryBufferLeft, &dryBufferRight, &switchBufferLeft, &switchBufferRight })
        b->assign ((size_t) numSamples, 0.0f);
    allocatedBlockSize = numSamples;
}

void TonvaleQR5172AudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Hosts do not prepare while a block runs; holding the callback lock makes
    // sure of it, and the section lock keeps a program change from resyncing at
    // the same time.
    const juce::ScopedLock section (sectionLock);
    const juce::ScopedLock callback (getCallbackLock());

    blockSize = std::max (1, samplesPerBlock);
    const bool grew = allocatedBlockSize < blockSize;
    growScratchBuffers (blockSize);
    for (auto* b : { &dryBufferLeft, &dryBufferRight, &switchBufferLeft, &switchBufferRight })
        std::fill (b->begin(), b->begin() + blockSize, 0.0f);

    rampLength = rampLengthFor (sampleRate);
    rampCounter = rampLength;
    invRampLength = 1.0f / (float) rampLength;

    for (int k = 0; k < numModels; ++k)
        getModel (k)->setSampleRate ((float) sampleRate);
    for (int k = 0; k < numModels; ++k)
        getModel (k)->setMaxBlockSize (blockSize, grew);

    resyncDsp (true);
    prepared = true;
}

void TonvaleQR5172AudioProcessor::takeTempoFromHost()
{
    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return;

    // No position: the last tempo stays. A position without a tempo means 120.
    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return;
    positionInfo = *position;

    const float t = (float) position->getBpm().orFallback (120.0);
    // A tempo the models cannot divide by is not passed on.
    if (! (std::isfinite (t) && t > 0.0f) || t == bpm)
        return;

    bpm = t;
    for (int k = 0; k < numModels; ++k)
        getModel (k)->setTempo (bpm);
}

void TonvaleQR5172AudioProcessor::crossfadeModels (float* left, float* right, int n, int target, bool stereoOut)
{
    if (auto* model = getModel (target))
    {
        if (stereoOut)
            model->processStereo (switchBufferLeft.data(), switchBufferRight.data(), n);
        else
            model->processMono (switchBufferLeft.data(), n);
    }

    const float* fadeInLeft = switchBufferLeft.data();
    const float* fadeInRight = switchBufferRight.data();
    for (int i = 0; i < n; ++i)
    {
        if (switchGain > silenceThreshold)
            switchGain += switchStep;
        if (switchGain <= silenceThreshold)
        {
            switchGain = 0.0f;
            switchingModels = false;
            currentModel = target;
        }
        const float g = switchGain;
        left[i] = (1.0f - g) * fadeInLeft[i] + g * left[i];
        if (stereoOut)
            right[i] = (1.0f - g) * fadeInRight[i] + g * right[i];
    }
}

void TonvaleQR5172AudioProcessor::rampOnOff (float* left, float* right, int n, bool stereoOut)
{
    const float* dryLeft = dryBufferLeft.data();
    const float* dryRight = dryBufferRight.data();
    for (int i = 0; i < n; ++i)
    {
        if (rampCounter < rampLength)
        {
            ++rampCounter;
            wetGain += rampStep;
            // A reversed ramp can miss its target by a rounding error; the last
            // step lands on it, so that a ramp to off really reaches silence.
            if (rampCounter == rampLength)
                wetGain = rampTarget;
            else if (wetGain > 1.0f)
                wetGain = 1.0f;
            else if (wetGain < silenceThreshold)
                wetGain = 0.0f;
        }
        const float w = wetGain;
        left[i] = (1.0f - w) * dryLeft[i] + w * left[i];
        if (stereoOut)
            right[i] = (1.0f - w) * dryRight[i] + w * right[i];
    }
}

void TonvaleQR5172AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    const int numIns = std::min (getTotalNumInputChannels(), numChannels);
    const int numOuts = std::min (getTotalNumOutputChannels(), numChannels);
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return;

    for (int ch = numIns; ch < numOuts; ++ch)
        buffer.clear (ch, 0, n);

    if (! prepared)
        return;

    if (isSuspended())
    {
        for (int ch = 0; ch < numOuts; ++ch)
            buffer.clear (ch, 0, n);
        return;
    }

    // Nothing to read from or nothing to write to.
    if (numIns == 0 || numOuts == 0)
        return;

    applyPendingChanges();

    float* left = buffer.getWritePointer (0);
    const bool stereoIn = numIns > 1;
    const bool stereoOut = numOuts > 1;
    float* right = (stereoIn || stereoOut) ? buffer.getWritePointer (1) : nullptr;

    if (blockSize < n)
        blockSize = n;
    growScratchBuffers (n);

    if (! stereoIn && stereoOut)
        std::copy (left, left + n, right);

    // Read as resyncDsp reads it, so that a value no switch can hold (NaN) plays
    // as the state records it.
    effectOn = isEffectSwitchedOn();

    if (! effectOn && wetGain < silenceThreshold)
    {
        if (numIns == 1)
            for (int ch = 1; ch < numOuts; ++ch)
                buffer.copyFrom (ch, 0, buffer, 0, 0, n);
        if (switchingModels)
        {
            switchGain = 0.0f;
            switchingModels = false;
            currentModel = targetModel;
        }
        return;
    }

    replaceNonFinite (left, n);
    if (right != nullptr)
        replaceNonFinite (right, n);

    // The dry copy is only needed while the on/off ramp runs in this block.
    const float rampGoal = effectOn ? 1.0f : 0.0f;
    const bool ramping = rampGoal != rampTarget || rampCounter < rampLength || wetGain != 1.0f;
    if (ramping)
    {
        std::copy (left, left + n, dryBufferLeft.data());
        if (right != nullptr)
            std::copy (right, right + n, dryBufferRight.data());
    }

    takeTempoFromHost();

    const bool switching = switchingModels;
    const int target = targetModel;
    if (switching)
    {
        std::copy (left, left + n, switchBufferLeft.data());
        if (stereoOut)
            std::copy (right, right + n, switchBufferRight.data());
    }

    if (auto* model = getModel (currentModel))
    {
        if (stereoOut)
            model->processStereo (left, right, n);
        else
            model->processMono (left, n);
    }

    if (switching)
        crossfadeModels (left, right, n, target, stereoOut);

    if (rampGoal != rampTarget)
    {
        rampStep = (rampGoal - wetGain) * invRampLength;
        rampCounter = 0;
        rampTarget = rampGoal;
    }
    if (ramping)
        rampOnOff (left, right, n, stereoOut);

    // The ramp to off has just ended: the model that will play next starts from
    // silence when the effect comes back on.
    if (! effectOn && wetGain < silenceThreshold)
    {
        if (auto* model = getModel (currentModel))
            model->flush();
        if (switchingModels)
            if (auto* model = getModel (targetModel))
                model->flush();
    }
}
