#pragma once

// The engine's own transcendental functions. The C libraries of the platforms
// round exp and pow differently in the last bit (glibc, MinGW's libmingwex,
// and each may pick another code path by processor), and a coefficient one
// bit off changes every output sample after it. These are evaluated in
// double-double arithmetic (about 104 correct bits) and rounded once at the end,
// in plain IEEE double operations only, so each gives the correctly rounded
// result for all but the rarest arguments, and the same bits on every platform
// and compiler that keep IEEE semantics (no fused multiply-add contraction,
// which the build turns off, no extended-precision evaluation, no fast-math).
namespace EngineMath
{
// e^x. Correctly rounded wherever the result is a normal double; +inf above
// about 709.78, 0 below about -745.13 (results below 2^-1022 may be one unit
// off in their last bit), NaN for NaN.
double exp (double x);

// x^n for n >= 0 (1 for n == 0, also for a NaN x), correctly rounded for
// |x| within 2^-500 .. 2^500 and a finite result; outside that range, the
// plain product of n factors. A negative n gives NaN.
double integerPower (double x, int n);

// base^exponent for a positive base, rounded to float once from a
// double-double value (correctly rounded except where the exact result lies
// on a midpoint between two floats, which no base the engine uses reaches).
// 1 for exponent 0; NaN for a base that is zero, negative or NaN, or a NaN
// exponent; +inf and 0 where the result leaves the float range.
float pow (float base, float exponent);
} // namespace EngineMath
