// The twelve programs, their A/B channels, names and preset paths.
#include "ProcessorTestSupport.h"

using namespace ProcessorTest;
using P = TonvaleQR5172AudioProcessor;

namespace
{
// Counts what the processor tells its host.
struct HostSpy : juce::AudioProcessorListener
{
    // Parameter index and value of every push, in the order the host heard them.
    std::vector<std::pair<int, float>> changes;
    // Set if the channel or preset flag was already up when any value reached the host.
    bool channelOrPresetFlagDuringPushes = false;
    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float value) override
    {
        changes.emplace_back (index, value);
        auto* proc = static_cast<TonvaleQR5172AudioProcessor*> (p);
        // The spy is only ever attached to this processor type in these tests.
        channelOrPresetFlagDuringPushes |= proc->channelChanged.load() || proc->presetChanged.load();
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// Lowers the three change flags, so a test sees only what its next call raises.
void clearFlags (P& p)
{
    p.parametersChanged = false;
    p.presetChanged = false;
    p.channelChanged = false;
}
} // namespace

TEST (ProcessorPrograms, ANewInstanceHasTwelveInitProgramsOnChannelA)
{
    P p;
    EXPECT_EQ (p.getNumPrograms(), 12);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // Stored values are in normalised form. rateSync holds 3/(18 + 1e-6), the result of
    // ParamInfo::normalise, not 3/18.
    const float defaults[9] = { 1.0f, 0.0f, 0.2f, 3.0f / (18.0f + 1e-6f), 0.2f, 0.5f, 0.5f, 0.0f, 0.0f };
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (p.getProgramName (i), "Init");
        EXPECT_EQ (p.programs[i].activeChannel.load(), 0);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (p.programs[i].presetPath[c], "Init.qlpt");
            for (int v = 0; v < 9; ++v)
                EXPECT_EQ (p.programs[i].values[c][v].load(), defaults[v]);
        }
    }
    EXPECT_EQ (p.getCurrentPresetPath(), "Init.qlpt");
    EXPECT_FALSE (p.parametersChanged.load());
}

TEST (ProcessorPrograms, OutOfRangeProgramsChangeNothing)
{
    P p;
    setParam (p, P::rateIndex, 0.9f);
    clearFlags (p);
    // 12 is one past the last program; -1 and 1000 lie further out. Each must leave the current
    // program, the flags and the rate value alone.
    for (int bad : { 12, -1, 1000 })
    {
        p.setCurrentProgram (bad);
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_EQ (p.getProgramName (bad), "");
    }
    EXPECT_FALSE (p.parametersChanged.load());
    EXPECT_FALSE (p.presetChanged.load());
    EXPECT_FALSE (p.channelChanged.load());
    EXPECT_FLOAT_EQ (p.rateParam->get(), 0.9f);
}

TEST (ProcessorPrograms, ChangesLandInTheCurrentProgramsActiveChannelOnly)
{
    auto p = makePrepared();
    p->setCurrentProgram (3);
    p->switchChannel (1);
    // The change goes to program 3, channel B, because both were selected first.
    setParam (*p, P::mixIndex, 0.8f);

    for (int prog = 0; prog < 12; ++prog)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (p->programs[prog].values[c][P::mixIndex].load(), prog == 3 && c == 1 ? 0.8f : 0.5f);

    // Leaving and returning to program 3 reloads its stored values. The program also keeps its own
    // active channel, B.
    p->setCurrentProgram (0);
    EXPECT_FLOAT_EQ (p->mixParam->get(), 0.5f);
    p->setCurrentProgram (3);
    EXPECT_FLOAT_EQ (p->mixParam->get(), 0.8f);
    EXPECT_EQ (p->programs[3].activeChannel.load(), 1);
}

TEST (ProcessorPrograms, ProgramChangeTellsTheHostAndResynchronises)
{
    auto p = makePrepared();
    // Program 5, channel A, gets depth 0.75 and a chorus type of 1.0 normalised, which is model
    // index 2, the model already selected.
    p->programs[5].values[0][P::depthIndex] = 0.75f;
    p->programs[5].values[0][P::chorusTypeIndex] = 1.0f;
    Signal s;
    setChoice (*p, P::chorusTypeIndex, 2, 3);
    // Rendering after the choice change starts a crossfade, which the program change must cancel.
    render (*p, s, 1, 64, 2); // a crossfade is running
    ASSERT_TRUE (p->getAudioPathState().switchingModels);

    HostSpy spy;
    p->addListener (&spy);
    clearFlags (*p);
    p->setCurrentProgram (5);
    p->removeListener (&spy);

    // All nine values are pushed to the host, in index order.
    ASSERT_EQ (spy.changes.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (spy.changes[(size_t) i].first, i);
    // The channel and preset flags go up after the values, parametersChanged last.
    EXPECT_FALSE (spy.channelOrPresetFlagDuringPushes);
    EXPECT_TRUE (p->parametersChanged.load());
    EXPECT_TRUE (p->presetChanged.load());
    EXPECT_TRUE (p->channelChanged.load());
    // Resynchronised: no parameter left pending, no crossfade, the ramp at its end and the
    // processor not suspended.
    const auto path = p->getAudioPathState();
    EXPECT_EQ (path.pendingParameterMask, 0u);
    EXPECT_FALSE (path.switchingModels);
    EXPECT_EQ (path.currentModel, 2);
    EXPECT_EQ (path.rampCounter, path.rampLength);
    EXPECT_FALSE (p->isSuspended());
    // Every model holds the new program's settings for a later switch.
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ (p->getModel (k)->getParameter (3), 0.75f);
}

// Without a prepared DSP, the program change can only mark its parameters as pending.
// prepareToPlay then applies them and clears the mask.
TEST (ProcessorPrograms, ProgramChangeBeforeThePrepareLeavesTheMarksForIt)
{
    P p;
    p.programs[2].values[0][P::levelIndex] = 0.1f;
    p.setCurrentProgram (2);
    EXPECT_FALSE (p.getAudioPathState().dspReady);
    EXPECT_NE (p.getAudioPathState().pendingParameterMask, 0u);
    p.setPlayConfigDetails (2, 2, 44100.0, 128);
    p.prepareToPlay (44100.0, 128);
    EXPECT_EQ (p.getAudioPathState().pendingParameterMask, 0u);
    EXPECT_FLOAT_EQ (p.getModel (1)->getParameter (5), 0.1f);
}

TEST (ProcessorPrograms, NamesComeFromThePresetFileName)
{
    P p;
    // The name is the file name without its directories, with either separator, and without its
    // last extension only. An empty path gives an empty name.
    const std::pair<const char*, const char*> rows[] = {
        { "Sub\\Deeper\\Warm Pad.qlpt", "Warm Pad" },
        { "Sub/x.qlpt", "x" },
        { "NoExtension", "NoExtension" },
        { "..\\..\\elsewhere\\Odd.name.qlpt", "Odd.name" },
        { "", "" },
    };
    for (const auto& [path, name] : rows)
    {
        p.setCurrentPresetPath (path);
        EXPECT_EQ (p.getProgramName (0), name) << path;
    }
    p.setCurrentPresetPath ("Init.qlpt");
    // Renaming has no effect, since the name always comes from the preset path.
    p.changeProgramName (0, "Renamed");
    EXPECT_EQ (p.getProgramName (0), "Init");
}

TEST (ProcessorPrograms, PresetPathAccessorsFollowTheActiveChannel)
{
    P p;
    // Once on channel B, the path setter writes only channel B's slot. getPresetPath answers for
    // channels 0 and 1, and returns empty for any other.
    p.switchChannel (1);
    p.setCurrentPresetPath ("B\\one.qlpt");
    EXPECT_EQ (p.programs[0].presetPath[0], "Init.qlpt");
    EXPECT_EQ (p.programs[0].presetPath[1], "B\\one.qlpt");
    EXPECT_EQ (p.getCurrentPresetPath(), "B\\one.qlpt");
    EXPECT_EQ (p.getPresetPath (0), "Init.qlpt");
    EXPECT_EQ (p.getPresetPath (1), "B\\one.qlpt");
    EXPECT_EQ (p.getPresetPath (2), "");
    EXPECT_EQ (p.getProgramName (0), "one");
}

TEST (ProcessorPrograms, SwitchingChannelsPushesTheOtherChannelsValues)
{
    auto p = makePrepared();
    p->programs[0].values[1][P::rateIndex] = 0.6f;
    p->programs[0].values[1][P::stereoIndex] = 1.0f;

    HostSpy spy;
    p->addListener (&spy);
    // Switching to B pushes all nine of B's values to the host and to the models, leaving nothing
    // pending.
    p->switchChannel (1);
    p->removeListener (&spy);
    EXPECT_EQ (spy.changes.size(), 9u);
    EXPECT_FLOAT_EQ (p->rateParam->get(), 0.6f);
    EXPECT_TRUE (p->stereoParam->get());
    EXPECT_EQ (p->getAudioPathState().pendingParameterMask, 0u);
    EXPECT_FLOAT_EQ (p->getModel (0)->getParameter (1), 0.6f);

    p->switchChannel (0);
    EXPECT_FLOAT_EQ (p->rateParam->get(), 0.2f);
    EXPECT_FALSE (p->stereoParam->get());
    // 7 is not a channel, so the active channel stays A.
    p->switchChannel (7); // not a channel
    EXPECT_EQ (p->programs[0].activeChannel.load(), 0);
}
