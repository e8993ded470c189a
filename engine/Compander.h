#pragma once

#include "OnePole.h"

// The compander around the delay lines: a 2:1 feedback compressor ahead of the
// anti-aliasing filter and a 1:2 expander after each reconstruction filter. Both
// time their side-chain with the same RC low-pass (10 kOhm and `capacitance`).

// Cut-off of the RC side-chain in Hz, in float as the design expects:
// 1 / (2 pi 10k C); 33.862751 Hz for 470 nF.
float sidechainCutoff (float capacitance);

// What the compressor and the expander share: the side-chain's pole, its
// capacitance and a side-chain value per channel, with their lifecycle. They
// differ in the per-sample step and in the side-chains' resting value.
class Compander251 : public ModuleBase
{
public:
    void setSampleRate (float rate) override;
    void initialise() override; // pole coefficients to 0
    void update() override;     // side-chain cut-off from capacitance, then the pole

    // Takes effect at the next update().
    void setCapacitance (float farads) { capacitance = farads; }

    OnePole pole;
    float capacitance = 4.7e-7f; // farads
    double sidechainL = 0.0;     // left (and mono) side-chain
    double sidechainR = 0.0;     // right side-chain

protected:
    Compander251() = default;

    // Side-chains to `value`, pole states to 0.
    void rest (double value);

    // The per-sample step Step on both channels (left, then right), on the left one.
    template <typename Step>
    void stepChannels (double& left, double& right);
    template <typename Step>
    void stepChannel (double& sample);
};

class Compressor251 : public Compander251
{
public:
    // The side-chain never falls below this, which bounds the gain at about 251.19.
    static constexpr double sidechainFloor = static_cast<double> (0.003981f);

    Compressor251();

    void clear() override; // side-chains to 1, pole states to 0

    // Per channel: the side-chain holds the channel's last output; the output
    // is the input over the smoothed side-chain.
    void processStereo (double& left, double& right) override;
    void processMono (double& sample) override;
};

class Expander251 : public Compander251
{
public:
    // The side-chain is capped here, the reciprocal of the compressor's floor to float precision.
    static constexpr double sidechainCap = static_cast<double> (251.19316f);

    Expander251();

    void clear() override; // side-chains to 0, pole states to 0

    // Per channel: the input times its capped and smoothed magnitude.
    void processStereo (double& left, double& right) override;
    void processMono (double& sample) override;
};
