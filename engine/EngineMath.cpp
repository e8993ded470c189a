#include "EngineMath.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The error-free transformations below hold only when every operation is one
// IEEE double operation, rounded to nearest.
#if defined(__FAST_MATH__)
#error "EngineMath needs IEEE arithmetic: build without -ffast-math"
#endif
#if FLT_EVAL_METHOD != 0
#error "EngineMath needs double operations evaluated in double, not in extended precision"
#endif

namespace
{
// A value hi + lo with |lo| <= half a unit in the last place of hi, so that hi
// is that value rounded to double.
struct DoubleDouble
{
    double hi;
    double lo;
};

// a + b exactly, given |a| >= |b| or a == 0.
DoubleDouble quickTwoSum (double a, double b)
{
    const double s = a + b;
    return { s, b - (s - a) };
}

// a + b exactly (Knuth).
DoubleDouble twoSum (double a, double b)
{
    const double s = a + b;
    const double bPart = s - a;
    const double aPart = s - bPart;
    return { s, (a - aPart) + (b - bPart) };
}

// a * b exactly (Dekker, with Veltkamp's split into halves of 26 bits; needs
// |a|, |b| below 2^996 and a product clear of the subnormal range).
DoubleDouble twoProduct (double a, double b)
{
    const auto split = [] (double v, double& high, double& low) {
        const double t = 134217729.0 * v; // 2^27 + 1
        high = t - (t - v);
        low = v - high;
    };
    const double p = a * b;
    double aHigh, aLow, bHigh, bLow;
    split (a, aHigh, aLow);
    split (b, bHigh, bLow);
    return { p, (((aHigh * bHigh - p) + aHigh * bLow) + aLow * bHigh) + aLow * bLow };
}

DoubleDouble add (DoubleDouble a, DoubleDouble b)
{
    DoubleDouble s = twoSum (a.hi, b.hi);
    const DoubleDouble t = twoSum (a.lo, b.lo);
    s.lo += t.hi;
    s = quickTwoSum (s.hi, s.lo);
    s.lo += t.lo;
    return quickTwoSum (s.hi, s.lo);
}

DoubleDouble multiply (DoubleDouble a, DoubleDouble b)
{
    DoubleDouble p = twoProduct (a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickTwoSum (p.hi, p.lo);
}

DoubleDouble multiply (DoubleDouble a, double b)
{
    DoubleDouble p = twoProduct (a.hi, b);
    p.lo += a.lo * b;
    return quickTwoSum (p.hi, p.lo);
}

// 1/n for n = 0 .. 9 (the first two unused), and 1/(2k + 1) for k = 0 .. 21,
// as double-doubles: the exact quotient rounded to 106 bits.
constexpr DoubleDouble reciprocals[10] = {
    { 0.0, 0.0 },
    { 1.0, 0.0 },
    { 0x1.0000000000000p-1, 0.0 },
    { 0x1.5555555555555p-2, 0x1.5555555555555p-56 },
    { 0x1.0000000000000p-2, 0.0 },
    { 0x1.999999999999ap-3, -0x1.999999999999ap-57 },
    { 0x1.5555555555555p-3, 0x1.5555555555555p-57 },
    { 0x1.2492492492492p-3, 0x1.2492492492492p-57 },
    { 0x1.0000000000000p-3, 0.0 },
    { 0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58 },
};
constexpr DoubleDouble oddReciprocals[22] = {
    { 0x1.0000000000000p+0, 0.0 },
    { 0x1.5555555555555p-2, 0x1.5555555555555p-56 },
    { 0x1.999999999999ap-3, -0x1.999999999999ap-57 },
    { 0x1.2492492492492p-3, 0x1.2492492492492p-57 },
    { 0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58 },
    { 0x1.745d1745d1746p-4, -0x1.745d1745d1746p-59 },
    { 0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58 },
    { 0x1.1111111111111p-4, 0x1.1111111111111p-60 },
    { 0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61 },
    { 0x1.af286bca1af28p-5, 0x1.af286bca1af28p-59 },
    { 0x1.8618618618618p-5, 0x1.8618618618618p-59 },
    { 0x1.642c8590b2164p-5, 0x1.642c8590b2164p-60 },
    { 0x1.47ae147ae147bp-5, -0x1.eb851eb851eb8p-61 },
    { 0x1.2f684bda12f68p-5, 0x1.2f684bda12f68p-59 },
    { 0x1.1a7b9611a7b96p-5, 0x1.1a7b9611a7b96p-61 },
    { 0x1.0842108421084p-5, 0x1.0842108421084p-60 },
    { 0x1.f07c1f07c1f08p-6, -0x1.f07c1f07c1f08p-61 },
    { 0x1.d41d41d41d41dp-6, 0x1.0750750750750p-60 },
    { 0x1.bacf914c1bad0p-6, -0x1.bacf914c1bad0p-60 },
    { 0x1.a41a41a41a41ap-6, 0x1.0690690690690p-60 },
    { 0x1.8f9c18f9c18fap-6, -0x1.f3831f3831f38p-61 },
    { 0x1.7d05f417d05f4p-6, 0x1.7d05f417d05f4p-62 },
};

// ln 2 in three parts; the first two multiplied by an exponent are exact as
// double-doubles, the third adds the bits below 2^-106.
constexpr double ln2Parts[3] = { 0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56, 0x1.7b57a079a1934p-111 };
constexpr double inverseLn2 = 0x1.71547652b82fep+0;

// k ln 2 as a double-double, for |k| below 2^20.
DoubleDouble multipleOfLn2 (double k)
{
    DoubleDouble m = add (twoProduct (k, ln2Parts[0]), twoProduct (k, ln2Parts[1]));
    return add (m, DoubleDouble { k * ln2Parts[2], 0.0 });
}

// 2^k for -1022 <= k <= 1023, from its bits.
double powerOfTwo (int k)
{
    const std::uint64_t bits = static_cast<std::uint64_t> (k + 1023) << 52;
    double d;
    std::memcpy (&d, &bits, sizeof d);
    return d;
}

// v 2^k, v between 1/2 and 2: exact while the result is a normal double; below
// that one rounding to the subnormal grid, above it infinity.
double scaleByPowerOfTwo (double v, int k)
{
    if (k > 1023)
        return (v * powerOfTwo (k - 1023)) * 0x1p1023;
    if (k < -1022)
        return (v * powerOfTwo (k + 1022)) * 0x1p-1022;
    return v * powerOfTwo (k);
}

// The binary exponent e of a positive normal double, v = m 2^e with 1 <= m < 2.
int binaryExponent (double v)
{
    std::uint64_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    return static_cast<int> ((bits >> 52) & 0x7ff) - 1023;
}

// e^x = m 2^k with m between about 0.7 and 1.42, for |x.hi| below about 750.
struct Scaled
{
    DoubleDouble m;
    int k;
};

Scaled expScaled (DoubleDouble x)
{
    // x = k ln 2 + r with |r| <= ln 2 / 2 (plus rounding).
    const double k = std::floor (x.hi * inverseLn2 + 0.5);
    const DoubleDouble kLn2 = multipleOfLn2 (k);
    const DoubleDouble r = add (x, DoubleDouble { -kLn2.hi, -kLn2.lo });

    // e^h - 1 for h = r / 1024 by its Taylor series to h^9 (the first term
    // left out is below 2^-120 relative), in Horner's form
    // h (1 + h/2 (1 + h/3 (... (1 + h/9)))); then e^(2h) - 1 = (e^h - 1)(e^h - 1 + 2)
    // ten times. Working on e^h - 1 rather than e^h keeps its relative error
    // from growing with each squaring.
    const DoubleDouble h { r.hi * 0x1p-10, r.lo * 0x1p-10 };
    DoubleDouble t { 1.0, 0.0 };
    for (int n = 9; n >= 2; --n)
        t = add (DoubleDouble { 1.0, 0.0 }, multiply (multiply (h, t), reciprocals[n]));
    DoubleDouble em1 = multiply (h, t);
    for (int i = 0; i < 10; ++i)
        em1 = multiply (em1, add (em1, DoubleDouble { 2.0, 0.0 }));

    return { add (DoubleDouble { 1.0, 0.0 }, em1), static_cast<int> (k) };
}

// ln a for a positive normal double with at most 24 significant bits (a float).
DoubleDouble logOfFloat (double a)
{
    // a = m 2^e with m within 1/sqrt 2 .. sqrt 2, and ln m = 2 atanh s for
    // s = (m - 1) / (m + 1), |s| <= 0.1716. m - 1 and m + 1 are exact for a
    // 24-bit m.
    int e = binaryExponent (a);
    double m = a * powerOfTwo (-e);
    if (m > 0x1.6a09e667f3bcdp+0)
    {
        m *= 0.5;
        ++e;
    }
    const double numerator = m - 1.0;
    const double denominator = m + 1.0;
    const double q1 = numerator / denominator;
    const DoubleDouble p = twoProduct (q1, denominator);
    const DoubleDouble s = quickTwoSum (q1, ((numerator - p.hi) - p.lo) / denominator);

    // atanh s = s (1 + s^2/3 + s^4/5 + ...); s^2 <= 0.0295, so the terms
    // after s^42/43 are below 2^-113 relative.
    const DoubleDouble s2 = multiply (s, s);
    DoubleDouble t = oddReciprocals[21];
    for (int k = 20; k >= 0; --k)
        t = add (oddReciprocals[k], multiply (t, s2));
    const DoubleDouble lnM = multiply (s, t);
    return add (multipleOfLn2 (static_cast<double> (e)), DoubleDouble { lnM.hi * 2.0, lnM.lo * 2.0 });
}

// The float nearest to v (ties to even), from a double-double: hi alone
// decides unless hi lies exactly halfway between two floats, where lo says to
// which side the value lies. For positive values.
float roundToFloat (DoubleDouble v)
{
    // Halfway between the largest float and 2^128, and above: infinity (the
    // conversion itself is only defined within the float range).
    constexpr double overflow = 0x1.ffffffp+127;
    if (v.hi >= overflow)
        return (v.hi == overflow && v.lo < 0.0) ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
    const float f = static_cast<float> (v.hi);
    const double back = static_cast<double> (f);
    if (back == v.hi || v.lo == 0.0)
        return f;
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    bits = v.hi > back ? bits + 1 : bits - 1;
    float other;
    std::memcpy (&other, &bits, sizeof other);
    const bool halfway = (v.hi - back) == (static_cast<double> (other) - v.hi);
    if (! halfway)
        return f;
    const bool valueTowardsOther = (v.lo > 0.0) == (other > f);
    return valueTowardsOther ? other : f;
}
} // namespace

namespace EngineMath
{
double exp (double x)
{
    if (x != x)
        return x;
    if (x > 710.0)
        return std::numeric_limits<double>::infinity();
    if (x < -746.0)
        return 0.0;
    const Scaled e = expScaled (DoubleDouble { x, 0.0 });
    return scaleByPowerOfTwo (e.m.hi, e.k);
}

double integerPower (double x, int n)
{
    if (n < 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (n == 0)
        return 1.0;
    const double magnitude = std::fabs (x);
    const bool inRange = magnitude >= 0x1p-1022 && magnitude <= 0x1p900 // a normal x (not 0, inf, NaN)
                         && std::fabs (static_cast<double> (binaryExponent (magnitude)) * n) <= 900.0;
    if (! inRange)
    {
        double p = x;
        for (int i = 1; i < n; ++i)
            p *= x;
        return p;
    }
    DoubleDouble p { x, 0.0 };
    for (int i = 1; i < n; ++i)
        p = multiply (p, x);
    return p.hi;
}

float pow (float base, float exponent)
{
    if (exponent == 0.0f)
        return 1.0f;
    if (! (base > 0.0f) || exponent != exponent)
        return std::numeric_limits<float>::quiet_NaN();
    if (base == 1.0f)
        return 1.0f;
    constexpr float infinity = std::numeric_limits<float>::infinity();
    if (std::isinf (exponent) || std::isinf (base))
        return ((base > 1.0f) == (exponent > 0.0f)) ? infinity : 0.0f;

    const DoubleDouble t = multiply (logOfFloat (static_cast<double> (base)), static_cast<double> (exponent));
    // e^89 is above the largest float, e^-104 below half the smallest.
    if (t.hi > 89.0)
        return infinity;
    if (t.hi < -104.0)
        return 0.0f;
    const Scaled e = expScaled (t);
    // The float range lies deep inside the normal doubles: scaling is exact.
    return roundToFloat ({ e.m.hi * powerOfTwo (e.k), e.m.lo * powerOfTwo (e.k) });
}
} // namespace EngineMath
