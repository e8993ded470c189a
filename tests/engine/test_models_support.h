#pragma once

// Shared helpers for the chorus-model tests: a probe that opens a model's
// protected state, the processor's way of bringing a model into play, and block
// rendering on the three paths.

#include "CE2Chorus.h"
#include "DimensionCChorus.h"
#include "TriChorus.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace modeltest
{
constexpr double pi = 3.14159265358979323846;

// Reads what the models keep to themselves.
template <typename Model>
struct Probe : Model
{
    using Model::depthMs;
    using Model::fadeDryGain;
    using Model::fadeLength;
    using Model::fadeState;
    using Model::fadeStep;
    using Model::fadeWetGain;
    using Model::inputHighPass;
    using Model::isOn;
    using Model::levelGain;
    using Model::levelVolume;
    using Model::lfo;
    using Model::mixValue;
    using Model::outputHighPass;
    using Model::rateSyncValue;
    using Model::rateValue;
    using Model::scratchCapacity;
    using Model::stereoOn;
    using Model::syncOn;
    using Model::wetVolume;
    using Model::dryVolume;

    template <typename F>
    void eachDelayLine (F&& f)
    {
        Model::forEachDelayLine (f);
    }

    template <typename F>
    void eachGainSmoother (F&& f)
    {
        Model::forEachGainSmoother (f);
    }
};

struct Settings
{
    float sampleRate = 48000.0f;
    int blockSize = 512;
    float tempo = 120.0f;
    float rate = 0.2f;
    float rateSync = 1.0f / 6.0f;
    float depth = 0.2f;
    float mix = 0.5f;
    float level = 0.5f;
    bool stereo = false;
    bool sync = false;
};

// The processor's resynchronisation: prepare, reset, every parameter, activate.
template <typename Model>
void prepare (Model& model, const Settings& s)
{
    model.setSampleRate (s.sampleRate);
    model.setMaxBlockSize (s.blockSize, true);
    model.reset();
    model.setTempo (s.tempo);
    const float values[8] = { 1.0f, s.rate, s.rateSync, s.depth, s.mix, s.level, s.stereo ? 1.0f : 0.0f, s.sync ? 1.0f : 0.0f };
    for (int i = 0; i < 8; ++i)
        model.setParameter (i, values[i]);
    model.activate();
}

template <typename Model>
std::unique_ptr<Probe<Model>> makeModel (const Settings& s)
{
    auto model = std::make_unique<Probe<Model>>();
    prepare (*model, s);
    return model;
}

enum class Path
{
    stereo,
    mono
};

// Renders whole signals in blocks of blockSize (the last one shorter).
template <typename Model>
void render (Model& model, Path path, std::vector<float>& left, std::vector<float>& right, int blockSize)
{
    const int total = static_cast<int> (left.size());
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        if (path == Path::stereo)
            model.processStereo (left.data() + start, right.data() + start, n);
        else
            model.processMono (left.data() + start, n);
    }
}

inline std::vector<float> sine (int length, double hz, double fs, double amplitude, double phase = 0.0)
{
    std::vector<float> s (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        s[static_cast<size_t> (i)] = static_cast<float> (amplitude * std::sin (2.0 * pi * hz * i / fs + phase));
    return s;
}

// A deterministic noise-like test signal in [-amplitude, amplitude].
inline std::vector<float> noise (int length, double amplitude, unsigned seed = 1)
{
    std::vector<float> s (static_cast<size_t> (length));
    unsigned state = seed;
    for (auto& v : s)
    {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float> (amplitude * ((static_cast<double> (state >> 8) / 8388608.0) - 1.0));
    }
    return s;
}

// Discrete-time Fourier transform of a (decayed) impulse response at f Hz.
template <typename T>
std::complex<double> responseAt (const std::vector<T>& h, double f, double fs)
{
    std::complex<double> sum = 0.0;
    const double w = -2.0 * pi * f / fs;
    for (size_t n = 0; n < h.size(); ++n)
        sum += static_cast<double> (h[n]) * std::polar (1.0, w * static_cast<double> (n));
    return sum;
}

// An analog prototype, coefficients in ascending powers of s, evaluated at s.
inline std::complex<double> polynomialAt (std::initializer_list<double> coefficients, std::complex<double> s)
{
    std::complex<double> sum = 0.0;
    std::complex<double> power = 1.0;
    for (double c : coefficients)
    {
        sum += c * power;
        power *= s;
    }
    return sum;
}

// The point on the analog frequency axis that the bilinear transform (without
// pre-warping) maps to f Hz.
inline std::complex<double> bilinearS (double f, double fs) { return { 0.0, 2.0 * fs * std::tan (pi * f / fs) }; }

// The one-pole 10 Hz high-pass of the chains, x minus the low-pass (1 - p) / (1 - p z^-1).
inline std::complex<double> onePoleHighPassAt (double cutoff, double f, double fs)
{
    const double p = std::exp (-2.0 * pi * cutoff / fs);
    const std::complex<double> zInv = std::polar (1.0, -2.0 * pi * f / fs);
    return 1.0 - (1.0 - p) / (1.0 - p * zInv);
}
// FNV-1a over the bits of float samples: the fingerprint of an exact output,
// so a table of them pins every bit a model renders.
struct Fnv1a
{
    std::uint64_t value = 0xcbf29ce484222325ull;

    void add (float x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        for (int byte = 0; byte < 4; ++byte)
        {
            value ^= (bits >> (8 * byte)) & 0xffu;
            value *= 0x100000001b3ull;
        }
    }

    void add (const std::vector<float>& samples)
    {
        for (const float x : samples)
            add (x);
    }
};
} // namespace modeltest
