#pragma once

#include "OnePole.h"

#include <cmath>

// The compander around the delay lines: a 2:1 feedback compressor ahead of the
// anti-aliasing filter and a 1:2 expander after each reconstruction filter. Both
// time their side-chain with the same RC low-pass (10 kOhm and `capacitance`).

// Cut-off of the RC side-chain in Hz, in float as the design expects:
// 1 / (2 pi 10k C); 33.862751 Hz for 470 nF.
float sidechainCutoff (float capacitance);

class Compressor251 : public ModuleBase
{
public:
    // The side-chain never falls below this, which bounds the gain at about 251.19.
    static constexpr double sidechainFloor = static_cast<double> (0.003981f);

    Compressor251();

    void setSampleRate (float rate) override;
    void clear() override;      // side-chains to 1, pole states to 0
    void initialise() override; // pole coefficients to 0
    void update() override;     // side-chain cut-off from capacitance, then the pole

    // One sample of one channel (T = double) or of two side by side
    // (StereoPair): the side-chain holds the channel's last output. A side-chain
    // of exactly 0 only comes from a pole that is not designed yet (after
    // construction or initialise); the compressor then outputs 0 like every other
    // block in that state instead of dividing by zero.
    template <typename T>
    static T step (double b0, double a1, T x, T& sidechain, T& poleState)
    {
        T sc = Lanes::raiseTo (sidechainFloor, Lanes::magnitude (sidechain));
        sc = OnePole::step (b0, a1, sc, poleState);
        sidechain = Lanes::divideOrZero (x, sc);
        return sidechain;
    }

    void processStereo (double& left, double& right) override
    {
        left = step (pole.b0, pole.a1, left, sidechainL, pole.stateL);
        right = step (pole.b0, pole.a1, right, sidechainR, pole.stateR);
    }

    void processMono (double& sample) override { sample = step (pole.b0, pole.a1, sample, sidechainL, pole.stateL); }

    // Takes effect at the next update().
    void setCapacitance (float farads) { capacitance = farads; }

    OnePole pole;
    float capacitance = 4.7e-7f; // farads
    double sidechainL = 1.0;     // last left (and mono) output
    double sidechainR = 1.0;     // last right output
};

class Expander251 : public ModuleBase
{
public:
    // The side-chain is capped here, the reciprocal of the compressor's floor to float precision.
    static constexpr double sidechainCap = static_cast<double> (251.19316f);

    Expander251();

    void setSampleRate (float rate) override;
    void clear() override;      // side-chains to 0, pole states to 0
    void initialise() override; // pole coefficients to 0
    void update() override;     // side-chain cut-off from capacitance, then the pole

    // One sample of one channel (T = double) or of two side by side (StereoPair).
    template <typename T>
    static T step (double b0, double a1, T x, T& sidechain, T& poleState)
    {
        sidechain = Lanes::capAt (sidechainCap, Lanes::magnitude (x));
        sidechain = OnePole::step (b0, a1, sidechain, poleState);
        return sidechain * x;
    }

    void processStereo (double& left, double& right) override
    {
        left = step (pole.b0, pole.a1, left, sidechainL, pole.stateL);
        right = step (pole.b0, pole.a1, right, sidechainR, pole.stateR);
    }

    void processMono (double& sample) override { sample = step (pole.b0, pole.a1, sample, sidechainL, pole.stateL); }

    // Takes effect at the next update().
    void setCapacitance (float farads) { capacitance = farads; }

    OnePole pole;
    float capacitance = 4.7e-7f; // farads
    double sidechainL = 0.0;
    double sidechainR = 0.0;
};

// Working copies of a compander's side-chain state for a render loop; storeTo
// writes it back. Stereo runs both channels side by side, Mono the left one.
template <typename Compander>
struct StereoCompander
{
    explicit StereoCompander (const Compander& c)
        : b0 (c.pole.b0), a1 (c.pole.a1), sidechain (StereoPair::of (c.sidechainL, c.sidechainR)),
          poleState (StereoPair::of (c.pole.stateL, c.pole.stateR))
    {
    }

    void storeTo (Compander& c) const
    {
        c.sidechainL = sidechain.left();
        c.sidechainR = sidechain.right();
        c.pole.stateL = poleState.left();
        c.pole.stateR = poleState.right();
    }

    void process (StereoPair& v) { v = Compander::step (b0, a1, v, sidechain, poleState); }

    double b0, a1;
    StereoPair sidechain, poleState;
};

template <typename Compander>
struct MonoCompander
{
    explicit MonoCompander (const Compander& c) : b0 (c.pole.b0), a1 (c.pole.a1), sidechain (c.sidechainL), poleState (c.pole.stateL) {}

    void storeTo (Compander& c) const
    {
        c.sidechainL = sidechain;
        c.pole.stateL = poleState;
    }

    void process (double& v) { v = Compander::step (b0, a1, v, sidechain, poleState); }

    double b0, a1;
    double sidechain, poleState;
};
