#pragma once

#include "DspBase.h"

#include <memory>

// The render loops' working copies of a delay line (see BlockSteps.h), one per
// build of the loops.
namespace baselineLanes
{
class DelayLineCursor;
}
namespace avxLanes
{
class DelayLineCursor;
}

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
    void processSample (double& sample, float lfo);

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
    friend class baselineLanes::DelayLineCursor;
    friend class avxLanes::DelayLineCursor;

    // Cells that may hold something other than 0 are no longer needed.
    void empty();
    // Writing restarts at cell 0 and the contents stay.
    void restartWriting();

    // Positions outside [0, length): reduces a finite one into the buffer the way
    // fmodf does for positive values, also for negative ones. False when the
    // position is not finite.
    static bool wrapPosition (float pos, int bufferLength, int& i, float& frac);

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
