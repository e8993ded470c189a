// Parameter changes: stored in the current program at once, passed to the
// models at the start of the next block.
#include "ProcessorTestSupport.h"

#include <array>
#include <string>
#include <utility>

using namespace ProcessorTest;
using P = TonvaleQR5172AudioProcessor;

TEST (ProcessorRouting, EachParameterReachesItsModelParameterInAllThreeModels)
{
    struct Row
    {
        int index;
        float value;       // normalised value given to the processor parameter
        int modelIndex;    // model parameter it reaches
        float modelValue;  // value the models hold afterwards
    };
    const Row rows[] = {
        { P::rateIndex, 0.7f, 1, 0.7f },
        { P::rateSyncIndex, 5.0f / 18.0f, 2, 5.0f / 18.0f },
        { P::depthIndex, 0.9f, 3, 0.9f },
        { P::mixIndex, 0.25f, 4, 0.25f },
        { P::levelIndex, 0.8f, 5, 0.8f },
        { P::stereoIndex, 1.0f, 6, 1.0f },
        { P::syncIndex, 1.0f, 7, 1.0f },
        // The processor counts a switch as on from 0.5; the models are given 1.
        { P::stereoIndex, 0.5f, 6, 1.0f },
        { P::syncIndex, 0.49f, 7, 0.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.index);
        auto p = makePrepared();
        setParam (*p, r.index, r.value);
        // Stored at once, not yet in any model.
        EXPECT_EQ (p->programs[0].values[0][r.index].load(), r.value);
        EXPECT_NE (p->getAudioPathState().pendingParameterMask & (1u << r.index), 0u);

        Signal s;
        render (*p, s, 1, 64, 2);
        EXPECT_EQ (p->getAudioPathState().pendingParameterMask, 0u);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ (p->getModel (k)->getParameter (r.modelIndex), r.modelValue) << "model " << k;
        // The models' own on/off stays on; the processor ramps instead.
        EXPECT_EQ (p->getModel (0)->getParameter (0), 1.0f);
    }
}

TEST (ProcessorRouting, ManyChangesBetweenBlocksArriveOnceWithTheLastValue)
{
    auto p = makePrepared();
    for (int i = 1; i <= 10; ++i)
        setParam (*p, P::depthIndex, 0.05f * (float) i);
    EXPECT_NE (p->getModel (0)->getParameter (3), 0.5f);
    Signal s;
    render (*p, s, 1, 64, 2);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ (p->getModel (k)->getParameter (3), 0.5f);
}

TEST (ProcessorRouting, OnBypassAndChorusTypeReachNoModelParameter)
{
    auto p = makePrepared();
    setParam (*p, P::onBypassIndex, 0.0f);
    EXPECT_NE (p->getAudioPathState().pendingParameterMask & 1u, 0u);
    Signal s;
    render (*p, s, 1, 64, 2);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (p->getModel (k)->getParameter (0), 1.0f);
    EXPECT_FALSE (p->getAudioPathState().effectOn);
}

TEST (ProcessorRouting, ChoosingTheCurrentTargetChangesNothing)
{
    auto p = makePrepared();
    Signal s;
    setChoice (*p, P::chorusTypeIndex, 1, 3);
    render (*p, s, 1, 64, 2);
    ASSERT_TRUE (p->getAudioPathState().switchingModels);
    const float gain = p->getAudioPathState().switchGain;
    p->handleParameterChange (P::chorusTypeIndex, 0.5f); // Dimension again
    render (*p, s, 1, 64, 2);
    const auto after = p->getAudioPathState();
    EXPECT_TRUE (after.switchingModels);
    EXPECT_FLOAT_EQ (after.switchGain, gain - 64.0f * after.invRampLength);
    EXPECT_EQ (after.targetModel, 1);
    EXPECT_EQ (after.currentModel, 0);
}

TEST (ProcessorRouting, AThirdModelDuringACrossfadeRestartsItTowardTheNewChoice)
{
    auto p = makePrepared();
    Signal s;
    setChoice (*p, P::chorusTypeIndex, 1, 3);
    render (*p, s, 2, 128, 2);
    setChoice (*p, P::chorusTypeIndex, 2, 3);
    render (*p, s, 1, 128, 2);
    const auto path = p->getAudioPathState();
    EXPECT_EQ (path.currentModel, 0);
    EXPECT_EQ (path.targetModel, 2);
    EXPECT_FLOAT_EQ (path.switchGain, 1.0f - 128.0f * path.invRampLength);
}

TEST (ProcessorRouting, ResyncLeavesNoRampNoCrossfadeAndNoMarks)
{
    auto p = makePrepared();
    Signal s;
    setChoice (*p, P::chorusTypeIndex, 2, 3);
    setParam (*p, P::onBypassIndex, 0.0f);
    render (*p, s, 1, 64, 2);
    ASSERT_TRUE (p->getAudioPathState().switchingModels);
    setParam (*p, P::mixIndex, 0.9f);

    p->suspendProcessing (true);
    p->resyncDsp (false);
    p->suspendProcessing (false);
    const auto path = p->getAudioPathState();
    EXPECT_FALSE (path.switchingModels);
    EXPECT_FALSE (path.switchPending);
    EXPECT_EQ (path.currentModel, 2);
    EXPECT_EQ (path.wetGain, 0.0f);
    EXPECT_EQ (path.rampCounter, path.rampLength);
    EXPECT_EQ (path.pendingParameterMask, 0u);
    EXPECT_TRUE (path.dspReady);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ (p->getModel (k)->getParameter (4), 0.9f);

    setParam (*p, P::onBypassIndex, 1.0f);
    p->resyncDsp (false);
    EXPECT_EQ (p->getAudioPathState().wetGain, 1.0f);
}

TEST (ProcessorRouting, NonFiniteAutomationNeverReachesTheModels)
{
    auto p = makePrepared();
    Signal s;
    setParam (*p, P::depthIndex, 0.7f);
    render (*p, s, 1, 64, 2);
    setParam (*p, P::depthIndex, std::numeric_limits<float>::quiet_NaN());
    setParam (*p, P::mixIndex, std::numeric_limits<float>::infinity());
    const auto out = render (*p, s, 4, 64, 2);
    EXPECT_TRUE (allFinite (out));
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_TRUE (std::isfinite (p->getModel (k)->getParameter (3)));
        EXPECT_TRUE (std::isfinite (p->getModel (k)->getParameter (4)));
        EXPECT_LE (p->getModel (k)->getParameter (4), 1.0f);
    }
    // The state written afterwards holds numbers the readers accept.
    const auto xml = p->createPatchXml (true);
    for (auto* value : xml->getChildByName ("Properties")->getChildIterator())
        EXPECT_FALSE (value->getAllSubText().containsIgnoreCase ("nan") || value->getAllSubText().containsIgnoreCase ("inf"));
}

// What a change sounds like, against models of the engine driven directly the
// way the processor is meant to drive them: every model takes the new value at
// the block after the change; the model playing (during a crossfade, the one
// fading in) also starts its glides toward it then, and a model fading out
// starts them only when it is chosen again and fades back in. The processor's
// output must be that model's, sample for sample, whenever it plays alone.
namespace
{
constexpr double routingRate = 44100.0;
constexpr int routingBlock = 256;

std::unique_ptr<ModuleModel> makeModel (int type)
{
    switch (type)
    {
        case 0: return std::make_unique<CE2Chorus>();
        case 1: return std::make_unique<DimensionCChorus>();
        default: return std::make_unique<TriChorus>();
    }
}

// What a model is given for processor parameter index: the parameter's value,
// a switch as 0 or 1.
float modelValueOf (juce::AudioProcessor& p, int index)
{
    const float v = param (p, index).getValue();
    return (index == P::stereoIndex || index == P::syncIndex) ? (v >= 0.5f ? 1.0f : 0.0f) : v;
}

// The models' eight settings for the processor's current parameters: the
// models' own on/off always on, then "rate" .. "sync" as model parameters 1 .. 7.
std::array<float, 8> modelSettingsOf (juce::AudioProcessor& p)
{
    return { 1.0f,
             modelValueOf (p, P::rateIndex),
             modelValueOf (p, P::rateSyncIndex),
             modelValueOf (p, P::depthIndex),
             modelValueOf (p, P::mixIndex),
             modelValueOf (p, P::levelIndex),
             modelValueOf (p, P::stereoIndex),
             modelValueOf (p, P::syncIndex) };
}

// A model as a prepared processor's playing model starts: rate and block size,
// then reset, the tempo (120, no play head here), every setting and activate.
std::unique_ptr<ModuleModel> startedModel (int type, const std::array<float, 8>& settings)
{
    auto m = makeModel (type);
    m->setSampleRate ((float) routingRate);
    m->setMaxBlockSize (routingBlock, true);
    m->reset();
    m->setTempo (120.0f);
    for (int j = 0; j < 8; ++j)
        m->setParameter (j, settings[(size_t) j]);
    m->activate();
    return m;
}

std::unique_ptr<P> preparedWith (int type, const std::vector<std::pair<int, float>>& values)
{
    auto p = std::make_unique<P>();
    setChoice (*p, P::chorusTypeIndex, type, 3);
    for (const auto& [index, value] : values)
        setParam (*p, index, value);
    p->setPlayConfigDetails (2, 2, routingRate, routingBlock);
    p->prepareToPlay (routingRate, routingBlock);
    return p;
}

// One block of input, taken by the processor and by every model beside it.
struct Blocks
{
    Signal signal;
    juce::AudioBuffer<float> input { 2, routingBlock };

    Blocks() { signal.rate = routingRate; }

    void next() { signal.fill (input); }

    juce::AudioBuffer<float> through (juce::AudioProcessor& p) const
    {
        juce::AudioBuffer<float> b (input);
        process (p, b);
        return b;
    }

    juce::AudioBuffer<float> through (ModuleModel& m) const
    {
        juce::AudioBuffer<float> b (input);
        m.processStereo (b.getWritePointer (0), b.getWritePointer (1), b.getNumSamples());
        return b;
    }
};

testing::AssertionResult sameBlock (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return testing::AssertionFailure() << "channel " << ch << " sample " << i << ": " << a.getSample (ch, i)
                                                   << " against " << b.getSample (ch, i);
    return testing::AssertionSuccess();
}

const char* const modelNames[] = { "Ensemble", "Dimension", "Tribunal" };

// One row per parameter a model takes: its value before and after the change,
// and the other settings it needs to be heard (a note value only with "sync").
struct ParameterChange
{
    const char* name;
    int index;          // processor parameter
    int modelParameter; // the model parameter it reaches
    float from, to;
    std::vector<std::pair<int, float>> alongside;
};

const std::vector<ParameterChange>& parameterChanges()
{
    static const std::vector<ParameterChange> rows = {
        { "depth", P::depthIndex, 3, 0.2f, 0.9f, {} },
        { "mix", P::mixIndex, 4, 0.5f, 0.1f, {} },
        { "level", P::levelIndex, 5, 0.5f, 0.9f, {} },
        { "rate", P::rateIndex, 1, 0.2f, 0.6f, {} },
        { "rateSync", P::rateSyncIndex, 2, 3.0f / 18.0f, 14.0f / 18.0f, { { P::syncIndex, 1.0f } } },
        { "stereo on", P::stereoIndex, 6, 0.0f, 1.0f, {} },
        { "stereo off", P::stereoIndex, 6, 1.0f, 0.0f, {} },
        { "sync on", P::syncIndex, 7, 0.0f, 1.0f, { { P::rateSyncIndex, 14.0f / 18.0f } } },
        { "sync off", P::syncIndex, 7, 1.0f, 0.0f, { { P::rateSyncIndex, 14.0f / 18.0f } } },
    };
    return rows;
}

std::vector<std::pair<int, float>> startingValues (const ParameterChange& row)
{
    auto values = row.alongside;
    values.emplace_back (row.index, row.from);
    return values;
}

// The change of row while model type plays alone, from changeBlock on.
void expectChangeAsOnTheModel (int type, const ParameterChange& row)
{
    constexpr int changeBlock = 4, numBlocks = 24;
    auto p = preparedWith (type, startingValues (row));
    const auto settings = modelSettingsOf (*p);
    auto direct = startedModel (type, settings);
    auto unchanged = startedModel (type, settings);

    Blocks blocks;
    bool heard = false;
    for (int b = 0; b < numBlocks; ++b)
    {
        if (b == changeBlock)
        {
            setParam (*p, row.index, row.to);
            direct->setParameter (row.modelParameter, modelValueOf (*p, row.index));
            direct->parameterChanged (row.modelParameter);
        }
        blocks.next();
        const auto expected = blocks.through (*direct);
        ASSERT_TRUE (sameBlock (blocks.through (*p), expected)) << "block " << b;
        heard = heard || ! sameBlock (expected, blocks.through (*unchanged));
    }
    EXPECT_TRUE (heard) << "the change is not heard in the blocks compared";
}

// Model type fades out toward the next model and the change of row comes
// while it fades: the model fading in (reset and activated at the switch)
// takes the change up at once.
void expectChangeTakenByTheModelFadingIn (int type, const ParameterChange& row)
{
    constexpr int switchBlock = 4, changeBlock = 5, numBlocks = 24;
    const int other = (type + 1) % 3;
    auto p = preparedWith (type, startingValues (row));
    const auto settings = modelSettingsOf (*p);
    std::unique_ptr<ModuleModel> direct, unchanged;

    Blocks blocks;
    bool heard = false;
    int comparedAlone = 0;
    for (int b = 0; b < numBlocks; ++b)
    {
        if (b == switchBlock)
        {
            setChoice (*p, P::chorusTypeIndex, other, 3);
            direct = startedModel (other, settings);
            unchanged = startedModel (other, settings);
        }
        if (b == changeBlock)
        {
            setParam (*p, row.index, row.to);
            direct->setParameter (row.modelParameter, modelValueOf (*p, row.index));
            direct->parameterChanged (row.modelParameter);
        }
        const auto before = p->getAudioPathState();
        const bool alone = b > switchBlock && ! before.switchingModels && before.currentModel == other;

        blocks.next();
        const auto out = blocks.through (*p);
        if (direct == nullptr)
            continue;
        const auto expected = blocks.through (*direct);
        const auto withoutChange = blocks.through (*unchanged);
        if (alone)
        {
            ASSERT_TRUE (sameBlock (out, expected)) << "block " << b;
            ++comparedAlone;
            heard = heard || ! sameBlock (expected, withoutChange);
        }
    }
    EXPECT_GE (comparedAlone, 12); // the crossfade ends after four blocks
    EXPECT_TRUE (heard) << "the change is not heard in the blocks compared";
}

// Model type fades out toward the next model, the change of row comes while
// it fades, and type is chosen again a block later.
void expectChangeFollowedWhenFadingBackIn (int type, const ParameterChange& row)
{
    constexpr int switchBlock = 4, changeBlock = 5, backBlock = 6, numBlocks = 24;
    const int other = (type + 1) % 3;
    auto p = preparedWith (type, startingValues (row));
    const auto settings = modelSettingsOf (*p);
    auto direct = startedModel (type, settings);
    auto unchanged = startedModel (type, settings);

    Blocks blocks;
    bool heard = false;
    int comparedAlone = 0;
    for (int b = 0; b < numBlocks; ++b)
    {
        if (b == switchBlock)
            setChoice (*p, P::chorusTypeIndex, other, 3);
        if (b == changeBlock)
        {
            setParam (*p, row.index, row.to);
            direct->setParameter (row.modelParameter, modelValueOf (*p, row.index));
        }
        if (b == backBlock)
        {
            setChoice (*p, P::chorusTypeIndex, type, 3);
            direct->parameterChanged (row.modelParameter);
        }
        const auto before = p->getAudioPathState();
        const bool alone = b > backBlock && ! before.switchingModels && before.currentModel == type;

        blocks.next();
        const auto out = blocks.through (*p);
        const auto expected = blocks.through (*direct);
        const auto withoutChange = blocks.through (*unchanged);
        if (b < switchBlock || alone)
        {
            ASSERT_TRUE (sameBlock (out, expected)) << "block " << b;
        }
        if (alone)
        {
            ++comparedAlone;
            heard = heard || ! sameBlock (expected, withoutChange);
        }
    }
    EXPECT_GE (comparedAlone, 16);
    EXPECT_TRUE (heard) << "the change is not heard in the blocks compared";
}
} // namespace

TEST (ProcessorRouting, AChangeSoundsAsOnTheModelDrivenDirectly)
{
    for (int type = 0; type < 3; ++type)
        for (const auto& row : parameterChanges())
        {
            SCOPED_TRACE (std::string (modelNames[type]) + ", " + row.name);
            expectChangeAsOnTheModel (type, row);
        }
}

// A change during a crossfade: only the model fading in glides to it.
TEST (ProcessorRouting, AChangeDuringACrossfadeSoundsAsOnTheModelFadingIn)
{
    for (int type = 0; type < 3; ++type)
        for (const auto& row : parameterChanges())
        {
            SCOPED_TRACE (std::string (modelNames[type]) + " to " + modelNames[(type + 1) % 3] + ", " + row.name);
            expectChangeTakenByTheModelFadingIn (type, row);
        }
}

// A crossfade turned round: the playing model fades out toward another, a
// parameter changes meanwhile (the model fading in takes it up at once), and
// the first model is chosen again before the fade ends. Once it plays alone it
// must sound as if it had taken up the change when it began to fade back in.
TEST (ProcessorRouting, AModelFadingBackInPlaysTheSettingsChangedWhileItFadedOut)
{
    for (int type = 0; type < 3; ++type)
        for (const auto& row : parameterChanges())
        {
            SCOPED_TRACE (std::string (modelNames[type]) + " to " + modelNames[(type + 1) % 3] + " and back, " + row.name);
            expectChangeFollowedWhenFadingBackIn (type, row);
        }
}
