// The kit's look-and-feel: its palette by raw colour ID, and the six drawing
// methods measured in pixels.
#include "LookAndFeel_MorvelJ5.h"

#include <gtest/gtest.h>

namespace
{
juce::Image transparentImage (int w, int h)
{
    // A software image that starts cleared, so any pixel a drawing method leaves untouched reads
    // back with alpha 0.
    return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

// Leftmost column holding a pixel close to colour c, or -1.
int leftmostColumnOf (const juce::Image& image, juce::Colour c, int fromX = 0)
{
    // Scans column by column, so the first match found is the leftmost. A pixel matches when its
    // alpha is above 60 and each channel is within 40 of c, which tolerates antialiased glyph
    // edges.
    for (int x = fromX; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto p = image.getPixelAt (x, y);
            if (p.getAlpha() > 60 && std::abs (p.getRed() - c.getRed()) < 40 && std::abs (p.getGreen() - c.getGreen()) < 40
                && std::abs (p.getBlue() - c.getBlue()) < 40)
                return x;
        }
    return -1;
}

int maxAlphaOfColour (const juce::Image& image, juce::Colour c)
{
    // Returns the highest alpha among pixels with red above 200 and green and blue below 60. It
    // returns 0 when c is not red.
    int best = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto p = image.getPixelAt (x, y);
            if (p.getAlpha() > 0 && p.getRed() > 200 && p.getGreen() < 60 && p.getBlue() < 60 && c == juce::Colours::red)
                best = juce::jmax (best, (int) p.getAlpha());
        }
    return best;
}
} // namespace

TEST (KitLookAndFeel, PaletteByColourId)
{
    // Raw IDs, so a wrong framework constant in the code would show.
    const struct { int id; juce::uint32 argb; } palette[] = {
        { 0x1000b00, 0xff121011 }, { 0x1000a00, 0xffffffff }, { 0x1000c00, 0x73ffffff }, { 0x1000d00, 0xffffffff },
        { 0x1000e00, 0xffffffff }, { 0x1000f00, 0x73ffffff }, { 0x1000700, 0xe6232323 }, { 0x1000600, 0xffffffff },
        { 0x1000900, 0xffffffff }, { 0x1000800, 0xff232323 }, { 0x1000540, 0xffffffff }, { 0x1000542, 0xff232323 },
        { 0x1000541, 0xffffffff }, { 0x1002800, 0xff121011 }, { 0x1002820, 0xffffffff }, { 0x1002810, 0x73ffffff },
        { 0x1000200, 0xff121011 }, { 0x1000201, 0xffffffff }, { 0x1000202, 0xffffffff }, { 0x1000203, 0xff232323 },
        { 0x1000206, 0x73ffffff }, { 0x1000205, 0x73ffffff }, { 0x1000642, 0xffffffff }, { 0x1000640, 0xff121011 },
        { 0x1000641, 0xffffffff }, { 0x1000643, 0xff121011 }, { 0x1000644, 0xffffffff }, { 0x1000281, 0xffffffff },
        { 0x1000283, 0xff121011 }, { 0x1000284, 0xffffffff }, { 0x1000285, 0x73ffffff }, { 0x1000204, 0xffffffff },
        { 0x1000400, 0xff353535 }, { 0x1000401, 0xff353535 }, { 0x1000100, 0xffaeaeae }, { 0x1000101, 0xffaeaeae },
        { 0x1000103, 0xff121011 }, { 0x1000102, 0xff121011 }, { 0x1001800, 0xff232323 }, { 0x1001810, 0xffffffff },
        { 0x1001820, 0x73ffffff }, { 0x1001b00, 0xff232323 }, { 0x1001c00, 0xffffffff }, { 0x1001c10, 0x73ffffff },
        { 0x1000af0, 0xff232323 }, { 0x1000af1, 0x73ffffff }, { 0x1006501, 0x73ffffff }, { 0x1006502, 0xffffffff },
        { 0x1006503, 0x73ffffff },
    };
    // Keeps the table's length in step with the expected count, so a dropped or extra row fails to
    // compile.
    static_assert (sizeof (palette) / sizeof (palette[0]) == 49, "the palette has 49 entries");

    LookAndFeel_MorvelJ5 lf;
    for (const auto& entry : palette)
    {
        // Each ID must be set on the kit's look-and-feel itself and give exactly the ARGB in the
        // table.
        EXPECT_TRUE (lf.isColourSpecified (entry.id)) << std::hex << entry.id;
        EXPECT_EQ (lf.findColour (entry.id).getARGB(), entry.argb) << std::hex << entry.id;
    }

    // Anything else is LookAndFeel_V3's.
    juce::LookAndFeel_V3 v3;
    // The slider thumb colour is not in the table, so it must equal the LookAndFeel_V3 value.
    EXPECT_EQ (lf.findColour (juce::Slider::thumbColourId), v3.findColour (juce::Slider::thumbColourId));
}

TEST (KitLookAndFeel, ScrollbarDrawsTheThumbOnlyAndLightensItUnderTheMouse)
{
    LookAndFeel_MorvelJ5 lf;
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lf);

    // The thumb is 0xff353535 at rest and 0xff404040 when the mouse is over it or the bar is
    // pressed.
    const struct { bool over, down; juce::uint32 argb; } cases[] = {
        { false, false, 0xff353535 }, { true, false, 0xff404040 }, { false, true, 0xff404040 },
    };
    for (const auto& c : cases)
    {
        auto image = transparentImage (12, 100);
        {
            juce::Graphics g (image);
            // The thumb starts at 20 and is 30 long. So y = 35 lies inside it, while y = 10 and y
            // = 60 lie outside, where no track may be drawn.
            lf.drawScrollbar (g, bar, 0, 0, 12, 100, true, 20, 30, c.over, c.down);
        }
        EXPECT_EQ (image.getPixelAt (6, 35).getARGB(), c.argb);
        EXPECT_EQ (image.getPixelAt (6, 10).getAlpha(), 0); // no track
        EXPECT_EQ (image.getPixelAt (6, 60).getAlpha(), 0);
    }

    auto horizontal = transparentImage (100, 12);
    {
        juce::Graphics g (horizontal);
        // Horizontally the thumb runs from x = 40 for 20 pixels, so x = 50 is inside and x = 30 is
        // outside.
        lf.drawScrollbar (g, bar, 0, 0, 100, 12, false, 40, 20, false, false);
    }
    EXPECT_EQ (horizontal.getPixelAt (50, 6).getARGB(), 0xff353535u);
    EXPECT_EQ (horizontal.getPixelAt (30, 6).getAlpha(), 0);

    auto empty = transparentImage (12, 100);
    {
        juce::Graphics g (empty);
        // A thumb size of 0 must draw nothing at all, even with the mouse over the bar.
        lf.drawScrollbar (g, bar, 0, 0, 12, 100, true, 20, 0, true, false);
    }
    for (int y = 0; y < 100; y += 5)
        EXPECT_EQ (empty.getPixelAt (6, y).getAlpha(), 0);
    bar.setLookAndFeel (nullptr);
}

TEST (KitLookAndFeel, ToggleButtonTextStartsAfterTheRoundedTickWidth)
{
    LookAndFeel_MorvelJ5 lf;
    // 20 high: font 15, tick 16.5, roundToInt (16.5) = 16, text from x = 26.
    // 12 high: font 9, tick 9.9, text from x = 20.
    const struct { int height; int textLeft; } cases[] = { { 20, 26 }, { 12, 20 } };

    for (const auto& c : cases)
    {
        // A label of capital I's puts a vertical stroke right at the text's left edge.
        juce::ToggleButton button ("IIIIIIII");
        button.setLookAndFeel (&lf);
        // Red text is easy to tell apart from the white tick and the outline.
        button.setColour (juce::ToggleButton::textColourId, juce::Colours::red);
        button.setBounds (0, 0, 200, c.height);

        const auto image = button.createComponentSnapshot (button.getLocalBounds());
        const int left = leftmostColumnOf (image, juce::Colours::red);
        EXPECT_GE (left, c.textLeft) << "height " << c.height;
        EXPECT_LE (left, c.textLeft + 3) << "height " << c.height;
        button.setLookAndFeel (nullptr);
    }
}

TEST (KitLookAndFeel, TickBoxOutlineAlwaysDimTickWhenTickedTextHalfWhenDisabled)
{
    LookAndFeel_MorvelJ5 lf;
    // Disabling the parent disables the button, which is how the disabled case below is reached.
    juce::Component parent;
    juce::ToggleButton button ("IIII");
    parent.addAndMakeVisible (button);
    button.setLookAndFeel (&lf);
    button.setColour (juce::ToggleButton::textColourId, juce::Colours::red);
    button.setBounds (0, 0, 120, 20);

    // Box from (4, 1.75), 16.5 square: its left edge lies in column 4.
    auto image = button.createComponentSnapshot (button.getLocalBounds());
    const auto edge = image.getPixelAt (4, 10);
    // The outline shows even when the button is not ticked, while the box centre at x = 12 stays
    // empty.
    EXPECT_GT (edge.getAlpha(), 30);
    EXPECT_EQ (image.getPixelAt (12, 10).getAlpha(), 0); // not ticked: empty box
    EXPECT_GT (maxAlphaOfColour (image, juce::Colours::red), 200);

    button.setToggleState (true, juce::dontSendNotification);
    image = button.createComponentSnapshot (button.getLocalBounds());
    // Counts bright, opaque pixels inside the box, columns 8..16 and rows 6..13. More than five
    // means a tick was drawn.
    int whiteInBox = 0;
    for (int x = 8; x < 17; ++x)
        for (int y = 6; y < 14; ++y)
            if (image.getPixelAt (x, y).getAlpha() > 200 && image.getPixelAt (x, y).getBrightness() > 0.9f)
                ++whiteInBox;
    EXPECT_GT (whiteInBox, 5);

    parent.setEnabled (false);
    image = button.createComponentSnapshot (button.getLocalBounds());
    // When disabled, the text's alpha drops to about half, 128 within 3. The box's edge pixel must
    // still equal the enabled one exactly.
    EXPECT_NEAR (maxAlphaOfColour (image, juce::Colours::red), 128, 3);
    EXPECT_EQ (image.getPixelAt (4, 10), edge); // box as when enabled
    button.setLookAndFeel (nullptr);
}

TEST (KitLookAndFeel, PopupMenuBackgroundIsFilledAndOutlined)
{
    LookAndFeel_MorvelJ5 lf;
    auto image = transparentImage (200, 100);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuBackground (g, 200, 100);
    }
    const auto inside = image.getPixelAt (100, 50);
    // The interior is the 0xe6232323 fill: the alpha must match exactly, and red and blue within
    // 1.
    EXPECT_EQ (inside.getAlpha(), 0xe6);
    EXPECT_NEAR (inside.getRed(), 0x23, 1);
    EXPECT_NEAR (inside.getBlue(), 0x23, 1);
    // The outline is 0x73ffffff over the fill. All four one-pixel edges are checked by their red
    // channel, within 2.
    const auto expectedEdge = juce::Colour (0xe6232323).overlaidWith (juce::Colour (0x73ffffff));
    for (auto p : { juce::Point<int> (0, 50), juce::Point<int> (199, 50), juce::Point<int> (100, 0), juce::Point<int> (100, 99) })
        EXPECT_NEAR (image.getPixelAt (p.x, p.y).getRed(), expectedEdge.getRed(), 2) << p.toString();
}

TEST (KitLookAndFeel, LevelMeterLightsRoundedBlocksAndTheLastInRed)
{
    LookAndFeel_MorvelJ5 lf;
    // Allows 2 per colour channel for antialiasing but requires equal alpha.
    const auto near = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
               && std::abs (a.getBlue() - b.getBlue()) <= 2 && a.getAlpha() == b.getAlpha();
    };
    const auto blockColour = [&] (float level, int block) {
        auto image = transparentImage (74, 12);
        {
            juce::Graphics g (image);
            lf.drawLevelMeter (g, 74, 12, level);
        }
        // Width 74: pitch 10, block i from x = 10 i + 2.3, 9.4 wide.
        return image.getPixelAt (block * 10 + 7, 6);
    };
    const auto lit = juce::Colour (0xffffffff);
    // An unlit block is the dark background with half-transparent white laid over it.
    const auto unlit = juce::Colour (0xff121011).overlaidWith (juce::Colour (0x80ffffff));

    // 0.5 x 7 = 3.5 rounds to 4.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE (near (blockColour (0.5f, i), i < 4 ? lit : unlit)) << "block " << i;
    // 1/14 x 7 = 0.5 rounds to 0: nothing lit.
    EXPECT_TRUE (near (blockColour (1.0f / 14.0f, 0), unlit));
    // At full level the sixth block is lit white and the seventh is pure red.
    EXPECT_TRUE (near (blockColour (1.0f, 5), lit));
    EXPECT_EQ (blockColour (1.0f, 6).getARGB(), 0xffff0000u);

    // Between the outline and the blocks: the background.
    auto image = transparentImage (74, 12);
    {
        juce::Graphics g (image);
        lf.drawLevelMeter (g, 74, 12, 1.0f);
    }
    // Row 1 lies between the outline and the blocks, where the background 0xff121011 must show
    // unmixed.
    EXPECT_EQ (image.getPixelAt (30, 1).getARGB(), 0xff121011u);
}

TEST (KitLookAndFeel, GoUpButtonIsALightButtonWithADarkArrow)
{
    LookAndFeel_MorvelJ5 lf;
    // The caller owns the returned button, so a unique_ptr holds it.
    std::unique_ptr<juce::Button> button (lf.createFileBrowserGoUpButton());
    auto* drawable = dynamic_cast<juce::DrawableButton*> (button.get());
    ASSERT_NE (drawable, nullptr);
    EXPECT_EQ (drawable->getName(), "up");
    EXPECT_EQ (drawable->getStyle(), juce::DrawableButton::ImageOnButtonBackground);

    auto* arrow = dynamic_cast<juce::DrawablePath*> (drawable->getNormalImage());
    ASSERT_NE (arrow, nullptr);
    EXPECT_EQ (arrow->getFill().colour.getARGB(), 0xff121011u);
    const auto bounds = arrow->getPath().getBounds();
    // The arrow path spans 0..100 in height and is 100 wide.
    EXPECT_FLOAT_EQ (bounds.getY(), 0.0f);
    EXPECT_FLOAT_EQ (bounds.getBottom(), 100.0f);
    EXPECT_FLOAT_EQ (bounds.getWidth(), 100.0f);
}
