// The LFO's free rate keeps glibc's rounding of 81^v: where glibc's powf is one
// unit off the nearest float, the engine plays glibc's value, on every platform.

#include "CE2Chorus.h" // ModelParameters::freeRateHz
#include "EngineMath.h"
#include "FreeRatePower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
float fromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

// The rate the LFO runs at, after its 0.01 Hz floor.
float flooredRate (float hz) { return hz < 0.01f ? 0.01f : hz; }
} // namespace

// Values where glibc 2.36's powf is not the nearest float, with its result
// written out, and one where it is.
TEST (FreeRatePower, PlaysGlibcsRoundingOnEveryPlatform)
{
    const struct
    {
        float v, glibc, nearest;
    } cases[] = {
        { 0x1.3335bep-1f, 0x1.bef83ap+3f, 0x1.bef838p+3f },  // rounded up: 3.24195027 Hz, not 3.24195004 Hz
        { 0x1.24754ap-7f, 0x1.0a3d76p+0f, 0x1.0a3d74p+0f },  // up, just above the 0.01 Hz floor
        { 0x1.8ddd1ep-7f, 0x1.0e07cp+0f, 0x1.0e07c2p+0f },   // rounded down
        { 0.2f, 0x1.3440b6p+1f, 0x1.3440b6p+1f },            // the default rate: glibc is nearest
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (EngineMath::pow (81.0f, c.v), c.nearest) << c.v;
        EXPECT_EQ (FreeRatePower::of (c.v), c.glibc) << c.v;
        EXPECT_EQ (ModelParameters::freeRateHz (c.v), ((c.glibc - 1.0f) * 0.0125f) * 20.0f) << c.v;
    }
}

#if defined(__GLIBC__)
// Against this machine's C library: every listed value, and a spread of the floats
// in 0..1 (every 2111th). Wherever the LFO's rate is above its floor, it is powf's.
TEST (FreeRatePower, IsTheCLibrarysPowfWhereverTheRateIsAboveItsFloor)
{
    int wrong = 0;
    const auto check = [&wrong] (float v) {
        const float library = powf (81.0f, v);
        const float power = FreeRatePower::of (v);
        const float hz = flooredRate (ModelParameters::freeRateHz (v));
        if (hz != flooredRate (((library - 1.0f) * 0.0125f) * 20.0f) && ++wrong <= 5)
            ADD_FAILURE() << std::hexfloat << "81^" << v << ": " << power << ", powf " << library;
    };
    for (std::size_t i = 0; i < FreeRatePower::roundedUpCount; ++i)
        check (fromBits (FreeRatePower::roundedUp[i]));
    for (std::size_t i = 0; i < FreeRatePower::roundedDownCount; ++i)
        check (fromBits (FreeRatePower::roundedDown[i]));
    for (std::uint32_t bits = 0; bits <= 0x3f800000u; bits += 2111)
        check (fromBits (bits));
    EXPECT_EQ (wrong, 0);
}
#endif
