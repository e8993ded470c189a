#pragma once

#include "DspBase.h"

#include <memory>

// The modulated delay of the chorus voices: a circular buffer of doubles read at
// base delay + lfo * depth (milliseconds) behind the write position, with linear
// interpolation. Base delay and depth glide linearly to new targets.
//
// The read position is computed over the full 2.11 s buffer (bufferLength
// cells): its wrap and its float fraction decide the interpolation, so they
// stay exactly what that buffer gives. What is stored depends on the owner:
//
// - With no bound (the default) the memory is that buffer, cell for cell. Only
//   cells written since the last clear() (or snapToTargets()) are read from it;
//   every other cell reads as 0, which keeps clear() independent of the
//   buffer's length and is observably the same as zeroing every cell.
// - An owner that knows the longest delay it will ask for says so with
//   setLongestDelay(); the line then keeps only a ring of the most recent
//   writes, a power of two cells long (about 1/100 of the buffer for a chorus
//   voice). A cell of the buffer is found in the ring from how many writes ago
//   it was written, which integer arithmetic derives exactly from its index,
//   the write index and bufferLength. Every read within the bound returns the
//   very value the full buffer would; a cell the ring does not hold (further
//   back than the ring, or written before writing last restarted at cell 0
//   without emptying the line) reads as 0.
class ModulatingDelayLine : public DspBase
{
public:
    ModulatingDelayLine();
    ~ModulatingDelayLine() override;

    ModulatingDelayLine (const ModulatingDelayLine&) = delete;
    ModulatingDelayLine& operator= (const ModulatingDelayLine&) = delete;

    // Stores the rate, sets both ramp lengths by band and empties the line. It
    // allocates only when the line needs more memory than it holds (a higher
    // rate than any before, or a first call). A rate that is unusable, or whose
    // memory cannot be allocated, is refused.
    void setSampleRate (float rate) override;
    void clear() override;      // write position 0, every cell reads 0
    void initialise() override; // base-delay target 0 ms, write position 0
    void update() override;     // restarts both glides, write position 0

    // The longest total delay (base delay plus lfo times depth, lfo in 0..1) the
    // owner will ask for, glides included, in ms; 0 or less: no bound. Takes
    // effect at the next setSampleRate().
    void setLongestDelay (float ms) { longestDelayMs = ms; }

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
              bufferLength (line.bufferLength), writeIndex (line.writeIndex), liveLength (line.liveLength),
              isRing (line.isRing), ringLength (line.ringLength), ringWrite (line.ringWrite), held (line.held),
              dirty (line.dirty)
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
            line.ringWrite = ringWrite;
            line.held = held;
            line.dirty = dirty;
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
                if (isRing)
                {
                    if (readsStayInRing (lfo, n))
                        k = runOverRing (in, lfo, out, stride, n);
                }
                else
                {
                    k = runOverBuffer (in, lfo, out, stride, n);
                }
            }
            if (k < n)
                processSteps (in + k * stride, lfo + k, out + k * stride, stride, n - k);
        }

    private:
        friend class ModulatingDelayLine;

        // Nothing glides and every cell in memory holds what the full buffer
        // would, so a run needs no checks but those on the read position.
        // bufferLength is exact in float here, so a position below it
        // truncates to a cell of the buffer.
        bool isSteady() const
        {
            return bufferLength > 0 && (isRing ? held == ringLength : liveLength == bufferLength) && bufferLength <= (1 << 24)
                   && delayCounter >= delayRampLength && depthCounter >= depthRampLength;
        }

        // Whether every delay of the run lies at least 2 and at most
        // ringLength - 3 samples back: the read position's float rounding
        // (half a cell at most here) then keeps both interpolated cells among
        // the ring's most recent writes. The delay is monotonic in the LFO
        // value, so when it stays in range at the values 0 and 1 it does so for
        // a run whose values all lie in 0..1 (as an LFO's do; anything else,
        // a NaN included, sends the run to the general step). The scan is a
        // plain OR of comparisons, which the compiler does four at a time.
        bool readsStayInRing (const float* lfo, int n) const
        {
            const float atZero = ((0.0f * depthCurrent) + delayCurrent) * 0.001f * sampleRate;
            const float atOne = ((1.0f * depthCurrent) + delayCurrent) * 0.001f * sampleRate;
            const float shortest = atZero < atOne ? atZero : atOne;
            const float longest = atZero < atOne ? atOne : atZero;
            if (! (shortest >= 2.0f && longest <= static_cast<float> (ringLength - 3)))
                return false;
            int outside = 0;
            for (int k = 0; k < n; ++k)
                outside |= static_cast<int> (! (lfo[k] >= 0.0f)) | static_cast<int> (! (lfo[k] <= 1.0f));
            return outside == 0;
        }

        // The steady loop when the memory is the buffer itself; returns the
        // samples done (fewer than n when a position needs the general step).
        // Out of line, like the general step, so that the ring's loop is what
        // the render loops inline.
        int runOverBuffer (const double* in, const float* lfo, double* out, int stride, int n);
        // processSample on each sample of a run.
        void processSteps (const double* in, const float* lfo, double* out, int stride, int n);

        // The steady loop over a ring whose reads readsStayInRing() has
        // checked; it does every sample. A cell of the current pass over the
        // buffer (index at most the write index) lies at (index + base) in
        // the ring, one of the pass before at (index + base - bufferLength),
        // both modulo the ring's power-of-two length: the same place as the
        // general step's count of writes back gives.
        int runOverRing (const double* in, const float* lfo, double* out, int stride, int n)
        {
            const float depth = depthCurrent;
            const float delay = delayCurrent;
            const float rate = sampleRate;
            const float length = static_cast<float> (bufferLength);
            // Unsigned, so that the masked indices need no sign extension.
            const unsigned mask = static_cast<unsigned> (ringLength - 1);
            const unsigned passLength = static_cast<unsigned> (bufferLength);
            double* const cells = buffer;
            int w = writeIndex;
            unsigned p = static_cast<unsigned> (ringWrite);
            unsigned base = (p - static_cast<unsigned> (w)) & mask;
            unsigned basePassBefore = (base - passLength) & mask;
            for (int k = 0; k < n; ++k)
            {
                cells[p] = in[k * stride];
                const float delaySamples = ((lfo[k] * depth) + delay) * 0.001f * rate;
                float pos = static_cast<float> (w) - delaySamples;
                unsigned cellBase = base;
                if (pos < 0.0f)
                {
                    pos += length;
                    cellBase = basePassBefore;
                }
                // The position is finite and in [0, bufferLength]. Where the
                // full buffer's modulo turns bufferLength into cell 0 with no
                // fraction, the pass before's cell bufferLength is the same
                // ring cell as this pass's cell 0, so no check is needed.
                const int i = static_cast<int> (pos);
                const float frac = pos - static_cast<float> (i);
                const unsigned cellI = (static_cast<unsigned> (i) + cellBase) & mask;
                const unsigned cellJ = (cellI + 1u) & mask;
                const double f = static_cast<double> (frac);
                out[k * stride] = (1.0 - f) * cells[cellI] + f * cells[cellJ];
                p = (p + 1u) & mask;
                if (++w >= bufferLength)
                {
                    w = 0;
                    base = p;
                    basePassBefore = (base - passLength) & mask;
                }
            }
            writeIndex = w;
            ringWrite = static_cast<int> (p);
            dirty = n >= ringLength - dirty ? ringLength : dirty + n;
            return n;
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
        const bool isRing;
        const int ringLength;
        int ringWrite;
        int held;
        int dirty;

        void advanceWrite() { advance (*this); }
        bool wrapReadPosition (float pos, int& i, float& frac) const { return wrapPosition (pos, bufferLength, i, frac); }
    };

    int getBufferLength() const { return bufferLength; } // the cells the read position runs over
    int getWriteIndex() const { return writeIndex; }
    int getStoredCells() const { return capacity; } // the cells really allocated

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
    void advanceWrite() { advance (*this); }

    template <typename Line>
    static void advance (Line& line)
    {
        if (++line.writeIndex >= line.bufferLength)
            line.writeIndex = 0;
        if (++line.ringWrite >= line.ringLength)
            line.ringWrite = 0;
    }

    // The value the full buffer holds in cell `index`, as far as memory keeps it.
    template <typename Line>
    static double cellValue (const Line& line, int index)
    {
        if (! line.isRing)
            return index < line.liveLength ? line.buffer[index] : 0.0;
        int back = line.writeIndex - index;
        if (back < 0)
            back += line.bufferLength;
        if (back >= line.held)
            return 0.0;
        int cell = line.ringWrite - back;
        if (cell < 0)
            cell += line.ringLength;
        return line.buffer[cell];
    }

    // Cells that may hold something other than 0 are no longer needed.
    void empty();
    // Writing restarts at cell 0 and the contents stay.
    void restartWriting();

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
        const int writeIndex = line.writeIndex;
        line.buffer[line.ringWrite] = sample;
        if (line.isRing)
        {
            if (line.held < line.ringLength)
                ++line.held;
            if (line.dirty < line.ringLength)
                ++line.dirty;
        }
        else if (writeIndex >= line.liveLength)
        {
            line.liveLength = writeIndex + 1;
        }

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
        const double cellI = cellValue (line, i);
        const double cellJ = cellValue (line, j);
        sample = (1.0 - f) * cellI + f * cellJ;
        line.advanceWrite();
    }

    float longestDelayMs = 0.0f;
    std::unique_ptr<double[]> buffer;
    int capacity = 0; // cells allocated
    int bufferLength = 0;
    int writeIndex = 0;
    // Without a bound the memory is the buffer itself (ringLength ==
    // bufferLength, ringWrite == writeIndex) and cells [0, liveLength) hold
    // what was written; the rest read as 0.
    int liveLength = 0;
    bool isRing = false;
    int ringLength = 0;
    int ringWrite = 0; // where the next write goes
    // With a ring: the most recent `held` writes are where their distance says
    // (the rest read as 0), and all but the most recent `dirty` cells are 0.
    int held = 0;
    int dirty = 0;
};
