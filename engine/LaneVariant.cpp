#include "LaneVariant.h"

#include <atomic>

namespace
{
bool processorRunsAvx()
{
#if TONVALE_HAS_AVX_LANES
    // GCC's and Clang's check looks at the operating system's register state
    // as well as the processor's feature bits.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
#else
    return false;
#endif
}

LaneVariant bestLaneVariant() { return processorRunsAvx() ? LaneVariant::avx : LaneVariant::baseline; }

// The variant in use, or -1 until the first block asks (any thread that gets
// there first stores the same choice). Read once per rendered block; written
// by a test between blocks.
std::atomic<int> active { -1 };
} // namespace

bool isLaneVariantAvailable (LaneVariant variant) { return variant == LaneVariant::baseline || processorRunsAvx(); }

LaneVariant activeLaneVariant()
{
    int v = active.load (std::memory_order_relaxed);
    if (v < 0)
    {
        v = static_cast<int> (bestLaneVariant());
        active.store (v, std::memory_order_relaxed);
    }
    return static_cast<LaneVariant> (v);
}

bool forceLaneVariant (LaneVariant variant)
{
    if (! isLaneVariantAvailable (variant))
        return false;
    active.store (static_cast<int> (variant), std::memory_order_relaxed);
    return true;
}

void chooseBestLaneVariant() { active.store (static_cast<int> (bestLaneVariant()), std::memory_order_relaxed); }
