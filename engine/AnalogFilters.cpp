#include "AnalogFilters.h"

#include "BlockSteps.h"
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

template <int N>
void SZBaseOrder<N>::processStereo (double& left, double& right)
{
    left = baselineLanes::directFormStep<N> (a, b, left, xL, yL);
    right = baselineLanes::directFormStep<N> (a, b, right, xR, yR);
}

template <int N>
void SZBaseOrder<N>::processMono (double& sample)
{
    sample = baselineLanes::directFormStep<N> (a, b, sample, xL, yL);
}

template class SZBaseOrder<1>;
template class SZBaseOrder<2>;
template class SZBaseOrder<4>;
