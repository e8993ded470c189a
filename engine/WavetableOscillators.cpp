/*
 * Wavetable LFOs that turn a frequency into a per-sample table increment and read one phase across
 * several fixed tables. The base class keeps the glide state: setSampleRate picks the ramp length
 * for the rate's band, update derives targetIncrement, and snapToTarget ends a glide. Each
 * subclass copies its tables from LfoTables, computes its increment in table entries, and ticks
 * through the shared baselineLanes routine, which reads and advances its private phase.
 */
#include "WavetableOscillators.h"

#include "BlockSteps.h"
#include "LfoTables.h"

#include <algorithm>
#include <cmath>

OscBaseClass::OscBaseClass()
{
    OscBaseClass::clear();
    OscBaseClass::initialise();
}

void OscBaseClass::setSampleRate (float rate)
{
    if (! isUsableSampleRate (rate))
        return;
    DspBase::setSampleRate (rate);
    // Read before rampLength changes, since whether a glide is running depends on the old length.
    const bool gliding = rampCounter < rampLength;
    rampLength = SampleRateBands::rampLength (rate);
    invRampLength = 1.0f / static_cast<float> (rampLength);
    // A glide that has already run longer than the new band's length ends on its
    // target at the next tick rather than stopping short of it.
    if (gliding && rampCounter >= rampLength)
        rampCounter = rampLength - 1;
}

void OscBaseClass::clear() { spare2 = 0.0f; }

void OscBaseClass::initialise()
{
    spare1 = 1.0f;
    frequency = 0.0f;
    targetIncrement = 0.0f;
    rampCounter = 0;
    rampStep = 0.0f;
    currentIncrement = 0.0f;
    lastTarget = 0.0f;
}

void OscBaseClass::update()
{
    const float increment = frequency / sampleRate;
    // A zero sample rate gives an infinite or NaN increment; the old target then stays.
    if (std::isfinite (increment))
        targetIncrement = increment;
}

void OscBaseClass::setFrequency (float hz)
{
    if (std::isfinite (hz))
        frequency = hz;
}

void OscBaseClass::snapToTarget()
{
    currentIncrement = targetIncrement;
    lastTarget = targetIncrement;
    rampStep = 0.0f;
    // A counter equal to the length is the no-glide state that setSampleRate tests.
    rampCounter = rampLength;
}

float OscBaseClass::wrapPhase (float phase)
{
    if (! std::isfinite (phase))
        return 0.0f;
    phase = std::fmod (phase, 1024.0f);
    // fmod keeps the sign: -3 stays -3, and adding 1024 gives 1021.
    if (phase < 0.0f)
        phase += 1024.0f;
    if (! (phase < 1024.0f)) // a tiny negative phase can round up to 1024
        phase = 0.0f;
    return phase;
}

namespace
{
// The table increment, or the previous target when the frequency (written
// directly, bypassing setFrequency) gives no finite increment.
float tableIncrement (float frequency, float sampleRate, float previous)
{
    // For example, 2 Hz at 48000 Hz gives 2 * 1024 / 48000, about 0.043 entries per sample.
    const float increment = frequency * 1024.0f / sampleRate;
    return std::isfinite (increment) ? increment : previous;
}
} // namespace

// ---------------------------------------------------------------------------

static_assert (OscBaseClass::tableSize == LfoTables::size);

WavetableTriangleOsc::WavetableTriangleOsc()
{
    WavetableTriangleOsc::clear();
    WavetableTriangleOsc::initialise();
    // Both tables, 2 * 1024 values, go into this oscillator's own array.
    std::copy (&LfoTables::warpedTriangle[0][0], &LfoTables::warpedTriangle[0][0] + 2 * tableSize, &table[0][0]);
}

void WavetableTriangleOsc::clear()
{
    OscBaseClass::clear();
    phase = 0.0f;
}

void WavetableTriangleOsc::initialise()
{
    OscBaseClass::initialise();
    phase = 0.0f;
}

void WavetableTriangleOsc::update()
{
    targetIncrement = tableIncrement (frequency, sampleRate, targetIncrement);
}

void WavetableTriangleOsc::tick (float& out0)
{
    float out[1];
    // The shared routine reads at the phase and advances it; only one output value is asked for
    // here.
    baselineLanes::tickTables<1> (*this, phase, table, out);
    out0 = out[0];
}

void WavetableTriangleOsc::tick (float& out0, float& out1)
{
    float out[2];
    baselineLanes::tickTables<2> (*this, phase, table, out);
    out0 = out[0];
    out1 = out[1];
}

// ---------------------------------------------------------------------------

WavetableTriChorusOsc::WavetableTriChorusOsc()
{
    WavetableTriChorusOsc::clear();
    WavetableTriChorusOsc::initialise();
    // All three phase-shifted tables, 3 * 1024 values.
    std::copy (&LfoTables::raisedCosine[0][0], &LfoTables::raisedCosine[0][0] + 3 * tableSize, &table[0][0]);
}

void WavetableTriChorusOsc::clear()
{
    OscBaseClass::clear();
    phase = 0.0f;
}

void WavetableTriChorusOsc::initialise()
{
    OscBaseClass::initialise();
    phase = 0.0f;
}

void WavetableTriChorusOsc::update()
{
    targetIncrement = tableIncrement (frequency, sampleRate, targetIncrement);
}

void WavetableTriChorusOsc::tick (float& out0, float& out1, float& out2)
{
    float out[3];
    // One call yields one sample's three modulation values.
    baselineLanes::tickTables<3> (*this, phase, table, out);
    out0 = out[0];
    out1 = out[1];
    out2 = out[2];
}
