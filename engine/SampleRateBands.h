#pragma once

#include <cmath>

// Ramp lengths by sample-rate band. Every glide in the engine (gain smoothers,
// LFO rate, delay depth) and the processor's bypass ramp and model crossfade
// last the same number of samples within a band, so they stay in step. The
// limits are compared in float on purpose: 34050, 68000 and 136000 sit between
// the common rates (32k | 44.1k 48k | 88.2k 96k | 176.4k 192k).
namespace SampleRateBands
{
constexpr float lowLimit = 34050.0f;
constexpr float midLimit = 68000.0f;
constexpr float highLimit = 136000.0f;

// 1024, 2048, 4096 or 8192 samples.
constexpr int rampLength (float rate) noexcept
{
    return rate < lowLimit ? 1024 : rate < midLimit ? 2048 : rate < highLimit ? 4096 : 8192;
}

// The base-delay glide of the delay lines is sixteen times longer: 16384 to 131072 samples.
constexpr int delayRampLength (float rate) noexcept { return 16 * rampLength (rate); }
} // namespace SampleRateBands

// A rate every block can divide by: finite and above zero. Blocks keep their
// previous rate when given anything else.
inline bool isUsableSampleRate (float rate) noexcept
{
    return std::isfinite (rate) && rate > 0.0f;
}
