/*
 * Checks the filters from AnalogFilters.h against their analog prototypes: each case's digital
 * coefficients are read back through SZBaseOrder<N> and compared, at several frequencies and three
 * sample rates, with the prototype evaluated at the bilinear-warped analog frequency. The impulse
 * response from processMono is then transformed and compared the same way. Further tests check
 * SZBase::bilinearCoefficient against the substitution multiplied out by hand, a worked
 * first-order design, and that an unusable prototype leaves the previous design. The last group
 * covers the per-channel state: zero output before update and after reset, mono sharing the left
 * history, rate changes waiting for update, and flushing of tiny values.
 */
#include "AnalogFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using cplx = std::complex<double>;
// Written out instead of taken from a library so that the frequency mapping below uses a fixed
// double value.
constexpr double pi = 3.14159265358979323846;

// Each filter's analog prototype, in ascending powers of s, as the circuit
// models give them. These are the oracle: the expected responses below are
// computed from them and never from the designed digital coefficients.
struct PrototypeCase
{
    std::string name;
    // Builds a fresh filter for each test, so no state carries over between instances.
    std::function<std::unique_ptr<SZBase>()> make;
    // Index k holds the coefficient of s to the power k; a fourth-order case has five entries.
    std::vector<double> numerator;
    std::vector<double> denominator;
};

template <typename Filter>
std::function<std::unique_ptr<SZBase>()> maker()
{
    return [] { return std::make_unique<Filter>(); };
}

const std::vector<PrototypeCase>& prototypeCases()
{
    // Built once and returned by reference; the instantiation below indexes it with Range(0, 11),
    // so it must keep exactly eleven entries.
    static const std::vector<PrototypeCase> cases = {
        { "CE2PreEmphasis", maker<CE2PreEmphasisFilter>(), { -47000, -18.2172 }, { 47000, 3.1959999999999997 } },
        { "CE2DeEmphasis", maker<CE2DeEmphasisFilter>(), { -47000, -3.196 }, { 47000, 18.2172 } },
        { "CE2AntiAliasing", maker<CE2AntiAliasingFilter>(), { 0, 0.0033, 0, 0, 0 }, { 1, 0.0037240999999999997, 1.6346700000000007e-07, 3.7072002e-12, 4.197006e-17 } },
        { "CE2Reconstruction", maker<CE2ReconstructionFilter>(), { 0, 0.010889999999999999, 0, 0, 0 }, { 1, 0.012181199999999998, 5.369547999999998e-07, 1.22045088e-11, 1.3850119800000002e-16 } },
        { "DimensionPreEmphasis", maker<DimensionPreEmphasisFilter>(), { -33000, -3308.8406999999997, -0.8840699999999999 }, { 47000, 6253.209, 0.293797 } },
        { "DimensionDeEmphasis", maker<DimensionDeEmphasisFilter>(), { -47000, -2.209 }, { 33000, 8.8407 } },
        { "DimensionCross", maker<DimensionCrossFilter>(), { 0, 21999.999999999996, 5.6232 }, { 267000, 85168.24519999999, 11.3706 } },
        { "DimensionAntiAliasing", maker<DimensionCAntiAliasing>(), { 0, 0.09999999999999999, 0, 0, 0 }, { 1, 0.10008029999999997, 1.1307026800000002e-06, 9.99004732e-12, 1.8612e-17 } },
        { "DimensionReconstruction", maker<DimensionCReconstructionFilter>(), { 0, 0.01496, 0, 0, 0 }, { 1, 0.015440500000000001, 1.7324691999999996e-07, 1.50704708e-12, 2.7843551999999997e-18 } },
        { "TriAntiAliasing", maker<TriAntiAliasingFilter>(), { 0, 0.09999999999999999, 0, 0, 0 }, { 1, 0.10008029999999997, 1.1307026800000002e-06, 9.99004732e-12, 1.8612e-17 } },
        { "TriReconstruction", maker<TriReconstructionFilter>(), { 0, 0.01496, 0, 0, 0 }, { 1, 0.015440500000000001, 1.7324691999999996e-07, 1.50704708e-12, 2.7843551999999997e-18 } },
    };
    return cases;
}

cplx evaluatePolynomial (const std::vector<double>& p, cplx x)
{
    cplx result = 0.0;
    // Horner's rule from the highest power down: for p = {1, 2, 3} at x = 2 it gives 3, then 3·2+2
    // = 8, then 8·2+1 = 17, which is 1 + 2·2 + 3·4. An empty p gives 0.
    for (auto k = p.size(); k-- > 0;)
        result = result * x + p[k];
    return result;
}

cplx analogResponse (const PrototypeCase& c, cplx s)
{
    return evaluatePolynomial (c.numerator, s) / evaluatePolynomial (c.denominator, s);
}

// The designed filter's coefficients (numerator b[0..N], denominator 1, a[1..N]).
struct Digital
{
    std::vector<double> b, a;
};

template <int N>
bool readCoefficients (SZBase& filter, Digital& out)
{
    // The cast fails for any other order, which lets coefficientsOf probe orders one at a time.
    auto* f = dynamic_cast<SZBaseOrder<N>*> (&filter);
    if (f == nullptr)
        return false;
    out.b.assign (f->b, f->b + N + 1);
    out.a.assign (f->a, f->a + N + 1);
    // The stored a[0] need not be 1 (the first-order test finds 88201 there while a[1] is already
    // divided by it), so it is forced to the normalised value before evaluation.
    out.a[0] = 1.0;
    return true;
}

Digital coefficientsOf (SZBase& filter)
{
    Digital d;
    // Only orders 1, 2 and 4 are tried; any other order leaves d empty, and the size assertion in
    // the test then fails.
    if (! readCoefficients<1> (filter, d) && ! readCoefficients<2> (filter, d))
        readCoefficients<4> (filter, d);
    return d;
}

cplx digitalResponse (const Digital& d, cplx z)
{
    const cplx zInv = 1.0 / z;
    // The coefficients are in ascending powers of z⁻¹, so the polynomials are evaluated at 1/z.
    return evaluatePolynomial (d.b, zInv) / evaluatePolynomial (d.a, zInv);
}

// Relative for responses above 1 and absolute at 1e-7 below, so a zero expected value (a stop-band
// or DC zero) still gets a usable bound.
double tolerance (cplx expected) { return 1e-7 * std::max (1.0, std::abs (expected)); }

class PrototypeResponse : public ::testing::TestWithParam<std::tuple<size_t, float>>
{
};
} // namespace

TEST_P (PrototypeResponse, DigitalResponseIsTheBilinearImageOfThePrototype)
{
    const auto& c = prototypeCases()[std::get<0> (GetParam())];
    const float rate = std::get<1> (GetParam());
    const double fs = rate;

    auto filter = c.make();
    filter->setSampleRate (rate);
    filter->update();
    const Digital d = coefficientsOf (*filter);
    // N + 1 coefficients must match the prototype's length, so a filter of the wrong order fails
    // here.
    ASSERT_EQ (d.b.size(), c.numerator.size()) << c.name;

    // All these frequencies stay below the lowest Nyquist tested, 22050 Hz at 44100.
    for (double f : { 5.0, 20.0, 100.0, 440.0, 1000.0, 3000.0, 8000.0, 15000.0, 21000.0 })
    {
        // Without pre-warping, digital frequency f corresponds to the analog
        // frequency 2 fs tan(pi f / fs).
        const cplx expected = analogResponse (c, cplx (0.0, 2.0 * fs * std::tan (pi * f / fs)));
        // The point on the unit circle, z = e^{j·2πf/fs}, for frequency f.
        const cplx measured = digitalResponse (d, std::polar (1.0, 2.0 * pi * f / fs));
        EXPECT_NEAR (std::abs (measured - expected), 0.0, tolerance (expected)) << c.name << " at " << f << " Hz, fs " << fs;
    }

    // DC maps to s = 0, Nyquist to s = infinity (the ratio of the highest coefficients).
    const cplx dcExpected = c.numerator.front() / c.denominator.front();
    // With s going to infinity only the highest powers count; for the cases whose top numerator
    // coefficient is 0 this expects 0 at Nyquist.
    const cplx nyquistExpected = c.numerator.back() / c.denominator.back();
    // z = 1 is DC and z = −1 is Nyquist.
    EXPECT_NEAR (std::abs (digitalResponse (d, 1.0) - dcExpected), 0.0, tolerance (dcExpected)) << c.name << " DC";
    EXPECT_NEAR (std::abs (digitalResponse (d, -1.0) - nyquistExpected), 0.0, tolerance (nyquistExpected)) << c.name << " Nyquist";
}

TEST_P (PrototypeResponse, ProcessingRealisesTheDesignedResponse)
{
    // The impulse response that processMono produces, transformed at a few
    // frequencies, must match the prototype as well.
    const auto& c = prototypeCases()[std::get<0> (GetParam())];
    const float rate = std::get<1> (GetParam());
    const double fs = rate;

    auto filter = c.make();
    filter->setSampleRate (rate);
    filter->update();

    // Until the response has died out; the cross filter's 0.5 Hz pole takes
    // about ten seconds.
    std::vector<double> h;
    int quiet = 0;
    // The loop stops after 15 seconds' worth of samples or after 1000 samples in a row whose size
    // is below 1e-15.
    for (int n = 0; n < static_cast<int> (15.0 * fs) && quiet < 1000; ++n)
    {
        double x = n == 0 ? 1.0 : 0.0;
        // processMono works in place, so x holds the output sample after the call.
        filter->processMono (x);
        h.push_back (x);
        quiet = std::abs (x) < 1e-15 ? quiet + 1 : 0;
    }
    // Fails if the 15-second limit ran out before 1000 quiet samples were seen.
    ASSERT_EQ (quiet, 1000) << c.name << " has not decayed";

    for (double f : { 100.0, 1000.0, 10000.0 })
    {
        // Transform with a rotating phasor instead of a sine per sample.
        const cplx rotation = std::polar (1.0, -2.0 * pi * f / fs);
        cplx phasor = 1.0, sum = 0.0;
        for (double v : h)
        {
            sum += v * phasor;
            phasor *= rotation;
        }
        const cplx expected = analogResponse (c, cplx (0.0, 2.0 * fs * std::tan (pi * f / fs)));
        // Looser than the coefficient test, since the response is cut off at the quiet tail and
        // the sum builds up rounding error over up to 15 seconds of samples.
        EXPECT_NEAR (std::abs (sum - expected), 0.0, 1e-6 * std::max (1.0, std::abs (expected))) << c.name << " at " << f << " Hz";
    }
}

// Eleven cases times three rates give 33 instances, named like CE2PreEmphasis_44100.
INSTANTIATE_TEST_SUITE_P (AllFilters, PrototypeResponse,
                          ::testing::Combine (::testing::Range<size_t> (0, 11), ::testing::Values (44100.0f, 48000.0f, 96000.0f)),
                          [] (const auto& info) {
                              return prototypeCases()[std::get<0> (info.param)].name + "_" + std::to_string (static_cast<int> (std::get<1> (info.param)));
                          });

// ---------------------------------------------------------------------------

namespace
{
// (1 - z^-1)^i (1 + z^-1)^(N - i), multiplied out by convolution.
std::vector<double> bilinearBasis (int N, int i)
{
    // The result holds ascending powers of z⁻¹. For N = 2, i = 1: {1} becomes {1, −1}, then {1, 0,
    // −1}, which is 1 − z⁻².
    std::vector<double> poly { 1.0 };
    auto multiply = [&] (double sign) {
        std::vector<double> next (poly.size() + 1, 0.0);
        for (size_t k = 0; k < poly.size(); ++k)
        {
            next[k] += poly[k];
            next[k + 1] += sign * poly[k];
        }
        poly = next;
    };
    for (int k = 0; k < i; ++k)
        multiply (-1.0);
    for (int k = i; k < N; ++k)
        multiply (1.0);
    return poly;
}
} // namespace

TEST (BilinearDesign, CoefficientsMatchTheExpandedSubstitution)
{
    const double p[] = { 0.7, -1.3e-3, 2.9e-7, -4.1e-12, 3.3e-17 };
    for (int N : { 1, 2, 4 })
    {
        for (double fs : { 22050.0, 44100.0, 192000.0 })
        {
            // The substitution is s = K(1 − z⁻¹)/(1 + z⁻¹); multiplying through by (1 + z⁻¹)^N
            // turns each p_i s^i into p_i K^i times bilinearBasis(N, i).
            const double K = 2.0 * fs;
            for (int n = 0; n <= N; ++n)
            {
                double expected = 0.0;
                double scale = 0.0;
                for (int i = 0; i <= N; ++i)
                {
                    const double term = p[i] * std::pow (K, i) * bilinearBasis (N, i)[static_cast<size_t> (n)];
                    expected += term;
                    // The bound is scaled by the sum of the terms' sizes, because terms of mixed
                    // sign can cancel and leave a result far smaller than its rounding error.
                    scale += std::abs (term);
                }
                EXPECT_NEAR (SZBase::bilinearCoefficient (p, N, n, fs), expected, 1e-14 * scale) << "N " << N << " n " << n << " fs " << fs;
            }
        }
    }
    // The empty product: factorial(0) is 1.
    EXPECT_EQ (SZBase::factorial (0), 1.0);
    EXPECT_EQ (SZBase::factorial (4), 24.0);
}

namespace
{
struct FirstOrder : SZBase1s
{
    std::vector<double> den, num;
    // update passes the two vectors' storage, denominator first, so both must be filled before any
    // call to it.
    void update() override { setAnalogPrototype (den.data(), num.data()); }
};
} // namespace

TEST (BilinearDesign, FirstOrderReferenceDesigns)
{
    // A constant gain of 1: the filter passes any input unchanged from zero state.
    FirstOrder unity;
    // With no s term, K never enters, and both polynomials become 1 + z⁻¹ at every rate, so zero
    // and pole cancel exactly.
    unity.den = { 1, 0 };
    unity.num = { 1, 0 };
    for (float rate : { 22050.0f, 44100.0f, 192000.0f })
    {
        unity.setSampleRate (rate);
        unity.update();
        EXPECT_EQ (unity.a[0], 1.0);
        EXPECT_EQ (unity.a[1], 1.0);
        EXPECT_EQ (unity.b[0], 1.0);
        EXPECT_EQ (unity.b[1], 1.0);
    }
    // Clears the state so the run below starts from zero history.
    unity.clear();
    for (double x : { 0.25, -1.5, 3.0, 0.0, 7.0 })
    {
        double y = x;
        unity.processMono (y);
        EXPECT_EQ (y, x);
    }

    // 1 / (1 + s) at 44100 Hz: A0 = 1 + 2 fs.
    FirstOrder lowPass;
    lowPass.den = { 1, 1 };
    lowPass.num = { 1, 0 };
    // No rate is set here; the expected values below follow from 44100 Hz, where K = 88200, A0 = 1
    // + 88200 = 88201 and A1 = 1 − 88200 = −88199, with both numerator terms 1 divided by A0.
    lowPass.update();
    EXPECT_EQ (lowPass.a[0], 88201.0);
    EXPECT_DOUBLE_EQ (lowPass.a[1], -88199.0 / 88201.0);
    EXPECT_DOUBLE_EQ (lowPass.b[0], 1.0 / 88201.0);
    EXPECT_DOUBLE_EQ (lowPass.b[1], 1.0 / 88201.0);
}

TEST (BilinearDesign, UnusablePrototypeKeepsThePreviousDesign)
{
    FirstOrder filter;
    filter.den = { 1, 1 };
    filter.num = { 1, 0 };
    filter.update();
    const double a1 = filter.a[1];
    // A0 = d0 + d1·K = 0 at any rate, which the design has to refuse.
    filter.den = { 0, 0 }; // A0 would be 0
    filter.update();
    EXPECT_EQ (filter.a[1], a1);
    // a[0] still holds the A0 of the earlier design.
    EXPECT_EQ (filter.a[0], 88201.0);
}

// ---------------------------------------------------------------------------

TEST (AnalogFilterState, OutputsZeroUntilDesignedAndAfterReset)
{
    CE2AntiAliasingFilter filter;
    double l = 0.5, r = -0.25;
    // Before any update the filter gives 0 on both channels, whatever the input.
    filter.processStereo (l, r);
    EXPECT_EQ (l, 0.0);
    EXPECT_EQ (r, 0.0);

    // With no rate set, update designs at the filter's default rate.
    filter.update();
    l = 0.5;
    filter.processMono (l);
    EXPECT_NE (l, 0.0);

    filter.reset();
    // reset sets a[0] to 1 and the rest of a and the history to 0, so the output is 0 again until
    // the next update.
    EXPECT_EQ (filter.a[0], 1.0);
    for (int k = 1; k <= 4; ++k)
    {
        EXPECT_EQ (filter.a[k], 0.0);
        EXPECT_EQ (filter.xL[k], 0.0);
        EXPECT_EQ (filter.yL[k], 0.0);
    }
    l = 0.5;
    filter.processMono (l);
    EXPECT_EQ (l, 0.0);
}

TEST (AnalogFilterState, MonoSharesTheLeftHistoryAndLeavesTheRightAlone)
{
    DimensionPreEmphasisFilter mixed, stereoOnly;
    mixed.update();
    stereoOnly.update();

    const double inputs[] = { 0.3, -0.7, 0.1, 0.9, -0.2, 0.05 };
    for (int n = 0; n < 3; ++n)
    {
        double m = inputs[n];
        // Each mono sample must match the left output of a filter fed the same values in stereo
        // with a right input of 0.
        mixed.processMono (m);
        double l = inputs[n], r = 0.0;
        stereoOnly.processStereo (l, r);
        EXPECT_EQ (m, l);
    }
    for (int k = 1; k <= 2; ++k)
    {
        // Mono processing never writes the right-channel history.
        EXPECT_EQ (mixed.xR[k], 0.0);
        EXPECT_EQ (mixed.yR[k], 0.0);
    }
    for (int n = 3; n < 6; ++n)
    {
        // Both filters get the same right input, but only the left outputs are compared, since the
        // mono filter's right history differs.
        double l1 = inputs[n], r1 = 1.0;
        double l2 = inputs[n], r2 = 1.0;
        mixed.processStereo (l1, r1);
        stereoOnly.processStereo (l2, r2);
        EXPECT_EQ (l1, l2) << "the left channel continues the mono history";
    }
}

TEST (AnalogFilterState, RateChangeWaitsForUpdateAndUpdateKeepsState)
{
    CE2ReconstructionFilter a, b;
    a.update();
    b.update();
    std::vector<double> outA, outB;
    for (int n = 0; n < 200; ++n)
    {
        double x = std::sin (0.05 * n);
        double y = x;
        a.processMono (x);
        b.processMono (y);
        if (n == 99)
        {
            // The new rate is stored but the coefficients keep the old design, so a's output goes
            // on as before.
            a.setSampleRate (96000.0f); // no effect before update
            // A redesign at the same rate gives the same coefficients and keeps the history, so
            // b's output stays equal to a's.
            b.update();                 // a redesign at the same rate keeps the state
        }
        outA.push_back (x);
        outB.push_back (y);
    }
    EXPECT_EQ (outA, outB);

    // Only now does a pick up 96000 Hz, so its coefficient differs from b's, which was designed at
    // the default rate.
    a.update();
    const double a1Before = b.a[1];
    EXPECT_NE (a.a[1], a1Before);
}

TEST (AnalogFilterState, DenormalGuardFlushesTinyValues)
{
    FirstOrder unity;
    unity.den = { 1, 0 };
    unity.num = { 1, 0 };
    unity.update();
    double tiny = 1e-40;
    unity.processMono (tiny);
    // The unity filter passes values unchanged, so a 0 here can only come from the guard flushing
    // a value this small.
    EXPECT_EQ (tiny, 0.0);
    double normal = 0.125;
    unity.processMono (normal);
    // A normal value passes through unchanged, so the guard does not touch ordinary samples.
    EXPECT_EQ (normal, 0.125);
}
