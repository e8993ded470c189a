#pragma once

#include "DspBase.h"
#include "StereoPair.h"

// IIR filters designed at run time from an analog prototype H(s) = B(s) / D(s)
// by the bilinear transform s = 2 fs (1 - z^-1) / (1 + z^-1), without frequency
// pre-warping, and run per sample in direct form I with separate left and right
// state. The design runs only in update(); processing reads the normalised
// coefficients and nothing else.
class SZBase : public ModuleBase
{
public:
    SZBase() = default;

    void clear() override {}
    void initialise() override {}
    void update() override {}

    // Kept in the interface for the order classes; it has no effect and nothing calls it.
    virtual void reserved() = 0;

    // Designs the filter from a prototype of the order class's order: both arrays
    // hold order + 1 coefficients in ascending powers of s (element k is the
    // coefficient of s^k). The denominator comes first.
    virtual void setAnalogPrototype (const double* denominator, const double* numerator) = 0;

    // Coefficient of z^-n of the prototype polynomial p (order N) under the
    // bilinear substitution, multiplied through by (1 + z^-1)^N.
    static double bilinearCoefficient (const double* p, int N, int n, double fs);
    static double factorial (int n);
};

// One sample of direct form I of order N on one channel (T = double) or on two
// side by side (T = StereoPair, each lane with its own state). xs and ys hold the
// last N inputs and outputs at 1..N. The order of the sums is fixed (newest
// input term last, oldest output term first) so that results do not depend on
// the compiler.
template <int N, typename T>
inline T directFormStep (const double* a, const double* b, T x, T* xs, T* ys)
{
    T acc;
    if constexpr (N == 1)
    {
        acc = b[1] * xs[1] + b[0] * x;
    }
    else
    {
        acc = b[N] * xs[N] + b[N - 1] * xs[N - 1];
        for (int k = N - 2; k >= 1; --k)
            acc += b[k] * xs[k];
        acc += b[0] * x;
    }
    for (int k = N; k >= 1; --k)
        acc -= a[k] * ys[k];

    // Denormal guard: anything below about 7.5e-37 comes out as exactly 0.
    const T y = (acc - 1e-20) + 1e-20;

    for (int k = N; k >= 2; --k)
    {
        xs[k] = xs[k - 1];
        ys[k] = ys[k - 1];
    }
    xs[1] = x;
    ys[1] = y;
    return y;
}

// The order classes SZBase1s, SZBase2s and SZBase4s share this implementation.
// Index 0 of the state arrays is unused so that x[k] is the input k samples back.
template <int N>
class SZBaseOrder : public SZBase
{
public:
    static constexpr int order = N;

    SZBaseOrder()
    {
        SZBaseOrder::clear();
        SZBaseOrder::initialise();
    }

    void clear() override;
    void initialise() override;

    void processStereo (double& left, double& right) override
    {
        left = filter (left, xL, yL);
        right = filter (right, xR, yR);
    }

    void processMono (double& sample) override { sample = filter (sample, xL, yL); }

    void reserved() override {}
    void setAnalogPrototype (const double* denominator, const double* numerator) override;

    double a[N + 1]; // a[0] is the design's A0 (not read by processing); a[1..N] are normalised
    double b[N + 1];
    double xL[N + 1], yL[N + 1];
    double xR[N + 1], yR[N + 1];

private:
    double filter (double x, double* xs, double* ys) const { return directFormStep<N> (a, b, x, xs, ys); }
};

// Working copies of a filter's coefficients and state for a render loop, which
// the compiler keeps in registers; storeTo writes the state back. StereoFilter
// runs the left and right states side by side, MonoFilter the left state.
template <int N>
struct StereoFilter
{
    explicit StereoFilter (const SZBaseOrder<N>& f)
    {
        for (int k = 0; k <= N; ++k)
        {
            a[k] = f.a[k];
            b[k] = f.b[k];
            xs[k] = StereoPair::of (f.xL[k], f.xR[k]);
            ys[k] = StereoPair::of (f.yL[k], f.yR[k]);
        }
    }

    void storeTo (SZBaseOrder<N>& f) const
    {
        for (int k = 1; k <= N; ++k)
        {
            f.xL[k] = xs[k].left();
            f.xR[k] = xs[k].right();
            f.yL[k] = ys[k].left();
            f.yR[k] = ys[k].right();
        }
    }

    void process (StereoPair& v) { v = directFormStep<N> (a, b, v, xs, ys); }

    double a[N + 1], b[N + 1];
    StereoPair xs[N + 1], ys[N + 1];
};

template <int N>
struct MonoFilter
{
    explicit MonoFilter (const SZBaseOrder<N>& f)
    {
        for (int k = 0; k <= N; ++k)
        {
            a[k] = f.a[k];
            b[k] = f.b[k];
            xs[k] = f.xL[k];
            ys[k] = f.yL[k];
        }
    }

    void storeTo (SZBaseOrder<N>& f) const
    {
        for (int k = 1; k <= N; ++k)
        {
            f.xL[k] = xs[k];
            f.yL[k] = ys[k];
        }
    }

    void process (double& v) { v = directFormStep<N> (a, b, v, xs, ys); }

    double a[N + 1], b[N + 1];
    double xs[N + 1], ys[N + 1];
};

extern template class SZBaseOrder<1>;
extern template class SZBaseOrder<2>;
extern template class SZBaseOrder<4>;

class SZBase1s : public SZBaseOrder<1>
{
};

class SZBase2s : public SZBaseOrder<2>
{
};

class SZBase4s : public SZBaseOrder<4>
{
};

// The concrete filters of the three chorus models. Each one supplies only its
// prototype: update() designs it at the current sample rate. Construction leaves
// zero state and a[0] = 1 with every other coefficient 0, so a filter outputs 0
// until its first update().

// Ensemble
class CE2PreEmphasisFilter final : public SZBase1s
{
public:
    CE2PreEmphasisFilter()
    {
        clear();
        initialise();
    }

    void update() override;
};

class CE2DeEmphasisFilter final : public SZBase1s
{
public:
    CE2DeEmphasisFilter()
    {
        clear();
        initialise();
    }

    void update() override;
};

class CE2AntiAliasingFilter final : public SZBase4s
{
public:
    CE2AntiAliasingFilter()
    {
        clear();
        initialise();
    }

    void update() override;
};

class CE2ReconstructionFilter final : public SZBase4s
{
public:
    CE2ReconstructionFilter()
    {
        clear();
        initialise();
    }

    void update() override;
};

// Dimension
class DimensionPreEmphasisFilter final : public SZBase2s
{
public:
    DimensionPreEmphasisFilter()
    {
        clear();
        initialise();
    }

    void update() override;
};

class DimensionCrossFilter final : public SZBase2s
{
public:
    DimensionCrossFilter()
    {
        clear();
        initialise();
    }

    void update() override;
};

class DimensionDeEmphasisFilter final : public SZBase1s
{
public:
    DimensionDeEmphasisFilter()
    {
        clear();
        initialise();
    }

    void update() override;
};

class DimensionCAntiAliasing final : public SZBase4s
{
public:
    DimensionCAntiAliasing()
    {
        clear();
        initialise();
    }

    void update() override;
};

class DimensionCReconstructionFilter final : public SZBase4s
{
public:
    DimensionCReconstructionFilter()
    {
        clear();
        initialise();
    }

    void update() override;
};

// Tribunal
class TriAntiAliasingFilter final : public SZBase4s
{
public:
    TriAntiAliasingFilter()
    {
        clear();
        initialise();
    }

    void update() override;
};

class TriReconstructionFilter final : public SZBase4s
{
public:
    TriReconstructionFilter()
    {
        clear();
        initialise();
    }

    void update() override;
};
