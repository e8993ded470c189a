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

    void processStereo (double& left, double& right) override
    {
        double scL = std::fabs (sidechainL);
        double scR = std::fabs (sidechainR);
        if (scL < sidechainFloor)
            scL = sidechainFloor;
        if (scR < sidechainFloor)
            scR = sidechainFloor;
        pole.processStereo (scL, scR);
        left = divide (left, scL);
        sidechainL = left;
        right = divide (right, scR);
        sidechainR = right;
    }

    void processMono (double& sample) override
    {
        double sc = std::fabs (sidechainL);
        if (sc < sidechainFloor)
            sc = sidechainFloor;
        pole.processMono (sc);
        sample = divide (sample, sc);
        sidechainL = sample;
    }

    // Takes effect at the next update().
    void setCapacitance (float farads) { capacitance = farads; }

    OnePole pole;
    float capacitance = 4.7e-7f; // farads
    double sidechainL = 1.0;     // last left (and mono) output
    double sidechainR = 1.0;     // last right output

private:
    // A side-chain of exactly 0 only comes from a pole that is not designed yet
    // (after construction or initialise); the compressor then outputs 0 like
    // every other block in that state instead of dividing by zero.
    static double divide (double x, double sc) { return sc != 0.0 ? x / sc : 0.0; }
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

    void processStereo (double& left, double& right) override
    {
        sidechainL = std::fabs (left);
        sidechainR = std::fabs (right);
        if (sidechainL > sidechainCap)
            sidechainL = sidechainCap;
        if (sidechainR > sidechainCap)
            sidechainR = sidechainCap;
        pole.processStereo (sidechainL, sidechainR);
        left = sidechainL * left;
        right = sidechainR * right;
    }

    void processMono (double& sample) override
    {
        sidechainL = std::fabs (sample);
        if (sidechainL > sidechainCap)
            sidechainL = sidechainCap;
        pole.processMono (sidechainL);
        sample = sidechainL * sample;
    }

    // Takes effect at the next update().
    void setCapacitance (float farads) { capacitance = farads; }

    OnePole pole;
    float capacitance = 4.7e-7f; // farads
    double sidechainL = 0.0;
    double sidechainR = 0.0;
};
