/*
 * Runs the one-pole filter: update() derives p from cutoff and rate, and each channel feeds the
 * shared step its own state.
 */
#include "OnePole.h"

#include "BlockSteps.h"
#include "EngineMath.h"

OnePole::OnePole()
{
    OnePole::clear();
    OnePole::initialise();
}

void OnePole::clear()
{
    stateL = 0.0;
    stateR = 0.0;
}

void OnePole::initialise()
{
    b0 = 0.0;
    a1 = 0.0;
}

void OnePole::update()
{
    // Example: 1000 Hz at 44100 Hz gives p = exp(-0.1425) ≈ 0.867, so b0 ≈ 0.133.
    const double p = EngineMath::exp ((static_cast<double> (cutoff) * -6.283185307179586) / static_cast<double> (sampleRate));
    a1 = -p;
    b0 = a1 + 1.0;
}

void OnePole::processStereo (double& left, double& right)
{
    left = baselineLanes::onePoleStep (b0, a1, left, stateL);
    right = baselineLanes::onePoleStep (b0, a1, right, stateR);
}

void OnePole::processMono (double& sample) { sample = baselineLanes::onePoleStep (b0, a1, sample, stateL); }
