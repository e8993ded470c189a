#pragma once

#include "DspBase.h"
#include "StereoPair.h"

// One-pole low-pass y = (1 - p) x + p y[-1], p = exp(-2 pi cutoff / fs), with
// unity gain at DC. Owners use it as a low-pass, as a high-pass (input minus
// output) and as the compander's side-chain. It has no denormal guard: the
// audio callback runs with flush-to-zero.
class OnePole : public ModuleBase
{
public:
    OnePole();

    void clear() override;      // states to 0; coefficients kept
    void initialise() override; // coefficients to 0 (outputs 0 until update)
    void update() override;     // designs from cutoff and the sample rate

    // One sample of one channel (T = double) or of two side by side (StereoPair).
    template <typename T>
    static T step (double b0, double a1, T x, T& state)
    {
        const T y = x * b0 - a1 * state;
        state = y;
        return y;
    }

    void processStereo (double& left, double& right) override
    {
        left = step (b0, a1, left, stateL);
        right = step (b0, a1, right, stateR);
    }

    void processMono (double& sample) override { sample = step (b0, a1, sample, stateL); }

    // Takes effect at the next update().
    void setCutoff (float hz) { cutoff = hz; }

    float cutoff = 0.0f; // Hz
    double b0 = 0.0;     // 1 - p
    double a1 = 0.0;     // -p
    double stateL = 0.0; // last left (and mono) output
    double stateR = 0.0; // last right output
};

// Working copies of a one-pole's coefficients and state for a render loop;
// storeTo writes the state back. Stereo runs both states side by side, Mono
// the left one.
struct StereoOnePole
{
    explicit StereoOnePole (const OnePole& p) : b0 (p.b0), a1 (p.a1), state (StereoPair::of (p.stateL, p.stateR)) {}

    void storeTo (OnePole& p) const
    {
        p.stateL = state.left();
        p.stateR = state.right();
    }

    StereoPair lowPass (StereoPair x) { return OnePole::step (b0, a1, x, state); }
    // The input minus its low-pass.
    StereoPair highPass (StereoPair x) { return x - lowPass (x); }

    double b0, a1;
    StereoPair state;
};

struct MonoOnePole
{
    explicit MonoOnePole (const OnePole& p) : b0 (p.b0), a1 (p.a1), state (p.stateL) {}
    // A one-pole's right state run as a mono one.
    static MonoOnePole rightOf (const OnePole& p)
    {
        MonoOnePole k (p);
        k.state = p.stateR;
        return k;
    }

    void storeTo (OnePole& p) const { p.stateL = state; }
    void storeRightTo (OnePole& p) const { p.stateR = state; }

    double lowPass (double x) { return OnePole::step (b0, a1, x, state); }
    double highPass (double x) { return x - lowPass (x); }

    double b0, a1;
    double state;
};
