#pragma once

#include "DspBase.h"
#include "StereoPair.h"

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

    void processStereo (double& left, double& right) override
    {
        step();
        left = gain * left;
        right = gain * right;
    }

    void processMono (double& sample) override
    {
        step();
        sample = gain * sample;
    }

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

    // One glide step on any set of glide fields (this block's or a working copy's).
    template <typename Glide>
    static void step (Glide& g)
    {
        if (g.rampCounter < g.rampLength)
        {
            ++g.rampCounter;
            g.gain = g.gainStep + g.gain;
            if (g.rampCounter == g.rampLength)
                g.gain = g.targetGain;
        }
    }

private:
    void step() { step (*this); }
};

// Working copy of a gain smoother's glide for a render loop; storeTo writes it
// back. Each process call takes one glide step, as the block's own do.
struct SmoothGain
{
    explicit SmoothGain (const SmoothVolume& v)
        : gain (v.gain), targetGain (v.targetGain), gainStep (v.gainStep), rampCounter (v.rampCounter), rampLength (v.rampLength)
    {
    }

    void storeTo (SmoothVolume& v) const
    {
        v.gain = gain;
        v.rampCounter = static_cast<int16_t> (rampCounter);
    }

    void process (StereoPair& v)
    {
        SmoothVolume::step (*this);
        v = gain * v;
    }

    void process (double& v)
    {
        SmoothVolume::step (*this);
        v = gain * v;
    }

    double gain, targetGain, gainStep;
    int rampCounter, rampLength;
};

// The asymmetric cubic saturation after the delay lines: u - u^2/8 - u^3/18 + 1/8
// around an offset of 0.74, flat beyond the cubic's extremes, with an output
// offset that makes softClip(0) exactly 0. Stateless.
inline double softClipSample (double x)
{
    const double u = x - 0.74;
    double v;
    if (u >= 1.811737835407257)
    {
        v = 1.1960587333780515;
    }
    else if (u <= -3.311737847328186)
    {
        v = -2.539808733338052;
    }
    else
    {
        const double a = (u * 0.125) * u;
        const double b = ((u * 0.0555555555555556) * u) * u;
        v = ((u - a) - b) + 0.125;
    }
    return v + 0.6609375555555556;
}

inline void softClip (double& left, double& right)
{
    left = softClipSample (left);
    right = softClipSample (right);
}

inline void softClip (double& sample) { sample = softClipSample (sample); }

// The same curve on two samples side by side, bit for bit the scalar one.
inline StereoPair softClipSample (StereoPair x)
{
    const StereoPair u = x - 0.74;
    const StereoPair a = (u * 0.125) * u;
    const StereoPair b = ((u * 0.0555555555555556) * u) * u;
    const StereoPair inside = ((u - a) - b) + 0.125;
    const StereoPair v = Lanes::clipSelect (u, 1.811737835407257, 1.1960587333780515, -3.311737847328186, -2.539808733338052, inside);
    return v + 0.6609375555555556;
}
