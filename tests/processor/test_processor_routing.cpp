// Parameter changes: stored in the current program at once, passed to the
// models at the start of the next block.
#include "ProcessorTestSupport.h"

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
