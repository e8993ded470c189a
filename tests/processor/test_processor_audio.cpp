// The audio path: on/off ramp, model crossfade, channel layouts, tempo, block
// sizes and sample rates.
#include "ProcessorTestSupport.h"

using namespace ProcessorTest;
using P = TonvaleQR5172AudioProcessor;

// render returns one output channel, chosen by its sixth argument, and copies the matching input
// into the seventh. The separate Signal s2 feeds the second render the same input again.
TEST (ProcessorAudio, BeforeTheFirstPrepareTheInputPassesUnchanged)
{
    P p;
    p.setPlayConfigDetails (2, 2, 44100.0, 256);
    Signal s;
    std::vector<float> inL, inR;
    const auto outL = render (p, s, 2, 256, 2, 0, &inL);
    Signal s2;
    const auto outR = render (p, s2, 2, 256, 2, 1, &inR);
    EXPECT_EQ (outL, inL);
    EXPECT_EQ (outR, inR);
}

TEST (ProcessorAudio, EffectOnChangesTheSoundAndFullyOffPassesItExactly)
{
    struct Layout
    {
        int ins, outs;
    };
    // The three layouts cover mono, mono to stereo and stereo.
    for (auto layout : { Layout { 1, 1 }, Layout { 1, 2 }, Layout { 2, 2 } })
    {
        SCOPED_TRACE (juce::String (layout.ins) + " in, " + juce::String (layout.outs) + " out");
        auto p = makePrepared (44100.0, 512, layout.ins, layout.outs);
        Signal s;
        std::vector<float> in;
        // The buffer has max(ins, outs) channels, as a host would pass.
        const auto wet = render (*p, s, 4, 512, std::max (layout.ins, layout.outs), 0, &in);
        EXPECT_NE (wet, in);
        EXPECT_TRUE (allFinite (wet));

        setParam (*p, P::onBypassIndex, 0.0f);
        // At 44.1 kHz the ramp is 2048 samples long, so four blocks of 512 reach the end of the
        // ramp exactly.
        render (*p, s, 4, 512, std::max (layout.ins, layout.outs)); // the ramp to off
        EXPECT_EQ (p->getAudioPathState().wetGain, 0.0f);

        juce::AudioBuffer<float> buffer (std::max (layout.ins, layout.outs), 512);
        s.fill (buffer);
        juce::AudioBuffer<float> input (buffer);
        process (*p, buffer);
        for (int ch = 0; ch < layout.outs; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (layout.ins == 1 ? 0 : ch, i)) << ch << " " << i;
    }
}

TEST (ProcessorAudio, MonoInputReachesBothOutputs)
{
    auto p = makePrepared (48000.0, 256, 1, 2);
    Signal s;
    juce::AudioBuffer<float> buffer (2, 256);
    s.fill (buffer);
    // Clearing channel 1 makes any energy on the right side come from the processing.
    buffer.clear (1, 0, 256); // what a host leaves in the channel that has no input
    process (*p, buffer);
    // The mono model output lands on both outputs through the stereo path.
    float energyRight = 0.0f;
    for (int i = 0; i < 256; ++i)
        energyRight += std::abs (buffer.getSample (1, i));
    EXPECT_GT (energyRight, 1.0f);
}

TEST (ProcessorAudio, OnOffRampLengthFollowsTheSampleRateBand)
{
    // Ramp lengths double at 34050, 68000 and 136000 Hz: 1024 below 34050, 2048 below 68000, 4096
    // below 136000, and 8192 from 136000 up.
    const std::pair<double, int> bands[] = { { 22050.0, 1024 }, { 34049.0, 1024 }, { 34050.0, 2048 }, { 44100.0, 2048 },
                                             { 48000.0, 2048 }, { 67999.0, 2048 }, { 68000.0, 4096 }, { 96000.0, 4096 },
                                             { 136000.0, 8192 }, { 192000.0, 8192 } };
    for (const auto& [rate, length] : bands)
    {
        SCOPED_TRACE (rate);
        auto p = makePrepared (rate, 64);
        EXPECT_EQ (p->getAudioPathState().rampLength, length);
        Signal s;
        s.rate = rate;
        render (*p, s, 2, 64, 2);
        setParam (*p, P::onBypassIndex, 0.0f);

        // Blocks of 64 samples: the wet gain reaches zero exactly at the end of
        // the length'th sample, not before.
        const int blocks = length / 64;
        render (*p, s, blocks - 1, 64, 2);
        EXPECT_GT (p->getAudioPathState().wetGain, 0.0f);
        juce::AudioBuffer<float> last (2, 64);
        s.fill (last);
        juce::AudioBuffer<float> dry (last);
        process (*p, last);
        EXPECT_EQ (p->getAudioPathState().wetGain, 0.0f);
        EXPECT_NE (last.getSample (0, 62), dry.getSample (0, 62));
        EXPECT_EQ (last.getSample (0, 63), dry.getSample (0, 63)); // fully dry on the last sample
    }
}

TEST (ProcessorAudio, OnOffRampReversedMidwayTakesAFullLengthFromTheGainReached)
{
    // One block of 256 samples off gives 1 - 256 / 1024 = 0.75. Turned back on, the step is 0.25 /
    // 1024, so after 256 samples the gain is 0.8125, and after 1024 samples it is exactly 1.
    auto p = makePrepared (32000.0, 256); // a ramp of 1024 samples
    Signal s;
    s.rate = 32000.0;
    render (*p, s, 1, 256, 2);
    setParam (*p, P::onBypassIndex, 0.0f);
    render (*p, s, 1, 256, 2);
    EXPECT_FLOAT_EQ (p->getAudioPathState().wetGain, 0.75f);

    setParam (*p, P::onBypassIndex, 1.0f);
    render (*p, s, 1, 256, 2);
    // (1 - 0.75) / 1024 per sample, over 1024 samples.
    EXPECT_FLOAT_EQ (p->getAudioPathState().wetGain, 0.75f + 256.0f * 0.25f / 1024.0f);
    render (*p, s, 2, 256, 2);
    EXPECT_LT (p->getAudioPathState().wetGain, 1.0f);
    render (*p, s, 1, 256, 2);
    const auto path = p->getAudioPathState();
    EXPECT_EQ (path.wetGain, 1.0f); // lands on its target
    EXPECT_EQ (path.rampCounter, path.rampLength);
}

namespace
{
// The model crossfade's weights, computed in float as the processor does.
std::vector<float> crossfadeWeights (int rampLength, int count, float start = 1.0f)
{
    std::vector<float> g;
    float gain = start;
    const float step = -1.0f / (float) rampLength;
    for (int i = 0; i < count; ++i)
    {
        // The weight is decreased only while above 1e-15 and set to zero at or below it. This way
        // 1024 float steps of -1/1024 land on 0 at sample 1023 rather than leaving a small
        // residue.
        if (gain > 1e-15f)
            gain += step;
        if (gain <= 1e-15f)
            gain = 0.0f;
        g.push_back (gain);
    }
    return g;
}

// A processor that has rendered warmupBlocks blocks with chorusType 'type'.
// 32 kHz: crossfades of 1024 samples.
constexpr double testRate = 32000.0;

// The second prepareToPlay makes the chosen type the starting model, so the processor plays only
// that model from its first sample.
std::unique_ptr<P> prepareOn (int type, int blockSize)
{
    auto p = makePrepared (testRate, blockSize);
    setChoice (*p, P::chorusTypeIndex, type, 3);
    p->prepareToPlay (testRate, blockSize);
    return p;
}

std::unique_ptr<P> warmed (int type, Signal& s, int warmupBlocks, int blockSize)
{
    auto p = prepareOn (type, blockSize);
    render (*p, s, warmupBlocks, blockSize, 2);
    return p;
}
} // namespace

// The crossfade is checked against the two models heard alone: a processor that
// keeps the old model, and one prepared fresh on the new model at the switch.
TEST (ProcessorAudio, ModelSwitchCrossfadesOverExactlyTheRampLength)
{
    const int block = 256;
    Signal s1, s2;
    s1.rate = s2.rate = testRate;
    auto switching = warmed (0, s1, 4, block);
    auto stayingOld = warmed (0, s2, 4, block);
    auto freshNew = prepareOn (1, block);

    setChoice (*switching, P::chorusTypeIndex, 1, 3);
    Signal a = s1, b = s1, c = s1;
    const int blocks = 6; // 1536 samples: the 1024 of the fade and some after
    const auto mixed = render (*switching, a, blocks, block, 2);
    const auto oldAlone = render (*stayingOld, b, blocks, block, 2);
    const auto newAlone = render (*freshNew, c, blocks, block, 2);

    const auto g = crossfadeWeights (1024, blocks * block);
    EXPECT_EQ (g[1023], 0.0f);
    EXPECT_GT (g[1022], 0.0f);
    for (size_t i = 0; i < mixed.size(); ++i)
    {
        // The weight g belongs to the old model and falls from 1 to 0 over the 1024 samples. After
        // that the output is the new model alone.
        const float expected = (1.0f - g[i]) * newAlone[i] + g[i] * oldAlone[i];
        ASSERT_NEAR (mixed[i], expected, 1e-6f) << "sample " << i;
    }
    EXPECT_FALSE (switching->getAudioPathState().switchingModels);
    EXPECT_EQ (switching->getAudioPathState().currentModel, 1);
}

TEST (ProcessorAudio, ChoosingTheFadingOutModelAgainTurnsTheCrossfadeRound)
{
    const int block = 256;
    Signal s1, s2;
    s1.rate = s2.rate = testRate;
    auto switching = warmed (0, s1, 4, block);
    auto stayingOld = warmed (0, s2, 4, block);
    auto freshNew = prepareOn (2, block);

    Signal a = s1, b = s1, c = s1;
    setChoice (*switching, P::chorusTypeIndex, 2, 3);
    // Two blocks of 256 are half of the 1024-sample fade, so the switch gain is 0.5.
    auto mixed = render (*switching, a, 2, block, 2); // half of the fade: g = 0.5
    EXPECT_FLOAT_EQ (switching->getAudioPathState().switchGain, 0.5f);

    setChoice (*switching, P::chorusTypeIndex, 0, 3); // back to Ensemble
    const auto rest = render (*switching, a, 4, block, 2);
    mixed.insert (mixed.end(), rest.begin(), rest.end());
    const auto oldAlone = render (*stayingOld, b, 6, block, 2);
    const auto newAlone = render (*freshNew, c, 6, block, 2);

    // Weight of Ensemble: down to 0.5 over 512 samples, then back up to 1 over
    // the next 512; neither model restarts.
    auto down = crossfadeWeights (1024, 512);
    // 1024 samples starting from 0.5: the weight reaches 0 after 512 of them and stays there.
    const auto fadeBack = crossfadeWeights (1024, 6 * block - 512, 0.5f);
    for (float w : fadeBack)
        down.push_back (1.0f - w);
    for (size_t i = 0; i < mixed.size(); ++i)
    {
        const float wOld = down[i];
        // After the turn, Ensemble is the target again, so the roles swap and its weight is 1
        // minus the returning fade.
        const float expected = i < 512 ? (1.0f - wOld) * newAlone[i] + wOld * oldAlone[i]
                                        : (1.0f - (1.0f - wOld)) * oldAlone[i] + (1.0f - wOld) * newAlone[i];
        ASSERT_NEAR (mixed[i], expected, 1e-6f) << "sample " << i;
    }
    EXPECT_FALSE (switching->getAudioPathState().switchingModels);
    EXPECT_EQ (switching->getAudioPathState().currentModel, 0);
    EXPECT_EQ (switching->getAudioPathState().targetModel, 0);
}

TEST (ProcessorAudio, ModelSwitchWhileFullyOffHappensAtTheNextBlockWithoutCrossfade)
{
    auto p = makePrepared (44100.0, 512);
    Signal s;
    setParam (*p, P::onBypassIndex, 0.0f);
    render (*p, s, 4, 512, 2);
    ASSERT_EQ (p->getAudioPathState().wetGain, 0.0f);

    setChoice (*p, P::chorusTypeIndex, 2, 3);
    std::vector<float> in;
    // While fully off the output is the input, and the model change takes effect at this block
    // without a crossfade.
    const auto out = render (*p, s, 1, 512, 2, 0, &in);
    EXPECT_EQ (out, in);
    EXPECT_FALSE (p->getAudioPathState().switchingModels);
    EXPECT_EQ (p->getAudioPathState().currentModel, 2);
}

TEST (ProcessorAudio, ModelChosenBeforeThePrepareBecomesCurrentWithoutCrossfade)
{
    P p;
    setChoice (p, P::chorusTypeIndex, 1, 3);
    p.setPlayConfigDetails (2, 2, 44100.0, 512);
    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.getAudioPathState().currentModel, 1);
    EXPECT_EQ (p.getAudioPathState().targetModel, 1);
    EXPECT_FALSE (p.getAudioPathState().switchingModels);
    // No parameter change is left pending for the audio thread after prepareToPlay.
    EXPECT_EQ (p.getAudioPathState().pendingParameterMask, 0u);
    Signal s;
    render (p, s, 1, 512, 2);
    EXPECT_FALSE (p.getAudioPathState().switchingModels);
}

TEST (ProcessorAudio, SuspendedProcessingIsSilent)
{
    auto p = makePrepared (44100.0, 128, 1, 2);
    p->suspendProcessing (true);
    juce::AudioBuffer<float> buffer (2, 128);
    Signal s;
    s.fill (buffer);
    process (*p, buffer);
    // While suspended the output is silence, not the input passed through.
    EXPECT_EQ (buffer.getMagnitude (0, 128), 0.0f);
    p->suspendProcessing (false);
}

TEST (ProcessorAudio, TempoFromThePlayHead)
{
    auto p = makePrepared (44100.0, 64);
    FakePlayHead head;
    p->setPlayHead (&head);
    Signal s;

    head.tempo = 100.0;
    render (*p, s, 1, 64, 2);
    EXPECT_EQ (p->getAudioPathState().bpm, 100.0f);
    // The tempo reaches all three models.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (p->getModel (k)->getTempo(), 100.0f);

    // Tempi the models cannot use are not passed on; nor is a missing position.
    for (double bad : { 0.0, -30.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300 })
    {
        head.tempo = bad;
        render (*p, s, 1, 64, 2);
        EXPECT_EQ (p->getAudioPathState().bpm, 100.0f) << bad;
        EXPECT_EQ (p->getModel (0)->getTempo(), 100.0f) << bad;
    }
    head.hasPosition = false;
    render (*p, s, 1, 64, 2);
    EXPECT_EQ (p->getAudioPathState().bpm, 100.0f);

    // A position that carries no tempo stands for 120.
    head.hasPosition = true;
    head.tempo.reset();
    render (*p, s, 1, 64, 2);
    EXPECT_EQ (p->getAudioPathState().bpm, 120.0f);
    EXPECT_EQ (p->getModel (2)->getTempo(), 120.0f);
    p->setPlayHead (nullptr);
}

TEST (ProcessorAudio, BlockSizesFromOneTo4096AndLongerThanAnnounced)
{
    auto p = makePrepared (44100.0, 512);
    Signal s;
    juce::Random random (7);
    // Sizes go above and below the announced 512, and the allocation must grow to at least the
    // largest block seen.
    for (int size : { 1, 2, 3, 17, 511, 512, 513, 1024, 4096, 1 })
    {
        juce::AudioBuffer<float> buffer (2, size);
        s.fill (buffer);
        process (*p, buffer);
        EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, size))) << size;
        EXPECT_GE (p->getAudioPathState().allocatedBlockSize, size);
    }

    // Several prepares with different sizes, then blocks longer than any of them.
    for (int announced : { 64, 2048, 128, 1024, 32 })
    {
        p->prepareToPlay (44100.0, announced);
        for (int size : { announced, announced * 2 + 1, 4096 })
        {
            juce::AudioBuffer<float> buffer (2, size);
            s.fill (buffer);
            process (*p, buffer);
            const auto path = p->getAudioPathState();
            EXPECT_GE (path.allocatedBlockSize, size);
            EXPECT_GE ((int) path.scratchBufferSize, size); // all four scratch buffers
        }
    }

    // A crossfade and a ramp in a block longer than announced.
    p->prepareToPlay (44100.0, 512);
    setChoice (*p, P::chorusTypeIndex, 1, 3);
    setParam (*p, P::onBypassIndex, 0.0f);
    juce::AudioBuffer<float> longBlock (2, 2048);
    s.fill (longBlock);
    process (*p, longBlock);
    EXPECT_EQ (p->getAudioPathState().allocatedBlockSize, 4097); // the longest block seen
    EXPECT_EQ (p->getAudioPathState().wetGain, 0.0f);
}

TEST (ProcessorAudio, SampleRatesFrom22050To192000)
{
    for (double rate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        auto p = makePrepared (rate, 480);
        Signal s;
        s.rate = rate;
        std::vector<float> in;
        const auto out = render (*p, s, 8, 480, 2, 1, &in);
        EXPECT_TRUE (allFinite (out)) << rate;
        EXPECT_NE (out, in) << rate;
    }
}

TEST (ProcessorAudio, NonFiniteInputIsSilencedBeforeTheModels)
{
    auto poisoned = makePrepared (44100.0, 256);
    auto clean = makePrepared (44100.0, 256);
    Signal s1, s2;
    for (int b = 0; b < 6; ++b)
    {
        juce::AudioBuffer<float> x (2, 256), y (2, 256);
        s1.fill (x);
        s2.fill (y);
        // Only block 1 is poisoned. The clean copy has zeros where the NaN and infinity are, and
        // the outputs must match in this block and in the four after it, so no non-finite value
        // stays in the model state.
        if (b == 1)
        {
            x.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
            x.setSample (1, 11, std::numeric_limits<float>::infinity());
            y.setSample (0, 10, 0.0f);
            y.setSample (1, 11, 0.0f);
        }
        process (*poisoned, x);
        process (*clean, y);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (x.getSample (ch, i), y.getSample (ch, i)) << b << " " << ch << " " << i;
    }
}

TEST (ProcessorAudio, LayoutsWithoutChannelsAndEmptyBlocksProcessNothing)
{
    {
        // With no input channels the output is silent.
        auto p = makePrepared (44100.0, 64, 0, 2);
        juce::AudioBuffer<float> buffer (2, 64);
        Signal s;
        s.fill (buffer);
        process (*p, buffer);
        EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    }
    {
        // With no output channels the buffer is left as it was.
        auto p = makePrepared (44100.0, 64, 2, 0);
        juce::AudioBuffer<float> buffer (2, 64);
        Signal s;
        s.fill (buffer);
        juce::AudioBuffer<float> copy (buffer);
        process (*p, buffer);
        EXPECT_EQ (buffer.getSample (0, 5), copy.getSample (0, 5));
    }
    {
        // A block with no samples, a buffer with no channels and a buffer with fewer channels than
        // the layout must all run without fault, with finite output.
        auto p = makePrepared (44100.0, 64);
        juce::AudioBuffer<float> empty (2, 0);
        process (*p, empty);
        juce::AudioBuffer<float> noChannels (0, 64);
        process (*p, noChannels);
        juce::AudioBuffer<float> oneChannel (1, 64); // fewer channels than the layout
        Signal s;
        s.fill (oneChannel);
        process (*p, oneChannel);
        EXPECT_TRUE (std::isfinite (oneChannel.getMagnitude (0, 64)));
    }
}
