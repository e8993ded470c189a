#include "SmoothVolume.h"

SmoothVolume::SmoothVolume() = default;

void SmoothVolume::setSampleRate (float rate)
{
    if (! isUsableSampleRate (rate))
        return;
    CommonBase::setSampleRate (rate);
    rampLength = SampleRateBands::rampLength (rate);
    rampSamples = static_cast<double> (rampLength);
}

void SmoothVolume::initialise()
{
    snapOnUpdate = true;
    rampCounter = 0;
    gain = 0.0;
    gainStep = 0.0;
}

void SmoothVolume::update()
{
    if (snapOnUpdate)
    {
        gain = targetGain;
        snapOnUpdate = false;
    }
    rampCounter = 0;
    gainStep = (targetGain - gain) * (1.0 / rampSamples);
}
