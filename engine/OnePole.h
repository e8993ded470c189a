#pragma once

#include "DspBase.h"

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

    // y = x b0 - a1 s per channel (left, then right); the mono operation runs the left state.
    void processStereo (double& left, double& right) override;
    void processMono (double& sample) override;

    // Takes effect at the next update().
    void setCutoff (float hz) { cutoff = hz; }

    float cutoff = 0.0f; // Hz
    double b0 = 0.0;     // 1 - p
    double a1 = 0.0;     // -p
    double stateL = 0.0; // last left (and mono) output
    double stateR = 0.0; // last right output
};
