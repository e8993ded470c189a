// The Tribunal signal chains, built once per lane build (see StereoPair.h).
#include "TriChorus.h"

#include "BlockSteps.h"

namespace TONVALE_LANES
{
namespace
{
constexpr double wetScale = 0.667;

// The output stage of every render path: the wet sum high-passed, wet and dry
// through their gains, the wet scaled onto the dry, then the level.
template <typename Sample, typename HighPass>
inline Sample mixToOutput (Sample wetSum, Sample dryInput, HighPass& hpOut, SmoothGain& wet, SmoothGain& dry, SmoothGain& level)
{
    Sample y = hpOut.highPass (wetSum);
    wet.process (y);
    dry.process (dryInput);
    y = y * wetScale + dryInput;
    level.process (y);
    return y;
}

// The three LFO outputs (unsmoothed) for a run of n samples.
inline void modulationFor (LfoCursor& osc, float (&modulation)[3][renderRun], int n)
{
    for (int i = 0; i < n; ++i)
    {
        float m[3];
        osc.tick<3> (m);
        modulation[0][i] = m[0];
        modulation[1][i] = m[1];
        modulation[2][i] = m[2];
    }
}
} // namespace
} // namespace TONVALE_LANES

using namespace TONVALE_LANES;

// How the render loops go (see BlockSteps.h): over short runs of samples, in
// three stages, each sample computed exactly as in one pass through the chain.
// First the LFO values of the run, which tell the delay lines which step the
// run may take; then the chain up to and through the delay lines, whose steps
// fill the time the input side's recursions wait on; then, from the voices on,
// the voices side by side in lanes through their reconstruction filters and
// expanders, and the output stage.

template <typename LaneBuild>
void TriChorus::renderStereoIn (float* left, float* right, int numSamples)
{
    if (stereoOn)
        renderStereoVoicesCentred<LaneBuild> (left, right, numSamples);
    else
        renderStereoVoicesSeparate<LaneBuild> (left, right, numSamples);
}

// StereoOn: left, centre (half the sum) and right voices, in lanes 0, 2 and 1;
// the centre voice is added to both channels. The reconstruction filters and
// expanders run on their left (mono) states only.
template <typename LaneBuild>
void TriChorus::renderStereoVoicesCentred (float* left, float* right, int numSamples)
{
    OnePoleLanes<StereoPair> hpIn (inputHighPass), hpOut (outputHighPass);
    CompanderLanes<Compressor251, StereoPair> comp (compressor);
    FilterLanes<4, StereoPair> aa (antiAliasingFilter);
    LfoCursor osc (lfo);
    DelayLineCursor voiceL (delayLine1), voiceC (delayLine2), voiceR (delayLine3);
    FilterLanes<4, Quad> rf ({ leftOf (reconstructionFilter1), leftOf (reconstructionFilter3), leftOf (reconstructionFilter2), unusedLane });
    CompanderLanes<Expander251, Quad> ex ({ leftOf (expander1), leftOf (expander3), leftOf (expander2), unusedLane });
    SmoothGain wet (wetVolume), dry (dryVolume), level (levelVolume);

    float modulation[3][renderRun];
    double voices[renderRun][4] = {};
    for (int start = 0; start < numSamples; start += renderRun)
    {
        const int n = runLength (start, numSamples);
        float* const l = left + start;
        float* const r = right + start;
        modulationFor (osc, modulation, n);

        const DelayStep mode = DelayLineCursor::planRun ({ { voiceL, modulation[0] }, { voiceR, modulation[2] }, { voiceC, modulation[1] } }, n);
        withDelayStep (mode, [&] (auto step) {
            DelayRun<decltype (step)::value, 3> lines ({ &voiceL, &voiceR, &voiceC }, n);
            for (int i = 0; i < n; ++i)
            {
                StereoPair v = hpIn.highPass (StereoPair::of (inputSample (l[i]), inputSample (r[i])));
                comp.process (v);
                aa.process (v);
                const double centre = (v.right() + v.left()) * 0.5;
                voices[i][0] = lines.step (0, v.left(), modulation[0][i]);
                voices[i][1] = lines.step (1, v.right(), modulation[2][i]);
                voices[i][2] = lines.step (2, centre, modulation[1][i]);
            }
        });

        for (int i = 0; i < n; ++i)
        {
            Quad v = softClipLanes (Quad::load (voices[i]));
            rf.process (v);
            ex.process (v);
            const StereoPair c = StereoPair::lefts (v.high(), v.high());
            const StereoPair x = StereoPair::of (inputSample (l[i]), inputSample (r[i]));
            writeFrame (mixToOutput (v.low() + c, x, hpOut, wet, dry, level), l, r, i);
        }
    }
}

// StereoOn off: three voices per channel; voice k of both channels shares
// reconstruction filter and expander k (left and right states). The first two
// voices of both channels share a Quad, the third ones a pair.
template <typename LaneBuild>
void TriChorus::renderStereoVoicesSeparate (float* left, float* right, int numSamples)
{
    OnePoleLanes<StereoPair> hpIn (inputHighPass), hpOut (outputHighPass);
    CompanderLanes<Compressor251, StereoPair> comp (compressor);
    FilterLanes<4, StereoPair> aa (antiAliasingFilter);
    LfoCursor osc (lfo);
    DelayLineCursor leftA (delayLine1), leftB (delayLine2), leftC (delayLine3);
    DelayLineCursor rightA (delayLine4), rightB (delayLine5), rightC (delayLine6);
    FilterLanes<4, Quad> rfAB ({ leftOf (reconstructionFilter1), rightOf (reconstructionFilter1), leftOf (reconstructionFilter2),
                                 rightOf (reconstructionFilter2) });
    FilterLanes<4, StereoPair> rfC (reconstructionFilter3);
    CompanderLanes<Expander251, Quad> exAB ({ leftOf (expander1), rightOf (expander1), leftOf (expander2), rightOf (expander2) });
    CompanderLanes<Expander251, StereoPair> exC (expander3);
    SmoothGain wet (wetVolume), dry (dryVolume), level (levelVolume);

    float modulation[3][renderRun];
    alignas (16) double voices[renderRun][6];
    for (int start = 0; start < numSamples; start += renderRun)
    {
        const int n = runLength (start, numSamples);
        float* const l = left + start;
        float* const r = right + start;
        modulationFor (osc, modulation, n);

        const DelayStep mode = DelayLineCursor::planRun ({ { leftA, modulation[0] }, { rightA, modulation[0] }, { leftB, modulation[1] },
                                                           { rightB, modulation[1] }, { leftC, modulation[2] }, { rightC, modulation[2] } },
                                                         n);
        withDelayStep (mode, [&] (auto step) {
            DelayRun<decltype (step)::value, 6> lines ({ &leftA, &rightA, &leftB, &rightB, &leftC, &rightC }, n);
            for (int i = 0; i < n; ++i)
            {
                StereoPair v = hpIn.highPass (StereoPair::of (inputSample (l[i]), inputSample (r[i])));
                comp.process (v);
                aa.process (v);
                const double vl = v.left(), vr = v.right();
                for (int k = 0; k < 3; ++k)
                {
                    voices[i][2 * k] = lines.step (2 * k, vl, modulation[k][i]);
                    voices[i][2 * k + 1] = lines.step (2 * k + 1, vr, modulation[k][i]);
                }
            }
        });

        for (int i = 0; i < n; ++i)
        {
            Quad ab = softClipLanes (Quad::load (voices[i]));
            StereoPair c = softClipLanes (StereoPair::load (voices[i] + 4));
            rfAB.process (ab);
            rfC.process (c);
            exAB.process (ab);
            exC.process (c);
            const StereoPair x = StereoPair::of (inputSample (l[i]), inputSample (r[i]));
            writeFrame (mixToOutput ((ab.high() + ab.low()) + c, x, hpOut, wet, dry, level), l, r, i);
        }
    }
}

// The channel's three voices side by side in lanes 0 to 2, each through its own
// reconstruction filter and expander (left states).
template <typename LaneBuild>
void TriChorus::renderMonoIn (float* samples, int numSamples)
{
    OnePoleLanes<double> hpIn (inputHighPass), hpOut (outputHighPass);
    CompanderLanes<Compressor251, double> comp (compressor);
    FilterLanes<4, double> aa (antiAliasingFilter);
    LfoCursor osc (lfo);
    DelayLineCursor voiceA (delayLine1), voiceB (delayLine2), voiceC (delayLine3);
    FilterLanes<4, Quad> rf ({ leftOf (reconstructionFilter1), leftOf (reconstructionFilter2), leftOf (reconstructionFilter3), unusedLane });
    CompanderLanes<Expander251, Quad> ex ({ leftOf (expander1), leftOf (expander2), leftOf (expander3), unusedLane });
    SmoothGain wet (wetVolume), dry (dryVolume), level (levelVolume);

    float modulation[3][renderRun];
    double voices[renderRun][4] = {};
    for (int start = 0; start < numSamples; start += renderRun)
    {
        const int n = runLength (start, numSamples);
        float* const s = samples + start;
        modulationFor (osc, modulation, n);

        const DelayStep mode = DelayLineCursor::planRun ({ { voiceA, modulation[0] }, { voiceB, modulation[1] }, { voiceC, modulation[2] } }, n);
        withDelayStep (mode, [&] (auto step) {
            DelayRun<decltype (step)::value, 3> lines ({ &voiceA, &voiceB, &voiceC }, n);
            for (int i = 0; i < n; ++i)
            {
                double v = hpIn.highPass (inputSample (s[i]));
                comp.process (v);
                aa.process (v);
                for (int k = 0; k < 3; ++k)
                    voices[i][k] = lines.step (k, v, modulation[k][i]);
            }
        });

        for (int i = 0; i < n; ++i)
        {
            Quad v = softClipLanes (Quad::load (voices[i]));
            rf.process (v);
            ex.process (v);
            const StereoPair ab = v.low();
            const double y = (ab.right() + ab.left()) + v.high().left();
            writeFrame (mixToOutput (y, inputSample (s[i]), hpOut, wet, dry, level), s, i);
        }
    }
}

template void TriChorus::renderStereoIn<TONVALE_LANES::Variant> (float*, float*, int);
template void TriChorus::renderMonoIn<TONVALE_LANES::Variant> (float*, int);
