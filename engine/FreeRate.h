#pragma once

#include "EngineMath.h"

// The LFO's free rate, in one place for the models that play it and for the
// rate knob's text, so that the rate shown is the rate heard.
namespace ModelParameters
{
// Free LFO rate in Hz: 0 at 0, 2 Hz at 0.5, 20 Hz at 1 (before the floor
// below), in float. 81^v is the engine's own, rounded to the nearest float:
// a C library's powf is one unit off at some values of v, and which ones
// differs from one library to another, and a rate one unit off moves the LFO
// away from its phase within seconds.
inline float freeRateHz (float value) { return ((EngineMath::pow (81.0f, value) - 1.0f) * 0.0125f) * 20.0f; }

// The slowest the LFO runs: every computed rate below it is raised to it (a
// NaN passes unchanged).
inline constexpr float slowestLfoRateHz = 0.01f;
inline float atLeastSlowestLfoRate (float hz) { return hz < slowestLfoRateHz ? slowestLfoRateHz : hz; }
} // namespace ModelParameters
