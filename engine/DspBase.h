#pragma once

#include "SampleRateBands.h"

// Root interfaces of the chorus engine's signal-processing blocks.
//
// Lifecycle shared by every block: setSampleRate stores the rate (and sets the
// lengths that depend on it); coefficients follow at the next update();
// initialise() zeroes the designed coefficients, so a block outputs 0 until its
// next update(); clear() forgets signal memory but keeps coefficients.
// A rate that is zero, negative or not finite is refused everywhere (the block
// keeps its previous rate), so no length or step is ever divided by it.

class DspBase
{
public:
    DspBase() = default;
    virtual ~DspBase() = default;

    virtual void setSampleRate (float rate)
    {
        if (isUsableSampleRate (rate))
            sampleRate = rate;
    }
    virtual float getSampleRate() { return sampleRate; }
    virtual const char* getName() { return name != nullptr ? name : ""; }
    virtual void reset()
    {
        clear();
        initialise();
    }
    virtual void clear() {}
    virtual void flush() { clear(); }
    virtual void initialise() {}
    virtual void update() {}

protected:
    float sampleRate = 44100.0f;
    const char* name = "DspBase";
};

// A block that processes one sample (or one stereo pair) at a time, in place.
class ModuleBase : public DspBase
{
public:
    ModuleBase() { name = "ModuleBase"; }

    virtual void processStereo (double& left, double& right) = 0;
    virtual void processMono (double& sample) = 0;
};

// Separate root of the gain smoother; not a DspBase.
class CommonBase
{
public:
    CommonBase() = default;
    virtual ~CommonBase() = default;

    virtual void setSampleRate (float rate)
    {
        if (isUsableSampleRate (rate))
            sampleRate = rate;
    }
    virtual void initialise() {}
    virtual void processStereo (double& left, double& right) = 0;
    virtual void processMono (double& sample) = 0;

protected:
    float sampleRate = 44100.0f;
};
