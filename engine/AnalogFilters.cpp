#include "AnalogFilters.h"

#include "EngineMath.h"

#include <algorithm>
#include <cmath>
#include <iterator>

double SZBase::factorial (int n)
{
    return n <= 0 ? 1.0 : factorial (n - 1) * static_cast<double> (n);
}

// The coefficient of z^-n in sum_i p[i] K^i (1 - z^-1)^i (1 + z^-1)^(N - i),
// K = 2 fs. The inner sum is the binomial convolution
// sum_j C(i, j) C(N - i, n - j) (-1)^j, written with factorials; every term is an
// exact integer in double for the orders used. The order of the operations is
// fixed because the filters' bit patterns depend on it.
double SZBase::bilinearCoefficient (const double* p, int N, int n, double fs)
{
    const double K = fs + fs;
    double c = 0.0;
    for (int i = 0; i <= N; ++i)
    {
        double S = 0.0;
        for (int j = std::max (0, i + n - N); j <= std::min (i, n); ++j)
        {
            const double numerator = factorial (i) * factorial (N - i);
            const double denominator = ((factorial (i - j) * factorial (j)) * factorial (n - j)) * factorial (N - i - n + j);
            const double sign = (j % 2 == 0) ? 1.0 : -1.0;
            S += (numerator / denominator) * sign;
        }
        const double P = (i == 2) ? K * K : EngineMath::integerPower (K, i);
        c += (P * p[i]) * S;
    }
    return c;
}

template <int N>
void SZBaseOrder<N>::clear()
{
    std::fill (std::begin (xL), std::end (xL), 0.0);
    std::fill (std::begin (yL), std::end (yL), 0.0);
    std::fill (std::begin (xR), std::end (xR), 0.0);
    std::fill (std::begin (yR), std::end (yR), 0.0);
}

template <int N>
void SZBaseOrder<N>::initialise()
{
    std::fill (std::begin (a), std::end (a), 0.0);
    std::fill (std::begin (b), std::end (b), 0.0);
    a[0] = 1.0;
}

template <int N>
void SZBaseOrder<N>::setAnalogPrototype (const double* denominator, const double* numerator)
{
    const double fs = static_cast<double> (sampleRate);
    const double A0 = bilinearCoefficient (denominator, N, 0, fs);

    // A prototype whose transformed constant term is 0 or not finite cannot be
    // normalised; keep the previous design rather than fill the filter with
    // infinities.
    if (! std::isfinite (A0) || A0 == 0.0)
        return;

    a[0] = A0;
    for (int k = 1; k <= N; ++k)
        a[k] = bilinearCoefficient (denominator, N, k, fs) / A0;
    for (int k = 0; k <= N; ++k)
        b[k] = bilinearCoefficient (numerator, N, k, fs) / A0;
}

template class SZBaseOrder<1>;
template class SZBaseOrder<2>;
template class SZBaseOrder<4>;

// Prototypes in ascending powers of s. The decimals are the shortest texts that
// read back to the exact doubles of the circuit models (3.1959999999999997 is not
// 3.196).

void CE2PreEmphasisFilter::update()
{
    static constexpr double denominator[] = { 47000.0, 3.1959999999999997 };
    static constexpr double numerator[] = { -47000.0, -18.2172 };
    setAnalogPrototype (denominator, numerator);
}

void CE2DeEmphasisFilter::update()
{
    static constexpr double denominator[] = { 47000.0, 18.2172 };
    static constexpr double numerator[] = { -47000.0, -3.196 };
    setAnalogPrototype (denominator, numerator);
}

void CE2AntiAliasingFilter::update()
{
    static constexpr double denominator[] = { 1.0, 0.0037240999999999997, 1.6346700000000007e-07, 3.7072002e-12, 4.197006e-17 };
    static constexpr double numerator[] = { 0.0, 0.0033, 0.0, 0.0, 0.0 };
    setAnalogPrototype (denominator, numerator);
}

void CE2ReconstructionFilter::update()
{
    static constexpr double denominator[] = { 1.0, 0.012181199999999998, 5.369547999999998e-07, 1.22045088e-11, 1.3850119800000002e-16 };
    static constexpr double numerator[] = { 0.0, 0.010889999999999999, 0.0, 0.0, 0.0 };
    setAnalogPrototype (denominator, numerator);
}

void DimensionPreEmphasisFilter::update()
{
    static constexpr double denominator[] = { 47000.0, 6253.209, 0.293797 };
    static constexpr double numerator[] = { -33000.0, -3308.8406999999997, -0.8840699999999999 };
    setAnalogPrototype (denominator, numerator);
}

void DimensionCrossFilter::update()
{
    static constexpr double denominator[] = { 267000.0, 85168.24519999999, 11.3706 };
    static constexpr double numerator[] = { 0.0, 21999.999999999996, 5.6232 };
    setAnalogPrototype (denominator, numerator);
}

void DimensionDeEmphasisFilter::update()
{
    static constexpr double denominator[] = { 33000.0, 8.8407 };
    static constexpr double numerator[] = { -47000.0, -2.209 };
    setAnalogPrototype (denominator, numerator);
}

namespace
{
// Shared by the Dimension and Tribunal models.
constexpr double bucketAntiAliasingDenominator[] = { 1.0, 0.10008029999999997, 1.1307026800000002e-06, 9.99004732e-12, 1.8612e-17 };
constexpr double bucketAntiAliasingNumerator[] = { 0.0, 0.09999999999999999, 0.0, 0.0, 0.0 };
constexpr double bucketReconstructionDenominator[] = { 1.0, 0.015440500000000001, 1.7324691999999996e-07, 1.50704708e-12, 2.7843551999999997e-18 };
constexpr double bucketReconstructionNumerator[] = { 0.0, 0.01496, 0.0, 0.0, 0.0 };
} // namespace

void DimensionCAntiAliasing::update()
{
    setAnalogPrototype (bucketAntiAliasingDenominator, bucketAntiAliasingNumerator);
}

void DimensionCReconstructionFilter::update()
{
    setAnalogPrototype (bucketReconstructionDenominator, bucketReconstructionNumerator);
}

void TriAntiAliasingFilter::update()
{
    setAnalogPrototype (bucketAntiAliasingDenominator, bucketAntiAliasingNumerator);
}

void TriReconstructionFilter::update()
{
    setAnalogPrototype (bucketReconstructionDenominator, bucketReconstructionNumerator);
}
