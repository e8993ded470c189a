#include "BlockSteps.h"
#include "ModulatingDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// A delay line ready to run: rate set, glides finished at the given targets.
void prepare (ModulatingDelayLine& line, float rate, float delayMs, float depthMs)
{
    line.setSampleRate (rate);
    line.setDelay (delayMs);
    line.setDepth (depthMs);
    line.update();
    line.snapToTargets();
}

// The delay line exactly as its algorithm is written down, with a buffer that
// is really zeroed and a general modulo; the oracle for the optimised read and
// for the cheap clear.
struct LiteralDelayLine
{
    std::vector<double> buffer;
    int writeIndex = 0;
    float rate = 44100.0f;
    float delay = 0.0f, depth = 0.0f;

    void setSampleRate (float r)
    {
        rate = r;
        buffer.assign (static_cast<size_t> ((2110.0 * 0.001) * r), 0.0);
    }
    void clear()
    {
        writeIndex = 0;
        std::fill (buffer.begin(), buffer.end(), 0.0);
    }
    void process (double& sample, float m)
    {
        const int length = static_cast<int> (buffer.size());
        buffer[static_cast<size_t> (writeIndex)] = sample;
        const float d = ((m * depth) + delay) * 0.001f * rate;
        float pos = static_cast<float> (writeIndex) - d;
        if (pos < 0.0f)
            pos += static_cast<float> (length);
        pos = std::fmod (pos, static_cast<float> (length));
        const int i = static_cast<int> (std::floor (pos));
        const double f = static_cast<double> (pos - static_cast<float> (i));
        const int j = i + 1 < length ? i + 1 : 0;
        sample = (1.0 - f) * buffer[static_cast<size_t> (i)] + f * buffer[static_cast<size_t> (j)];
        if (++writeIndex == length)
            writeIndex = 0;
    }
};
} // namespace

TEST (DelayLine, BufferLengthPerSampleRate)
{
    const std::pair<float, int> cases[] = { { 22050.0f, 46525 }, { 44100.0f, 93051 }, { 48000.0f, 101280 }, { 96000.0f, 202560 }, { 192000.0f, 405120 } };
    ModulatingDelayLine line;
    EXPECT_EQ (line.getBufferLength(), 0);
    for (const auto& [rate, cells] : cases)
    {
        line.setSampleRate (rate);
        EXPECT_EQ (line.getBufferLength(), cells) << rate;
        EXPECT_EQ (line.getSampleRate(), rate);
    }
}

TEST (DelayLine, ZeroDelayPassesTheSampleThrough)
{
    ModulatingDelayLine line;
    prepare (line, 44100.0f, 0.0f, 0.0f);
    for (double x : { 0.5, -0.25, 1.0, 0.0, 3.0 })
    {
        double y = x;
        line.processSample (y, 0.7f);
        EXPECT_EQ (y, x);
    }
}

TEST (DelayLine, ReadPositionForDelayAndDepth)
{
    struct Case
    {
        float rate, delayMs, depthMs, lfo;
        double delaySamples; // delay + lfo * depth, in samples
    };
    const Case cases[] = {
        { 44100.0f, 7.0f, 0.0f, 0.0f, 308.7 },
        { 48000.0f, 5.0f, 2.0f, 0.5f, 288.0 },
        { 96000.0f, 7.0f, 10.0f, 1.0f, 1632.0 },
        { 44100.0f, 7.0f, 4.0f, 0.25f, 352.8 },
    };
    for (const auto& c : cases)
    {
        ModulatingDelayLine line;
        prepare (line, c.rate, c.delayMs, c.depthMs);
        const int whole = static_cast<int> (std::floor (c.delaySamples));
        const double frac = c.delaySamples - whole;
        std::vector<double> out;
        for (int n = 0; n < whole + 3; ++n)
        {
            double x = n == 0 ? 1.0 : 0.0;
            line.processSample (x, c.lfo);
            out.push_back (x);
        }
        // A unit impulse comes out split between the two neighbouring cells. The
        // position is a float near the buffer's end at first (pos = writeIndex -
        // delay, wrapped), where it resolves 1/128 of a cell at 44.1 kHz.
        const double resolution = 1.0 / 128.0;
        for (int n = 0; n < whole; ++n)
            ASSERT_NEAR (out[static_cast<size_t> (n)], 0.0, resolution) << n;
        EXPECT_NEAR (out[static_cast<size_t> (whole)], 1.0 - frac, resolution) << c.rate;
        EXPECT_NEAR (out[static_cast<size_t> (whole) + 1], frac, resolution) << c.rate;
        EXPECT_NEAR (out[static_cast<size_t> (whole) + 2], 0.0, 1e-12);
    }
}

TEST (DelayLine, ReadsWrapAroundTheBufferEnd)
{
    // At 1 kHz the buffer has 2110 cells; half a cell of delay averages each
    // input with the previous one, across the wrap as well.
    ModulatingDelayLine line;
    prepare (line, 1000.0f, 0.5f, 0.0f);
    ASSERT_EQ (line.getBufferLength(), 2110);

    double previous = 0.0; // the cell before cell 0 reads as silence at first
    for (int n = 0; n < 3 * 2110 + 7; ++n)
    {
        const double x = 1.0 + n;
        double y = x;
        line.processSample (y, 0.0f);
        ASSERT_NEAR (y, 0.5 * x + 0.5 * previous, 1e-5) << "sample " << n;
        previous = x;
        ASSERT_LT (line.getWriteIndex(), 2110);
    }
}

TEST (DelayLine, GlidesLandExactlyAfterTheirLength)
{
    const std::tuple<float, int, int> cases[] = {
        { 32000.0f, 1024, 16384 }, { 44100.0f, 2048, 32768 }, { 48000.0f, 2048, 32768 }, { 96000.0f, 4096, 65536 }, { 192000.0f, 8192, 131072 },
    };
    for (const auto& [rate, depthLength, delayLength] : cases)
    {
        ModulatingDelayLine line;
        prepare (line, rate, 7.0f, 1.0f);
        EXPECT_EQ (line.depthRampLength, depthLength);
        EXPECT_EQ (line.delayRampLength, delayLength);

        line.setDepth (7.3f);
        line.restartDepthRamp();
        double x = 0.0;
        for (int n = 1; n < depthLength; ++n)
            line.processSample (x, 0.5f);
        EXPECT_NE (line.depthCurrent, 7.3f) << rate;
        EXPECT_GT (line.depthCurrent, 7.2f);
        line.processSample (x, 0.5f);
        EXPECT_EQ (line.depthCurrent, 7.3f) << rate;

        line.setDelay (13.1f);
        line.update();
        EXPECT_EQ (line.getWriteIndex(), 0);
        for (int n = 1; n < delayLength; ++n)
            line.processSample (x, 0.5f);
        EXPECT_NE (line.delayCurrent, 13.1f) << rate;
        line.processSample (x, 0.5f);
        EXPECT_EQ (line.delayCurrent, 13.1f) << rate;
        EXPECT_EQ (line.depthCurrent, 7.3f);
    }
}

TEST (DelayLine, TargetsAreLimitedAndInitialiseRetargetsOnlyTheDelay)
{
    ModulatingDelayLine line;
    prepare (line, 44100.0f, 7.0f, 2.0f);
    line.setDelay (5000.0f);
    line.setDepth (250.0f);
    EXPECT_EQ (line.delayTarget, 2000.0f);
    EXPECT_EQ (line.depthTarget, 100.0f);
    line.setDelay (std::numeric_limits<float>::quiet_NaN());
    line.setDepth (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (line.delayTarget, 2000.0f);
    EXPECT_EQ (line.depthTarget, 100.0f);

    line.initialise();
    EXPECT_EQ (line.delayTarget, 0.0f);
    EXPECT_EQ (line.delayCurrent, 7.0f);
    EXPECT_EQ (line.depthCurrent, 2.0f);
}

TEST (DelayLine, ClearIsObservablyAFullZeroing)
{
    // A line that was full of noise and then cleared must behave, bit for bit,
    // like a line whose every cell was zeroed, through clear, update and
    // snapToTargets and for delays reaching far back into the buffer.
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::uniform_real_distribution<float> lfo (0.0f, 1.0f);

    ModulatingDelayLine line;
    LiteralDelayLine literal;
    line.setSampleRate (8000.0f);
    literal.setSampleRate (8000.0f);
    const int length = line.getBufferLength();

    auto run = [&] (int samples, float delayMs, float depthMs) {
        line.setDelay (delayMs);
        line.setDepth (depthMs);
        line.update();
        line.snapToTargets();
        literal.delay = delayMs;
        literal.depth = depthMs;
        literal.clear();
        for (int n = 0; n < samples; ++n)
        {
            const double x = noise (rng);
            const float m = lfo (rng);
            double a = x, b = x;
            line.processSample (a, m);
            literal.process (b, m);
            ASSERT_EQ (a, b) << "sample " << n << " delay " << delayMs;
        }
    };
    run (length + 100, 1500.0f, 100.0f); // fill everything
    run (3000, 1900.0f, 100.0f);         // snap empties the line, long reads see zeros
    run (length / 2, 20.0f, 10.0f);

    // clear() alone, then update(): writing restarts at cell 0 without emptying
    // the line again, so cells written since the clear are read back while the
    // rest still reads as silence.
    line.setDelay (1500.0f);
    line.setDepth (100.0f);
    line.update();
    line.snapToTargets();
    for (int n = 0; n < length; ++n)
    {
        double x = noise (rng);
        line.processSample (x, 0.3f);
    }
    line.clear();
    line.update(); // glides of zero change: the delay stays at 1500 ms
    literal.clear();
    literal.delay = 1500.0f;
    literal.depth = 100.0f;
    for (int n = 0; n < 20000; ++n)
    {
        if (n == 14000)
        {
            line.update();
            literal.writeIndex = 0;
        }
        const double x = noise (rng);
        const float m = lfo (rng);
        double a = x, b = x;
        line.processSample (a, m);
        literal.process (b, m);
        ASSERT_EQ (a, b) << "sample " << n;
    }
}

TEST (DelayLine, FastReadIsBitIdenticalToTheWrittenAlgorithm)
{
    // Modulation beyond 0..1 (negative total delays included) still reads the
    // same cells with the same weights as the general modulo.
    std::mt19937 rng (11);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::uniform_real_distribution<float> lfo (-0.5f, 1.5f);
    for (float rate : { 44100.0f, 192000.0f })
    {
        ModulatingDelayLine line;
        LiteralDelayLine literal;
        prepare (line, rate, 7.0f, 10.0f);
        literal.setSampleRate (rate);
        literal.delay = 7.0f;
        literal.depth = 10.0f;
        const int total = line.getBufferLength() + 5000; // across the wrap
        for (int n = 0; n < total; ++n)
        {
            const double x = noise (rng);
            const float m = lfo (rng);
            double a = x, b = x;
            line.processSample (a, m);
            literal.process (b, m);
            ASSERT_EQ (a, b) << "sample " << n << " at " << rate;
        }
    }
}

TEST (DelayLine, NeverLeavesItsBuffer)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Before any setSampleRate there is no buffer: the line outputs silence.
    ModulatingDelayLine unprepared;
    double x = 0.5;
    unprepared.processSample (x, 0.5f);
    EXPECT_EQ (x, 0.0);

    // A change to a lower rate with the write position beyond the new buffer.
    ModulatingDelayLine line;
    prepare (line, 96000.0f, 7.0f, 5.0f);
    for (int n = 0; n < 150000; ++n)
    {
        double s = 0.1;
        line.processSample (s, 0.5f);
    }
    line.setSampleRate (44100.0f);
    EXPECT_LT (line.getWriteIndex(), line.getBufferLength());
    double s = 0.2;
    line.processSample (s, 0.5f);
    EXPECT_TRUE (std::isfinite (s));

    // Any delay, depth or modulation value, non-finite ones included; the
    // sanitizer build checks that every access stays inside the buffer.
    const float delays[] = { 0.0f, 2000.0f, -1.0e6f, 1.0e30f, -inf, inf };
    const float lfos[] = { 0.0f, 1.0f, -3.0e4f, 5.0e5f, 1.0e38f, -1.0e38f, nan, inf, -inf };
    for (float delay : delays)
    {
        line.setDelay (delay);
        line.setDepth (delay);
        line.update();
        line.snapToTargets();
        for (float m : lfos)
        {
            for (int n = 0; n < 3; ++n)
            {
                double y = 0.25;
                line.processSample (y, m);
                ASSERT_TRUE (std::isfinite (y)) << delay << " " << m;
                ASSERT_GE (line.getWriteIndex(), 0);
                ASSERT_LT (line.getWriteIndex(), line.getBufferLength());
            }
        }
    }
}

TEST (DelayLine, RefusesUnusableSampleRates)
{
    ModulatingDelayLine line;
    line.setSampleRate (48000.0f);
    for (float bad : { 0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e12f })
    {
        line.setSampleRate (bad);
        EXPECT_EQ (line.getSampleRate(), 48000.0f) << bad;
        EXPECT_EQ (line.getBufferLength(), 101280) << bad;
        EXPECT_EQ (line.depthRampLength, 2048);
    }
}

TEST (DelayLine, SetSampleRateRecreatesAnEmptyBufferAndKeepsTheGlides)
{
    ModulatingDelayLine line;
    prepare (line, 44100.0f, 7.0f, 0.0f);
    for (int n = 0; n < 1000; ++n)
    {
        double s = 1.0;
        line.processSample (s, 0.0f);
    }
    line.setDepth (5.0f);
    line.restartDepthRamp();
    double s = 0.0;
    line.processSample (s, 0.0f);
    const float depthMidGlide = line.depthCurrent;

    line.setSampleRate (44100.0f);
    EXPECT_EQ (line.depthCurrent, depthMidGlide);
    line.update();
    for (int n = 0; n < 400; ++n)
    {
        double y = 0.0;
        line.processSample (y, 0.0f);
        ASSERT_EQ (y, 0.0) << "old contents must be gone";
    }
}

// ---- a line that keeps only a ring of its longest delay ------------------------

namespace
{
constexpr float chorusVoiceMs = 17.0f; // 7 ms base delay + the deepest 10 ms sweep

bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; }

// Two lines fed alike: one with the full buffer, one with a ring for the bound.
struct TwinLines
{
    ModulatingDelayLine full, ring;
    std::mt19937 rng { 23 };
    std::uniform_real_distribution<double> noise { -1.0, 1.0 };
    std::uniform_real_distribution<float> sweep { 0.0f, 1.0f };
    std::uniform_int_distribution<int> runLength { 1, 700 };
    long compared = 0;

    explicit TwinLines (float rate)
    {
        ring.setLongestDelay (chorusVoiceMs);
        for (auto* line : { &full, &ring })
            line->setSampleRate (rate);
    }

    template <typename F>
    void both (F&& f)
    {
        f (full);
        f (ring);
    }

    // Alternates the per-sample step with the run loop of a render cursor.
    void run (int samples)
    {
        bool perSample = false;
        for (int done = 0; done < samples;)
        {
            const int n = std::min (runLength (rng), samples - done);
            std::vector<double> in (static_cast<size_t> (n)), a (in.size()), b (in.size());
            std::vector<float> lfo (in.size());
            for (size_t k = 0; k < in.size(); ++k)
            {
                in[k] = noise (rng);
                lfo[k] = sweep (rng);
            }
            if (perSample)
            {
                for (size_t k = 0; k < in.size(); ++k)
                {
                    a[k] = b[k] = in[k];
                    full.processSample (a[k], lfo[k]);
                    ring.processSample (b[k], lfo[k]);
                }
            }
            else
            {
                baselineLanes::DelayLineCursor fullCursor (full), ringCursor (ring);
                fullCursor.processRun (in.data(), lfo.data(), a.data(), 1, n);
                ringCursor.processRun (in.data(), lfo.data(), b.data(), 1, n);
            }
            for (size_t k = 0; k < in.size(); ++k)
                ASSERT_TRUE (sameBits (a[k], b[k])) << "sample " << compared + static_cast<long> (k) << ": " << a[k] << " vs " << b[k];
            compared += n;
            done += n;
            perSample = ! perSample;
        }
        ASSERT_EQ (ring.getWriteIndex(), full.getWriteIndex());
    }
};
} // namespace

TEST (DelayLine, RingHoldsTheLongestDelayAndThePositionStillRunsOverTheFullBuffer)
{
    const std::tuple<float, int, int> cases[] = {
        { 44100.0f, 93051, 1024 }, { 48000.0f, 101280, 1024 }, { 96000.0f, 202560, 2048 }, { 192000.0f, 405120, 4096 },
    };
    for (const auto& [rate, bufferCells, ringCells] : cases)
    {
        ModulatingDelayLine bounded, unbounded, tooLong;
        bounded.setLongestDelay (chorusVoiceMs);
        tooLong.setLongestDelay (2200.0f); // more than the buffer: the buffer itself
        for (auto* line : { &bounded, &unbounded, &tooLong })
        {
            line->setSampleRate (rate);
            EXPECT_EQ (line->getBufferLength(), bufferCells) << rate;
        }
        EXPECT_EQ (bounded.getStoredCells(), ringCells) << rate;
        EXPECT_EQ (unbounded.getStoredCells(), bufferCells) << rate;
        EXPECT_EQ (tooLong.getStoredCells(), bufferCells) << rate;
    }
}

TEST (DelayLine, RingGrowsOnlyForAHigherRate)
{
    TwinLines lines (192000.0f);
    EXPECT_EQ (lines.ring.getStoredCells(), 4096);
    for (float rate : { 48000.0f, 96000.0f, 44100.0f })
    {
        lines.both ([rate] (ModulatingDelayLine& l) {
            l.setSampleRate (rate);
            l.setDelay (7.0f);
            l.setDepth (10.0f);
            l.update();
            l.snapToTargets();
        });
        EXPECT_EQ (lines.ring.getStoredCells(), 4096) << rate;
        // The larger ring is used for the smaller span, round its wrap as well.
        lines.run (static_cast<int> (0.05f * rate));
        lines.run (lines.full.getBufferLength());
    }
}

TEST (DelayLine, RingReadsEveryCellTheFullBufferWould)
{
    // Every way the chorus models drive their lines, with the LFO anywhere in
    // 0..1: the glides of an activation, depth changes, runs past the end of
    // the full buffer (where its wrap and the ring's do not coincide),
    // emptying, and writing restarted at cell 0 without emptying.
    for (float rate : { 44100.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        TwinLines lines (rate);
        const int second = static_cast<int> (rate);
        const int bufferCells = lines.full.getBufferLength();

        lines.both ([] (ModulatingDelayLine& l) {
            l.setDelay (7.0f);
            l.setDepth (10.0f);
            l.update(); // both glides from 0
        });
        lines.run (second / 2);
        lines.both ([] (ModulatingDelayLine& l) {
            l.setDepth (0.01f);
            l.restartDepthRamp();
        });
        lines.run (second / 10);
        lines.both ([] (ModulatingDelayLine& l) {
            l.setDepth (10.0f);
            l.restartDepthRamp();
        });
        lines.run (bufferCells + second / 3); // round the full buffer's end
        if (HasFatalFailure())
            return;

        lines.both ([] (ModulatingDelayLine& l) { l.snapToTargets(); });
        lines.run (second / 4);
        // Writing restarts at cell 0 and the contents stay, twice, with the
        // base delay gliding down to 0 and back.
        lines.both ([] (ModulatingDelayLine& l) { l.update(); });
        lines.run (second / 5);
        lines.both ([] (ModulatingDelayLine& l) {
            l.initialise();
            l.update();
        });
        lines.run (second / 5);
        lines.both ([] (ModulatingDelayLine& l) {
            l.setDelay (7.0f);
            l.update();
        });
        lines.run (second);

        // A model switch: reset, then activation.
        lines.both ([] (ModulatingDelayLine& l) {
            l.reset();
            l.setDelay (7.0f);
            l.update();
            l.snapToTargets();
        });
        lines.run (bufferCells + second / 2);
        lines.both ([] (ModulatingDelayLine& l) { l.clear(); });
        lines.run (second / 3);

        // Emptied again after only a few writes, anywhere round the ring.
        std::uniform_int_distribution<int> few (1, 3000);
        for (int k = 0; k < 40; ++k)
        {
            lines.both ([k] (ModulatingDelayLine& l) {
                if (k % 2 == 0)
                    l.clear();
                else
                    l.snapToTargets();
            });
            lines.run (few (lines.rng));
        }
    }
}

TEST (DelayLine, RingReadsCellZeroWhereTheFullBuffersModuloPutsTheEnd)
{
    // A position a hair below 0 wraps to exactly bufferLength in float, which
    // the full buffer's modulo turns into cell 0 with no fraction. Find an LFO
    // value that does it at write index 400 (44.1 kHz, 7 + 10 ms), then
    // render it through both lines' run loops.
    const float rate = 44100.0f;
    const int at = 400;
    TwinLines lines (rate);
    lines.both ([] (ModulatingDelayLine& l) {
        l.setDelay (7.0f);
        l.setDepth (10.0f);
        l.update();
        l.snapToTargets();
    });
    const float length = static_cast<float> (lines.full.getBufferLength());
    float hit = -1.0f;
    const float near = ((static_cast<float> (at) / (0.001f * rate)) - 7.0f) / 10.0f - 1.0e-4f;
    for (float m = near; m <= 1.0f && hit < 0.0f; m = std::nextafter (m, 2.0f))
    {
        const float pos = static_cast<float> (at) - ((m * 10.0f) + 7.0f) * 0.001f * rate;
        if (pos < 0.0f && pos + length == length)
            hit = m;
        if (pos < -1.0f)
            break;
    }
    ASSERT_GE (hit, 0.0f) << "no LFO value lands on the end";

    std::vector<double> in (1000), a (in.size()), b (in.size());
    std::vector<float> lfo (in.size(), 0.5f);
    for (size_t k = 0; k < in.size(); ++k)
        in[k] = 0.001 * static_cast<double> (k + 1);
    lfo[at] = hit;
    for (auto* line : { &lines.full, &lines.ring })
    {
        baselineLanes::DelayLineCursor cursor (*line);
        cursor.processRun (in.data(), lfo.data(), line == &lines.full ? a.data() : b.data(), 1, static_cast<int> (in.size()));
    }
    EXPECT_EQ (a[at], in[0]); // cell 0, weight 1
    for (size_t k = 0; k < in.size(); ++k)
        ASSERT_TRUE (sameBits (a[k], b[k])) << k;
}

TEST (DelayLine, RingReadsSilenceWhereItHoldsNothing)
{
    // What the ring cannot hold reads as 0: a delay beyond the bound, and,
    // after writing restarts at cell 0 on a line that has run round its whole
    // buffer, the far end of the buffer (where the full buffer still holds the
    // audio of about 2 s before).
    ModulatingDelayLine line;
    line.setLongestDelay (chorusVoiceMs);
    prepare (line, 48000.0f, 7.0f, 10.0f);
    for (int n = 0; n < 2000; ++n)
    {
        double x = 1.0;
        line.processSample (x, 0.5f);
        if (n > 1000)
        {
            ASSERT_EQ (x, 1.0);
        }
    }
    line.setDelay (100.0f);
    line.update();
    line.snapToTargets();
    for (int n = 0; n < 10000; ++n)
    {
        double x = 1.0;
        line.processSample (x, 0.0f);
        ASSERT_EQ (x, 0.0) << n;
    }
    // The same through a render cursor's run.
    std::vector<double> ones (10000, 1.0), out (ones.size());
    std::vector<float> still (ones.size(), 0.0f);
    {
        baselineLanes::DelayLineCursor cursor (line);
        cursor.processRun (ones.data(), still.data(), out.data(), 1, static_cast<int> (ones.size()));
    }
    for (size_t n = 0; n < out.size(); ++n)
        ASSERT_EQ (out[n], 0.0) << n;

    line.setDelay (7.0f);
    line.update();
    line.snapToTargets();
    for (int n = 0; n < line.getBufferLength() + 100; ++n)
    {
        double x = 1.0;
        line.processSample (x, 1.0f);
    }
    line.update();
    for (int n = 0; n < 2000; ++n)
    {
        double x = 1.0;
        line.processSample (x, 1.0f);
        // 17 ms is 816 samples at 48 kHz: until then the read lies at the far end.
        ASSERT_EQ (x, n < 816 ? 0.0 : 1.0) << n;
    }
}

TEST (DelayLine, RingNeverLeavesItsMemory)
{
    // Any delay, depth or modulation value, non-finite ones included; the
    // sanitizer build checks every access.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ModulatingDelayLine line;
    line.setLongestDelay (chorusVoiceMs);
    prepare (line, 96000.0f, 7.0f, 10.0f);
    const float delays[] = { 0.0f, 0.5f, 17.0f, 2000.0f, -1.0e6f, 1.0e30f, -inf, inf };
    const float lfos[] = { 0.0f, 1.0f, 0.5f, -3.0e4f, 5.0e5f, 1.0e38f, -1.0e38f, nan, inf, -inf };
    for (float delay : delays)
    {
        line.setDelay (delay);
        line.setDepth (delay);
        line.update();
        for (float m : lfos)
        {
            for (int n = 0; n < 700; ++n)
            {
                double y = 0.25;
                line.processSample (y, m);
                ASSERT_TRUE (std::isfinite (y)) << delay << " " << m;
                ASSERT_LT (line.getWriteIndex(), line.getBufferLength());
            }
            double in[300], out[300];
            float sweep[300];
            std::fill_n (in, 300, 0.5);
            std::fill_n (sweep, 300, m);
            {
                baselineLanes::DelayLineCursor cursor (line);
                cursor.processRun (in, sweep, out, 1, 300);
            }
            for (double y : out)
                ASSERT_TRUE (std::isfinite (y)) << delay << " " << m;
        }
    }
}
