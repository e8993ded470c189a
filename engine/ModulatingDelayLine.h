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
    void processSample (double& sample, float lfo) { step (*this, sample, lfo); }

    // Working copy of the line's glides and cursors for a render loop (the
    // buffer itself stays where it is); storeTo writes them back.
    class Cursor
    {
    public:
        explicit Cursor (const ModulatingDelayLine& line)
            : delayTarget (line.delayTarget), delayCurrent (line.delayCurrent), delayStep (line.delayStep),
              delayCounter (line.delayCounter), delayRampLength (line.delayRampLength), depthTarget (line.depthTarget),
              depthCurrent (line.depthCurrent), depthStep (line.depthStep), depthCounter (line.depthCounter),
              depthRampLength (line.depthRampLength), sampleRate (line.sampleRate), buffer (line.buffer.get()),
              bufferLength (line.bufferLength), writeIndex (line.writeIndex), liveLength (line.liveLength)
        {
        }

        void storeTo (ModulatingDelayLine& line) const
        {
            line.delayCurrent = delayCurrent;
            line.delayCounter = delayCounter;
            line.depthCurrent = depthCurrent;
            line.depthCounter = depthCounter;
            line.writeIndex = writeIndex;
            line.liveLength = liveLength;
        }

        void processSample (double& sample, float lfo) { step (*this, sample, lfo); }

        // processSample on a run of samples: in[k * stride] with lfo[k] gives
        // out[k * stride]. The same results; a line whose glides are done and
        // whose every cell has been written since the last clear takes a
        // shorter path.
        void processRun (const double* in, const float* lfo, double* out, int stride, int n)
        {
            int k = 0;
            if (isSteady())
            {
                // The read position lies in the buffer for every LFO value in
                // 0..1; anything else leaves this loop for the general step.
                const float depth = depthCurrent;
                const float delay = delayCurrent;
                const float rate = sampleRate;
                const float length = static_cast<float> (bufferLength);
                double* const cells = buffer;
                int w = writeIndex;
                for (; k < n; ++k)
                {
                    cells[w] = in[k * stride];
                    const float delaySamples = ((lfo[k] * depth) + delay) * 0.001f * rate;
                    float pos = static_cast<float> (w) - delaySamples;
                    if (pos < 0.0f)
                        pos += length;
                    if (! (pos >= 0.0f && pos < length))
                        break;
                    const int i = static_cast<int> (pos);
                    const float frac = pos - static_cast<float> (i);
                    const int j = i + 1 < bufferLength ? i + 1 : 0;
                    const double f = static_cast<double> (frac);
                    out[k * stride] = (1.0 - f) * cells[i] + f * cells[j];
                    if (++w >= bufferLength)
                        w = 0;
                }
                writeIndex = w;
            }
            for (; k < n; ++k)
            {
                double sample = in[k * stride];
                step (*this, sample, lfo[k]);
                out[k * stride] = sample;
            }
        }

    private:
        friend class ModulatingDelayLine;

        // Nothing glides and every cell has been written since the last clear,
        // so a run needs no checks but those on the read position.
        // bufferLength is exact in float here, so a position below it
        // truncates to a cell of the buffer.
        bool isSteady() const
        {
            return bufferLength > 0 && liveLength == bufferLength && bufferLength <= (1 << 24) && delayCounter >= delayRampLength
                   && depthCounter >= depthRampLength;
        }

        const float delayTarget;
        float delayCurrent;
        const float delayStep;
        int delayCounter;
        const int delayRampLength;
        const float depthTarget;
        float depthCurrent;
        const float depthStep;
        int depthCounter;
        const int depthRampLength;
        const float sampleRate;
        double* const buffer;
        const int bufferLength;
        int writeIndex;
        int liveLength;

        void advanceWrite()
        {
            if (++writeIndex >= bufferLength)
                writeIndex = 0;
        }
        bool wrapReadPosition (float pos, int& i, float& frac) const { return wrapPosition (pos, bufferLength, i, frac); }
    };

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
    static bool wrapPosition (float pos, int bufferLength, int& i, float& frac);
    bool wrapReadPosition (float pos, int& i, float& frac) const { return wrapPosition (pos, bufferLength, i, frac); }

    // One sample on the line's own fields or on a Cursor's.
    template <typename Line>
    static void step (Line& line, double& sample, float lfo)
    {
        if (line.delayCounter < line.delayRampLength)
        {
            ++line.delayCounter;
            line.delayCurrent = line.delayStep + line.delayCurrent;
            if (line.delayCounter >= line.delayRampLength)
                line.delayCurrent = line.delayTarget;
        }
        if (line.depthCounter < line.depthRampLength)
        {
            ++line.depthCounter;
            line.depthCurrent = line.depthStep + line.depthCurrent;
            if (line.depthCounter >= line.depthRampLength)
                line.depthCurrent = line.depthTarget;
        }

        const int bufferLength = line.bufferLength;
        if (bufferLength <= 0)
        {
            sample = 0.0; // no buffer before the first setSampleRate
            return;
        }

        // The write comes first, so a total delay of 0 returns this very sample.
        double* const buffer = &line.buffer[0];
        const int writeIndex = line.writeIndex;
        buffer[writeIndex] = sample;
        if (writeIndex >= line.liveLength)
            line.liveLength = writeIndex + 1;

        const float length = static_cast<float> (bufferLength);
        const float delaySamples = ((lfo * line.depthCurrent) + line.delayCurrent) * 0.001f * line.sampleRate;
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
        else if (! line.wrapReadPosition (pos, i, frac))
        {
            sample = 0.0; // a non-finite delay, depth or lfo reads nothing
            line.advanceWrite();
            return;
        }
        if (i >= bufferLength) // only reachable when the length is not exact in float
            i = bufferLength - 1;

        const int j = i + 1 < bufferLength ? i + 1 : 0;
        const double f = static_cast<double> (frac);
        const int liveLength = line.liveLength;
        const double cellI = i < liveLength ? buffer[i] : 0.0;
        const double cellJ = j < liveLength ? buffer[j] : 0.0;
        sample = (1.0 - f) * cellI + f * cellJ;
        line.advanceWrite();
    }

    std::unique_ptr<double[]> buffer;
    int bufferLength = 0;
    int writeIndex = 0;
    int liveLength = 0; // cells [0, liveLength) hold what was written; the rest read as 0
};
