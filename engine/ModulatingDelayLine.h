#pragma once

#include "DspBase.h"

#include <memory>

// The modulated delay of the chorus voices: a circular buffer of doubles read at
// base delay + lfo * depth (milliseconds) behind the write position, with linear
// interpolation. Base delay and depth glide linearly to new targets.
//
// Only cells written since the last clear() (or snapToTargets()) are read from
// memory; every other cell reads as 0. That keeps clear() independent of the
// buffer's 2.11 s length, which matters when models are switched on the audio
// thread at high sample rates, and is observably the same as zeroing every cell.
class ModulatingDelayLine : public DspBase
{
public:
    ModulatingDelayLine();
    ~ModulatingDelayLine() override;

    ModulatingDelayLine (const ModulatingDelayLine&) = delete;
    ModulatingDelayLine& operator= (const ModulatingDelayLine&) = delete;

    // Stores the rate, sets both ramp lengths by band and re-creates the buffer
    // (zeroed). Allocates: never call it on the audio thread while processing.
    // A rate that is unusable, or whose buffer cannot be allocated, is refused.
    void setSampleRate (float rate) override;
    void clear() override;      // write position 0, every cell reads 0
    void initialise() override; // base-delay target 0 ms, write position 0
    void update() override;     // restarts both glides, write position 0

    void setDelay (float ms); // target base delay, at most maxDelay; takes effect by update()
    void setDepth (float ms); // target depth, at most maxDepth; takes effect by restartDepthRamp()
    void restartDepthRamp();
    void snapToTargets(); // both glides finished at their targets, line emptied, write position 0

    // Writes `sample` into the line and replaces it with the delayed output.
    // `lfo` is the modulation value for this sample, normally 0..1.
    void processSample (double& sample, float lfo)
    {
        if (delayCounter < delayRampLength)
        {
            ++delayCounter;
            delayCurrent = delayStep + delayCurrent;
            if (delayCounter >= delayRampLength)
                delayCurrent = delayTarget;
        }
        if (depthCounter < depthRampLength)
        {
            ++depthCounter;
            depthCurrent = depthStep + depthCurrent;
            if (depthCounter >= depthRampLength)
                depthCurrent = depthTarget;
        }

        if (bufferLength <= 0)
        {
            sample = 0.0; // no buffer before the first setSampleRate
            return;
        }

        // The write comes first, so a total delay of 0 returns this very sample.
        buffer[writeIndex] = sample;
        if (writeIndex >= liveLength)
            liveLength = writeIndex + 1;

        const float length = static_cast<float> (bufferLength);
        const float delaySamples = ((lfo * depthCurrent) + delayCurrent) * 0.001f * sampleRate;
        float pos = static_cast<float> (writeIndex) - delaySamples;
        if (pos < 0.0f)
            pos += length;

        int i;
        float frac;
        if (pos >= 0.0f && pos < length)
        {
            // The usual case: reducing modulo the length would change nothing,
            // and truncation equals floor for a non-negative position.
            i = static_cast<int> (pos);
            frac = pos - static_cast<float> (i);
        }
        else if (! wrapReadPosition (pos, i, frac))
        {
            sample = 0.0; // a non-finite delay, depth or lfo reads nothing
            advanceWrite();
            return;
        }
        if (i >= bufferLength) // only reachable when the length is not exact in float
            i = bufferLength - 1;

        const int j = i + 1 < bufferLength ? i + 1 : 0;
        const double f = static_cast<double> (frac);
        const double cellI = i < liveLength ? buffer[i] : 0.0;
        const double cellJ = j < liveLength ? buffer[j] : 0.0;
        sample = (1.0 - f) * cellI + f * cellJ;
        advanceWrite();
    }

    int getBufferLength() const { return bufferLength; }
    int getWriteIndex() const { return writeIndex; }

    float maxDelay = 2000.0f;   // ms, the largest base delay
    float bufferTime = 2110.0f; // ms, the buffer's length in time
    float maxDepth = 100.0f;    // ms, the largest modulation depth

    float delayTarget = 0.0f;
    float delayCurrent = 0.0f;
    float delayStep = 0.0f;
    int delayCounter = 0;
    int delayRampLength = SampleRateBands::delayRampLength (44100.0f);

    float depthTarget = 0.0f;
    float depthCurrent = 0.0f;
    float depthStep = 0.0f;
    int depthCounter = 0;
    int depthRampLength = SampleRateBands::rampLength (44100.0f);

private:
    void advanceWrite()
    {
        if (++writeIndex >= bufferLength)
            writeIndex = 0;
    }

    // Positions outside [0, length): reduces a finite one into the buffer the way
    // fmodf does for positive values, also for negative ones. False when the
    // position is not finite.
    bool wrapReadPosition (float pos, int& i, float& frac) const;

    std::unique_ptr<double[]> buffer;
    int bufferLength = 0;
    int writeIndex = 0;
    int liveLength = 0; // cells [0, liveLength) hold what was written; the rest read as 0
};
