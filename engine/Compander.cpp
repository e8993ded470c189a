/*
 * Implements the side-chain shared by the compressor and the expander. At update(),
 * sidechainCutoff turns the capacitance into the pole's cut-off. Each per-sample step passes the
 * pole's coefficients, the channel's side-chain value and its pole state to a CompanderStep.
 * Stereo steps left then right; mono uses only the left state. clear() rests the side-chains at 1
 * for the compressor and 0 for the expander.
 */
#include "Compander.h"

#include "BlockSteps.h"

float sidechainCutoff (float capacitance)
{
    // 62831.855 is 2 pi times the side-chain's 10 kOhm resistor.
    const float rc = capacitance * 62831.855f;
    // For 470 nF, rc is about 0.02953, giving 33.86 Hz.
    return 1.0f / rc;
}

void Compander251::setSampleRate (float rate)
{
    // An unusable rate leaves both the module's and the pole's rates unchanged.
    if (! isUsableSampleRate (rate))
        return;
    ModuleBase::setSampleRate (rate);
    pole.setSampleRate (rate);
}

void Compander251::initialise() { pole.initialise(); }

void Compander251::update()
{
    pole.cutoff = sidechainCutoff (capacitance);
    pole.update();
}

template <typename Step>
void Compander251::stepChannels (double& left, double& right)
{
    left = Step::process (pole.b0, pole.a1, left, sidechainL, pole.stateL);
    right = Step::process (pole.b0, pole.a1, right, sidechainR, pole.stateR);
}

template <typename Step>
void Compander251::stepChannel (double& sample)
{
    sample = Step::process (pole.b0, pole.a1, sample, sidechainL, pole.stateL);
}

void Compander251::rest (double value)
{
    sidechainL = value;
    sidechainR = value;
    pole.clear();
}

Compressor251::Compressor251()
{
    Compressor251::clear();
    Compander251::initialise();
}

void Compressor251::clear() { rest (1.0); }

void Compressor251::processStereo (double& left, double& right) { stepChannels<baselineLanes::CompanderStep<Compressor251>> (left, right); }

void Compressor251::processMono (double& sample) { stepChannel<baselineLanes::CompanderStep<Compressor251>> (sample); }

Expander251::Expander251()
{
    Expander251::clear();
    Compander251::initialise();
}

void Expander251::clear() { rest (0.0); }

void Expander251::processStereo (double& left, double& right) { stepChannels<baselineLanes::CompanderStep<Expander251>> (left, right); }

void Expander251::processMono (double& sample) { stepChannel<baselineLanes::CompanderStep<Expander251>> (sample); }
