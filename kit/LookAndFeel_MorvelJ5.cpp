/*
 * Builds a dark colour palette on top of LookAndFeel_V3 and overrides six of its drawing and
 * factory hooks. The constructor fills the palette. The draw methods then read colours back
 * through findColour on the component or on this look, so a colour set later on a component
 * overrides the palette. drawLevelMeter is the exception: it uses the two file-level constants and
 * literal colours.
 */
#include "LookAndFeel_MorvelJ5.h"

namespace
{
// Only drawLevelMeter uses these. The constructor writes the same two values as literals, so a
// palette change must edit both places.
const juce::Colour nearBlack (0xff121011);
const juce::Colour outline (0x73ffffff);
} // namespace

LookAndFeel_MorvelJ5::LookAndFeel_MorvelJ5()
{
    using namespace juce;

    setColour (ComboBox::backgroundColourId, Colour (0xff121011));
    setColour (ComboBox::textColourId, Colour (0xffffffff));
    setColour (ComboBox::outlineColourId, Colour (0x73ffffff));
    setColour (ComboBox::buttonColourId, Colour (0xffffffff));
    setColour (ComboBox::arrowColourId, Colour (0xffffffff));
    setColour (ComboBox::focusedOutlineColourId, Colour (0x73ffffff));
    setColour (PopupMenu::backgroundColourId, Colour (0xe6232323));
    setColour (PopupMenu::textColourId, Colour (0xffffffff));
    setColour (PopupMenu::highlightedBackgroundColourId, Colour (0xffffffff));
    setColour (PopupMenu::highlightedTextColourId, Colour (0xff232323));
    setColour (DirectoryContentsDisplayComponent::highlightColourId, Colour (0xffffffff));
    setColour (DirectoryContentsDisplayComponent::highlightedTextColourId, Colour (0xff232323));
    setColour (DirectoryContentsDisplayComponent::textColourId, Colour (0xffffffff));
    setColour (ListBox::backgroundColourId, Colour (0xff121011));
    setColour (ListBox::textColourId, Colour (0xffffffff));
    setColour (ListBox::outlineColourId, Colour (0x73ffffff));
    setColour (TextEditor::backgroundColourId, Colour (0xff121011));
    setColour (TextEditor::textColourId, Colour (0xffffffff));
    setColour (TextEditor::highlightColourId, Colour (0xffffffff));
    setColour (TextEditor::highlightedTextColourId, Colour (0xff232323));
    setColour (TextEditor::focusedOutlineColourId, Colour (0x73ffffff));
    setColour (TextEditor::outlineColourId, Colour (0x73ffffff));
    setColour (FileBrowserComponent::currentPathBoxArrowColourId, Colour (0xffffffff));
    setColour (FileBrowserComponent::currentPathBoxBackgroundColourId, Colour (0xff121011));
    setColour (FileBrowserComponent::currentPathBoxTextColourId, Colour (0xffffffff));
    setColour (FileBrowserComponent::filenameBoxBackgroundColourId, Colour (0xff121011));
    setColour (FileBrowserComponent::filenameBoxTextColourId, Colour (0xffffffff));
    setColour (Label::textColourId, Colour (0xffffffff));
    setColour (Label::backgroundWhenEditingColourId, Colour (0xff121011));
    setColour (Label::textWhenEditingColourId, Colour (0xffffffff));
    setColour (Label::outlineWhenEditingColourId, Colour (0x73ffffff));
    setColour (CaretComponent::caretColourId, Colour (0xffffffff));
    // Thumb and track share one colour, and drawScrollbar fills only the thumb and never paints
    // the track.
    setColour (ScrollBar::thumbColourId, Colour (0xff353535));
    setColour (ScrollBar::trackColourId, Colour (0xff353535));
    setColour (TextButton::buttonColourId, Colour (0xffaeaeae));
    // On and off share colours, so a toggled text button looks like an untoggled one.
    setColour (TextButton::buttonOnColourId, Colour (0xffaeaeae));
    setColour (TextButton::textColourOnId, Colour (0xff121011));
    setColour (TextButton::textColourOffId, Colour (0xff121011));
    setColour (AlertWindow::backgroundColourId, Colour (0xff232323));
    setColour (AlertWindow::textColourId, Colour (0xffffffff));
    setColour (AlertWindow::outlineColourId, Colour (0x73ffffff));
    setColour (TooltipWindow::backgroundColourId, Colour (0xff232323));
    setColour (TooltipWindow::textColourId, Colour (0xffffffff));
    setColour (TooltipWindow::outlineColourId, Colour (0x73ffffff));
    setColour (BubbleComponent::backgroundColourId, Colour (0xff232323));
    setColour (BubbleComponent::outlineColourId, Colour (0x73ffffff));
    // Toggle text uses the translucent outline colour, the same one drawTickBox frames the box
    // with.
    setColour (ToggleButton::textColourId, Colour (0x73ffffff));
    setColour (ToggleButton::tickColourId, Colour (0xffffffff));
    setColour (ToggleButton::tickDisabledColourId, Colour (0x73ffffff));
}

LookAndFeel_MorvelJ5::~LookAndFeel_MorvelJ5() = default;

void LookAndFeel_MorvelJ5::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y,
                                          int width, int height, bool isScrollbarVertical,
                                          int thumbStartPosition, int thumbSize,
                                          bool isMouseOver, bool isMouseDown)
{
    juce::Path thumbPath;

    // A zero thumb size leaves the path empty, so nothing is filled.
    if (thumbSize > 0)
    {
        if (isScrollbarVertical)
            thumbPath.addRectangle ((float) x, (float) thumbStartPosition, (float) width, (float) thumbSize);
        else
            thumbPath.addRectangle ((float) thumbStartPosition, (float) y, (float) thumbSize, (float) height);
    }

    // Hover or press moves the thumb 0.05 away from its own brightness. At 0 the stored colour is
    // kept unchanged.
    const auto thumbColour = scrollbar.findColour (juce::ScrollBar::thumbColourId, true)
                                 .contrasting ((isMouseOver || isMouseDown) ? 0.05f : 0.0f);

    g.setColour (thumbColour);
    g.fillPath (thumbPath);
}

void LookAndFeel_MorvelJ5::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The font follows the button height but stops at 15. A 16-pixel button gives font 12, a 13.2
    // box, and a box top of 1.4.
    const float fontSize = juce::jmin ((float) button.getHeight() * 0.75f, 15.0f);
    const float tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(),
                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontSize);

    // The opacity is set after the tick box is drawn, so only the text is dimmed.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // Trims the rounded box width plus 10 from the left (23 for a 13.2 box) and 2 from the right.
    // jmax keeps a very narrow button from getting a negative width.
    auto textArea = button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10);
    textArea.setWidth (juce::jmax (0, textArea.getWidth() - 2));

    g.drawFittedText (button.getButtonText(), textArea, juce::Justification::centredLeft, 10, 0.0f);
}

// The enabled, highlight and down flags are ignored, so only ticked changes what is drawn.
void LookAndFeel_MorvelJ5::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y,
                                        float w, float h, bool ticked, bool, bool, bool)
{
    // The box keeps the dim outline whether or not the button is enabled.
    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (x, y, w, h, 4.0f, 1.0f);

    if (ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        const auto tick = getTickShape (0.75f);
        const auto area = juce::Rectangle<float> (x, y, w, h).reduced (4.0f, 5.0f);
        // The tick is stretched, not kept in proportion, to the box less 4 at each side and 5 at
        // top and bottom. A 13.2 box gives a 5.2 by 3.2 area.
        g.fillPath (tick, tick.getTransformToScaleToFit (area, false));
    }
}

juce::Button* LookAndFeel_MorvelJ5::createFileBrowserGoUpButton()
{
    auto* goUpButton = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);

    juce::Path arrowPath;
    // An upward arrow in a 100-unit square, with a 40-wide shaft and a head 100 wide and 50 long.
    arrowPath.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);

    juce::DrawablePath arrowImage;
    // The colour is read once here, so later palette changes do not reach buttons already made.
    arrowImage.setFill (findColour (juce::TextButton::textColourOnId));
    arrowImage.setPath (arrowPath);

    goUpButton->setImages (&arrowImage);
    return goUpButton;
}

void LookAndFeel_MorvelJ5::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    // The frame is the text colour at the outline colours' 0x73 alpha, one pixel around the whole
    // menu.
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x73));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

void LookAndFeel_MorvelJ5::drawLevelMeter (juce::Graphics& g, int width, int height, float level)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);

    // Because these come from constants rather than findColour, no component colour restyles the
    // meter.
    g.setColour (nearBlack);
    g.fillRect (area);
    g.setColour (outline);
    g.drawRect (area, 1.0f);

    constexpr int totalBlocks = 7;
    // Level times seven, rounded: a level of 0.6 gives 4.2, so four blocks light. The loop bound
    // caps the lit blocks at seven.
    const int numBlocks = juce::roundToInt (level * (float) totalBlocks);
    // Two pixels are kept clear on each side, so a 74-pixel meter has a pitch of 10.
    const float pitch = ((float) width - 4.0f) / (float) totalBlocks;

    for (int i = 0; i < totalBlocks; ++i)
    {
        if (i < numBlocks)
            g.setColour (i < totalBlocks - 1 ? juce::Colour (0xffffffff) : juce::Colour (0xffff0000));
        else
            g.setColour (juce::Colour (0x80ffffff));

        // Each block is offset by 3% of the pitch and is 94% of it wide, leaving gaps of 0.6 at
        // pitch 10. Blocks keep 2 pixels clear of the top and bottom.
        g.fillRect (juce::Rectangle<float> ((float) i * pitch + 2.0f + pitch * 0.03f, 2.0f,
                                            pitch * 0.94f, (float) height - 4.0f));
    }
}
