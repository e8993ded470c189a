// Film-strip knobs and the lever switch: the frame for a value (with the
// rounding up on the snapped value), the rate texts, the switch positions and
// its drag mapping from synthetic mouse events.
#include "CE2Chorus.h"
#include "LookAndFeel_MorvelJ5.h"
#include "MorvelKnob.h"
#include "MorvelVerticalSwitchJ5.h"
#include "test_controls_helpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace controltest;

namespace
{
// Sets up a 101-frame strip of 73 x 72 frames with bounds of exactly one frame, so every snapshot
// pixel lies in the shown frame and shownFrame returns that frame's index rather than mixedFrames.
struct KnobFixture : ::testing::Test
{
    MorvelKnob knob { "depthKnob_" };

    void SetUp() override
    {
        knob.setImage (makeStrip (73, 72, 101), 101);
        knob.setBounds (0, 0, 73, 72);
    }

    // Sets the value with dontSendNotification, so no listener runs, then reads the frame back
    // from a snapshot.
    int frameFor (double value)
    {
        knob.setValue (value, juce::dontSendNotification);
        return shownFrame (knob);
    }
};
} // namespace

TEST (FilmStripKnob, ConstructorSettings)
{
    MorvelKnob knob ("mixKnob_");
    EXPECT_EQ (knob.getName(), "mixKnob_");
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    // An interval of 1e-05 gives 100001 distinct values over 0..1. The free-rate test walks every
    // one of them.
    EXPECT_DOUBLE_EQ (knob.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (knob.getMaximum(), 1.0);
    EXPECT_DOUBLE_EQ (knob.getInterval(), 1e-05);

    MorvelModDelaySyncKnob sync ("rateSyncKnob_");
    // The sync knob's step is a float constant widened to double, and both checks pin that exact
    // value. A step of the double 1.0 / 18, 0.0555555555..., would fail both.
    EXPECT_EQ (sync.getInterval(), (double) 0.0555555262f);
    EXPECT_EQ (sync.getInterval(), 0.055555526167154312);
}

TEST_F (KnobFixture, FrameIsTheValueRoundedUpToTheNextStep)
{
    // The expected frame is ceil(value x 100) of the snapped value: 0.00001 gives ceil(0.001) = 1,
    // 0.004 gives ceil(0.4) = 1, 0.01001 gives ceil(1.001) = 2 and 0.99001 gives ceil(99.001) =
    // 100. Only exact multiples of 0.01 stay on their own frame.
    const struct { double value; int frame; } cases[] = {
        { 0.0, 0 }, { 0.00001, 1 }, { 0.5, 50 }, { 0.99999, 100 }, { 1.0, 100 },
        // Snapped doubles: 0.3 becomes 0.30000000000000004 and so shows frame 31.
        { 0.3, 31 }, { 0.2, 20 }, { 0.7, 70 },
        { 0.004, 1 }, { 0.01, 1 }, { 0.01001, 2 }, { 0.99001, 100 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (frameFor (c.value), c.frame) << "value " << c.value;
}

TEST_F (KnobFixture, FrameFollowsAMouseDrag)
{
    // Starting at 0 means any upward drag must both raise the value and fire onValueChange at
    // least once.
    knob.setValue (0.0, juce::dontSendNotification);
    int changes = 0;
    knob.onValueChange = [&] { ++changes; };

    const juce::Point<float> start (36.0f, 36.0f);
    knob.mouseDown (mouseAt (knob, start, start));
    // The drag ends 60 pixels above the press point; the press point travels with each event as
    // downPosition.
    knob.mouseDrag (mouseAt (knob, start.translated (0.0f, -60.0f), start, true));
    knob.mouseUp (mouseAt (knob, start.translated (0.0f, -60.0f), start, true, {}));

    EXPECT_GT (knob.getValue(), 0.0);
    EXPECT_GT (changes, 0);
    // Whatever value the drag produced, the shown frame must follow the same ceil(value x 100)
    // rule as the table above.
    EXPECT_EQ (shownFrame (knob), (int) std::ceil (knob.getValue() * 100.0));
}

TEST (FilmStripKnob, SyncKnobShowsOneFramePerNoteValue)
{
    MorvelModDelaySyncKnob knob ("rateSyncKnob_");
    knob.setImage (makeStrip (73, 72, 19), 19);
    knob.setBounds (0, 0, 73, 72);

    // k covers all 19 note values, one per frame of the 19-frame strip.
    for (int k = 0; k <= 18; ++k)
    {
        // The editor sets index / 18.0f; the slider snaps it to k steps.
        knob.setValue ((double) ((float) k / 18.0f), juce::dontSendNotification);
        // Exact equality holds because the snapped value is k whole float-sized steps. At k = 18
        // that is 0.99999947..., not 1.0.
        EXPECT_EQ (knob.getValue(), k * 0.055555526167154312) << "k " << k;
        EXPECT_EQ (shownFrame (knob), k) << "k " << k;
    }
    // The top value stays just below the maximum of 1.0, yet it still has to show the last frame,
    // 18.
    EXPECT_EQ (knob.getValue(), 0.9999994710087776);
}

TEST (FilmStripKnob, SyncKnobTexts)
{
    MorvelModDelaySyncKnob knob ("rateSyncKnob_");
    const char* expected[] = { "8/1",  "4/1", "2/1",  "1/1",  "1/2D",  "1/2",   "1/2T",  "1/4D", "1/4", "1/4T",
                               "1/8D", "1/8", "1/8T", "1/16D", "1/16", "1/16T", "1/32D", "1/32", "1/32T" };
    for (int k = 0; k <= 18; ++k)
    {
        // This is the same float expression the editor uses, so each text is checked at a value
        // the knob really holds.
        knob.setValue ((double) ((float) k / 18.0f), juce::dontSendNotification);
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), juce::String (expected[k])) << "k " << k;
    }

    // Outside the 19 steps: empty. Exact halves round to the even step.
    EXPECT_EQ (knob.getTextFromValue (-0.1), juce::String());
    EXPECT_EQ (knob.getTextFromValue (1.1), juce::String());
    EXPECT_EQ (knob.getTextFromValue (0.5 / 18.0), "8/1");
    EXPECT_EQ (knob.getTextFromValue (1.5 / 18.0), "2/1");
}

TEST (FilmStripKnob, FreeRateTexts)
{
    // The texts have two decimals and a " Hz" suffix, for example 0 gives 0.01 Hz, 0.5 gives 2.00
    // Hz and 1 gives 20.00 Hz. Even 0.00001 still reads 0.01 Hz.
    MorvelModDelayFreq20HzMaxLog10Knob knob ("rateKnob_");
    // The last two are where the power in double would round the other way:
    // the models play 8.0949993 Hz (not 8.0950001) and 8.2049999 Hz (not 8.2050004).
    const struct { double value; const char* text; } cases[] = {
        { 0.0, "0.01 Hz" }, { 0.00001, "0.01 Hz" }, { 0.2, "0.35 Hz" }, { 0.25, "0.50 Hz" },
        { 0.5, "2.00 Hz" }, { 0.75, "6.50 Hz" },   { 1.0, "20.00 Hz" }, { 0.79827, "8.09 Hz" },
        { 0.80125, "8.20 Hz" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (knob.getTextFromValue (c.value), juce::String (c.text)) << "value " << c.value;
}

// At every value the knob can take, its text is the rate a model's LFO is given
// for that value, as the processor passes it on (a float).
TEST (FilmStripKnob, FreeRateTextIsTheRateTheModelPlays)
{
    // The using-declaration re-exports CE2Chorus's lfo member in the derived struct, so the test
    // can read the frequency the model was given.
    struct Model : CE2Chorus
    {
        using CE2Chorus::lfo;
    };
    auto model = std::make_unique<Model>();
    MorvelModDelayFreq20HzMaxLog10Knob knob ("rateKnob_");
    int wrong = 0;
    // 100001 steps of 1e-05 reach every value the knob can hold. setValue snaps each one before it
    // is used.
    for (int step = 0; step <= 100000; ++step)
    {
        knob.setValue (step * 1e-05, juce::dontSendNotification);
        const double value = knob.getValue();
        // The value passes through float before parameterChanged makes the model apply it.
        model->setParameter (ModelParameters::rate, (float) value);
        model->parameterChanged (ModelParameters::rate);
        const auto played = juce::String ((double) model->lfo.getFrequency(), 2) + " Hz";
        const auto shown = knob.getTextFromValue (value);
        // Every mismatch is counted, but only the first five are reported, so a rule that is off
        // everywhere does not flood the log. The final check still fails on any count above zero.
        if (shown != played && ++wrong <= 5)
            ADD_FAILURE() << "value " << juce::String (value, 17) << " shows " << shown << ", plays " << played;
    }
    EXPECT_EQ (wrong, 0);
}

TEST (FilmStripKnob, NoPictureOrZeroFramesDrawsNothingAndStillTakesTheMouse)
{
    // No decoder recognises these bytes. (A truncated file that starts with the
    // PNG signature is not used here: Debian's JUCE built against the system
    // libpng does not survive libpng's error path.)
    const char garbage[] = "not an image";
    // sizeof includes the terminating null, so all 13 bytes are handed to the cache.
    const auto undecodable = juce::ImageCache::getFromMemory (garbage, (int) sizeof (garbage));

    // Each case leaves the knob nothing it can draw: a null image, a failed decode, a frame count
    // of zero or below, or a 50-row strip that cannot hold 101 frames.
    const struct { const char* what; juce::Image image; int frames; } cases[] = {
        { "no image", juce::Image(), 101 },
        { "undecodable image", undecodable, 101 },
        { "frame count 0", makeStrip (73, 72, 101), 0 },
        { "negative frame count", makeStrip (73, 72, 101), -3 },
        { "strip shorter than its frame count", makeStrip (73, 1, 50), 101 },
    };

    for (const auto& c : cases)
    {
        // A fresh knob for each case keeps one bad image from affecting the next.
        MorvelKnob knob ("levelKnob_");
        knob.setBounds (0, 0, 73, 72);
        knob.setImage (c.image, c.frames);
        knob.setValue (0.5, juce::dontSendNotification);
        EXPECT_EQ (shownFrame (knob), nothingDrawn) << c.what;

        const juce::Point<float> start (36.0f, 36.0f);
        knob.mouseDown (mouseAt (knob, start, start));
        knob.mouseDrag (mouseAt (knob, start.translated (0.0f, -40.0f), start, true));
        knob.mouseUp (mouseAt (knob, start.translated (0.0f, -40.0f), start, true, {}));
        // Even with nothing drawn, a 40-pixel upward drag must still raise the value past 0.5.
        EXPECT_GT (knob.getValue(), 0.5) << c.what;
    }
}

TEST (FilmStripKnob, AValidStripAfterZeroFramesIsShownAgain)
{
    // A zero frame count must not stick. Setting the strip again with 101 frames restores drawing,
    // and 0.5 then shows frame 50.
    MorvelKnob knob ("k");
    knob.setBounds (0, 0, 73, 72);
    knob.setImage (makeStrip (73, 72, 101), 0);
    EXPECT_EQ (knob.getNumFrames(), 0);
    knob.setImage (makeStrip (73, 72, 101), 101);
    EXPECT_EQ (knob.getNumFrames(), 101);
    knob.setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (shownFrame (knob), 50);
}

//==============================================================================
namespace
{
// Sets up the lever as the editor does: the kit's look-and-feel, whose track insets the drag tests
// depend on, a 3-frame 48 x 80 strip and a change counter.
struct SwitchFixture : ::testing::Test
{
    LookAndFeel_MorvelJ5 lookAndFeel;
    MorvelVerticalSwitchJ5 lever { "typeKnob_" };
    int changes = 0;

    void SetUp() override
    {
        // As the editor sets it up: the kit's look, its strip, 48 x 80, 45-pixel drag.
        lever.setLookAndFeel (&lookAndFeel);
        lever.setImage (makeStrip (48, 80, 3));
        // With invertFrames, position i shows frame i. Turning it off reverses the order, as
        // PositionsValuesAndFrames checks.
        lever.invertFrames = true;
        lever.setBounds (106, 137, 48, 80);
        lever.setDragLength (45.0);
        // This counts changes from mouse handling. setSwitchPosition and setImage are expected to
        // leave it at zero.
        lever.onValueChange = [this] { ++changes; };
    }

    // Detaches the look-and-feel before the fixture's members are destroyed.
    void TearDown() override { lever.setLookAndFeel (nullptr); }

    // Each helper places the event at x = 24, the middle of the 48-pixel width. The press point
    // goes in as downPosition, so drags are measured from where the press started.
    void pressAt (float y) { lever.mouseDown (mouseAt (lever, { 24.0f, y }, { 24.0f, y })); }
    void dragTo (float y, float fromY) { lever.mouseDrag (mouseAt (lever, { 24.0f, y }, { 24.0f, fromY }, true)); }
    void releaseAt (float y, float fromY) { lever.mouseUp (mouseAt (lever, { 24.0f, y }, { 24.0f, fromY }, true, {})); }
};
} // namespace

TEST (LeverSwitch, BeforeAStripItIsContinuousAndDrawsNothing)
{
    MorvelVerticalSwitchJ5 lever ("typeKnob_");
    lever.setBounds (0, 0, 48, 80);
    EXPECT_EQ (lever.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (lever.getTextBoxPosition(), juce::Slider::NoTextBox);
    // Before a strip is set the interval is 0, so the value is continuous: 0.37 is kept exactly.
    EXPECT_EQ (lever.getInterval(), 0.0);
    EXPECT_EQ (lever.getNumPositions(), 0);
    EXPECT_TRUE (lever.invertFrames);
    EXPECT_TRUE (lever.invertDrag);
    EXPECT_EQ (lever.getDragLength(), 1.0);

    lever.setValue (0.37, juce::dontSendNotification);
    EXPECT_EQ (lever.getValue(), 0.37);
    EXPECT_EQ (shownFrame (lever), nothingDrawn);

    // With no positions, asking for position 2 gives 0.0, not the top of the range.
    lever.setSwitchPosition (2);
    EXPECT_EQ (lever.getValue(), 0.0);

    // Without a picture it still takes the mouse: a press low on the track
    // (drag length 1 pixel) sets the top of the range.
    lever.setVisible (true);
    lever.mouseDown (mouseAt (lever, { 24.0f, 70.0f }, { 24.0f, 70.0f }));
    lever.mouseUp (mouseAt (lever, { 24.0f, 70.0f }, { 24.0f, 70.0f }, false, {}));
    EXPECT_EQ (lever.getValue(), 1.0);
}

TEST (LeverSwitch, SettingAStripSnapsTheValueWithoutNotifying)
{
    MorvelVerticalSwitchJ5 lever ("typeKnob_");
    // With an interval of 0 before any strip, 0.8 is stored unchanged.
    lever.setValue (0.8, juce::dontSendNotification);
    int changes = 0;
    lever.onValueChange = [&] { ++changes; };
    lever.setImage (makeStrip (48, 80, 3));
    EXPECT_EQ (lever.getInterval(), 0.5);
    EXPECT_EQ (lever.getNumPositions(), 3);
    // Three frames give steps of 0.5, and 0.8 snaps to the nearer one, 1.0. The counter stays 0
    // because the snap sends no notification.
    EXPECT_EQ (lever.getValue(), 1.0);
    EXPECT_EQ (changes, 0);

    // A null strip afterwards: no positions, the range stays.
    lever.setImage (juce::Image());
    EXPECT_EQ (lever.getNumPositions(), 0);
    EXPECT_EQ (lever.getInterval(), 0.5);
    lever.setBounds (0, 0, 48, 80);
    EXPECT_EQ (shownFrame (lever), nothingDrawn);
}

TEST_F (SwitchFixture, PositionsValuesAndFrames)
{
    // Positions 0, 1 and 2 map to values 0, 0.5 and 1.
    for (int index = 0; index < 3; ++index)
    {
        lever.setSwitchPosition (index);
        EXPECT_EQ (lever.getValue(), index * 0.5);
        EXPECT_EQ (lever.getSwitchPosition(), index);
        EXPECT_EQ (shownFrame (lever), index);
    }
    EXPECT_EQ (changes, 0);

    // Without invertFrames the order reverses: position 0 shows frame 2 and position 2 shows frame
    // 0.
    lever.invertFrames = false;
    lever.setSwitchPosition (0);
    EXPECT_EQ (shownFrame (lever), 2);
    lever.setSwitchPosition (2);
    EXPECT_EQ (shownFrame (lever), 0);
}

TEST_F (SwitchFixture, ProportionMappingOverFortyFivePixels)
{
    // A 45-pixel drag on an 80-pixel height spans 45 / 80 = 0.5625 of the length. With invertDrag,
    // proportion 1 is value 0, 1 - 0.5625 = 0.4375 is value 1 and the midpoint 0.71875 is 0.5.
    // Proportions past either end clamp.
    EXPECT_DOUBLE_EQ (lever.proportionOfLengthToValue (1.0), 0.0);
    EXPECT_DOUBLE_EQ (lever.proportionOfLengthToValue (0.71875), 0.5);
    EXPECT_DOUBLE_EQ (lever.proportionOfLengthToValue (0.4375), 1.0);
    EXPECT_DOUBLE_EQ (lever.proportionOfLengthToValue (0.2), 1.0);
    EXPECT_DOUBLE_EQ (lever.proportionOfLengthToValue (0.0), 1.0);
    EXPECT_DOUBLE_EQ (lever.proportionOfLengthToValue (1.5), 0.0);

    EXPECT_DOUBLE_EQ (lever.valueToProportionOfLength (0.0), 1.0);
    EXPECT_DOUBLE_EQ (lever.valueToProportionOfLength (0.5), 0.71875);
    EXPECT_DOUBLE_EQ (lever.valueToProportionOfLength (1.0), 0.4375);

    lever.invertDrag = false;
    // Without invertDrag the span starts at proportion 0, so 0.28125 is value 0.5 and value 1 sits
    // at 0.5625.
    EXPECT_DOUBLE_EQ (lever.proportionOfLengthToValue (0.0), 0.0);
    EXPECT_DOUBLE_EQ (lever.proportionOfLengthToValue (0.28125), 0.5);
    EXPECT_DOUBLE_EQ (lever.valueToProportionOfLength (1.0), 0.5625);
}

TEST_F (SwitchFixture, DraggingDownTheLeverStepsThroughThePositions)
{
    // The kit's look indents the track by 9 pixels at either end: the value is
    // (y - 9) / 62 * 80 / 45, snapped to the nearest half.
    pressAt (10.0f);
    // y = 10 gives (10 - 9) / 62 x 80 / 45 ≈ 0.03, which snaps to 0.
    EXPECT_EQ (lever.getSwitchPosition(), 0);
    dragTo (26.0f, 10.0f);
    // y = 26 gives 17 / 62 x 1.778 ≈ 0.49, which snaps to 0.5, position 1.
    EXPECT_EQ (lever.getSwitchPosition(), 1);
    EXPECT_EQ (shownFrame (lever), 1);
    // y = 50 gives about 1.18, past the top of the range, so the value clamps to 1, position 2.
    dragTo (50.0f, 10.0f);
    EXPECT_EQ (lever.getSwitchPosition(), 2);
    dragTo (78.0f, 10.0f);
    EXPECT_EQ (lever.getSwitchPosition(), 2);
    // y = 2 lies above the track start, so the negative result clamps to 0.
    dragTo (2.0f, 10.0f);
    EXPECT_EQ (lever.getSwitchPosition(), 0);
    releaseAt (2.0f, 10.0f);

    EXPECT_EQ (changes, 3); // 0 -> 0.5 -> 1 -> 0
    EXPECT_EQ (shownFrame (lever), 0);
}

TEST_F (SwitchFixture, APressJumpsToThePositionUnderTheMouse)
{
    // The switch points are the quarter values: 0.25 falls at y = 9 + 0.25 x 62 x 45 / 80 ≈ 17.7
    // and 0.75 at ≈ 35.2. So 17 stays at 0, 18.5 and 34.5 give 1, and 36 gives 2.
    const struct { float y; int position; } cases[] = {
        { 9.0f, 0 }, { 17.0f, 0 }, { 18.5f, 1 }, { 34.5f, 1 }, { 36.0f, 2 }, { 70.0f, 2 },
    };
    for (const auto& c : cases)
    {
        // Resetting to 0 before each press means the result comes from the press alone.
        lever.setSwitchPosition (0);
        pressAt (c.y);
        releaseAt (c.y, c.y);
        EXPECT_EQ (lever.getSwitchPosition(), c.position) << "y " << c.y;
    }
}

TEST (LeverSwitch, NoHeightOrZeroDragLengthGivesFiniteMapping)
{
    // This lever gets no bounds, so its height is 0, and a drag length of 0 is tried as well. Both
    // mappings must still give finite results, and the value must stay within 0..1.
    MorvelVerticalSwitchJ5 lever ("typeKnob_");
    lever.setImage (makeStrip (48, 80, 3));
    for (double dragLength : { 0.0, 45.0 })
    {
        lever.setDragLength (dragLength);
        EXPECT_TRUE (std::isfinite (lever.valueToProportionOfLength (0.5))) << dragLength;
        const double v = lever.proportionOfLengthToValue (0.5);
        EXPECT_TRUE (v >= 0.0 && v <= 1.0) << dragLength;
    }
}
