#pragma once

#include "DspBase.h"

#include <cstdint>

// Wavetable LFOs for the chorus voices. The phase is a read position in table
// entries (0 <= phase < 1024); the per-sample increment glides linearly to each
// new target over the ramp length of the sample-rate band and lands exactly on
// it. All arithmetic is single precision. Every output lies in 0..1.
class OscBaseClass : public DspBase
{
public:
    static constexpr int tableSize = 1024;

    OscBaseClass();

    // Glide length by band; increments and phase untouched.
    void setSampleRate (float rate) override;
    void clear() override;
    void initialise() override;
    void update() override; // targetIncrement from frequency and the sample rate

    // A non-finite frequency is ignored. Takes effect at the next update().
    virtual void setFrequency (float hz);
    virtual float getFrequency() { return frequency; }
    // Two stored values without effect: initialise() sets the first to 1, clear() the second to 0.
    virtual void setSpare2 (float value) { spare2 = value; }
    virtual float getSpare2() { return spare2; }
    virtual void setSpare1 (float value) { spare1 = value; }
    virtual float getSpare1() { return spare1; }
    // Ends any glide at once: the increment in use becomes the target.
    virtual void snapToTarget();
    virtual float tick() = 0;

    float frequency = 0.0f; // Hz
    float spare1 = 1.0f;
    float spare2 = 0.0f;
    float targetIncrement = 0.0f; // table entries per sample
    int32_t rampCounter = 0;
    int32_t rampLength = 0; // 0 until the first setSampleRate: no glide runs
    float rampStep = 0.0f;
    float currentIncrement = 0.0f;
    float lastTarget = 0.0f;
    float invRampLength = 0.0f;

    // Brings a phase of any finite or infinite value back into [0, 1024) the
    // way fmodf does (0 for a phase that is not finite).
    static float wrapPhase (float phase);
};

// The render loops' working copies of an oscillator (see BlockSteps.h), one
// per build of the loops.
namespace baselineLanes
{
class LfoCursor;
}
namespace avxLanes
{
class LfoCursor;
}

// Log-warped triangle (table 0) and its log-warped mirror (table 1); used by the
// Ensemble and Dimension models.
class WavetableTriangleOsc : public OscBaseClass
{
public:
    WavetableTriangleOsc();

    void clear() override;
    void initialise() override;
    void update() override;

    float tick() override
    {
        float out0;
        tick (out0);
        return out0;
    }

    // One tick: the tables' values at the phase, then the phase advances.
    void tick (float& out0);
    void tick (float& out0, float& out1);

    float getPhase() const { return phase; }

    float table[2][tableSize]; // LfoTables::warpedTriangle

private:
    friend class baselineLanes::LfoCursor;
    friend class avxLanes::LfoCursor;
    float phase = 0.0f;
};

// Three raised cosines 120 degrees apart (table 1 lags table 0, table 2 leads
// it); used by the Tribunal model.
class WavetableTriChorusOsc : public OscBaseClass
{
public:
    WavetableTriChorusOsc();

    void clear() override;
    void initialise() override;
    void update() override;

    // No model reads a single output of this oscillator: returns 1 and does not advance.
    float tick() override { return 1.0f; }

    void tick (float& out0, float& out1, float& out2);

    float getPhase() const { return phase; }

    float table[3][tableSize]; // LfoTables::raisedCosine

private:
    friend class baselineLanes::LfoCursor;
    friend class avxLanes::LfoCursor;
    float phase = 0.0f;
};
