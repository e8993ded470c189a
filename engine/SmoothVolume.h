#pragma once

#include "DspBase.h"

#include <cstdint>

// A gain that glides linearly to each new target over the ramp length of the
// sample-rate band (1024 to 8192 samples) and lands exactly on it. The first
// update() after construction or initialise() jumps straight to the target, so
// gains do not rise from 0 when a model starts.
class SmoothVolume : public CommonBase
{
public:
    SmoothVolume();

    void setSampleRate (float rate) override; // sets the glide length by band
    void initialise() override;               // gain 0, no glide, next update snaps

    // One glide step, then the gain on both samples (on the one sample).
    void processStereo (double& left, double& right) override;
    void processMono (double& sample) override;

    // Starts the glide from the gain in use to targetGain.
    void update();
    // Takes effect at the next update(); owners may also write targetGain directly.
    void setTarget (float value) { targetGain = static_cast<double> (value); }

    double gain = 0.0;
    double targetGain = 0.0;
    double gainStep = 0.0;
    int16_t rampCounter = 0;
    bool snapOnUpdate = true;
    int rampLength = SampleRateBands::rampLength (44100.0f);
    double rampSamples = static_cast<double> (SampleRateBands::rampLength (44100.0f));
};

// The asymmetric cubic saturation after the delay lines: u - u^2/8 - u^3/18 + 1/8
// around an offset of 0.74, flat beyond the cubic's extremes, with an output
// offset that makes softClip(0) exactly 0. Stateless; the pair form saturates
// left, then right, in place.
double softClipSample (double x);
void softClip (double& left, double& right);
void softClip (double& sample);
