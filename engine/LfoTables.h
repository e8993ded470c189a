#pragma once

// The LFOs' wavetables as fixed values. They were computed once with the C
// library (glibc's logf and cosf) and are kept as data, so that the platforms'
// C libraries, which round those functions differently, all play the same
// tables. tools/lfo-tables writes LfoTables.cpp and checks it.
namespace LfoTables
{
constexpr int size = 1024;

// Table 0: a triangle from 0 (entry 0) up to 1 (entry 512) and back, through the
// log warp w(v) = ln (2.2313356 / (1.2313356 - (1.2313356 v - 1))) / ln 2.2313356,
// which maps 0..1 onto 0..1 below the diagonal (w(0.5) is about 0.40226);
// table 1: the warp of the mirrored triangle, 1 - triangle.
extern const float warpedTriangle[2][size];

// Raised cosines 0.5 cos (2 pi x) + 0.5 for x = i / 1024 + 0.5 (table 0: from 0
// up to 1 at entry 512), x + 2/3 (table 1, lagging by 120 degrees) and x + 1/3
// (table 2, leading by 120 degrees).
extern const float raisedCosine[3][size];
} // namespace LfoTables
