// The LFO's free rate, ModelParameters::freeRateHz: ((81^v - 1) x 0.0125) x 20
// in float, where 81^v is the float nearest to the exact power, the same on
// every platform; and the rate the models' LFO is given for it.

#include "EngineMath.h"
#include "test_models_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <quadmath.h>
#endif

using namespace modeltest;

namespace
{
// A reference of about 113 bits: libquadmath on x86-64, long double on arm64.
#if defined(__x86_64__)
using Wide = __float128;
Wide widePow (Wide x, Wide y) { return powq (x, y); }
#elif LDBL_MANT_DIG >= 113
using Wide = long double;
Wide widePow (Wide x, Wide y) { return powl (x, y); }
#else
#error "no quadruple-precision reference on this platform"
#endif

float fromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

// The rate from a power, as the formula has it.
float rateFromPower (float power) { return ((power - 1.0f) * 0.0125f) * 20.0f; }

// Values of v with the nearest float to 81^v and the rate, both written out
// from a quadruple-precision reference:
//  - four of the values where, of all the floats v in 0..1, the exact power
//    lies closest to halfway between two floats (9e-17 to 2.3e-15 of the
//    power away from it), where a power with too few correct bits rounds the
//    wrong way (glibc's powf does at three of them);
//  - where glibc's powf (2.36) is one unit off: rounding up, just above the
//    0.01 Hz floor, and rounding down;
//  - the exact powers, and the default rate.
struct RateCase
{
    float v, power, hz;
};
const RateCase rateCases[] = {
    { 0x1.e3d838p-15f, 0x1.00109cp+0f, 0x1.09cp-14f },  // glibc: 0x1.00109ep+0
    { 0x1.a9a75cp-10f, 0x1.01d54cp+0f, 0x1.d54cp-10f }, // glibc: 0x1.01d54ep+0
    { 0x1.4b1f1p-3f, 0x1.047ae4p+1f, 0x1.08f5c8p-2f },  // glibc: 0x1.047ae6p+1
    { 0x1.96d41ap-1f, 0x1.06c0b6p+5f, 0x1.fd816ep+2f },
    { 0x1.3335bep-1f, 0x1.bef838p+3f, 0x1.9ef838p+1f }, // glibc: 0x1.bef83ap+3
    { 0x1.24754ap-7f, 0x1.0a3d74p+0f, 0x1.47ae8p-7f },  // glibc: 0x1.0a3d76p+0
    { 0x1.8ddd1ep-7f, 0x1.0e07c2p+0f, 0x1.c0f84p-7f },  // glibc: 0x1.0e07cp+0
    { 0.0f, 1.0f, 0.0f },
    { 0.25f, 3.0f, 0.5f },
    { 0.5f, 9.0f, 2.0f },
    { 0.75f, 27.0f, 0x1.a00002p+2f }, // (26 x 0.0125f) x 20 rounds to just above 6.5
    { 1.0f, 81.0f, 20.0f },
    { 0.2f, 0x1.3440b6p+1f, 0x1.68816cp-2f },
};
} // namespace

TEST (FreeRate, IsTheNearestPowerWhereRoundingIsHardest)
{
    for (const auto& c : rateCases)
    {
        EXPECT_EQ (bitsOf (EngineMath::pow (81.0f, c.v)), bitsOf (c.power)) << std::hexfloat << c.v;
        EXPECT_EQ (bitsOf (ModelParameters::freeRateHz (c.v)), bitsOf (c.hz)) << std::hexfloat << c.v;
        EXPECT_EQ (rateFromPower (c.power), c.hz) << "the table itself";
    }
}

// A sweep of the floats in 0..1 (every 16411th, few enough for the emulated
// arm64's wide arithmetic, beside the power's own sweep of EngineMath's
// tests): the rate is the formula on the reference's nearest float.
TEST (FreeRate, IsTheFormulaOnTheNearestPowerAcrossTheParameter)
{
    int wrong = 0;
    long checked = 0;
    const auto check = [&] (float v) {
        const float nearest = static_cast<float> (widePow (static_cast<Wide> (81), static_cast<Wide> (v)));
        const float hz = ModelParameters::freeRateHz (v);
        ++checked;
        if (bitsOf (hz) != bitsOf (rateFromPower (nearest)) && ++wrong <= 5)
            ADD_FAILURE() << std::hexfloat << "v " << v << ": " << hz << " Hz, nearest power " << nearest << " gives "
                          << rateFromPower (nearest);
    };
    const std::uint32_t one = bitsOf (1.0f);
    for (std::uint32_t bits = 1; bits <= one; bits += 16411)
        check (fromBits (bits));
    EXPECT_EQ (wrong, 0) << "of " << checked;
}

// What every model's LFO is given: the free rate, raised to 0.01 Hz below that.
TEST (FreeRate, IsTheRateEveryModelsLfoRunsAt)
{
    const auto check = [] (auto model) {
        for (const auto& c : rateCases)
        {
            model->setParameter (ModelParameters::rate, c.v);
            model->parameterChanged (ModelParameters::rate);
            EXPECT_EQ (bitsOf (model->lfo.getFrequency()), bitsOf (c.hz < 0.01f ? 0.01f : c.hz)) << std::hexfloat << c.v;
        }
        // The last value below the floor and the first above it.
        for (const auto& [v, hz] : { std::pair { 0x1.2474d8p-7f, 0.01f }, std::pair { 0x1.2474dap-7f, 0x1.47ae4p-7f } })
        {
            model->setParameter (ModelParameters::rate, v);
            model->parameterChanged (ModelParameters::rate);
            EXPECT_EQ (bitsOf (model->lfo.getFrequency()), bitsOf (hz)) << std::hexfloat << v;
        }
    };
    Settings s;
    check (makeModel<CE2Chorus> (s));
    check (makeModel<DimensionCChorus> (s));
    check (makeModel<TriChorus> (s));
}
