// Measured behaviour of the models against oracles outside the code: the
// modulation period against rate and tempo, the emphasis cascades and the dry
// paths against their analog prototypes and the one-pole high-pass.

#include "test_models_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace modeltest;

namespace
{
// Delay of a delayed sine, up to a constant, at each upward zero crossing of
// `y`: the k-th crossing of a sine of `hz` delayed by d(t) lies at t_k with
// t_k - d(t_k) = k / hz + const. Returns pairs (t_k, t_k - k * fs / hz) in samples.
std::vector<std::pair<double, double>> delayAtCrossings (const std::vector<float>& y, double hz, double fs, size_t from)
{
    std::vector<std::pair<double, double>> out;
    const double cycle = fs / hz;
    int k = 0;
    for (size_t n = from + 1; n < y.size(); ++n)
    {
        const double a = y[n - 1], b = y[n];
        if (a < 0.0 && b >= 0.0)
        {
            const double t = static_cast<double> (n - 1) + a / (a - b);
            out.emplace_back (t, t - k * cycle);
            ++k;
        }
    }
    return out;
}

struct Oscillation
{
    double periodSamples = 0.0;
    double swingSamples = 0.0;
    int cycles = 0;
};

// Period of a slowly oscillating curve: the mean time between its upward
// passes through the middle (with hysteresis), interpolated between points.
Oscillation measureOscillation (const std::vector<std::pair<double, double>>& curve)
{
    Oscillation result;
    if (curve.size() < 4)
        return result;
    double lo = curve.front().second, hi = lo;
    for (auto& p : curve)
    {
        lo = std::min (lo, p.second);
        hi = std::max (hi, p.second);
    }
    result.swingSamples = hi - lo;
    const double mid = 0.5 * (lo + hi);
    const double hysteresis = 0.2 * (hi - lo);
    bool armed = false;
    std::vector<double> passes;
    for (size_t i = 1; i < curve.size(); ++i)
    {
        const double v0 = curve[i - 1].second, v1 = curve[i].second;
        if (v1 < mid - hysteresis)
            armed = true;
        if (armed && v0 < mid && v1 >= mid)
        {
            const double t0 = curve[i - 1].first, t1 = curve[i].first;
            passes.push_back (t0 + (mid - v0) / (v1 - v0) * (t1 - t0));
            armed = false;
        }
    }
    if (passes.size() >= 2)
    {
        result.cycles = static_cast<int> (passes.size()) - 1;
        result.periodSamples = (passes.back() - passes.front()) / result.cycles;
    }
    return result;
}

// One modulated voice of each model on its own, so that its delay can be read
// from the phase of a sine: "Ensemble" in mono with Mix 1; "Dimension" and
// "Tribunal" with StereoOn and the input on the left only, where the right
// output carries one voice (the cross voice, the centre voice).
template <typename Model>
std::vector<float> singleVoice (Settings s, double hz, int length)
{
    s.mix = 1.0f;
    s.stereo = ! std::is_same_v<Model, CE2Chorus>;
    auto model = makeModel<Model> (s);
    std::vector<float> l = sine (length, hz, s.sampleRate, 0.4), r (static_cast<size_t> (length), 0.0f);
    if (std::is_same_v<Model, CE2Chorus>)
    {
        render (*model, Path::mono, l, r, s.blockSize);
        return l;
    }
    render (*model, Path::stereo, l, r, s.blockSize);
    return r;
}

template <typename Model>
class ModelResponseTest : public ::testing::Test
{
};

using ModelTypes = ::testing::Types<CE2Chorus, DimensionCChorus, TriChorus>;
TYPED_TEST_SUITE (ModelResponseTest, ModelTypes);
} // namespace

TYPED_TEST (ModelResponseTest, DelayOscillatesWithThePeriodOfRateAndTempo)
{
    struct Case
    {
        bool sync;
        float rate;     // free: normalised "Rate"
        int step;       // synced: note value
        float tempo;
        double lfoHz;   // expected
    };
    // Free 2 Hz at "Rate" 0.5; "1/2" (4 eighths), "1/4" (2), "1/8T" (0.666) at 120 and 150 bpm.
    const Case cases[] = {
        { false, 0.5f, 0, 120.0f, 2.0 },
        { true, 0.0f, 5, 120.0f, 1.0 },
        { true, 0.0f, 8, 120.0f, 2.0 },
        { true, 0.0f, 12, 120.0f, 1.0 / ((0.666 * 0.5) * 0.5) },
        { true, 0.0f, 5, 150.0f, 1.25 },
        { true, 0.0f, 8, 150.0f, 2.5 },
        { true, 0.0f, 12, 150.0f, 1.0 / ((0.666 * 0.5) * 0.4) },
    };
    const double fs = 48000.0;
    const double sineHz = 200.0;
    for (const Case& c : cases)
    {
        Settings s;
        s.sampleRate = static_cast<float> (fs);
        s.sync = c.sync;
        s.rate = c.rate;
        s.rateSync = static_cast<float> (c.step) / 18.0f;
        s.tempo = c.tempo;
        s.depth = 0.3f; // 3.007 ms
        const double expectedPeriod = fs / c.lfoHz;
        const size_t settle = static_cast<size_t> (0.3 * fs);
        const int length = static_cast<int> (settle) + static_cast<int> (4.2 * expectedPeriod);

        const auto y = singleVoice<TypeParam> (s, sineHz, length);
        const auto osc = measureOscillation (delayAtCrossings (y, sineHz, fs, settle));
        EXPECT_GE (osc.cycles, 3) << c.lfoHz;
        EXPECT_NEAR (osc.periodSamples / expectedPeriod, 1.0, 0.003) << c.lfoHz << " Hz at " << c.tempo;
        if (! c.sync)
        {
            // The delay swings over the whole depth (slightly less behind the LFO smoother).
            const double depthSamples = (0.3 * 9.99 + 0.01) * 0.001 * fs;
            EXPECT_NEAR (osc.swingSamples / depthSamples, 1.0, 0.08);
        }
    }
}

TYPED_TEST (ModelResponseTest, TempoChangeMovesTheModulationPeriod)
{
    // "1/4" at 120 bpm, then at 60 bpm: the period doubles from the next block.
    Settings s;
    s.sync = true;
    s.rateSync = 8.0f / 18.0f;
    s.depth = 0.3f;
    s.mix = 1.0f;
    s.stereo = ! std::is_same_v<TypeParam, CE2Chorus>;
    auto model = makeModel<TypeParam> (s);
    const double fs = 48000.0;
    const int length = static_cast<int> (6.0 * fs);
    std::vector<float> l = sine (length, 200.0, fs, 0.4), r (static_cast<size_t> (length), 0.0f);
    const int change = static_cast<int> (2.3 * fs);
    for (int start = 0; start < length; start += 512)
    {
        if (start >= change && model->getTempo() != 60.0f)
            model->setTempo (60.0f);
        const int n = std::min (512, length - start);
        if (std::is_same_v<TypeParam, CE2Chorus>)
            model->processMono (l.data() + start, n);
        else
            model->processStereo (l.data() + start, r.data() + start, n);
    }
    const auto& y = std::is_same_v<TypeParam, CE2Chorus> ? l : r;
    const auto curve = delayAtCrossings (y, 200.0, fs, static_cast<size_t> (0.3 * fs));
    std::vector<std::pair<double, double>> before, after;
    for (auto& p : curve)
    {
        if (p.first < change)
            before.push_back (p);
        else if (p.first > change + 0.3 * fs) // past the LFO's rate glide
            after.push_back (p);
    }
    EXPECT_NEAR (measureOscillation (before).periodSamples / (fs / 2.0), 1.0, 0.005);
    EXPECT_NEAR (measureOscillation (after).periodSamples / fs, 1.0, 0.005);
}

namespace
{
struct EnsembleProbe : Probe<CE2Chorus>
{
    using CE2Chorus::deEmphasisFilter;
    using CE2Chorus::preEmphasisFilter;
};

struct DimensionProbe : Probe<DimensionCChorus>
{
    using DimensionCChorus::deEmphasisFilter;
    using DimensionCChorus::preEmphasisFilter;
};

template <typename Filter1, typename Filter2>
std::vector<double> cascadeImpulseResponse (Filter1& first, Filter2& second, int length)
{
    first.clear();
    second.clear();
    std::vector<double> h (static_cast<size_t> (length));
    for (int n = 0; n < length; ++n)
    {
        double v = n == 0 ? 1.0 : 0.0;
        first.processMono (v);
        second.processMono (v);
        h[static_cast<size_t> (n)] = v;
    }
    return h;
}

constexpr double ratesToTest[] = { 44100.0, 48000.0, 96000.0 };
constexpr double probeFractions[] = { 0.0, 0.001, 0.01, 0.05, 0.1, 0.2, 0.3, 0.45, 0.5 }; // of fs

// The prototypes as given for the two models.
std::complex<double> ensembleEmphasisAt (std::complex<double> s)
{
    const auto pre = polynomialAt ({ -47000.0, -18.2172 }, s) / polynomialAt ({ 47000.0, 3.1959999999999997 }, s);
    const auto de = polynomialAt ({ -47000.0, -3.196 }, s) / polynomialAt ({ 47000.0, 18.2172 }, s);
    return pre * de;
}

std::complex<double> dimensionEmphasisAt (std::complex<double> s)
{
    const auto pre = polynomialAt ({ -33000.0, -3308.8406999999997, -0.8840699999999999 }, s)
                     / polynomialAt ({ 47000.0, 6253.209, 0.293797 }, s);
    const auto de = polynomialAt ({ -47000.0, -2.209 }, s) / polynomialAt ({ 33000.0, 8.8407 }, s);
    return pre * de;
}

// Response at f Hz, Nyquist included (the bilinear transform maps it to s = infinity).
template <typename Prototype>
std::complex<double> prototypeAt (Prototype prototype, double f, double fs, double infinityValue)
{
    if (f >= 0.5 * fs)
        return infinityValue;
    return prototype (bilinearS (f, fs));
}
} // namespace

TEST (EnsembleModel, EmphasisPairCancels)
{
    for (double fs : ratesToTest)
    {
        Settings s;
        s.sampleRate = static_cast<float> (fs);
        EnsembleProbe model;
        prepare (model, s);
        const auto h = cascadeImpulseResponse (model.preEmphasisFilter, model.deEmphasisFilter, 4096);
        for (double fraction : probeFractions)
        {
            const auto measured = responseAt (h, fraction * fs, fs);
            EXPECT_NEAR (std::abs (measured - 1.0), 0.0, 1e-12) << fs << " " << fraction;
            const auto expected = prototypeAt (ensembleEmphasisAt, fraction * fs, fs, (18.2172 * 3.196) / (3.1959999999999997 * 18.2172));
            EXPECT_NEAR (std::abs (measured - expected), 0.0, 1e-12) << fs << " " << fraction;
        }
    }
}

TEST (DimensionModel, EmphasisPairTimesOutputGainIsTheLowShelf)
{
    for (double fs : ratesToTest)
    {
        Settings s;
        s.sampleRate = static_cast<float> (fs);
        DimensionProbe model;
        prepare (model, s);
        // The shelf's pole near 1.2 Hz rings for seconds.
        const auto h = cascadeImpulseResponse (model.preEmphasisFilter, model.deEmphasisFilter, static_cast<int> (5.0 * fs));
        const double atInfinity = (0.8840699999999999 * 2.209) / (0.293797 * 8.8407);
        for (double fraction : probeFractions)
        {
            const double f = fraction * fs;
            const auto measured = 1.33 * responseAt (h, f, fs);
            const auto expected = 1.33 * prototypeAt (dimensionEmphasisAt, f, fs, atInfinity);
            EXPECT_NEAR (std::abs (measured - expected), 0.0, 1e-10) << fs << " " << fraction;
            // The shelf the factorisation gives: 1.33 (1 + 0.1 s) / (1 + 0.133 s).
            const auto shelf = f >= 0.5 * fs ? std::complex<double> (1.33 * 0.1 / 0.133)
                                             : 1.33 * (1.0 + 0.1 * bilinearS (f, fs)) / (1.0 + 0.133 * bilinearS (f, fs));
            EXPECT_NEAR (std::abs (measured - shelf), 0.0, 1e-6) << fs << " " << fraction;
        }
        EXPECT_NEAR (std::abs (1.33 * responseAt (h, 0.0, fs)), 1.33, 1e-10);
        EXPECT_NEAR (std::abs (1.33 * responseAt (h, 0.5 * fs, fs)), 1.0, 1e-6);
    }
}

// With Mix 0 the output is the dry path alone: in "Ensemble" the input through
// the two 10 Hz high-passes and the emphasis pair; in "Dimension" also the
// shelf and the 1.33 output gain; "Tribunal" passes it untouched (tested exactly
// elsewhere). Measured from the impulse response of the whole model.
template <typename Model>
void checkMixZeroDryPath()
{
    for (double fs : ratesToTest)
    {
        for (const Path path : { Path::stereo, Path::mono })
        {
            Settings s;
            s.sampleRate = static_cast<float> (fs);
            s.mix = 0.0f;
            s.depth = 1.0f;
            auto model = makeModel<Model> (s);
            const int length = static_cast<int> (5.0 * fs); // the slowest pole (Dimension, 1.2 Hz) has rung out
            std::vector<float> l (static_cast<size_t> (length), 0.0f), r = l;
            l[0] = 1.0f;
            r[0] = -0.5f;
            render (*model, path, l, r, 512);
            for (double fraction : probeFractions)
            {
                const double f = fraction * fs;
                const auto highPasses = onePoleHighPassAt (10.0, f, fs) * onePoleHighPassAt (10.0, f, fs);
                std::complex<double> expected;
                if constexpr (std::is_same_v<Model, CE2Chorus>)
                    expected = highPasses * prototypeAt (ensembleEmphasisAt, f, fs, 1.0);
                else
                    expected = 1.33 * highPasses * prototypeAt (dimensionEmphasisAt, f, fs, (0.8840699999999999 * 2.209) / (0.293797 * 8.8407));
                EXPECT_NEAR (std::abs (responseAt (l, f, fs) - expected), 0.0, 2e-5) << fs << " " << fraction;
                if (path == Path::stereo)
                {
                    EXPECT_NEAR (std::abs (responseAt (r, f, fs) + 0.5 * expected), 0.0, 2e-5) << fs << " " << fraction;
                }
            }
        }
    }
}

TEST (EnsembleModel, MixZeroDryPathMatchesItsFilters) { checkMixZeroDryPath<CE2Chorus>(); }

TEST (DimensionModel, MixZeroDryPathMatchesItsFilters) { checkMixZeroDryPath<DimensionCChorus>(); }
