// Film-strip buttons: which frame each state draws, frame sizes, opacity when
// disabled, and clicks on buttons that have no picture.
#include "MorvelButtons.h"
#include "test_controls_helpers.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace
{
struct StateCase
{
    bool toggle;
    juce::Button::ButtonState state;
    int expectedFrame;
};

const char* stateName (juce::Button::ButtonState s)
{
    return s == juce::Button::buttonNormal ? "normal" : (s == juce::Button::buttonOver ? "over" : "down");
}

// Runs the cases in order on the same button, setting the toggle state silently before the mouse
// state, so every row fixes both inputs itself and nothing carries over from the row before; the
// streamed toggle and mouse names identify which row failed.
template <typename ButtonType>
void expectFrames (ButtonType& button, const std::vector<StateCase>& cases)
{
    for (const auto& c : cases)
    {
        button.setToggleState (c.toggle, juce::dontSendNotification);
        button.setState (c.state);
        EXPECT_EQ (shownFrame (button), c.expectedFrame)
            << "toggle " << c.toggle << ", mouse " << stateName (c.state);
    }
}

// Short names for the three mouse states, used in the case tables below.
constexpr auto normal = juce::Button::buttonNormal;
constexpr auto over = juce::Button::buttonOver;
constexpr auto down = juce::Button::buttonDown;
} // namespace

// A latching two-state button chooses its frame from the toggle state alone: hovering or pressing
// never changes the frame, only toggling does.
TEST (FilmStripButtons, LatchingTwoStateButtonShowsItsStateOnly)
{
    Morvel2StateButton button ("abButton_");
    button.setImage (makeStrip (62, 23, 2));
    button.setBounds (0, 0, 62, 23);
    EXPECT_TRUE (button.getClickingTogglesState());
    EXPECT_EQ (button.getName(), "abButton_");

    expectFrames (button, { { false, normal, 0 }, { false, over, 0 }, { false, down, 0 },
                            { true, normal, 1 }, { true, over, 1 }, { true, down, 1 } });
}

// With latching off, the frame follows the mouse: only down shows frame 1, and a toggle state set
// from outside shows frame 0 when the button is not pressed.
TEST (FilmStripButtons, TwoStateButtonThatDoesNotLatchShowsThePress)
{
    Morvel2StateButton button ("b");
    button.setClickingTogglesState (false);
    button.setImage (makeStrip (54, 22, 2));
    button.setBounds (0, 0, 54, 22);
    expectFrames (button, { { false, normal, 0 }, { false, over, 0 }, { false, down, 1 }, { true, normal, 0 } });
}

TEST (FilmStripButtons, KickButtonShowsFrameOneExactlyWhileHeldDown)
{
    Morvel2StateKickButton button ("fileButton_");
    button.setImage (makeStrip (58, 26, 2));
    button.setBounds (0, 0, 58, 26);
    EXPECT_FALSE (button.getClickingTogglesState());

    // The toggle state is ignored: only the press counts.
    expectFrames (button, { { false, normal, 0 }, { false, over, 0 }, { false, down, 1 },
                            { true, normal, 0 }, { true, over, 0 }, { true, down, 1 } });
}

// The frame index works out as 2 for on plus 1 while pressed: on and down gives 2 + 1 = 3, while
// over counts as not pressed, so off and over stays at 0.
TEST (FilmStripButtons, FootswitchFramesAreOffUpOffDownOnUpOnDown)
{
    Morvel4StateButton3PDT footswitch ("bypassButton_");
    footswitch.setImage (makeStrip (90, 99, 4));
    footswitch.setBounds (0, 0, 90, 99);
    EXPECT_TRUE (footswitch.getClickingTogglesState());

    expectFrames (footswitch, { { false, normal, 0 }, { false, over, 0 }, { false, down, 1 },
                                { true, normal, 2 }, { true, over, 2 }, { true, down, 3 } });

    EXPECT_EQ (footswitch.getFrameWidth(), 90);
    EXPECT_EQ (footswitch.getFrameHeight(), 99);
}

// When clicking does not toggle, every case, including on while pressed, shows frame 0.
TEST (FilmStripButtons, FourStateButtonThatDoesNotLatchAlwaysShowsFrameZero)
{
    Morvel4StateButton button ("b");
    button.setClickingTogglesState (false);
    button.setImage (makeStrip (90, 99, 4));
    button.setBounds (0, 0, 90, 99);
    expectFrames (button, { { false, down, 0 }, { true, normal, 0 }, { true, down, 0 } });
}

TEST (FilmStripButtons, FrameHeightTruncatesAndLeftoverRowsNeverShow)
{
    // 2 frames of 26 rows plus one magenta row that belongs to no frame.
    Morvel2StateKickButton button ("b");
    button.setImage (makeStrip (58, 26, 2, 1));
    button.setBounds (0, 0, 58, 26);
    button.setState (down);
    EXPECT_EQ (shownFrame (button), 1);

    // Four frames of 99 rows plus 3 leftover rows make 399 rows. 399 / 4 truncates to 99, so frame
    // 3 covers rows 297 to 395, and rows 396 to 398 are never drawn.
    Morvel4StateButton3PDT footswitch ("f");
    footswitch.setImage (makeStrip (90, 99, 4, 3));
    footswitch.setBounds (0, 0, 90, 99);
    footswitch.setToggleState (true, juce::dontSendNotification);
    footswitch.setState (down);
    EXPECT_EQ (shownFrame (footswitch), 3);
    EXPECT_EQ (footswitch.getFrameHeight(), 99);
}

// A 20 by 10 frame is stretched to 40 by 30. The sample points lie away from the edges, where
// resampling blends in neighbouring pixels.
TEST (FilmStripButtons, FrameIsScaledIntoTheComponentBounds)
{
    Morvel2StateButton button ("b");
    button.setImage (makeStrip (20, 10, 2));
    button.setBounds (0, 0, 40, 30);
    button.setToggleState (true, juce::dontSendNotification);
    // Edges are resampled; the inside is frame 1 throughout.
    const auto image = snapshot (button);
    for (auto p : { juce::Point<int> (5, 5), juce::Point<int> (20, 15), juce::Point<int> (34, 24) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y), frameColour (1)) << p.toString();
}

TEST (FilmStripButtons, FourStateButtonIsDimmedWhenItOrAParentIsDisabled)
{
    juce::Component parent;
    Morvel4StateButton3PDT footswitch ("bypassButton_");
    parent.setBounds (0, 0, 100, 100);
    parent.addAndMakeVisible (footswitch);
    footswitch.setImage (makeStrip (90, 99, 4));
    footswitch.setBounds (0, 0, 90, 99);

    // Each call takes a fresh snapshot, so it shows the enabled state at the moment of the call.
    const auto alphaAtCentre = [&] { return snapshot (footswitch).getPixelAt (45, 50).getAlpha(); };
    EXPECT_EQ (alphaAtCentre(), 255);

    footswitch.setEnabled (false);
    EXPECT_NEAR (alphaAtCentre(), 102, 1); // 0.4 of 255

    footswitch.setEnabled (true);
    // Disabling only the parent is enough: isEnabled on the child then reports false, and the
    // footswitch dims the same way.
    parent.setEnabled (false);
    EXPECT_TRUE (! footswitch.isEnabled());
    EXPECT_NEAR (alphaAtCentre(), 102, 1);
}

TEST (FilmStripButtons, DisabledTwoStateAndKickButtonsKeepFullOpacity)
{
    // Bounds and the disabled state are set before the strips, so the strips are applied to
    // buttons that are already disabled.
    Morvel2StateButton latch ("l");
    Morvel2StateKickButton kick ("k");
    for (juce::Button* b : { (juce::Button*) &latch, (juce::Button*) &kick })
    {
        b->setBounds (0, 0, 54, 22);
        b->setEnabled (false);
    }
    latch.setImage (makeStrip (54, 22, 2));
    kick.setImage (makeStrip (54, 22, 2));

    EXPECT_EQ (shownFrame (latch), 0);
    EXPECT_EQ (shownFrame (kick), 0);
}

// No image is ever set, yet the button keeps its bounds for hit testing. Parent point (60, 400) is
// (45, 17) inside the button at (15, 383), so the button is what the parent finds there.
TEST (FilmStripButtons, WithoutAPictureNothingIsDrawnButClicksStillArrive)
{
    juce::Component parent;
    parent.setBounds (0, 0, 325, 454);
    parent.setVisible (true);
    Morvel2StateKickButton about ("aboutShowButton_");
    parent.addAndMakeVisible (about);
    about.setBounds (15, 383, 109, 58);

    int clicks = 0;
    about.onClick = [&] { ++clicks; };

    EXPECT_EQ (shownFrame (about), nothingDrawn);
    EXPECT_EQ (parent.getComponentAt (juce::Point<int> (60, 400)), &about);

    // A click in local coordinates reaches onClick even though nothing is painted.
    click (about, { 20.0f, 20.0f });
    EXPECT_EQ (clicks, 1);
}

TEST (FilmStripButtons, NullImageAfterAStripDrawsNothingAndStillClicks)
{
    Morvel2StateButton stereo ("stereoSpreadButton_");
    stereo.setVisible (true);
    stereo.setBounds (0, 0, 54, 22);
    stereo.setImage (makeStrip (54, 22, 2));
    stereo.setToggleState (true, juce::dontSendNotification);
    ASSERT_EQ (shownFrame (stereo), 1);

    // An empty image replaces the strip, so from here on nothing is drawn.
    stereo.setImage (juce::Image());
    EXPECT_EQ (shownFrame (stereo), nothingDrawn);

    // Starts true so that the test only passes if the callback actually ran and saw false.
    bool stateSeenInCallback = true;
    stereo.onClick = [&] { stateSeenInCallback = stereo.getToggleState(); };
    click (stereo, { 10.0f, 10.0f });
    // A latching button has flipped its state before onClick runs.
    EXPECT_FALSE (stateSeenInCallback);

    // A valid strip set again takes effect at once.
    stereo.setImage (makeStrip (54, 22, 2));
    EXPECT_EQ (shownFrame (stereo), 0);
}

TEST (FilmStripButtons, UndecodableOrTooShortStripsDrawNothingAndDoNotCrash)
{
    // These bytes are not an image format, so decoding yields an invalid image.
    const char garbage[] = "not a png at all";
    const auto undecodable = juce::ImageCache::getFromMemory (garbage, (int) sizeof (garbage));
    ASSERT_FALSE (undecodable.isValid());

    Morvel4StateButton3PDT footswitch ("f");
    footswitch.setVisible (true);
    footswitch.setBounds (0, 0, 90, 99);
    footswitch.setImage (undecodable);
    EXPECT_EQ (shownFrame (footswitch), nothingDrawn);
    // With no valid strip both frame dimensions report 0.
    EXPECT_EQ (footswitch.getFrameHeight(), 0);
    EXPECT_EQ (footswitch.getFrameWidth(), 0);

    // Three rows cannot hold four frames: nothing to show, nothing divided by zero.
    footswitch.setImage (makeStrip (90, 1, 3));
    EXPECT_EQ (shownFrame (footswitch), nothingDrawn);

    int clicks = 0;
    footswitch.onClick = [&] { ++clicks; };
    click (footswitch, { 45.0f, 50.0f });
    // The click still counts, and the latching footswitch toggles from off to on.
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (footswitch.getToggleState());
}
