// The engine's own exp, integer power and float pow against references of
// about 113 bits (quadruple precision: libquadmath on x86-64, long double on
// arm64), on the arguments the engine really gives them: every integer sample
// rate from 8 kHz to 384 kHz for the one-pole cut-offs and the bilinear design,
// the rate parameter's values for the LFO's free rate, and a spread of others.
// Each result must be the reference rounded to nearest; a reference too close
// to halfway between two neighbours to decide accepts either of them.

#include "EngineMath.h"
#include "OnePole.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#if defined(__x86_64__)
#include <quadmath.h>
using Wide = __float128;
Wide wideExp (Wide x) { return expq (x); }
Wide widePow (Wide x, Wide y) { return powq (x, y); }
#elif LDBL_MANT_DIG >= 113
using Wide = long double;
Wide wideExp (Wide x) { return expl (x); }
Wide widePow (Wide x, Wide y) { return powl (x, y); }
#else
#error "no quadruple-precision reference on this platform"
#endif

namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr float notANumberF = std::numeric_limits<float>::quiet_NaN();
constexpr float infinityF = std::numeric_limits<float>::infinity();

Wide magnitude (Wide w) { return w < 0 ? -w : w; }

// Whether `result` is the reference rounded to nearest, or, where the reference
// lies within its own error of the midpoint between two neighbours, one of them.
template <typename T>
bool isNearest (T result, Wide reference)
{
    const T nearest = static_cast<T> (reference);
    if (std::memcmp (&result, &nearest, sizeof result) == 0)
        return true;
    const T neighbour = std::nextafter (nearest, static_cast<Wide> (nearest) < reference ? std::numeric_limits<T>::max() : -std::numeric_limits<T>::max());
    const Wide midpoint = (static_cast<Wide> (nearest) + static_cast<Wide> (neighbour)) / 2;
    const Wide wideEpsilon = static_cast<Wide> (0x1p-100);
    const bool undecided = magnitude (reference - midpoint) <= magnitude (reference) * wideEpsilon;
    return undecided && result == neighbour;
}

std::string hex (double v)
{
    std::ostringstream s;
    s << std::hexfloat << v;
    return s.str();
}

// Deterministic spread of arguments (splitmix64).
struct Spread
{
    std::uint64_t state;
    double next (double low, double high)
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return low + (high - low) * (static_cast<double> (z >> 11) * 0x1p-53);
    }
};
} // namespace

// The one-pole coefficient p = exp (-2 pi fc / fs) of the input and output
// high-passes (10 Hz), the LFO smoother (50 Hz) and the compander's side-chain.
TEST (EngineMath, OnePoleCoefficientIsExpRoundedToNearestAtEveryIntegerRate)
{
    const float cutoffs[] = { 10.0f, 50.0f, 33.862751f };
    long checked = 0;
    for (const float cutoff : cutoffs)
    {
        int wrong = 0;
        for (int rate = 8000; rate <= 384000; ++rate)
        {
            OnePole pole;
            pole.setSampleRate (static_cast<float> (rate));
            pole.setCutoff (cutoff);
            pole.update();
            const double x = (static_cast<double> (cutoff) * -6.283185307179586) / static_cast<double> (rate);
            const Wide reference = wideExp (static_cast<Wide> (x));
            ++checked;
            if (! isNearest (-pole.a1, reference) && ++wrong <= 5)
                ADD_FAILURE() << cutoff << " Hz at " << rate << " Hz: " << hex (-pole.a1) << ", nearest "
                              << hex (static_cast<double> (reference));
            ASSERT_EQ (pole.b0, pole.a1 + 1.0);
        }
        EXPECT_EQ (wrong, 0) << cutoff << " Hz";
    }
    EXPECT_EQ (checked, 3L * 376001L);
}

// K^n with K = 2 fs and n up to 4, the powers of the bilinear design: exact in
// the reference (at most 96 significant bits), so only one rounding remains.
TEST (EngineMath, BilinearPowersAreRoundedToNearestAtEveryRate)
{
    int wrong = 0;
    const auto check = [&wrong] (float rate) {
        const double K = static_cast<double> (rate) + static_cast<double> (rate);
        Wide exact = 1;
        for (int n = 0; n <= 4; ++n, exact *= static_cast<Wide> (K))
        {
            const double result = EngineMath::integerPower (K, n);
            if (result != static_cast<double> (exact) && ++wrong <= 5)
                ADD_FAILURE() << "(2 x " << rate << ")^" << n << ": " << hex (result) << ", nearest " << hex (static_cast<double> (exact));
        }
    };
    for (int rate = 8000; rate <= 384000; ++rate)
        check (static_cast<float> (rate));
    // Rates between the integers: every 61st float from 8 kHz to 384 kHz.
    std::uint32_t bits, last;
    const float low = 8000.0f, high = 384000.0f;
    std::memcpy (&bits, &low, sizeof bits);
    std::memcpy (&last, &high, sizeof last);
    for (; bits <= last; bits += 61)
    {
        float rate;
        std::memcpy (&rate, &bits, sizeof rate);
        check (rate);
    }
    EXPECT_EQ (wrong, 0);
}

TEST (EngineMath, ExpIsRoundedToNearestAcrossItsRange)
{
    // Normal results, small arguments and arguments near zero.
    const struct
    {
        double low, high;
    } ranges[] = { { -708.0, 709.78 }, { -1.0, 1.0 }, { -1e-6, 1e-6 }, { -0.35, -0.34 } };
    Spread spread { 7 };
    for (const auto& range : ranges)
    {
        int wrong = 0;
        for (int i = 0; i < 40000; ++i)
        {
            const double x = spread.next (range.low, range.high);
            const double result = EngineMath::exp (x);
            if (! isNearest (result, wideExp (static_cast<Wide> (x))) && ++wrong <= 5)
                ADD_FAILURE() << "exp (" << hex (x) << ") = " << hex (result);
        }
        EXPECT_EQ (wrong, 0) << range.low << " .. " << range.high;
    }

    // Subnormal results are rounded twice, at most one unit apart.
    for (int i = 0; i < 2000; ++i)
    {
        const double x = spread.next (-745.0, -708.5);
        const double nearest = static_cast<double> (wideExp (static_cast<Wide> (x)));
        const double result = EngineMath::exp (x);
        ASSERT_TRUE (result == nearest || result == std::nextafter (nearest, 0.0) || result == std::nextafter (nearest, 1.0)) << hex (x);
    }

    const struct
    {
        double x, expected;
    } edges[] = {
        { 0.0, 1.0 },
        { -0.0, 1.0 },
        { infinity, infinity },
        { -infinity, 0.0 },
        { 709.78, 0x1.fe9ce5c4c52b4p+1023 },
        { 709.79, infinity },
        { 710.5, infinity },
        { -745.1, 0x0.0000000000001p-1022 },
        { -745.2, 0.0 },
        { -800.0, 0.0 },
    };
    for (const auto& e : edges)
        EXPECT_EQ (EngineMath::exp (e.x), e.expected) << e.x;
    EXPECT_TRUE (std::isnan (EngineMath::exp (notANumber)));
}

TEST (EngineMath, IntegerPowerOfAnyDouble)
{
    Spread spread { 11 };
    int wrong = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const double x = spread.next (-3.0, 3.0) * std::pow (2.0, std::floor (spread.next (-80.0, 80.0)));
        const int n = 2 + i % 9;
        Wide reference = 1;
        for (int k = 0; k < n; ++k)
            reference *= static_cast<Wide> (x);
        const double result = EngineMath::integerPower (x, n);
        if (! isNearest (result, reference) && ++wrong <= 5)
            ADD_FAILURE() << hex (x) << "^" << n << " = " << hex (result);
    }
    EXPECT_EQ (wrong, 0);

    const struct
    {
        double x;
        int n;
        double expected;
    } edges[] = {
        { 3.0, 0, 1.0 },  { notANumber, 0, 1.0 },   { 5.5, 1, 5.5 },        { -2.0, 3, -8.0 },     { -2.0, 4, 16.0 },
        { 0.0, 3, 0.0 },  { 1e200, 2, infinity }, { -1e200, 3, -infinity },    { 1e-200, 2, 0.0 },    { infinity, 2, infinity },
        { 0x1p-1030, 1, 0x1p-1030 },
    };
    for (const auto& e : edges)
        EXPECT_EQ (EngineMath::integerPower (e.x, e.n), e.expected) << e.x << "^" << e.n;
    EXPECT_TRUE (std::isnan (EngineMath::integerPower (2.0, -1)));
    EXPECT_TRUE (std::isnan (EngineMath::integerPower (notANumber, 2)));
}

// 81^v for the rate parameter: the values a preset file can hold (five
// decimals) and a spread of every float in 0..1.
TEST (EngineMath, PowOf81IsRoundedToNearestOverTheRateParameter)
{
    int wrong = 0;
    const auto check = [&wrong] (float v) {
        const float result = EngineMath::pow (81.0f, v);
        if (! isNearest (result, widePow (static_cast<Wide> (81), static_cast<Wide> (v))) && ++wrong <= 5)
            ADD_FAILURE() << "81^" << hex (v) << " = " << hex (result);
    };
    for (int i = 0; i <= 100000; ++i)
        check (static_cast<float> (i) / 100000.0f);
    std::uint32_t last;
    const float one = 1.0f;
    std::memcpy (&last, &one, sizeof last);
    for (std::uint32_t bits = 0; bits <= last; bits += 4099)
    {
        float v;
        std::memcpy (&v, &bits, sizeof v);
        check (v);
    }
    EXPECT_EQ (wrong, 0);

    // The exact powers.
    EXPECT_EQ (EngineMath::pow (81.0f, 0.0f), 1.0f);
    EXPECT_EQ (EngineMath::pow (81.0f, 0.25f), 3.0f);
    EXPECT_EQ (EngineMath::pow (81.0f, 0.5f), 9.0f);
    EXPECT_EQ (EngineMath::pow (81.0f, 0.75f), 27.0f);
    EXPECT_EQ (EngineMath::pow (81.0f, 1.0f), 81.0f);
}

TEST (EngineMath, PowOfOtherPositiveBases)
{
    Spread spread { 23 };
    int wrong = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const float base = static_cast<float> (spread.next (0.0, 4.0) * std::pow (2.0, std::floor (spread.next (-60.0, 60.0))));
        const float exponent = static_cast<float> (spread.next (-2.5, 2.5));
        const Wide reference = widePow (static_cast<Wide> (base), static_cast<Wide> (exponent));
        if (! (base > 0.0f) || reference > static_cast<Wide> (FLT_MAX) || reference < static_cast<Wide> (FLT_MIN))
            continue;
        const float result = EngineMath::pow (base, exponent);
        if (! isNearest (result, reference) && ++wrong <= 5)
            ADD_FAILURE() << hex (base) << "^" << hex (exponent) << " = " << hex (result);
    }
    EXPECT_EQ (wrong, 0);

    const struct
    {
        float base, exponent, expected;
    } edges[] = {
        { 81.0f, 0.0f, 1.0f },   { notANumberF, 0.0f, 1.0f },    { 1.0f, infinityF, 1.0f },    { 81.0f, infinityF, infinityF },
        { 81.0f, -infinityF, 0.0f },  { 0.5f, infinityF, 0.0f },    { 0.5f, -infinityF, infinityF },   { infinityF, 2.0f, infinityF },
        { infinityF, -2.0f, 0.0f },   { 81.0f, 21.0f, infinityF },  { 81.0f, -24.0f, 0.0f }, { 2.0f, -149.0f, 0x1p-149f },
        { 2.0f, 127.5f, 0x1.6a09e6p+127f }, { 4.0f, 0.5f, 2.0f },
    };
    for (const auto& e : edges)
        EXPECT_EQ (EngineMath::pow (e.base, e.exponent), e.expected) << e.base << "^" << e.exponent;
    const struct
    {
        float base, exponent;
    } undefined[] = { { 0.0f, 1.0f }, { -2.0f, 2.0f }, { notANumberF, 1.0f }, { 81.0f, notANumberF } };
    for (const auto& u : undefined)
        EXPECT_TRUE (std::isnan (EngineMath::pow (u.base, u.exponent))) << u.base << "^" << u.exponent;
}
