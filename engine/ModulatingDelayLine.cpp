#include "ModulatingDelayLine.h"

#include <climits>
#include <cmath>
#include <new>

ModulatingDelayLine::ModulatingDelayLine()
{
    ModulatingDelayLine::clear();
    ModulatingDelayLine::initialise();
}

ModulatingDelayLine::~ModulatingDelayLine() = default;

void ModulatingDelayLine::setSampleRate (float rate)
{
    if (! isUsableSampleRate (rate))
        return;

    const double cells = (static_cast<double> (bufferTime) * 0.001) * static_cast<double> (rate);
    if (! (cells >= 1.0 && cells < static_cast<double> (INT_MAX)))
        return;
    const int length = static_cast<int> (cells);

    // Allocate before giving anything up, so that a failed allocation leaves the
    // line exactly as it was.
    std::unique_ptr<double[]> fresh (new (std::nothrow) double[static_cast<size_t> (length)]());
    if (fresh == nullptr)
        return;

    DspBase::setSampleRate (rate);
    delayRampLength = SampleRateBands::delayRampLength (rate);
    depthRampLength = SampleRateBands::rampLength (rate);

    buffer = std::move (fresh);
    bufferLength = length;
    liveLength = length; // the new cells are real zeros
    // After a change to a lower rate the old write position may lie beyond the
    // new buffer.
    if (writeIndex >= bufferLength)
        writeIndex = 0;
}

void ModulatingDelayLine::clear()
{
    writeIndex = 0;
    liveLength = 0;
}

void ModulatingDelayLine::initialise()
{
    delayTarget = 0.0f;
    writeIndex = 0;
}

void ModulatingDelayLine::update()
{
    writeIndex = 0;
    delayCounter = 0;
    depthCounter = 0;
    delayStep = (delayTarget - delayCurrent) / static_cast<float> (delayRampLength);
    depthStep = (depthTarget - depthCurrent) / static_cast<float> (depthRampLength);
}

void ModulatingDelayLine::setDelay (float ms)
{
    if (std::isnan (ms))
        return;
    delayTarget = ms > maxDelay ? maxDelay : ms;
}

void ModulatingDelayLine::setDepth (float ms)
{
    if (std::isnan (ms))
        return;
    depthTarget = ms > maxDepth ? maxDepth : ms;
}

void ModulatingDelayLine::restartDepthRamp()
{
    depthCounter = 0;
    depthStep = (depthTarget - depthCurrent) / static_cast<float> (depthRampLength);
}

void ModulatingDelayLine::snapToTargets()
{
    delayCounter = delayRampLength;
    delayCurrent = delayTarget;
    depthCounter = depthRampLength;
    depthCurrent = depthTarget;
    delayStep = 0.0f;
    depthStep = 0.0f;
    writeIndex = 0;
    liveLength = 0;
}

bool ModulatingDelayLine::wrapPosition (float pos, int bufferLength, int& i, float& frac)
{
    if (! std::isfinite (pos))
        return false;

    const float length = static_cast<float> (bufferLength);
    pos = std::fmod (pos, length);
    if (pos < 0.0f)
        pos += length;
    if (! (pos < length)) // a tiny negative position can round up to the length
        pos = 0.0f;

    i = static_cast<int> (std::floor (pos));
    frac = pos - static_cast<float> (i);
    return true;
}
