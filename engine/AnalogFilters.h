#pragma once

#include "DspBase.h"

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

    // Direct form I per channel (left, then right); the mono operation runs the left state.
    void processStereo (double& left, double& right) override;
    void processMono (double& sample) override;

    void reserved() override {}
    void setAnalogPrototype (const double* denominator, const double* numerator) override;

    double a[N + 1]; // a[0] is the design's A0 (not read by processing); a[1..N] are normalised
    double b[N + 1];
    double xL[N + 1], yL[N + 1];
    double xR[N + 1], yR[N + 1];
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

// The analog prototypes of the models' filters, H(s) = B(s) / D(s), in
// ascending powers of s (element k is the coefficient of s^k). The decimals are
// the shortest texts that read back to the exact doubles of the circuit models
// (3.1959999999999997 is not 3.196).
struct AnalogPrototype
{
    int order;
    double denominator[5];
    double numerator[5];
};

enum class FilterPrototype
{
    ensemblePreEmphasis,
    ensembleDeEmphasis,
    ensembleAntiAliasing,
    ensembleReconstruction,
    dimensionPreEmphasis,
    dimensionCross,
    dimensionDeEmphasis,
    bucketAntiAliasing,     // Dimension and Tribunal
    bucketReconstruction,   // Dimension and Tribunal
};

inline constexpr AnalogPrototype analogPrototypes[] = {
    { 1, { 47000.0, 3.1959999999999997 }, { -47000.0, -18.2172 } },
    { 1, { 47000.0, 18.2172 }, { -47000.0, -3.196 } },
    { 4, { 1.0, 0.0037240999999999997, 1.6346700000000007e-07, 3.7072002e-12, 4.197006e-17 }, { 0.0, 0.0033, 0.0, 0.0, 0.0 } },
    { 4, { 1.0, 0.012181199999999998, 5.369547999999998e-07, 1.22045088e-11, 1.3850119800000002e-16 }, { 0.0, 0.010889999999999999, 0.0, 0.0, 0.0 } },
    { 2, { 47000.0, 6253.209, 0.293797 }, { -33000.0, -3308.8406999999997, -0.8840699999999999 } },
    { 2, { 267000.0, 85168.24519999999, 11.3706 }, { 0.0, 21999.999999999996, 5.6232 } },
    { 1, { 33000.0, 8.8407 }, { -47000.0, -2.209 } },
    { 4, { 1.0, 0.10008029999999997, 1.1307026800000002e-06, 9.99004732e-12, 1.8612e-17 }, { 0.0, 0.09999999999999999, 0.0, 0.0, 0.0 } },
    { 4, { 1.0, 0.015440500000000001, 1.7324691999999996e-07, 1.50704708e-12, 2.7843551999999997e-18 }, { 0.0, 0.01496, 0.0, 0.0, 0.0 } },
};

// A filter of the models: an order class whose update() designs the prototype
// at the current sample rate. Construction leaves zero state and a[0] = 1 with
// every other coefficient 0, so a filter outputs 0 until its first update().
template <typename OrderClass, FilterPrototype prototype>
class PrototypeFilter : public OrderClass
{
public:
    static_assert (analogPrototypes[static_cast<int> (prototype)].order == OrderClass::order, "a prototype of the class's order");

    void update() override
    {
        const AnalogPrototype& p = analogPrototypes[static_cast<int> (prototype)];
        this->setAnalogPrototype (p.denominator, p.numerator);
    }
};

// Ensemble
class CE2PreEmphasisFilter final : public PrototypeFilter<SZBase1s, FilterPrototype::ensemblePreEmphasis> {};
class CE2DeEmphasisFilter final : public PrototypeFilter<SZBase1s, FilterPrototype::ensembleDeEmphasis> {};
class CE2AntiAliasingFilter final : public PrototypeFilter<SZBase4s, FilterPrototype::ensembleAntiAliasing> {};
class CE2ReconstructionFilter final : public PrototypeFilter<SZBase4s, FilterPrototype::ensembleReconstruction> {};

// Dimension
class DimensionPreEmphasisFilter final : public PrototypeFilter<SZBase2s, FilterPrototype::dimensionPreEmphasis> {};
class DimensionCrossFilter final : public PrototypeFilter<SZBase2s, FilterPrototype::dimensionCross> {};
class DimensionDeEmphasisFilter final : public PrototypeFilter<SZBase1s, FilterPrototype::dimensionDeEmphasis> {};
class DimensionCAntiAliasing final : public PrototypeFilter<SZBase4s, FilterPrototype::bucketAntiAliasing> {};
class DimensionCReconstructionFilter final : public PrototypeFilter<SZBase4s, FilterPrototype::bucketReconstruction> {};

// Tribunal
class TriAntiAliasingFilter final : public PrototypeFilter<SZBase4s, FilterPrototype::bucketAntiAliasing> {};
class TriReconstructionFilter final : public PrototypeFilter<SZBase4s, FilterPrototype::bucketReconstruction> {};
