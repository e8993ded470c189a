#pragma once

#include <cmath>
#include <emmintrin.h>

// Two doubles processed side by side, left in the low lane: the left and right
// channels of a stereo block, or two voices that share coefficients. Every
// operation is the IEEE double operation of each lane (SSE2, part of every
// x86-64), so a lane's result is bit for bit the scalar result of the same
// formula. The per-sample steps of the blocks are templates over the sample
// type, written once for double and StereoPair alike.
struct StereoPair
{
    __m128d v;

    static StereoPair of (double left, double right) { return { _mm_set_pd (right, left) }; }
    static StereoPair splat (double value) { return { _mm_set1_pd (value) }; }

    double left() const { return _mm_cvtsd_f64 (v); }
    double right() const { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    // (right, left)
    StereoPair swapped() const { return { _mm_shuffle_pd (v, v, 1) }; }
    // (a.left, b.left) and (a.right, b.right)
    static StereoPair lefts (StereoPair a, StereoPair b) { return { _mm_unpacklo_pd (a.v, b.v) }; }
    static StereoPair rights (StereoPair a, StereoPair b) { return { _mm_unpackhi_pd (a.v, b.v) }; }
};

inline StereoPair operator+ (StereoPair a, StereoPair b) { return { _mm_add_pd (a.v, b.v) }; }
inline StereoPair operator- (StereoPair a, StereoPair b) { return { _mm_sub_pd (a.v, b.v) }; }
inline StereoPair operator* (StereoPair a, StereoPair b) { return { _mm_mul_pd (a.v, b.v) }; }
inline StereoPair operator/ (StereoPair a, StereoPair b) { return { _mm_div_pd (a.v, b.v) }; }
inline StereoPair operator- (StereoPair a) { return { _mm_xor_pd (a.v, _mm_set1_pd (-0.0)) }; }

inline StereoPair operator+ (StereoPair a, double b) { return a + StereoPair::splat (b); }
inline StereoPair operator- (StereoPair a, double b) { return a - StereoPair::splat (b); }
inline StereoPair operator* (StereoPair a, double b) { return a * StereoPair::splat (b); }
inline StereoPair operator* (double a, StereoPair b) { return StereoPair::splat (a) * b; }
inline StereoPair operator- (double a, StereoPair b) { return StereoPair::splat (a) - b; }

inline StereoPair& operator+= (StereoPair& a, StereoPair b) { return a = a + b; }
inline StereoPair& operator-= (StereoPair& a, StereoPair b) { return a = a - b; }

// Lane-wise forms of the few conditionals of the blocks. Each returns exactly
// what the scalar form below it returns, NaNs included.
namespace Lanes
{
inline double magnitude (double x) { return std::fabs (x); }
inline StereoPair magnitude (StereoPair x) { return { _mm_andnot_pd (_mm_set1_pd (-0.0), x.v) }; }

// x < floor ? floor : x (a NaN passes unchanged)
inline double raiseTo (double floor, double x) { return x < floor ? floor : x; }
inline StereoPair raiseTo (double floor, StereoPair x) { return { _mm_max_pd (_mm_set1_pd (floor), x.v) }; }

// x > cap ? cap : x (a NaN passes unchanged)
inline double capAt (double cap, double x) { return x > cap ? cap : x; }
inline StereoPair capAt (double cap, StereoPair x) { return { _mm_min_pd (_mm_set1_pd (cap), x.v) }; }

// divisor != 0 ? x / divisor : 0
inline double divideOrZero (double x, double divisor) { return divisor != 0.0 ? x / divisor : 0.0; }
inline StereoPair divideOrZero (StereoPair x, StereoPair divisor)
{
    const __m128d nonZero = _mm_cmpneq_pd (divisor.v, _mm_setzero_pd());
    return { _mm_and_pd (nonZero, _mm_div_pd (x.v, divisor.v)) };
}

// x >= limit ? above : (x <= lowLimit ? below : inside)
inline double clipSelect (double x, double limit, double above, double lowLimit, double below, double inside)
{
    if (x >= limit)
        return above;
    if (x <= lowLimit)
        return below;
    return inside;
}

inline StereoPair clipSelect (StereoPair x, double limit, double above, double lowLimit, double below, StereoPair inside)
{
    const __m128d isAbove = _mm_cmpge_pd (x.v, _mm_set1_pd (limit));
    const __m128d isBelow = _mm_andnot_pd (isAbove, _mm_cmple_pd (x.v, _mm_set1_pd (lowLimit)));
    const __m128d isInside = _mm_andnot_pd (_mm_or_pd (isAbove, isBelow), inside.v);
    return { _mm_or_pd (_mm_or_pd (_mm_and_pd (isAbove, _mm_set1_pd (above)), _mm_and_pd (isBelow, _mm_set1_pd (below))), isInside) };
}
} // namespace Lanes
