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

// Each sample's three LFO outputs (unsmoothed), in lanes: lane k of sample i
// takes output order[k].
template <int lanes>
inline void modulationFor (LfoCursor& osc, float (&modulation)[renderRun][4], const int (&order)[lanes], int n)
{
    osc.ticks<3> (n, [&] (int i, const float* m) {
        for (int k = 0; k < lanes; ++k)
            modulation[i][k] = m[order[k]];
    });
}
} // namespace
} // namespace TONVALE_LANES

using namespace TONVALE_LANES;

// How the render loops go: over runs of samples, in three stages, each sample
// computed exactly as in one pass through the chain (nothing flows back from a
// later stage to an earlier one). First the LFO values of the run, which tell
// the delay lines which step the run may take (BlockSteps.h); then the chain
// up to and through the delay lines, whose steps fill the time the input
// side's recursions wait on; then, from the voices on, the voices side by side
// in lanes through their reconstruction filters and expanders, and the output
// stage. The filters run on copies of one run (FilterRunLanes).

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
    OnePoleLanes<StereoPair> hpOut (outputHighPass);
    LfoCursor osc (lfo);
    DelayLineCursor voiceL (delayLine1), voiceC (delayLine2), voiceR (delayLine3);
    CompanderLanes<Expander251, Quad> ex ({ leftOf (expander1), leftOf (expander3), leftOf (expander2), unusedLane });
    SmoothGain wet (wetVolume), dry (dryVolume), level (levelVolume);

    alignas (16) float modulation[renderRun][4] = {};
    alignas (32) double voices[renderRun][4];
    for (int start = 0; start < numSamples; start += renderRun)
    {
        const int n = runLength (start, numSamples);
        float* const l = left + start;
        float* const r = right + start;
        modulationFor (osc, modulation, { 0, 2, 1 }, n);

        const DelayStep mode = DelayLineCursor::planRun ({ &voiceL, &voiceR, &voiceC }, modulation, n);
        withDelayStep (mode, [&] (auto step) {
            OnePoleLanes<StereoPair> hpIn (inputHighPass);
            CompanderLanes<Compressor251, StereoPair> comp (compressor);
            FilterRunLanes<4, StereoPair> aa (antiAliasingFilter, n);
            DelayRun<decltype (step)::value, 3> lines ({ &voiceL, &voiceR, &voiceC }, n);
            for (int i = 0; i < n; ++i)
            {
                StereoPair v = hpIn.highPass (inputPair (l[i], r[i]));
                comp.process (v);
                aa.process (v, i);
                const double centre = (v.right() + v.left()) * 0.5;
                lines.step ({ v.left(), v.right(), centre }, modulation[i]).store (voices[i]);
            }
        });

        FilterRunLanes<4, Quad> rf ({ leftOf (reconstructionFilter1), leftOf (reconstructionFilter3), leftOf (reconstructionFilter2), unusedLane }, n);
        for (int i = 0; i < n; ++i)
        {
            Quad v = softClipLanes (Quad::load (voices[i]));
            rf.process (v, i);
            ex.process (v);
            const StereoPair c = StereoPair::lefts (v.high(), v.high());
            const StereoPair x = inputPair (l[i], r[i]);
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
    OnePoleLanes<StereoPair> hpOut (outputHighPass);
    LfoCursor osc (lfo);
    DelayLineCursor leftA (delayLine1), leftB (delayLine2), leftC (delayLine3);
    DelayLineCursor rightA (delayLine4), rightB (delayLine5), rightC (delayLine6);
    CompanderLanes<Expander251, Quad> exAB ({ leftOf (expander1), rightOf (expander1), leftOf (expander2), rightOf (expander2) });
    CompanderLanes<Expander251, StereoPair> exC (expander3);
    SmoothGain wet (wetVolume), dry (dryVolume), level (levelVolume);

    alignas (16) float modulationAB[renderRun][4], modulationC[renderRun][4] = {};
    alignas (32) double voicesAB[renderRun][4];
    alignas (16) double voicesC[renderRun][2];
    for (int start = 0; start < numSamples; start += renderRun)
    {
        const int n = runLength (start, numSamples);
        float* const l = left + start;
        float* const r = right + start;
        osc.ticks<3> (n, [&] (int i, const float* m) {
            modulationAB[i][0] = modulationAB[i][1] = m[0];
            modulationAB[i][2] = modulationAB[i][3] = m[1];
            modulationC[i][0] = modulationC[i][1] = m[2];
        });

        const DelayStep modeAB = DelayLineCursor::planRun ({ &leftA, &rightA, &leftB, &rightB }, modulationAB, n);
        const DelayStep modeC = DelayLineCursor::planRun ({ &leftC, &rightC }, modulationC, n);
        const DelayStep mode = modeAB < modeC ? modeAB : modeC;
        withDelayStep (mode, [&] (auto step) {
            OnePoleLanes<StereoPair> hpIn (inputHighPass);
            CompanderLanes<Compressor251, StereoPair> comp (compressor);
            FilterRunLanes<4, StereoPair> aa (antiAliasingFilter, n);
            DelayRun<decltype (step)::value, 4> linesAB ({ &leftA, &rightA, &leftB, &rightB }, n);
            DelayRun<decltype (step)::value, 2> linesC ({ &leftC, &rightC }, n);
            for (int i = 0; i < n; ++i)
            {
                StereoPair v = hpIn.highPass (inputPair (l[i], r[i]));
                comp.process (v);
                aa.process (v, i);
                const double vl = v.left(), vr = v.right();
                linesAB.step ({ vl, vr, vl, vr }, modulationAB[i]).store (voicesAB[i]);
                linesC.step ({ vl, vr }, modulationC[i]).store (voicesC[i]);
            }
        });

        FilterRunLanes<4, Quad> rfAB ({ leftOf (reconstructionFilter1), rightOf (reconstructionFilter1), leftOf (reconstructionFilter2),
                                        rightOf (reconstructionFilter2) },
                                      n);
        FilterRunLanes<4, StereoPair> rfC (reconstructionFilter3, n);
        for (int i = 0; i < n; ++i)
        {
            Quad ab = softClipLanes (Quad::load (voicesAB[i]));
            StereoPair c = softClipLanes (StereoPair::load (voicesC[i]));
            rfAB.process (ab, i);
            rfC.process (c, i);
            exAB.process (ab);
            exC.process (c);
            const StereoPair x = inputPair (l[i], r[i]);
            writeFrame (mixToOutput ((ab.high() + ab.low()) + c, x, hpOut, wet, dry, level), l, r, i);
        }
    }
}

// The channel's three voices side by side in lanes 0 to 2, each through its own
// reconstruction filter and expander (left states).
template <typename LaneBuild>
void TriChorus::renderMonoIn (float* samples, int numSamples)
{
    OnePoleLanes<double> hpOut (outputHighPass);
    LfoCursor osc (lfo);
    DelayLineCursor voiceA (delayLine1), voiceB (delayLine2), voiceC (delayLine3);
    CompanderLanes<Expander251, Quad> ex ({ leftOf (expander1), leftOf (expander2), leftOf (expander3), unusedLane });
    SmoothGain wet (wetVolume), dry (dryVolume), level (levelVolume);

    alignas (16) float modulation[renderRun][4] = {};
    alignas (32) double voices[renderRun][4];
    for (int start = 0; start < numSamples; start += renderRun)
    {
        const int n = runLength (start, numSamples);
        float* const s = samples + start;
        modulationFor (osc, modulation, { 0, 1, 2 }, n);

        const DelayStep mode = DelayLineCursor::planRun ({ &voiceA, &voiceB, &voiceC }, modulation, n);
        withDelayStep (mode, [&] (auto step) {
            OnePoleLanes<double> hpIn (inputHighPass);
            CompanderLanes<Compressor251, double> comp (compressor);
            FilterRunLanes<4, double> aa (antiAliasingFilter, n);
            DelayRun<decltype (step)::value, 3> lines ({ &voiceA, &voiceB, &voiceC }, n);
            for (int i = 0; i < n; ++i)
            {
                double v = hpIn.highPass (inputSample (s[i]));
                comp.process (v);
                aa.process (v, i);
                lines.step ({ v, v, v }, modulation[i]).store (voices[i]);
            }
        });

        FilterRunLanes<4, Quad> rf ({ leftOf (reconstructionFilter1), leftOf (reconstructionFilter2), leftOf (reconstructionFilter3), unusedLane }, n);
        for (int i = 0; i < n; ++i)
        {
            Quad v = softClipLanes (Quad::load (voices[i]));
            rf.process (v, i);
            ex.process (v);
            const StereoPair ab = v.low();
            const double y = (ab.right() + ab.left()) + v.high().left();
            writeFrame (mixToOutput (y, inputSample (s[i]), hpOut, wet, dry, level), s, i);
        }
    }
}

template void TriChorus::renderStereoIn<TONVALE_LANES::Variant> (float*, float*, int);
template void TriChorus::renderMonoIn<TONVALE_LANES::Variant> (float*, int);
