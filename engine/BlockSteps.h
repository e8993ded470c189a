#pragma once

// The per-sample steps of the engine's blocks, each written once over the
// sample type (double, StereoPair or Quad: one lane per channel or voice, each
// with its own state), and the working copies that the models' render loops
// run on. A working copy takes a block's coefficients and state (of one
// channel, or of several blocks' channels side by side) into locals that the
// compiler keeps in registers, and writes the state back when it goes out of
// scope. The blocks' own per-sample operations are these steps on their own
// fields, so a working copy computes exactly what the blocks do.
//
// Everything here lives in the lane build's namespace (see StereoPair.h): the
// baseline build and the AVX one each get their own copy.

#include "AnalogFilters.h"
#include "Compander.h"
#include "ModulatingDelayLine.h"
#include "OnePole.h"
#include "SmoothVolume.h"
#include "StereoPair.h"
#include "WavetableOscillators.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace TONVALE_LANES
{
// ---- entering and leaving the signal chains ----------------------------------

// The render loops go over the samples of a block in runs of at most this many
// (see the models' render sources).
inline constexpr int renderRun = 128;
inline int runLength (int start, int numSamples) { return numSamples - start < renderRun ? numSamples - start : renderRun; }

// Input samples enter the signal chains through this: a non-finite sample would
// poison every recursive state (filters, side-chains, one-poles) for good, so it
// enters as silence instead. Finite samples pass unchanged.
inline double inputSample (float x) { return std::isfinite (x) ? static_cast<double> (x) : 0.0; }
inline StereoPair inputPair (float left, float right) { return Lanes::finiteOrZero (widenLow (Float4::of (left, right, 0.0f, 0.0f))); }

// Rendered sample frames leave the signal chains through this, rounded to the
// host's floats.
inline void writeFrame (double y, float* samples, int i) { samples[i] = static_cast<float> (y); }
inline void writeFrame (StereoPair y, float* left, float* right, int i)
{
    left[i] = static_cast<float> (y.left());
    right[i] = static_cast<float> (y.right());
}

// ---- the steps -------------------------------------------------------------------
// C is the coefficients' type: double (one value for every lane) or the sample
// type itself (a value per lane).

// One-pole low-pass y = x b0 - a1 s; s = y.
template <typename C, typename T>
inline T onePoleStep (C b0, C a1, T x, T& state)
{
    const T y = x * b0 - a1 * state;
    state = y;
    return y;
}

// One output of direct form I of order N from the newest input x and the
// inputs and outputs k = 1..N samples back (xBack (k), yBack (k)). The order of
// the sums is fixed (newest input term last, oldest output term first) so that
// results do not depend on the compiler.
template <int N, typename C, typename T, typename XBack, typename YBack>
inline T directFormOutput (const C* a, const C* b, T x, XBack&& xBack, YBack&& yBack)
{
    T acc;
    if constexpr (N == 1)
    {
        acc = b[1] * xBack (1) + b[0] * x;
    }
    else
    {
        acc = b[N] * xBack (N) + b[N - 1] * xBack (N - 1);
        for (int k = N - 2; k >= 1; --k)
            acc += b[k] * xBack (k);
        acc += b[0] * x;
    }
    for (int k = N; k >= 1; --k)
        acc -= a[k] * yBack (k);

    // Denormal guard: anything below about 7.5e-37 comes out as exactly 0.
    return (acc - 1e-20) + 1e-20;
}

// One sample of direct form I of order N. xs and ys hold the last N inputs and
// outputs at 1..N.
template <int N, typename C, typename T>
inline T directFormStep (const C* a, const C* b, T x, T* xs, T* ys)
{
    const T y = directFormOutput<N> (a, b, x, [xs] (int k) { return xs[k]; }, [ys] (int k) { return ys[k]; });
    for (int k = N; k >= 2; --k)
    {
        xs[k] = xs[k - 1];
        ys[k] = ys[k - 1];
    }
    xs[1] = x;
    ys[1] = y;
    return y;
}

// The compressor: the side-chain holds the channel's last output. A side-chain
// of exactly 0 only comes from a pole that is not designed yet (after
// construction or initialise); the compressor then outputs 0 like every other
// block in that state instead of dividing by zero.
template <typename C, typename T>
inline T compressorStep (C b0, C a1, T x, T& sidechain, T& poleState)
{
    T sc = Lanes::raiseTo (Compressor251::sidechainFloor, Lanes::magnitude (sidechain));
    sc = onePoleStep (b0, a1, sc, poleState);
    sidechain = Lanes::divideOrZero (x, sc);
    return sidechain;
}

// The expander: the input's magnitude, capped and smoothed, times the input.
template <typename C, typename T>
inline T expanderStep (C b0, C a1, T x, T& sidechain, T& poleState)
{
    sidechain = Lanes::capAt (Expander251::sidechainCap, Lanes::magnitude (x));
    sidechain = onePoleStep (b0, a1, sidechain, poleState);
    return sidechain * x;
}

template <typename Compander>
struct CompanderStep;

template <>
struct CompanderStep<Compressor251>
{
    template <typename C, typename T>
    static T process (C b0, C a1, T x, T& sidechain, T& poleState)
    {
        return compressorStep (b0, a1, x, sidechain, poleState);
    }
};

template <>
struct CompanderStep<Expander251>
{
    template <typename C, typename T>
    static T process (C b0, C a1, T x, T& sidechain, T& poleState)
    {
        return expanderStep (b0, a1, x, sidechain, poleState);
    }
};

// One glide step of a gain smoother, on the block's own fields or a working
// copy's: every glide ends exactly on its target.
template <typename Glide>
inline void gainGlideStep (Glide& g)
{
    if (g.rampCounter < g.rampLength)
    {
        ++g.rampCounter;
        g.gain = g.gainStep + g.gain;
        if (g.rampCounter == g.rampLength)
            g.gain = g.targetGain;
    }
}

// The asymmetric cubic saturation after the delay lines: u - u^2/8 - u^3/18 + 1/8
// around an offset of 0.74, flat beyond the cubic's extremes, with an output
// offset that makes softClip(0) exactly 0. Stateless.
inline double softClipLanes (double x)
{
    const double u = x - 0.74;
    double v;
    if (u >= 1.811737835407257)
    {
        v = 1.1960587333780515;
    }
    else if (u <= -3.311737847328186)
    {
        v = -2.539808733338052;
    }
    else
    {
        const double a = (u * 0.125) * u;
        const double b = ((u * 0.0555555555555556) * u) * u;
        v = ((u - a) - b) + 0.125;
    }
    return v + 0.6609375555555556;
}

// The same curve on lanes side by side, bit for bit the scalar one.
template <typename T>
inline T softClipLanes (T x)
{
    const T u = x - 0.74;
    const T a = (u * 0.125) * u;
    const T b = ((u * 0.0555555555555556) * u) * u;
    const T inside = ((u - a) - b) + 0.125;
    const T v = Lanes::clipSelect (u, 1.811737835407257, 1.1960587333780515, -3.311737847328186, -2.539808733338052, inside);
    return v + 0.6609375555555556;
}

// ---- oscillator steps --------------------------------------------------------------

// Starts a glide when the target moved, takes one glide step and returns the
// increment for this sample; on an oscillator's own glide fields or on a
// working copy's.
template <typename Glide>
inline float nextIncrement (Glide& g)
{
    if (! (g.targetIncrement == g.lastTarget))
    {
        g.lastTarget = g.targetIncrement;
        g.rampCounter = 0;
        g.rampStep = (g.targetIncrement - g.currentIncrement) * g.invRampLength;
    }
    if (g.rampCounter < g.rampLength)
    {
        ++g.rampCounter;
        g.currentIncrement += g.rampStep;
        if (g.rampCounter == g.rampLength)
            g.currentIncrement = g.targetIncrement;
    }
    return g.currentIncrement;
}

// Advances a phase in [0, 1024) by an increment and keeps it there, for any
// increment (negative ones and those of 1024 or more included).
inline float advancePhase (float phase, float increment)
{
    float next = increment + phase;
    if (next >= 1024.0f)
        next -= 1024.0f;
    if (next >= 0.0f && next < 1024.0f)
        return next;
    return OscBaseClass::wrapPhase (next);
}

// One tick: reads `outputs` tables at the phase (entry 1023 interpolates towards
// entry 0), then advances it.
template <int outputs, typename Glide>
inline void tickTables (Glide& g, float& phase, const float (*table)[OscBaseClass::tableSize], float* out)
{
    const float increment = nextIncrement (g);
    const int i = static_cast<int> (phase);
    const float frac = phase - static_cast<float> (i);
    const int j = i + 1 > OscBaseClass::tableSize - 1 ? 0 : i + 1;
    for (int k = 0; k < outputs; ++k)
        out[k] = (1.0f - frac) * table[k][i] + frac * table[k][j];
    phase = advancePhase (phase, increment);
}

// ---- working copies ------------------------------------------------------------------

// Where a lane's state lives: one channel of a block (none for a lane that is
// computed but not kept).
enum class Channel
{
    left,
    right
};

template <typename Block>
struct Lane
{
    Block* block = nullptr;
    Channel channel = Channel::left;

    Lane() = default;
    Lane (Block* b, Channel c) : block (b), channel (c) {}
    template <typename Derived>
    Lane (const Lane<Derived>& other) : block (other.block), channel (other.channel)
    {
    }
};

template <typename Block>
inline Lane<Block> leftOf (Block& block)
{
    return { &block, Channel::left };
}

template <typename Block>
inline Lane<Block> rightOf (Block& block)
{
    return { &block, Channel::right };
}

// A lane that is computed but belongs to no block.
struct UnusedLane
{
    template <typename Block>
    operator Lane<Block>() const
    {
        return {};
    }
};
inline constexpr UnusedLane unusedLane {};

// The lanes of a working copy: one per lane of T, by default the block's left
// channel (double) or both its channels (StereoPair).
template <typename Block, typename T>
struct LaneSet
{
    static constexpr int count = LaneTraits<T>::count;
    Lane<Block> lanes[count];

    explicit LaneSet (Block& block)
    {
        static_assert (count <= 2, "a Quad names its lanes");
        lanes[0] = leftOf (block);
        if constexpr (count == 2)
            lanes[1] = rightOf (block);
    }
    LaneSet (Lane<Block> lane) { lanes[0] = lane; }
    LaneSet (Lane<Block> a, Lane<Block> b) : lanes { a, b } {}
    LaneSet (Lane<Block> a, Lane<Block> b, Lane<Block> c, Lane<Block> d) : lanes { a, b, c, d } {}

    // The lanes of a per-channel value of the blocks, as a T (0 for unused lanes).
    template <typename Get>
    T gather (Get&& get) const
    {
        double v[count];
        for (int j = 0; j < count; ++j)
            v[j] = lanes[j].block != nullptr ? get (*lanes[j].block, lanes[j].channel) : 0.0;
        return LaneTraits<T>::fromArray (v);
    }

    template <typename Put>
    void scatter (T x, Put&& put) const
    {
        double v[count];
        LaneTraits<T>::toArray (x, v);
        for (int j = 0; j < count; ++j)
            if (lanes[j].block != nullptr)
                put (*lanes[j].block, lanes[j].channel, v[j]);
    }
};

// Working copies are bound to their blocks: not copied, not moved.
struct WorkingCopy
{
    WorkingCopy() = default;
    WorkingCopy (const WorkingCopy&) = delete;
    WorkingCopy& operator= (const WorkingCopy&) = delete;
};

template <typename T>
class OnePoleLanes : WorkingCopy
{
public:
    explicit OnePoleLanes (LaneSet<OnePole, T> lanes)
        : set (lanes), b0 (set.gather ([] (OnePole& p, Channel) { return p.b0; })),
          a1 (set.gather ([] (OnePole& p, Channel) { return p.a1; })), state (set.gather (stateOf))
    {
    }
    explicit OnePoleLanes (OnePole& pole) : OnePoleLanes (LaneSet<OnePole, T> (pole)) {}
    ~OnePoleLanes()
    {
        set.scatter (state, [] (OnePole& p, Channel c, double v) { (c == Channel::left ? p.stateL : p.stateR) = v; });
    }

    T lowPass (T x) { return onePoleStep (b0, a1, x, state); }
    // The input minus its low-pass.
    T highPass (T x) { return x - lowPass (x); }

private:
    static double stateOf (OnePole& p, Channel c) { return c == Channel::left ? p.stateL : p.stateR; }

    LaneSet<OnePole, T> set;
    T b0, a1;
    T state;
};

template <int N, typename T>
class FilterLanes : WorkingCopy
{
public:
    using Block = SZBaseOrder<N>;

    explicit FilterLanes (LaneSet<Block, T> lanes) : set (lanes)
    {
        for (int k = 0; k <= N; ++k)
        {
            a[k] = set.gather ([k] (Block& f, Channel) { return f.a[k]; });
            b[k] = set.gather ([k] (Block& f, Channel) { return f.b[k]; });
            xs[k] = set.gather ([k] (Block& f, Channel c) { return (c == Channel::left ? f.xL : f.xR)[k]; });
            ys[k] = set.gather ([k] (Block& f, Channel c) { return (c == Channel::left ? f.yL : f.yR)[k]; });
        }
    }
    explicit FilterLanes (Block& filter) : FilterLanes (LaneSet<Block, T> (filter)) {}
    ~FilterLanes()
    {
        for (int k = 1; k <= N; ++k)
        {
            set.scatter (xs[k], [k] (Block& f, Channel c, double v) { (c == Channel::left ? f.xL : f.xR)[k] = v; });
            set.scatter (ys[k], [k] (Block& f, Channel c, double v) { (c == Channel::left ? f.yL : f.yR)[k] = v; });
        }
    }

    void process (T& v) { v = directFormStep<N> (a, b, v, xs, ys); }

private:
    LaneSet<Block, T> set;
    T a[N + 1], b[N + 1];
    T xs[N + 1], ys[N + 1];
};

// A filter's working copy for one run of a render loop: the run's inputs and
// outputs stay where each sample put them instead of moving along the state
// every sample, and only the newest output is carried from sample to sample.
// Where a loop runs several filters, the shifting copy's state outgrows the
// registers and each shift becomes a load and a store; here the older terms
// are plain loads, and the recursion's own term never waits on memory. It
// computes exactly what FilterLanes does, for samples 0 to n - 1 of the run in
// turn (n given at construction), and writes the state back after them.
template <int N, typename T>
class FilterRunLanes : WorkingCopy
{
public:
    using Block = SZBaseOrder<N>;

    FilterRunLanes (LaneSet<Block, T> lanes, int samples) : set (lanes), n (samples)
    {
        for (int k = 0; k <= N; ++k)
        {
            a[k] = set.gather ([k] (Block& f, Channel) { return f.a[k]; });
            b[k] = set.gather ([k] (Block& f, Channel) { return f.b[k]; });
        }
        for (int k = 1; k <= N; ++k)
        {
            inputs[N - k] = set.gather ([k] (Block& f, Channel c) { return (c == Channel::left ? f.xL : f.xR)[k]; });
            outputs[N - k] = set.gather ([k] (Block& f, Channel c) { return (c == Channel::left ? f.yL : f.yR)[k]; });
        }
        newest = outputs[N - 1];
    }
    FilterRunLanes (Block& filter, int samples) : FilterRunLanes (LaneSet<Block, T> (filter), samples) {}
    ~FilterRunLanes()
    {
        for (int k = 1; k <= N; ++k)
        {
            set.scatter (inputs[n + N - k], [k] (Block& f, Channel c, double v) { (c == Channel::left ? f.xL : f.xR)[k] = v; });
            set.scatter (outputs[n + N - k], [k] (Block& f, Channel c, double v) { (c == Channel::left ? f.yL : f.yR)[k] = v; });
        }
    }

    // Sample i of the run.
    void process (T& v, int i)
    {
        // Entry i + N - k holds the sample k back.
        const T* const x = inputs + i + N;
        const T* const y = outputs + i + N;
        const T out = directFormOutput<N> (
            a, b, v, [x] (int k) { return x[-k]; }, [this, y] (int k) { return k == 1 ? newest : y[-k]; });
        inputs[i + N] = v;
        outputs[i + N] = out;
        newest = out;
        v = out;
    }

private:
    LaneSet<Block, T> set;
    const int n;
    T a[N + 1], b[N + 1];
    T inputs[renderRun + N], outputs[renderRun + N];
    T newest;
};

template <typename Compander, typename T>
class CompanderLanes : WorkingCopy
{
public:
    explicit CompanderLanes (LaneSet<Compander, T> lanes)
        : set (lanes), b0 (set.gather ([] (Compander& c, Channel) { return c.pole.b0; })),
          a1 (set.gather ([] (Compander& c, Channel) { return c.pole.a1; })),
          sidechain (set.gather ([] (Compander& c, Channel ch) { return ch == Channel::left ? c.sidechainL : c.sidechainR; })),
          poleState (set.gather ([] (Compander& c, Channel ch) { return ch == Channel::left ? c.pole.stateL : c.pole.stateR; }))
    {
    }
    explicit CompanderLanes (Compander& compander) : CompanderLanes (LaneSet<Compander, T> (compander)) {}
    ~CompanderLanes()
    {
        set.scatter (sidechain, [] (Compander& c, Channel ch, double v) { (ch == Channel::left ? c.sidechainL : c.sidechainR) = v; });
        set.scatter (poleState, [] (Compander& c, Channel ch, double v) { (ch == Channel::left ? c.pole.stateL : c.pole.stateR) = v; });
    }

    void process (T& v) { v = CompanderStep<Compander>::process (b0, a1, v, sidechain, poleState); }

private:
    LaneSet<Compander, T> set;
    T b0, a1;
    T sidechain, poleState;
};

// A gain smoother's glide. Each process call takes one glide step, as the
// block's own do, and applies the gain to every lane.
class SmoothGain : WorkingCopy
{
public:
    explicit SmoothGain (SmoothVolume& v)
        : block (v), gain (v.gain), targetGain (v.targetGain), gainStep (v.gainStep), rampCounter (v.rampCounter), rampLength (v.rampLength)
    {
    }
    ~SmoothGain()
    {
        block.gain = gain;
        block.rampCounter = static_cast<int16_t> (rampCounter);
    }

    template <typename T>
    void process (T& v)
    {
        gainGlideStep (*this);
        v = gain * v;
    }

private:
    template <typename Glide>
    friend void gainGlideStep (Glide&);

    SmoothVolume& block;
    double gain;
    const double targetGain, gainStep;
    int rampCounter;
    const int rampLength;
};

// An oscillator's glide and phase (the tables stay where they are). tick<n>
// reads the first n tables, as the oscillator's n-output tick does.
class LfoCursor : WorkingCopy
{
public:
    explicit LfoCursor (WavetableTriangleOsc& osc) : LfoCursor (osc, osc.phase, osc.table) {}
    explicit LfoCursor (WavetableTriChorusOsc& osc) : LfoCursor (osc, osc.phase, osc.table) {}
    ~LfoCursor()
    {
        block.lastTarget = lastTarget;
        block.rampCounter = rampCounter;
        block.rampStep = rampStep;
        block.currentIncrement = currentIncrement;
        blockPhase = phase;
    }

    template <int outputs>
    void tick (float* out)
    {
        tickTables<outputs> (*this, phase, table, out);
    }

    // n ticks, handing each one's outputs to use (i, out). Where no glide can
    // start or step and the increment lies in [0, 1024), which keeps the
    // phase in [0, 1024) with at most one subtraction, the ticks take neither
    // check (the same values as tick()).
    template <int outputs, typename Use>
    void ticks (int n, Use&& use)
    {
        float out[outputs];
        const bool steady = targetIncrement == lastTarget && rampCounter >= rampLength && currentIncrement >= 0.0f
                            && currentIncrement < 1024.0f && phase >= 0.0f && phase < 1024.0f;
        if (! steady)
        {
            for (int t = 0; t < n; ++t)
            {
                tick<outputs> (out);
                use (t, out);
            }
            return;
        }
        const float increment = currentIncrement;
        float p = phase;
        for (int t = 0; t < n; ++t)
        {
            const int i = static_cast<int> (p);
            const float frac = p - static_cast<float> (i);
            const int j = i + 1 > OscBaseClass::tableSize - 1 ? 0 : i + 1;
            for (int k = 0; k < outputs; ++k)
                out[k] = (1.0f - frac) * table[k][i] + frac * table[k][j];
            use (t, out);
            p = increment + p;
            if (p >= 1024.0f)
                p -= 1024.0f;
        }
        phase = p;
    }

private:
    template <typename Glide>
    friend float nextIncrement (Glide&);

    LfoCursor (OscBaseClass& osc, float& oscPhase, const float (*tables)[OscBaseClass::tableSize])
        : block (osc), blockPhase (oscPhase), targetIncrement (osc.targetIncrement), lastTarget (osc.lastTarget),
          rampCounter (osc.rampCounter), rampLength (osc.rampLength), rampStep (osc.rampStep),
          currentIncrement (osc.currentIncrement), invRampLength (osc.invRampLength), phase (oscPhase), table (tables)
    {
    }

    OscBaseClass& block;
    float& blockPhase;
    const float targetIncrement;
    float lastTarget;
    int32_t rampCounter;
    const int32_t rampLength;
    float rampStep, currentIncrement;
    const float invRampLength;
    float phase;
    const float (*const table)[OscBaseClass::tableSize];
};

// How the delay lines of a run of samples take their step: each line's own
// general step; or, where every read of the run is known to lie within the
// ring's recent writes (see DelayLineCursor::planRun), a step without the
// checks that such a run cannot need, with or without glides.
enum class DelayStep
{
    general,
    gliding,
    steady
};

template <DelayStep mode>
using DelayStepTag = std::integral_constant<DelayStep, mode>;

// A delay line's glides and cursors (the memory itself stays where it is).
// step() is the line's own sample step; planRun() tells whether a run may take
// the fast step of a FastRun instead, which computes the same.
class DelayLineCursor : WorkingCopy
{
public:
    explicit DelayLineCursor (ModulatingDelayLine& line)
        : block (line), delayTarget (line.delayTarget), delayCurrent (line.delayCurrent), delayStep (line.delayStep),
          delayCounter (line.delayCounter), delayRampLength (line.delayRampLength), depthTarget (line.depthTarget),
          depthCurrent (line.depthCurrent), depthStep (line.depthStep), depthCounter (line.depthCounter),
          depthRampLength (line.depthRampLength), sampleRate (line.sampleRate), buffer (line.buffer.get()),
          bufferLength (line.bufferLength), writeIndex (line.writeIndex), liveLength (line.liveLength), isRing (line.isRing),
          ringLength (line.ringLength), ringWrite (line.ringWrite), held (line.held), dirty (line.dirty)
    {
    }

    ~DelayLineCursor()
    {
        block.delayCurrent = delayCurrent;
        block.delayCounter = delayCounter;
        block.depthCurrent = depthCurrent;
        block.depthCounter = depthCounter;
        block.writeIndex = writeIndex;
        block.liveLength = liveLength;
        block.ringWrite = ringWrite;
        block.held = held;
        block.dirty = dirty;
    }

    // Writes x into the line and returns the delayed, interpolated output for
    // the modulation value lfo (normally 0..1).
    double step (double x, float lfo)
    {
        glideStep (delayCurrent, delayStep, delayTarget, delayCounter, delayRampLength);
        glideStep (depthCurrent, depthStep, depthTarget, depthCounter, depthRampLength);

        if (bufferLength <= 0)
            return 0.0; // no buffer before the first setSampleRate

        // The write comes first, so a total delay of 0 returns this very sample.
        const int w = writeIndex;
        buffer[ringWrite] = x;
        if (isRing)
        {
            if (held < ringLength)
                ++held;
            if (dirty < ringLength)
                ++dirty;
        }
        else if (w >= liveLength)
        {
            liveLength = w + 1;
        }

        const float length = static_cast<float> (bufferLength);
        const float delaySamples = ((lfo * depthCurrent) + delayCurrent) * 0.001f * sampleRate;
        float pos = static_cast<float> (w) - delaySamples;
        if (pos < 0.0f)
            pos += length;

        int i;
        float frac;
        if (pos >= 0.0f && pos < length)
        {
            // The usual case: reducing modulo the length would change nothing,
            // and truncation equals floor for a non-negative position.
            i = static_cast<int> (pos);
            frac = pos - static_cast<float> (i);
        }
        else if (! ModulatingDelayLine::wrapPosition (pos, bufferLength, i, frac))
        {
            advanceWrite();
            return 0.0; // a non-finite delay, depth or lfo reads nothing
        }
        if (i >= bufferLength) // only reachable when the length is not exact in float
            i = bufferLength - 1;

        const int j = i + 1 < bufferLength ? i + 1 : 0;
        const double f = static_cast<double> (frac);
        const double y = (1.0 - f) * cellValue (i) + f * cellValue (j);
        advanceWrite();
        return y;
    }

    // How the lines of a run of n samples may step: line k takes lane k of
    // the modulation rows (one row of four values per sample; lanes without
    // a line hold values in 0..1 too). A fast step needs every line's memory
    // to be a ring that holds every cell within reach (nothing since the last
    // clear is missing), and every delay of the run, glides included, to lie
    // at least 2 and at most ringLength - 3 samples back: the read position's
    // float rounding (half a cell at most here) then keeps both interpolated
    // cells among the ring's most recent writes, and the cell being written is
    // never read. The delay is monotonic in the modulation value, the depth
    // and the base delay, so it is in range for the whole run when it is at
    // the extremes: a modulation value of 0 or 1 (every value of the run lies
    // in 0..1, as an LFO's do; anything else, a NaN included, takes the
    // general step) and the smallest and largest depth and base delay that the
    // run's glide steps reach.
    static DelayStep planRun (std::initializer_list<DelayLineCursor*> lines, const float (*modulation)[4], int n)
    {
        const Float4 zero = Float4::splat (0.0f), one = Float4::splat (1.0f);
        Float4 inRange = zero.atLeast (zero); // every lane set
        for (int k = 0; k < n; ++k)
        {
            const Float4 m = Float4::load (modulation[k]);
            inRange = inRange & m.atLeast (zero) & one.atLeast (m);
        }
        if (! inRange.allLanes())
            return DelayStep::general;
        DelayStep mode = DelayStep::steady;
        for (DelayLineCursor* line : lines)
        {
            if (! line->readsStayInRing (n))
                return DelayStep::general;
            if (line->glides())
                mode = DelayStep::gliding;
        }
        return mode;
    }

    // A run's working copy of what the fast step reads and writes, for the
    // compiler to keep in registers; the run writes exactly n samples and the
    // line's cursors move on when it goes out of scope.
    template <bool gliding>
    class FastRun : WorkingCopy
    {
    public:
        FastRun (DelayLineCursor& c, int samples)
            : cursor (c), buffer (c.buffer), n (samples), mask (static_cast<unsigned> (c.ringLength - 1)),
              passLength (static_cast<unsigned> (c.bufferLength)), p (static_cast<unsigned> (c.ringWrite)),
              // A cell of the current pass over the buffer (index at most the
              // write index) lies at (index + base) in the ring, one of the pass
              // before at (index + base - bufferLength), both modulo the ring's
              // power-of-two length: the same place as step()'s count of writes
              // back gives.
              base ((p - static_cast<unsigned> (c.writeIndex)) & mask), basePassBefore ((base - passLength) & mask),
              w (static_cast<float> (c.writeIndex)), length (static_cast<float> (c.bufferLength)), rate (c.sampleRate),
              delay (c.delayCurrent), depth (c.depthCurrent), delayCounter (c.delayCounter), depthCounter (c.depthCounter),
              delayStep (c.delayStep), delayTarget (c.delayTarget), depthStep (c.depthStep), depthTarget (c.depthTarget),
              delayRampLength (c.delayRampLength), depthRampLength (c.depthRampLength)
        {
        }

        ~FastRun()
        {
            cursor.writeIndex = static_cast<int> (w);
            cursor.ringWrite = static_cast<int> (p);
            cursor.dirty = n >= cursor.ringLength - cursor.dirty ? cursor.ringLength : cursor.dirty + n;
            if constexpr (gliding)
            {
                cursor.delayCurrent = delay;
                cursor.depthCurrent = depth;
                cursor.delayCounter = delayCounter;
                cursor.depthCounter = depthCounter;
            }
        }

        double step (double x, float lfo)
        {
            if constexpr (gliding)
            {
                glideStep (delay, delayStep, delayTarget, delayCounter, delayRampLength);
                glideStep (depth, depthStep, depthTarget, depthCounter, depthRampLength);
            }
            buffer[p] = x;
            const float delaySamples = ((lfo * depth) + delay) * 0.001f * rate;
            float pos = w - delaySamples;
            unsigned cellBase = base;
            if (pos < 0.0f)
            {
                pos += length;
                cellBase = basePassBefore;
            }
            // The position is finite and in [0, bufferLength]. Where the full
            // buffer's modulo turns bufferLength into cell 0 with no fraction,
            // the pass before's cell bufferLength is the same ring cell as this
            // pass's cell 0, so no check is needed.
            const int i = static_cast<int> (pos);
            const float frac = pos - static_cast<float> (i);
            const unsigned cellI = (static_cast<unsigned> (i) + cellBase) & mask;
            const unsigned cellJ = (cellI + 1u) & mask;
            const double f = static_cast<double> (frac);
            const double y = (1.0 - f) * buffer[cellI] + f * buffer[cellJ];

            // The write index counts in float, exactly: the buffer is at most
            // 2^24 cells long.
            p = (p + 1u) & mask;
            w += 1.0f;
            if (w >= length)
            {
                w = 0.0f;
                base = p;
                basePassBefore = (base - passLength) & mask;
            }
            return y;
        }

    private:
        DelayLineCursor& cursor;
        double* const buffer;
        const int n;
        const unsigned mask, passLength;
        unsigned p, base, basePassBefore;
        float w;
        const float length, rate;
        float delay, depth;
        int delayCounter, depthCounter;
        const float delayStep, delayTarget, depthStep, depthTarget;
        const int delayRampLength, depthRampLength;
    };

    // step() on a run of samples: in[k * stride] with lfo[k] gives
    // out[k * stride], through the fast step where a run allows it.
    void processRun (const double* in, const float* lfo, double* out, int stride, int n)
    {
        for (int start = 0; start < n; start += renderRun)
        {
            const int length = runLength (start, n);
            float rows[renderRun][4] = {};
            for (int k = 0; k < length; ++k)
                rows[k][0] = lfo[start + k];
            const DelayStep mode = planRun ({ this }, rows, length);
            const double* const x = in + start * stride;
            double* const y = out + start * stride;
            if (mode == DelayStep::general)
            {
                for (int k = 0; k < length; ++k)
                    y[k * stride] = step (x[k * stride], rows[k][0]);
            }
            else if (mode == DelayStep::gliding)
            {
                FastRun<true> run (*this, length);
                for (int k = 0; k < length; ++k)
                    y[k * stride] = run.step (x[k * stride], rows[k][0]);
            }
            else
            {
                FastRun<false> run (*this, length);
                for (int k = 0; k < length; ++k)
                    y[k * stride] = run.step (x[k * stride], rows[k][0]);
            }
        }
    }

private:
    template <int>
    friend class SteadyDelayLanes;

    // The line's glides: a glide ends exactly on its target.
    static void glideStep (float& current, float step, float target, int& counter, int rampLength)
    {
        if (counter < rampLength)
        {
            ++counter;
            current = step + current;
            if (counter >= rampLength)
                current = target;
        }
    }

    bool glides() const { return delayCounter < delayRampLength || depthCounter < depthRampLength; }

    bool readsStayInRing (int n) const
    {
        if (! (isRing && held == ringLength && bufferLength > 0 && bufferLength <= (1 << 24)))
            return false;
        float depthLow, depthHigh, delayLow, delayHigh;
        glideRange (depthCurrent, depthStep, depthTarget, depthCounter, depthRampLength, n, depthLow, depthHigh);
        glideRange (delayCurrent, delayStep, delayTarget, delayCounter, delayRampLength, n, delayLow, delayHigh);
        const float depths[2] = { depthLow, depthHigh };
        const float delays[2] = { delayLow, delayHigh };
        const float longestAllowed = static_cast<float> (ringLength - 3);
        for (const float m : { 0.0f, 1.0f })
            for (const float depth : depths)
                for (const float delay : delays)
                {
                    const float d = ((m * depth) + delay) * 0.001f * sampleRate;
                    if (! (d >= 2.0f && d <= longestAllowed))
                        return false;
                }
        return true;
    }

    // The smallest and largest value a glide takes over the next n steps (the
    // value in use included).
    static void glideRange (float current, float step, float target, int counter, int rampLength, int n, float& low, float& high)
    {
        low = high = current;
        for (int k = 0; k < n && counter < rampLength; ++k)
        {
            glideStep (current, step, target, counter, rampLength);
            low = current < low ? current : low;
            high = current > high ? current : high;
        }
    }

    void advanceWrite()
    {
        if (++writeIndex >= bufferLength)
            writeIndex = 0;
        if (++ringWrite >= ringLength)
            ringWrite = 0;
    }

    // The value the full buffer holds in cell `index`, as far as memory keeps it.
    double cellValue (int index) const
    {
        if (! isRing)
            return index < liveLength ? buffer[index] : 0.0;
        int back = writeIndex - index;
        if (back < 0)
            back += bufferLength;
        if (back >= held)
            return 0.0;
        int cell = ringWrite - back;
        if (cell < 0)
            cell += ringLength;
        return buffer[cell];
    }

    ModulatingDelayLine& block;
    const float delayTarget;
    float delayCurrent;
    const float delayStep;
    int delayCounter;
    const int delayRampLength;
    const float depthTarget;
    float depthCurrent;
    const float depthStep;
    int depthCounter;
    const int depthRampLength;
    const float sampleRate;
    double* const buffer;
    const int bufferLength;
    int writeIndex;
    int liveLength;
    const bool isRing;
    const int ringLength;
    int ringWrite;
    int held;
    int dirty;
};

// Up to four delay lines whose run planRun() found steady (no glide, every
// read within the ring), stepped side by side: the read positions of all of
// them in one set of single-precision lane operations, each lane exactly as
// the line's own FastRun computes it, then the cells of each line and the
// interpolation in double lanes. The lines move on when it goes out of scope.
template <int count>
class SteadyDelayLanes : WorkingCopy
{
public:
    static_assert (count >= 1 && count <= 4, "up to four lines");
    using Sample = std::conditional_t<(count <= 2), StereoPair, Quad>;

    SteadyDelayLanes (DelayLineCursor* const (&lines)[count], int samples) : n (samples)
    {
        int pLanes[4] = {}, baseLanes[4] = {}, passLanes[4] = {}, maskLanes[4] = {}, lengthLanes[4] = {}, lastLanes[4] = { -1, -1, -1, -1 };
        float wLanes[4] = {}, rateLanes[4] = {}, depthLanes[4] = {}, delayLanes[4] = {};
        // A lane without a line never wraps and reads nothing.
        float endLanes[4] = { 3.0e38f, 3.0e38f, 3.0e38f, 3.0e38f };
        for (int k = 0; k < count; ++k)
        {
            const DelayLineCursor& c = *lines[k];
            cursors[k] = lines[k];
            buffers[k] = c.buffer;
            const unsigned mask = static_cast<unsigned> (c.ringLength - 1);
            const unsigned base = (static_cast<unsigned> (c.ringWrite) - static_cast<unsigned> (c.writeIndex)) & mask;
            pLanes[k] = c.ringWrite;
            baseLanes[k] = static_cast<int> (base);
            passLanes[k] = static_cast<int> ((base - static_cast<unsigned> (c.bufferLength)) & mask);
            maskLanes[k] = static_cast<int> (mask);
            lastLanes[k] = static_cast<int> (mask);
            lengthLanes[k] = c.bufferLength;
            wLanes[k] = static_cast<float> (c.writeIndex);
            endLanes[k] = static_cast<float> (c.bufferLength);
            rateLanes[k] = c.sampleRate;
            depthLanes[k] = c.depthCurrent;
            delayLanes[k] = c.delayCurrent;
        }
        p = load (pLanes);
        base = load (baseLanes);
        basePassBefore = load (passLanes);
        mask = load (maskLanes);
        lastCell = load (lastLanes);
        passLength = load (lengthLanes);
        w = Float4::load (wLanes);
        length = Float4::load (endLanes);
        rate = Float4::load (rateLanes);
        depth = Float4::load (depthLanes);
        delay = Float4::load (delayLanes);
    }

    ~SteadyDelayLanes()
    {
        int pLanes[4];
        p.store (pLanes);
        const Int4 writeIndex = Int4::truncate (w);
        int wLanes[4];
        writeIndex.store (wLanes);
        for (int k = 0; k < count; ++k)
        {
            DelayLineCursor& c = *cursors[k];
            c.writeIndex = wLanes[k];
            c.ringWrite = pLanes[k];
            c.dirty = n >= c.ringLength - c.dirty ? c.ringLength : c.dirty + n;
        }
    }

    // Writes x[k] into line k and returns the lines' delayed outputs, lane k
    // for line k, for the modulation values lfo (lane k for line k).
    Sample step (const double (&x)[count], Float4 lfo)
    {
        const Float4 delaySamples = ((lfo * depth) + delay) * Float4::splat (0.001f) * rate;
        Float4 pos = w - delaySamples;
        const Float4 negative = pos.lessThan (Float4::splat (0.0f));
        pos = pos + (length & negative);
        const Int4 cellBase = base.replacedWhere (negative, basePassBefore);
        const Int4 i = Int4::truncate (pos);
        const Float4 frac = pos - i.toFloat();
        const Int4 cellI = (i + cellBase) & mask;

        unsigned writes[4], reads[4];
        p.store (writes);
        cellI.store (reads);
        for (int k = 0; k < count; ++k)
            buffers[k][writes[k]] = x[k];

        // Cell i and its successor j are neighbours in the ring, except where i
        // is its last cell and j its first.
        Sample y;
        if (cellI.equalTo (lastCell).anyLane())
            y = interpolateAcrossTheEnd (reads, frac);
        else if constexpr (count <= 2)
            y = interpolate (StereoPair::loadUnaligned (buffers[0] + reads[0]), StereoPair::loadUnaligned (lastBuffer (1) + reads[count - 1]),
                             widenLow (frac));
        else
            y = interpolate (Quad::loadPairs (buffers[0] + reads[0], buffers[2] + reads[2]),
                             Quad::loadPairs (buffers[1] + reads[1], lastBuffer (3) + reads[count - 1]), widen (frac));

        p = (p + Int4::splat (1)) & mask;
        w = w + Float4::splat (1.0f);
        const Float4 wrapped = w.atLeast (length);
        if (wrapped.anyLane())
        {
            w = w.clearedWhere (wrapped);
            base = base.replacedWhere (wrapped, p);
            basePassBefore = basePassBefore.replacedWhere (wrapped, (p - passLength) & mask);
        }
        return y;
    }

private:
    static Int4 load (const int* lanes) { return Int4::of (lanes[0], lanes[1], lanes[2], lanes[3]); }

    // A missing line repeats the last one's reads.
    double* lastBuffer (int k) const { return buffers[k < count ? k : count - 1]; }

    // (1 - f) cell i + f cell j per lane, from pairs (cell i, cell j) of
    // lanes 0 and 2 in evens and of lanes 1 and 3 in odds: the products in
    // the order of the scalar step, then their sum.
    static Sample interpolate (Sample evens, Sample odds, Sample f)
    {
        const Sample g = 1.0 - f;
        const Sample weightsEven = Sample::lefts (g, f), weightsOdd = Sample::rights (g, f);
        const Sample productsEven = evens * weightsEven, productsOdd = odds * weightsOdd;
        return Sample::lefts (productsEven, productsOdd) + Sample::rights (productsEven, productsOdd);
    }

    Sample interpolateAcrossTheEnd (const unsigned (&reads)[4], Float4 frac) const
    {
        float fracs[4];
        frac.store (fracs);
        double y[4] = {};
        for (int k = 0; k < count; ++k)
        {
            const unsigned j = (reads[k] + 1u) & static_cast<unsigned> (cursors[k]->ringLength - 1);
            const double f = static_cast<double> (fracs[k]);
            y[k] = (1.0 - f) * buffers[k][reads[k]] + f * buffers[k][j];
        }
        if constexpr (count <= 2)
            return StereoPair::of (y[0], y[1]);
        else
            return Quad::of (y[0], y[1], y[2], y[3]);
    }

    DelayLineCursor* cursors[count];
    double* buffers[count];
    const int n;
    Int4 p, base, basePassBefore, mask, passLength;
    Int4 lastCell; // the ring's last cell (-1 in a lane without a line)
    Float4 w, length, rate, depth, delay;
};

// The delay lines of a run, each taking the step that DelayLineCursor::planRun
// allowed: line k writes x[k] and returns its delayed output in lane k (one
// line: a double). Steady runs of several lines step side by side.
template <DelayStep mode, int count>
class DelayRun
{
public:
    using Sample = std::conditional_t<count == 1, double, typename SteadyDelayLanes<count>::Sample>;

    DelayRun (DelayLineCursor* const (&lines)[count], int n) : runs (makeRuns (lines, n, std::make_integer_sequence<int, count> {})) {}

    // lfo[k] is line k's modulation value.
    Sample step (const double (&x)[count], const float* lfo)
    {
        if constexpr (sideBySide)
        {
            if constexpr (count == 4)
                return runs.step (x, Float4::load (lfo));
            else
                return runs.step (x, lanesOf (lfo, std::make_integer_sequence<int, count> {}));
        }
        else if constexpr (count == 1)
        {
            return stepLine (0, x[0], lfo[0]);
        }
        else
        {
            double y[4] = {};
            for (int k = 0; k < count; ++k)
                y[k] = stepLine (k, x[k], lfo[k]);
            if constexpr (count == 2)
                return StereoPair::of (y[0], y[1]);
            else
                return Quad::of (y[0], y[1], y[2], y[3]);
        }
    }

private:
    static constexpr bool sideBySide = mode == DelayStep::steady && count > 1;
    using Line = std::conditional_t<mode == DelayStep::general, DelayLineCursor*, DelayLineCursor::FastRun<mode == DelayStep::gliding>>;
    using Runs = std::conditional_t<sideBySide, SteadyDelayLanes<count>, std::array<Line, count>>;

    template <int... k>
    static Runs makeRuns (DelayLineCursor* const (&lines)[count], int n, std::integer_sequence<int, k...>)
    {
        if constexpr (sideBySide)
            return Runs (lines, n);
        else if constexpr (mode == DelayStep::general)
            return Runs { lines[k]... };
        else
            return Runs { Line (*lines[k], n)... };
    }

    template <int... k>
    static Float4 lanesOf (const float* lfo, std::integer_sequence<int, k...>)
    {
        float v[4] = {};
        ((v[k] = lfo[k]), ...);
        return Float4::of (v[0], v[1], v[2], v[3]);
    }

    double stepLine (int k, double x, float lfo)
    {
        if constexpr (mode == DelayStep::general)
            return runs[k]->step (x, lfo);
        else
            return runs[k].step (x, lfo);
    }

    Runs runs;
};

// Runs a render loop (a generic callable taking a DelayStepTag) with the delay
// lines' step fixed at compile time.
template <typename Loop>
inline void withDelayStep (DelayStep mode, Loop&& loop)
{
    if (mode == DelayStep::steady)
        loop (DelayStepTag<DelayStep::steady> {});
    else if (mode == DelayStep::gliding)
        loop (DelayStepTag<DelayStep::gliding> {});
    else
        loop (DelayStepTag<DelayStep::general> {});
}

// The delay lines of a run that the one channel's samples in[i] enter, each
// line the same sample (line k takes lane k of modulation[i]); line k's
// output goes to lane k of voices[i].
template <int count, int width>
inline void delayMonoInput (DelayStep mode, DelayLineCursor* const (&lines)[count], const float (*modulation)[4], const double* in, double (*voices)[width],
                            int n)
{
    static_assert (count >= 2 && count <= width, "one lane per line");
    withDelayStep (mode, [&] (auto step) {
        DelayRun<decltype (step)::value, count> run (lines, n);
        for (int i = 0; i < n; ++i)
        {
            double x[count];
            for (int k = 0; k < count; ++k)
                x[k] = in[i];
            run.step (x, modulation[i]).store (voices[i]);
        }
    });
}

// The delay lines of a run that the stereo pair in the first two lanes of
// each voices[i] enters, left into the even lines and right into the odd ones
// (line k takes lane k of modulation[i]); their outputs replace voices[i],
// line k in lane k.
template <int count, int width>
inline void delayStereoPairs (DelayStep mode, DelayLineCursor* const (&lines)[count], const float (*modulation)[4], double (*voices)[width], int n)
{
    static_assert (count % 2 == 0 && count <= width, "pairs of lines, one lane each");
    withDelayStep (mode, [&] (auto step) {
        DelayRun<decltype (step)::value, count> run (lines, n);
        for (int i = 0; i < n; ++i)
        {
            const StereoPair v = StereoPair::load (voices[i]);
            double x[count];
            for (int k = 0; k < count; k += 2)
            {
                x[k] = v.left();
                x[k + 1] = v.right();
            }
            run.step (x, modulation[i]).store (voices[i]);
        }
    });
}
} // namespace TONVALE_LANES
