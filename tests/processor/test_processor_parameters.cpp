// The processor's parameter table, ParamInfo records and small overrides.
#include "ProcessorTestSupport.h"

using namespace ProcessorTest;

namespace
{
// One expected parameter, listed in the same order as the processor's indices. maxValue is 0 for
// the on/off switches, 1 for the continuous controls and the number of choices minus one for the
// choice parameters.
struct ParameterRow
{
    const char* id;
    const char* name;
    int maxValue;
    bool isChoice;
    float defaultValue;
    // What getValue reports at the default, in the 0..1 form. For rateSync, default index 3 of 19
    // choices gives 3 / 18.
    float normalisedValue;
};

const ParameterRow parameterTable[] = {
    { "Lpn2_000000", "onBypass", 0, false, 1.0f, 1.0f },
    { "Lpn2_000010", "chorusType", 2, true, 0.0f, 0.0f },
    { "Lpn2_000100", "rate", 1, false, 0.2f, 0.2f },
    { "Lpn2_000101", "rateSync", 18, true, 3.0f, 3.0f / 18.0f },
    { "Lpn2_000200", "depth", 1, false, 0.2f, 0.2f },
    { "Lpn2_000300", "mix", 1, false, 0.5f, 0.5f },
    { "Lpn2_000400", "level", 1, false, 0.5f, 0.5f },
    { "Lpn2_000500", "stereo", 0, false, 0.0f, 0.0f },
    { "Lpn2_000600", "sync", 0, false, 0.0f, 0.0f },
};
} // namespace

// Each row is checked against the host-facing parameter object and against the processor's own
// ParamInfo record. The two must agree on index, name and default.
TEST (ProcessorParameters, NineParametersInIndexOrderWithTheirDefaults)
{
    TonvaleQR5172AudioProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 9);
    ASSERT_EQ (p.paramInfos.size(), 9);

    for (int i = 0; i < 9; ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.name);
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterIndex(), i);
        EXPECT_EQ (withId->paramID, row.id);
        EXPECT_EQ (withId->getName (100), row.name);
        EXPECT_EQ (withId->getLabel(), "");
        EXPECT_EQ (withId->getCategory(), juce::AudioProcessorParameter::genericParameter);
        // The host parameter gives its normalised value, so rateSync reads 3/18 here while its
        // ParamInfo default stays the plain index 3.
        EXPECT_FLOAT_EQ (withId->getValue(), row.normalisedValue);

        const auto& info = *p.paramInfos[i];
        EXPECT_EQ (info.parameterIndex, i);
        EXPECT_EQ (info.name, row.name);
        EXPECT_EQ (info.maxValue, row.maxValue);
        EXPECT_EQ (info.isChoice, row.isChoice);
        EXPECT_FLOAT_EQ (info.defaultValue, row.defaultValue);
        EXPECT_EQ (p.getParamName (i), row.name);
    }

    // The choice lists are checked word for word, because a stored choice is only an index into
    // them. The rateSync list runs from 8/1 down to 1/32T, with dotted and triplet values between.
    EXPECT_EQ (p.chorusTypeParam->choices, (juce::StringArray { "Ensemble", "Dimension", "Tribunal" }));
    EXPECT_EQ (p.rateSyncParam->choices.joinIntoString (" "),
               "8/1 4/1 2/1 1/1 1/2D 1/2 1/2T 1/4D 1/4 1/4T 1/8D 1/8 1/8T 1/16D 1/16 1/16T 1/32D 1/32 1/32T");
    EXPECT_EQ (p.rateParam->range.interval, 1e-5f);
    EXPECT_EQ (p.rateParam->range.skew, 1.0f);
}

// ParamInfo::normalise maps a stored number to the 0..1 form the host parameters take.
TEST (ProcessorParameters, NormalisedFormOfStoredNumbers)
{
    TonvaleQR5172AudioProcessor p;
    const auto& rateSync = *p.paramInfos[TonvaleQR5172AudioProcessor::rateSyncIndex];
    // Just short of 3/18: the choice parameter snaps it back to index 3.
    EXPECT_EQ (rateSync.normalise (3.0f), 3.0f / (18.0f + 1e-6f));
    EXPECT_LT (rateSync.normalise (3.0f), 3.0f / 18.0f);
    p.rateSyncParam->setValueNotifyingHost (rateSync.normalise (3.0f));
    EXPECT_EQ (p.rateSyncParam->getIndex(), 3);

    // For rate (maxValue 1) and stereo (maxValue 0), the value comes back unchanged.
    EXPECT_EQ (p.paramInfos[TonvaleQR5172AudioProcessor::rateIndex]->normalise (0.7f), 0.7f);
    EXPECT_EQ (p.paramInfos[TonvaleQR5172AudioProcessor::stereoIndex]->normalise (1.0f), 1.0f);

    // A record with a negative maxValue maps any value to 0.
    ParamInfo negative;
    negative.maxValue = -1;
    EXPECT_EQ (negative.normalise (0.5f), 0.0f);
}

// Index 9 is one past the last parameter and -1 lies below the first. Neither may reach the patch,
// raise parametersChanged or mark a pending parameter. Their names come back empty.
TEST (ProcessorParameters, ListenerIgnoresIndicesOutsideTheTable)
{
    TonvaleQR5172AudioProcessor p;
    const auto before = p.createPatchXml (false)->toString();
    p.parameterValueChanged (9, 0.3f);
    p.parameterValueChanged (-1, 0.3f);
    p.handleParameterChange (42, 0.3f);
    EXPECT_EQ (p.createPatchXml (false)->toString(), before);
    EXPECT_FALSE (p.parametersChanged.load());
    EXPECT_EQ (p.getAudioPathState().pendingParameterMask, 0u);
    EXPECT_EQ (p.getParamName (9), "");
    EXPECT_EQ (p.getParamName (-1), "");
}

// Answers that do not depend on any host call, plus the audio-path state before any prepareToPlay.
// The path is not prepared, has no DSP ready, uses 120 bpm, has a block size of 512 and nothing
// allocated.
TEST (ProcessorParameters, FixedAnswersToTheHost)
{
    TonvaleQR5172AudioProcessor p;
    EXPECT_EQ (p.getName(), "Tonvale QR5172");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 12);
    // onBypass is an ordinary parameter, so the host is offered no dedicated bypass parameter.
    EXPECT_EQ (p.getBypassParameter(), nullptr);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_FALSE (p.getAudioPathState().prepared);
    EXPECT_FALSE (p.getAudioPathState().dspReady);
    EXPECT_EQ (p.getAudioPathState().bpm, 120.0f);
    EXPECT_EQ (p.getAudioPathState().blockSize, 512);
    EXPECT_EQ (p.getAudioPathState().allocatedBlockSize, 0);

    // The plug-in entry point must build this processor type.
    std::unique_ptr<juce::AudioProcessor> viaFactory (createPluginFilter());
    EXPECT_NE (dynamic_cast<TonvaleQR5172AudioProcessor*> (viaFactory.get()), nullptr);
}

// The AAX id is a fixed base plus an offset chosen by the main bus layout. Mono to mono adds 2,
// mono to stereo adds 1, and every other layout adds 0, including a disabled input and 5.1 to
// mono. The second base is asked for with the AudioSuite flag set.
TEST (ProcessorParameters, AaxTypeIdsPerMainLayout)
{
    TonvaleQR5172AudioProcessor p;
    using Set = juce::AudioChannelSet;
    struct Row
    {
        Set in, out;
        int offset;
    };
    const Row rows[] = {
        { Set::mono(), Set::mono(), 2 },
        { Set::mono(), Set::stereo(), 1 },
        { Set::stereo(), Set::stereo(), 0 },
        { Set::disabled(), Set::stereo(), 0 },
        { Set::create5point1(), Set::mono(), 0 },
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ (p.getAAXPluginIDForMainBusConfig (r.in, r.out, false), 0x6A636161 + r.offset);
        EXPECT_EQ (p.getAAXPluginIDForMainBusConfig (r.in, r.out, true), 0x6A796161 + r.offset);
    }
}
