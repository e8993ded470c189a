#pragma once

#include <cmath>
#include <simde/x86/sse2.h>

// Two doubles processed side by side, left in the low lane: the left and right
// channels of a stereo block, or two voices that share coefficients. Every
// operation is the IEEE double operation of each lane, so a lane's result is
// bit for bit the scalar result of the same formula. The operations are SSE2's
// (part of every x86-64) through SIMDe, which emits the SSE2 instructions
// themselves on x86-64 and the equivalent NEON ones on arm64. This header is
// the only place in the engine that names a vector operation or register; the
// per-sample steps of the blocks are templates over the sample type, written
// once for double and StereoPair alike.
struct StereoPair
{
    simde__m128d v;

    static StereoPair of (double left, double right) { return { simde_mm_set_pd (right, left) }; }
    static StereoPair splat (double value) { return { simde_mm_set1_pd (value) }; }

    // Pairs kept in memory as (left, right), 16-byte aligned.
    static StereoPair load (const double* pair) { return { simde_mm_load_pd (pair) }; }
    void store (double* pair) const { simde_mm_store_pd (pair, v); }

    double left() const { return simde_mm_cvtsd_f64 (v); }
    double right() const { return simde_mm_cvtsd_f64 (simde_mm_unpackhi_pd (v, v)); }

    // (right, left)
    StereoPair swapped() const { return { simde_mm_shuffle_pd (v, v, 1) }; }
    // (a.left, b.left) and (a.right, b.right)
    static StereoPair lefts (StereoPair a, StereoPair b) { return { simde_mm_unpacklo_pd (a.v, b.v) }; }
    static StereoPair rights (StereoPair a, StereoPair b) { return { simde_mm_unpackhi_pd (a.v, b.v) }; }
};

inline StereoPair operator+ (StereoPair a, StereoPair b) { return { simde_mm_add_pd (a.v, b.v) }; }
inline StereoPair operator- (StereoPair a, StereoPair b) { return { simde_mm_sub_pd (a.v, b.v) }; }
inline StereoPair operator* (StereoPair a, StereoPair b) { return { simde_mm_mul_pd (a.v, b.v) }; }
inline StereoPair operator/ (StereoPair a, StereoPair b) { return { simde_mm_div_pd (a.v, b.v) }; }
inline StereoPair operator- (StereoPair a) { return { simde_mm_xor_pd (a.v, simde_mm_set1_pd (-0.0)) }; }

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
inline StereoPair magnitude (StereoPair x) { return { simde_mm_andnot_pd (simde_mm_set1_pd (-0.0), x.v) }; }

// SSE2's maximum and minimum return their second operand unless the first
// compares greater (smaller), as the scalar forms below do. Other processors'
// own instructions (NEON's among them) prefer +0 to -0 and pass a NaN from
// either side, and SIMDe maps to those, so there the choice is written out as
// a comparison and a select.
inline StereoPair selectWhere (simde__m128d mask, StereoPair ifSet, StereoPair otherwise)
{
    return { simde_mm_or_pd (simde_mm_and_pd (mask, ifSet.v), simde_mm_andnot_pd (mask, otherwise.v)) };
}

// x < floor ? floor : x (a NaN passes unchanged)
inline double raiseTo (double floor, double x) { return x < floor ? floor : x; }
inline StereoPair raiseTo (double floor, StereoPair x)
{
#if defined(SIMDE_X86_SSE2_NATIVE)
    return { simde_mm_max_pd (simde_mm_set1_pd (floor), x.v) };
#else
    const StereoPair f = StereoPair::splat (floor);
    return selectWhere (simde_mm_cmplt_pd (x.v, f.v), f, x);
#endif
}

// x > cap ? cap : x (a NaN passes unchanged)
inline double capAt (double cap, double x) { return x > cap ? cap : x; }
inline StereoPair capAt (double cap, StereoPair x)
{
#if defined(SIMDE_X86_SSE2_NATIVE)
    return { simde_mm_min_pd (simde_mm_set1_pd (cap), x.v) };
#else
    const StereoPair c = StereoPair::splat (cap);
    return selectWhere (simde_mm_cmpgt_pd (x.v, c.v), c, x);
#endif
}

// divisor != 0 ? x / divisor : 0
inline double divideOrZero (double x, double divisor) { return divisor != 0.0 ? x / divisor : 0.0; }
inline StereoPair divideOrZero (StereoPair x, StereoPair divisor)
{
    const simde__m128d nonZero = simde_mm_cmpneq_pd (divisor.v, simde_mm_setzero_pd());
    return { simde_mm_and_pd (nonZero, simde_mm_div_pd (x.v, divisor.v)) };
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
    const simde__m128d isAbove = simde_mm_cmpge_pd (x.v, simde_mm_set1_pd (limit));
    const simde__m128d isBelow = simde_mm_andnot_pd (isAbove, simde_mm_cmple_pd (x.v, simde_mm_set1_pd (lowLimit)));
    const simde__m128d isInside = simde_mm_andnot_pd (simde_mm_or_pd (isAbove, isBelow), inside.v);
    return { simde_mm_or_pd (simde_mm_or_pd (simde_mm_and_pd (isAbove, simde_mm_set1_pd (above)), simde_mm_and_pd (isBelow, simde_mm_set1_pd (below))), isInside) };
}
} // namespace Lanes
