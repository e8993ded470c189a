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

protected:
    friend struct LfoCursor;

    // Starts a glide when the target moved, takes one glide step and returns the
    // increment for this sample; on the oscillator's own glide fields or on a
    // working copy's.
    template <typename Glide>
    static float nextIncrement (Glide& g)
    {
        if (! (g.targetIncrement == g.lastTarget))
        {
            g.lastTarget = g.targetIncrement;
            g.rampCounter = 0;
            g.rampStep = (g.targetIncrement - g.currentIncrement) * g.invRampLength;
        }
        if (g.rampCounter < g.rampLength)
        {
            ++g.rampCounter;
            g.currentIncrement += g.rampStep;
            if (g.rampCounter == g.rampLength)
                g.currentIncrement = g.targetIncrement;
        }
        return g.currentIncrement;
    }

    // One tick: reads `outputs` tables at the phase, then advances it.
    template <int outputs, typename Glide>
    static void tickTables (Glide& g, float& phase, const float (*table)[tableSize], float* out)
    {
        const float increment = nextIncrement (g);
        const int i = static_cast<int> (phase);
        const float frac = phase - static_cast<float> (i);
        const int j = i + 1 > tableSize - 1 ? 0 : i + 1;
        for (int k = 0; k < outputs; ++k)
            out[k] = read (table[k], i, j, frac);
        phase = advancePhase (phase, increment);
    }

    // Advances a phase in [0, 1024) by an increment and keeps it there, for any
    // increment (negative ones and those of 1024 or more included).
    static float advancePhase (float phase, float increment)
    {
        float next = increment + phase;
        if (next >= 1024.0f)
            next -= 1024.0f;
        if (next >= 0.0f && next < 1024.0f)
            return next;
        return wrapPhase (next);
    }

    static float wrapPhase (float phase);

    // Linear interpolation in a table; entry 1023 interpolates towards entry 0.
    static float read (const float* table, int i, int j, float frac)
    {
        return (1.0f - frac) * table[i] + frac * table[j];
    }
};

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

    void tick (float& out0)
    {
        float out[1];
        tickTables<1> (*this, phase, table, out);
        out0 = out[0];
    }

    void tick (float& out0, float& out1)
    {
        float out[2];
        tickTables<2> (*this, phase, table, out);
        out0 = out[0];
        out1 = out[1];
    }

    float getPhase() const { return phase; }

    float table[2][tableSize]; // LfoTables::warpedTriangle

private:
    friend struct LfoCursor;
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

    void tick (float& out0, float& out1, float& out2)
    {
        float out[3];
        tickTables<3> (*this, phase, table, out);
        out0 = out[0];
        out1 = out[1];
        out2 = out[2];
    }

    float getPhase() const { return phase; }

    float table[3][tableSize]; // LfoTables::raisedCosine

private:
    friend struct LfoCursor;
    float phase = 0.0f;
};

// Working copy of an oscillator's glide and phase for a render loop (the tables
// stay where they are); storeTo writes them back. tick<n> reads the first n
// tables, as the oscillator's n-output tick does.
struct LfoCursor
{
    template <typename Osc>
    explicit LfoCursor (const Osc& osc)
        : targetIncrement (osc.targetIncrement), lastTarget (osc.lastTarget), rampCounter (osc.rampCounter),
          rampLength (osc.rampLength), rampStep (osc.rampStep), currentIncrement (osc.currentIncrement),
          invRampLength (osc.invRampLength), phase (osc.phase), table (osc.table)
    {
    }

    template <typename Osc>
    void storeTo (Osc& osc) const
    {
        osc.lastTarget = lastTarget;
        osc.rampCounter = rampCounter;
        osc.rampStep = rampStep;
        osc.currentIncrement = currentIncrement;
        osc.phase = phase;
    }

    template <int outputs>
    void tick (float* out)
    {
        OscBaseClass::tickTables<outputs> (*this, phase, table, out);
    }

    float targetIncrement, lastTarget;
    int32_t rampCounter, rampLength;
    float rampStep, currentIncrement, invRampLength;
    float phase;
    const float (*table)[OscBaseClass::tableSize];
};
