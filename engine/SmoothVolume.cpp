/*
 * Runs the gliding gain and the soft clip: setSampleRate() picks the glide length, update()
 * computes the per-sample step toward targetGain, and each process call advances the glide before
 * multiplying.
 */
#include "SmoothVolume.h"

#include "BlockSteps.h"

SmoothVolume::SmoothVolume() = default;

void SmoothVolume::setSampleRate (float rate)
{
    if (! isUsableSampleRate (rate))
        return;
    CommonBase::setSampleRate (rate);
    rampLength = SampleRateBands::rampLength (rate);
    rampSamples = static_cast<double> (rampLength);
}

void SmoothVolume::initialise()
{
    snapOnUpdate = true;
    rampCounter = 0;
    gain = 0.0;
    gainStep = 0.0;
}

void SmoothVolume::update()
{
    // Jumping first makes the step below 0, so no glide runs.
    if (snapOnUpdate)
    {
        gain = targetGain;
        snapOnUpdate = false;
    }
    rampCounter = 0;
    // Example: 0.5 to 1.0 at 48 kHz (2048 samples) gives a step of about 0.000244.
    gainStep = (targetGain - gain) * (1.0 / rampSamples);
}

void SmoothVolume::processStereo (double& left, double& right)
{
    baselineLanes::gainGlideStep (*this);
    left = gain * left;
    right = gain * right;
}

void SmoothVolume::processMono (double& sample)
{
    baselineLanes::gainGlideStep (*this);
    sample = gain * sample;
}

double softClipSample (double x) { return baselineLanes::softClipLanes (x); }

void softClip (double& left, double& right)
{
    left = softClipSample (left);
    right = softClipSample (right);
}

void softClip (double& sample) { sample = softClipSample (sample); }
