#pragma once

#include <cstddef>
#include <cstdint>

// 81^v for the LFO's free rate (ModelParameters::freeRateHz), rounded as the
// engine has always rounded it: by glibc's powf, the C library of the Linux
// builds that sessions and presets were made with. That powf is one unit in the
// last place off the nearest float at a few values of v (where the exact power
// lies within about 1e-10 of halfway between two floats), and a rate one unit
// off makes the LFO drift from its old phase, audibly in a null test within
// seconds. Those values of v are listed (FreeRateRoundings.cpp, written by
// tools/free-rate-roundings from glibc); everywhere else glibc's result is the
// nearest float, EngineMath::pow. So every platform plays the rates Linux
// always played.
namespace FreeRatePower
{
// 81^v: glibc's powf (81, v) for every v in 0..1 that gives a free rate at or
// above the LFO's 0.01 Hz floor; the nearest float for every other v.
float of (float v);

// The values of v (their float bits, ascending) where glibc rounds 81^v to the
// float above the nearest, and those where it rounds to the float below.
extern const std::uint32_t roundedUp[];
extern const std::size_t roundedUpCount;
extern const std::uint32_t roundedDown[];
extern const std::size_t roundedDownCount;
} // namespace FreeRatePower
