#pragma once

// Which build of the models' render loops runs (see StereoPair.h): the
// baseline, which runs on every processor the engine is built for, or on
// x86-64 the one with AVX's four-lane registers. At start the engine picks the
// widest the processor and its operating system support; every build renders
// the same bits, so a test may force either one (and compare them).
enum class LaneVariant
{
    baseline,
    avx
};

// Whether this build has the variant and the processor runs it.
bool isLaneVariantAvailable (LaneVariant variant);

// The variant the models render with.
LaneVariant activeLaneVariant();

// Makes the models render with `variant` from their next block on; false (and
// nothing changes) when it is not available.
bool forceLaneVariant (LaneVariant variant);

// Back to the widest available variant.
void chooseBestLaneVariant();
