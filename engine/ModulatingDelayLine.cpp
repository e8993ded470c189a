#include "ModulatingDelayLine.h"

#include "BlockSteps.h"

#include <algorithm>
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

    // The ring holds the longest delay's cells, the successor that the
    // interpolation reads with the last of them, the cell being written and
    // one for the float rounding of the read position.
    int ring = length;
    if (longestDelayMs > 0.0f && std::isfinite (longestDelayMs))
    {
        const double needed = std::ceil (static_cast<double> (longestDelayMs) * 0.001 * static_cast<double> (rate)) + 3.0;
        int cellsInRing = 1;
        while (cellsInRing < needed && cellsInRing < length)
            cellsInRing <<= 1;
        if (cellsInRing < length)
            ring = cellsInRing;
    }

    // Allocate before giving anything up, so that a failed allocation leaves the
    // line exactly as it was.
    const bool grows = capacity < ring;
    if (grows)
    {
        std::unique_ptr<double[]> fresh (new (std::nothrow) double[static_cast<size_t> (ring)]());
        if (fresh == nullptr)
            return;
        buffer = std::move (fresh);
        capacity = ring;
    }

    DspBase::setSampleRate (rate);
    delayRampLength = SampleRateBands::delayRampLength (rate);
    depthRampLength = SampleRateBands::rampLength (rate);

    bufferLength = length;
    // After a change to a lower rate the old write position may lie beyond the
    // new buffer.
    if (writeIndex >= bufferLength)
        writeIndex = 0;
    isRing = ring < length;
    ringLength = ring;
    if (isRing)
    {
        if (! grows)
            std::fill_n (buffer.get(), ringLength, 0.0);
        ringWrite = 0;
        held = ringLength;
        dirty = 0;
    }
    else
    {
        liveLength = grows ? length : 0; // fresh cells are real zeros
        ringWrite = writeIndex;
        held = dirty = 0;
    }
}

void ModulatingDelayLine::clear()
{
    writeIndex = 0;
    empty();
}

void ModulatingDelayLine::initialise()
{
    delayTarget = 0.0f;
    restartWriting();
}

void ModulatingDelayLine::update()
{
    restartWriting();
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
    empty();
}

void ModulatingDelayLine::empty()
{
    if (! isRing)
    {
        liveLength = 0;
        ringWrite = writeIndex;
        return;
    }
    // Only the most recent writes can be other than 0: they end at ringWrite.
    double* const cells = buffer.get();
    if (dirty >= ringLength)
    {
        std::fill_n (cells, ringLength, 0.0);
    }
    else if (dirty > 0)
    {
        const int first = ringWrite - dirty;
        if (first >= 0)
        {
            std::fill (cells + first, cells + ringWrite, 0.0);
        }
        else
        {
            std::fill (cells + first + ringLength, cells + ringLength, 0.0);
            std::fill (cells, cells + ringWrite, 0.0);
        }
    }
    dirty = 0;
    held = ringLength;
}

void ModulatingDelayLine::restartWriting()
{
    writeIndex = 0;
    if (! isRing)
    {
        ringWrite = 0;
        return;
    }
    // The full buffer would go on holding what was written before, in cells
    // that the ring can no longer place by their distance; while the ring is
    // all zeros it matches a buffer that was never written.
    if (dirty > 0)
        held = 0;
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

void ModulatingDelayLine::processSample (double& sample, float lfo)
{
    baselineLanes::DelayLineCursor cursor (*this);
    sample = cursor.step (sample, lfo);
}
