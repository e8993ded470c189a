#pragma once

#include <cmath>
#include <simde/x86/avx.h>

// The engine's lane types: two doubles (StereoPair) or four (Quad) processed
// side by side, the lowest lane first: the left and right channels of a stereo
// block, or independent voices, each lane with its own state. Every operation
// is the IEEE double operation of each lane, so a lane's result is bit for bit
// the scalar result of the same formula. This header is the only place in the
// engine that names a vector operation or register; the per-sample steps of
// the blocks are templates over the sample type, written once for double,
// StereoPair and Quad alike (BlockSteps.h).
//
// The render loops are built twice on x86-64: a baseline that runs on every
// x86-64 (SSE2), and a variant for processors with AVX, chosen at run time
// (LaneVariant.h). Each build puts these types and everything built on them in
// a namespace of its own, so that no inline function compiled with AVX can
// stand in for the baseline's at link time. StereoPair is SSE2 through SIMDe
// in both (VEX-encoded in the AVX build); Quad is one AVX register through
// SIMDe where the compiler may use AVX, and two StereoPairs otherwise (two
// SSE2 registers on x86-64, two NEON registers on arm64).
#if defined(TONVALE_LANES_AVX)
#define TONVALE_LANES avxLanes
#else
#define TONVALE_LANES baselineLanes
#endif

// The tags that name each build of the render loops (declared only).
namespace baselineLanes
{
struct Variant;
}
namespace avxLanes
{
struct Variant;
}

namespace TONVALE_LANES
{
struct StereoPair
{
    simde__m128d v;

    static StereoPair of (double left, double right) { return { simde_mm_set_pd (right, left) }; }
    static StereoPair splat (double value) { return { simde_mm_set1_pd (value) }; }

    // Pairs kept in memory as (left, right), 16-byte aligned.
    static StereoPair load (const double* pair) { return { simde_mm_load_pd (pair) }; }
    void store (double* pair) const { simde_mm_store_pd (pair, v); }
    static StereoPair loadUnaligned (const double* pair) { return { simde_mm_loadu_pd (pair) }; }
    void storeUnaligned (double* pair) const { simde_mm_storeu_pd (pair, v); }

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

#if defined(SIMDE_X86_AVX_NATIVE)
struct Quad
{
    simde__m256d v;

    static Quad of (double a, double b, double c, double d) { return { simde_mm256_set_pd (d, c, b, a) }; }
    static Quad of (StereoPair low, StereoPair high) { return { simde_mm256_set_m128d (high.v, low.v) }; }
    static Quad splat (double value) { return { simde_mm256_set1_pd (value) }; }

    // Four doubles in memory, lane 0 first, any alignment.
    static Quad load (const double* lanes) { return { simde_mm256_loadu_pd (lanes) }; }
    void store (double* lanes) const { simde_mm256_storeu_pd (lanes, v); }

    // Two pairs from anywhere in memory: lanes 0 and 1 from low, 2 and 3 from high.
    static Quad loadPairs (const double* low, const double* high) { return { simde_mm256_loadu2_m128d (high, low) }; }

    // Lanes 0 and 1, lanes 2 and 3.
    StereoPair low() const { return { simde_mm256_castpd256_pd128 (v) }; }
    StereoPair high() const { return { simde_mm256_extractf128_pd (v, 1) }; }

    // Within each pair of lanes: (a0, b0, a2, b2) and (a1, b1, a3, b3).
    static Quad lefts (Quad a, Quad b) { return { simde_mm256_unpacklo_pd (a.v, b.v) }; }
    static Quad rights (Quad a, Quad b) { return { simde_mm256_unpackhi_pd (a.v, b.v) }; }
};

inline Quad operator+ (Quad a, Quad b) { return { simde_mm256_add_pd (a.v, b.v) }; }
inline Quad operator- (Quad a, Quad b) { return { simde_mm256_sub_pd (a.v, b.v) }; }
inline Quad operator* (Quad a, Quad b) { return { simde_mm256_mul_pd (a.v, b.v) }; }
inline Quad operator/ (Quad a, Quad b) { return { simde_mm256_div_pd (a.v, b.v) }; }
inline Quad operator- (Quad a) { return { simde_mm256_xor_pd (a.v, simde_mm256_set1_pd (-0.0)) }; }
#else
struct Quad
{
    StereoPair lo, hi;

    static Quad of (double a, double b, double c, double d) { return { StereoPair::of (a, b), StereoPair::of (c, d) }; }
    static Quad of (StereoPair low, StereoPair high) { return { low, high }; }
    static Quad splat (double value) { return { StereoPair::splat (value), StereoPair::splat (value) }; }

    static Quad load (const double* lanes) { return { StereoPair::loadUnaligned (lanes), StereoPair::loadUnaligned (lanes + 2) }; }
    void store (double* lanes) const
    {
        lo.storeUnaligned (lanes);
        hi.storeUnaligned (lanes + 2);
    }

    static Quad loadPairs (const double* low, const double* high) { return { StereoPair::loadUnaligned (low), StereoPair::loadUnaligned (high) }; }

    StereoPair low() const { return lo; }
    StereoPair high() const { return hi; }

    static Quad lefts (Quad a, Quad b) { return { StereoPair::lefts (a.lo, b.lo), StereoPair::lefts (a.hi, b.hi) }; }
    static Quad rights (Quad a, Quad b) { return { StereoPair::rights (a.lo, b.lo), StereoPair::rights (a.hi, b.hi) }; }
};

inline Quad operator+ (Quad a, Quad b) { return { a.lo + b.lo, a.hi + b.hi }; }
inline Quad operator- (Quad a, Quad b) { return { a.lo - b.lo, a.hi - b.hi }; }
inline Quad operator* (Quad a, Quad b) { return { a.lo * b.lo, a.hi * b.hi }; }
inline Quad operator/ (Quad a, Quad b) { return { a.lo / b.lo, a.hi / b.hi }; }
inline Quad operator- (Quad a) { return { -a.lo, -a.hi }; }
#endif

inline Quad operator+ (Quad a, double b) { return a + Quad::splat (b); }
inline Quad operator- (Quad a, double b) { return a - Quad::splat (b); }
inline Quad operator* (Quad a, double b) { return a * Quad::splat (b); }
inline Quad operator* (double a, Quad b) { return Quad::splat (a) * b; }
inline Quad operator- (double a, Quad b) { return Quad::splat (a) - b; }

inline Quad& operator+= (Quad& a, Quad b) { return a = a + b; }
inline Quad& operator-= (Quad& a, Quad b) { return a = a - b; }

// Four floats and four 32-bit integers side by side: the delay lines' read
// positions (single precision, as each line computes them) for up to four
// voices at once. SSE2 through SIMDe on every build (VEX-encoded in the AVX
// one).
struct Float4
{
    simde__m128 v;

    static Float4 of (float a, float b, float c, float d) { return { simde_mm_set_ps (d, c, b, a) }; }
    static Float4 splat (float value) { return { simde_mm_set1_ps (value) }; }
    // Four floats in memory, lane 0 first, any alignment.
    static Float4 load (const float* lanes) { return { simde_mm_loadu_ps (lanes) }; }
    void store (float* lanes) const { simde_mm_storeu_ps (lanes, v); }

    // All bits set in the lanes where the comparison holds.
    Float4 lessThan (Float4 other) const { return { simde_mm_cmplt_ps (v, other.v) }; }
    Float4 atLeast (Float4 other) const { return { simde_mm_cmpge_ps (v, other.v) }; }
    bool anyLane() const { return simde_mm_movemask_ps (v) != 0; }
    bool allLanes() const { return simde_mm_movemask_ps (v) == 15; }
    // 0 where mask is set; elsewhere this
    Float4 clearedWhere (Float4 mask) const { return { simde_mm_andnot_ps (mask.v, v) }; }
};

inline Float4 operator+ (Float4 a, Float4 b) { return { simde_mm_add_ps (a.v, b.v) }; }
inline Float4 operator- (Float4 a, Float4 b) { return { simde_mm_sub_ps (a.v, b.v) }; }
inline Float4 operator* (Float4 a, Float4 b) { return { simde_mm_mul_ps (a.v, b.v) }; }
inline Float4 operator& (Float4 a, Float4 b) { return { simde_mm_and_ps (a.v, b.v) }; }

struct Int4
{
    simde__m128i v;

    static Int4 of (int a, int b, int c, int d) { return { simde_mm_set_epi32 (d, c, b, a) }; }
    static Int4 splat (int value) { return { simde_mm_set1_epi32 (value) }; }
    // Truncation toward zero, as a cast to int does.
    static Int4 truncate (Float4 x) { return { simde_mm_cvttps_epi32 (x.v) }; }
    Float4 toFloat() const { return { simde_mm_cvtepi32_ps (v) }; }
    void store (int* lanes) const { simde_mm_storeu_si128 (reinterpret_cast<simde__m128i*> (lanes), v); }
    void store (unsigned* lanes) const { simde_mm_storeu_si128 (reinterpret_cast<simde__m128i*> (lanes), v); }

    // All bits set in the lanes that equal other's (as a Float4 mask).
    Float4 equalTo (Int4 other) const { return { simde_mm_castsi128_ps (simde_mm_cmpeq_epi32 (v, other.v)) }; }
    // where mask is set, ifSet; elsewhere this
    Int4 replacedWhere (Float4 mask, Int4 ifSet) const
    {
        const simde__m128i m = simde_mm_castps_si128 (mask.v);
        return { simde_mm_or_si128 (simde_mm_and_si128 (m, ifSet.v), simde_mm_andnot_si128 (m, v)) };
    }
};

inline Int4 operator+ (Int4 a, Int4 b) { return { simde_mm_add_epi32 (a.v, b.v) }; }
inline Int4 operator- (Int4 a, Int4 b) { return { simde_mm_sub_epi32 (a.v, b.v) }; }
inline Int4 operator& (Int4 a, Int4 b) { return { simde_mm_and_si128 (a.v, b.v) }; }

// The first two or all four lanes of a Float4, widened to double (exactly).
inline StereoPair widenLow (Float4 x) { return { simde_mm_cvtps_pd (x.v) }; }
#if defined(SIMDE_X86_AVX_NATIVE)
inline Quad widen (Float4 x) { return { simde_mm256_cvtps_pd (x.v) }; }
#else
inline Quad widen (Float4 x) { return { widenLow (x), widenLow ({ simde_mm_movehl_ps (x.v, x.v) }) }; }
#endif

// How many lanes a sample type has, and its lanes to and from memory (lane 0 first).
template <typename T>
struct LaneTraits;

template <>
struct LaneTraits<double>
{
    static constexpr int count = 1;
    static double fromArray (const double* lanes) { return lanes[0]; }
    static void toArray (double x, double* lanes) { lanes[0] = x; }
};

template <>
struct LaneTraits<StereoPair>
{
    static constexpr int count = 2;
    static StereoPair fromArray (const double* lanes) { return StereoPair::loadUnaligned (lanes); }
    static void toArray (StereoPair x, double* lanes) { x.storeUnaligned (lanes); }
};

template <>
struct LaneTraits<Quad>
{
    static constexpr int count = 4;
    static Quad fromArray (const double* lanes) { return Quad::load (lanes); }
    static void toArray (Quad x, double* lanes) { x.store (lanes); }
};

// Lane-wise forms of the few conditionals of the blocks. Each returns exactly
// what the scalar form below it returns, NaNs included.
namespace Lanes
{
inline double magnitude (double x) { return std::fabs (x); }
inline StereoPair magnitude (StereoPair x) { return { simde_mm_andnot_pd (simde_mm_set1_pd (-0.0), x.v) }; }

// SSE2's maximum and minimum return their second operand unless the first
// compares greater (smaller), as the scalar forms below do, and so do AVX's.
// Other processors' own instructions (NEON's among them) prefer +0 to -0 and
// pass a NaN from either side, and SIMDe maps to those, so there the choice is
// written out as a comparison and a select.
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

// x finite ? x : 0
inline double finiteOrZero (double x) { return std::isfinite (x) ? x : 0.0; }
inline StereoPair finiteOrZero (StereoPair x)
{
    const simde__m128d finite = simde_mm_cmplt_pd (magnitude (x).v, simde_mm_set1_pd (HUGE_VAL));
    return { simde_mm_and_pd (finite, x.v) };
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

#if defined(SIMDE_X86_AVX_NATIVE)
inline Quad magnitude (Quad x) { return { simde_mm256_andnot_pd (simde_mm256_set1_pd (-0.0), x.v) }; }
inline Quad raiseTo (double floor, Quad x) { return { simde_mm256_max_pd (simde_mm256_set1_pd (floor), x.v) }; }
inline Quad capAt (double cap, Quad x) { return { simde_mm256_min_pd (simde_mm256_set1_pd (cap), x.v) }; }
inline Quad divideOrZero (Quad x, Quad divisor)
{
    const simde__m256d nonZero = simde_mm256_cmp_pd (divisor.v, simde_mm256_setzero_pd(), SIMDE_CMP_NEQ_UQ);
    return { simde_mm256_and_pd (nonZero, simde_mm256_div_pd (x.v, divisor.v)) };
}
inline Quad clipSelect (Quad x, double limit, double above, double lowLimit, double below, Quad inside)
{
    const simde__m256d isAbove = simde_mm256_cmp_pd (x.v, simde_mm256_set1_pd (limit), SIMDE_CMP_GE_OS);
    const simde__m256d isBelow = simde_mm256_andnot_pd (isAbove, simde_mm256_cmp_pd (x.v, simde_mm256_set1_pd (lowLimit), SIMDE_CMP_LE_OS));
    const simde__m256d isInside = simde_mm256_andnot_pd (simde_mm256_or_pd (isAbove, isBelow), inside.v);
    return { simde_mm256_or_pd (simde_mm256_or_pd (simde_mm256_and_pd (isAbove, simde_mm256_set1_pd (above)),
                                                   simde_mm256_and_pd (isBelow, simde_mm256_set1_pd (below))),
                                isInside) };
}
#else
inline Quad magnitude (Quad x) { return { magnitude (x.lo), magnitude (x.hi) }; }
inline Quad raiseTo (double floor, Quad x) { return { raiseTo (floor, x.lo), raiseTo (floor, x.hi) }; }
inline Quad capAt (double cap, Quad x) { return { capAt (cap, x.lo), capAt (cap, x.hi) }; }
inline Quad divideOrZero (Quad x, Quad divisor) { return { divideOrZero (x.lo, divisor.lo), divideOrZero (x.hi, divisor.hi) }; }
inline Quad clipSelect (Quad x, double limit, double above, double lowLimit, double below, Quad inside)
{
    return { clipSelect (x.lo, limit, above, lowLimit, below, inside.lo), clipSelect (x.hi, limit, above, lowLimit, below, inside.hi) };
}
#endif
} // namespace Lanes
} // namespace TONVALE_LANES
