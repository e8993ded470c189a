// Pictures of the full-window panels: alert, file browser, about screen, their
// icons, headers and caption buttons.
#include "Artwork.h"

#include <cstdlib>
#include <iostream>

using namespace art;

namespace
{
using R = juce::Rectangle<float>;

// Draws a panel's raised body. The shadow comes first so that the body covers its inner part. The
// gradient then runs from panelLight at the top to panel at most 140 pixels down, so a tall panel
// is flat below that point and a short one ends its gradient at its bottom.
void panelBody (juce::Graphics& g, R area, float corner)
{
    juce::Path shape;
    shape.addRoundedRectangle (area, corner);
    softShadow (g, shape, juce::Colours::black.withAlpha (0.75f), 10, { 0, 3 });

    g.setGradientFill (juce::ColourGradient (colours::panelLight, 0.0f, area.getY(), colours::panel, 0.0f,
                                             area.getY() + juce::jmin (area.getHeight(), 140.0f), false));
    g.fillPath (shape);
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    juce::Path edge;
    // The 1-pixel edge is inset by half a pixel so that its stroke lies inside area on whole
    // pixels, and its corner shrinks by the same half so that it follows the body's curve.
    edge.addRoundedRectangle (area.reduced (0.5f), corner - 0.5f);
    g.strokePath (edge, juce::PathStrokeType (1.0f));
}

juce::Image alertBackground()
{
    // The full 325 x 454 canvas, with the body at (8, 88) and 309 x 280 in size; the warning and
    // disc icons are drawn at their places on a canvas of the same size.
    auto image = blank (325, 454);
    juce::Graphics g (image);
    panelBody (g, R (8.0f, 88.0f, 309.0f, 280.0f), 10.0f);
    return image;
}

juce::Image warningIcon()
{
    auto image = blank (325, 454);
    juce::Graphics g (image);
    const R box (141.0f, 114.0f, 44.0f, 39.0f);

    juce::Path tri;
    // The apex sits at the top centre of the 44 x 39 box and the base runs along its bottom. The
    // rounded-corner copy replaces the sharp triangle before it is filled and stroked.
    tri.addTriangle (box.getCentreX(), box.getY(), box.getRight(), box.getBottom(), box.getX(), box.getBottom());
    tri = tri.createPathWithRoundedCorners (2.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffdd85a), 0.0f, box.getY(), juce::Colour (0xffe9a91c), 0.0f,
                                             box.getBottom(), false));
    g.fillPath (tri);
    g.setColour (juce::Colour (0xff8a5a06));
    g.strokePath (tri, juce::PathStrokeType (1.0f));

    g.setColour (juce::Colour (0xff1d1a16));
    juce::Path bar;
    // The bar tapers from 5.2 units wide, 12 below the apex, to 3.2 units wide, 28 below. The dot,
    // 5 across, is centred 32.5 below the apex, so its top at 30 leaves a gap of 2 under the bar.
    bar.startNewSubPath (box.getCentreX() - 2.6f, box.getY() + 12.0f);
    bar.lineTo (box.getCentreX() + 2.6f, box.getY() + 12.0f);
    bar.lineTo (box.getCentreX() + 1.6f, box.getY() + 28.0f);
    bar.lineTo (box.getCentreX() - 1.6f, box.getY() + 28.0f);
    bar.closeSubPath();
    g.fillPath (bar.createPathWithRoundedCorners (1.2f));
    g.fillEllipse (R (5.0f, 5.0f).withCentre ({ box.getCentreX(), box.getY() + 32.5f }));
    return image;
}

juce::Image discIcon (juce::Colour top, juce::Colour bottom, bool tick)
{
    auto image = blank (325, 454);
    juce::Graphics g (image);
    // A 41-unit disc placed close to where the warning triangle sits on the same canvas.
    const R disc (142.0f, 115.0f, 41.0f, 41.0f);

    g.setGradientFill (juce::ColourGradient (top, 0.0f, disc.getY(), bottom, 0.0f, disc.getBottom(), false));
    g.fillEllipse (disc);
    // Two rings: a darker outline on the disc's edge, and a faint white one 2 units in as a
    // highlight.
    g.setColour (bottom.darker (0.5f));
    g.drawEllipse (disc.reduced (0.5f), 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.drawEllipse (disc.reduced (2.0f), 1.0f);

    const auto c = disc.getCentre();
    juce::Path glyph;
    // tick chooses the three-point check mark. Otherwise two crossing diagonals, each 16 units
    // across, are drawn in separate subpaths so that no line joins them.
    if (tick)
    {
        glyph.startNewSubPath (c.x - 9.5f, c.y + 0.5f);
        glyph.lineTo (c.x - 3.0f, c.y + 7.0f);
        glyph.lineTo (c.x + 10.0f, c.y - 7.5f);
    }
    else
    {
        glyph.startNewSubPath (c.x - 8.0f, c.y - 8.0f);
        glyph.lineTo (c.x + 8.0f, c.y + 8.0f);
        glyph.startNewSubPath (c.x + 8.0f, c.y - 8.0f);
        glyph.lineTo (c.x - 8.0f, c.y + 8.0f);
    }
    g.setColour (juce::Colours::white);
    // Mitered joins keep the tick's corner sharp, and rounded caps soften the ends of every
    // stroke.
    g.strokePath (glyph, juce::PathStrokeType (4.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    return image;
}

// Free face on either side of a caption button's caption.
constexpr float captionMargin = 16.0f;

// 132 x 102: the caption button at rest above, held down below.
juce::Image captionStrip (const juce::String& caption)
{
    // Two frames of 132 x 51 each: frame 0 is the button at rest and frame 1 is the button held
    // down. Main checks that the total height splits into numFrames.
    return strip (132, 51, 2, [caption] (juce::Graphics& g, int frame, R area) {
        const bool pressed = frame == 1;
        // Inset by 3 at each side and 4 at the top and bottom, the face is 126 x 43 within its
        // 51-row frame.
        const auto face = area.reduced (3.0f, 4.0f);
        juce::Path shape;
        shape.addRoundedRectangle (face, 7.0f);
        // A held button loses its drop shadow and top highlight, gets a darker gradient, and has
        // its caption dimmed to 45 % and moved 1 pixel down, so it reads as pushed in.
        if (! pressed)
            softShadow (g, shape, juce::Colours::black.withAlpha (0.6f), 4, { 0, 2 });

        g.setColour (juce::Colour (0xff0a0909));
        g.fillPath (shape);
        const auto inner = face.reduced (1.0f);
        const auto top = pressed ? juce::Colour (0xff262324) : juce::Colour (0xff444042);
        const auto bottom = pressed ? juce::Colour (0xff1b1919) : juce::Colour (0xff2b2829);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, inner.getY(), bottom, 0.0f, inner.getBottom(), false));
        g.fillRoundedRectangle (inner, 6.0f);
        if (! pressed)
        {
            g.setColour (juce::Colours::white.withAlpha (0.16f));
            g.drawLine (inner.getX() + 6.0f, inner.getY() + 0.5f, inner.getRight() - 6.0f, inner.getY() + 0.5f, 1.0f);
        }

        // Every caption leaves at least captionMargin of the face free on either
        // side: a long one is set condensed and tighter, and smaller only when
        // that is not enough.
        const float maxWidth = face.getWidth() - 2.0f * captionMargin;
        // With the face 126 wide, maxWidth is 126 − 2 × 16 = 94. A caption whose bold capitals at
        // 11 with tracking 1.6 measure more than 94 switches to the condensed style before fitCaps
        // fits it.
        const bool condensed = capsWidth (caption, 11.0f, "DejaVu Sans", "Bold", 1.6f) > maxWidth;
        const juce::String style (condensed ? "Condensed Bold" : "Bold");
        const auto fit = fitCaps (caption, maxWidth, 11.0f, 1.6f, 0.4f, "DejaVu Sans", style);
        // The y passed is the top of the capitals: the centre less half the cap height centres
        // them vertically, and 1 pixel more is added when pressed.
        drawCapsCentred (g, caption, area.getCentreX(), area.getCentreY() - fit.capHeight * 0.5f + (pressed ? 1.0f : 0.0f),
                         fit.capHeight, pressed ? colours::captionText.withAlpha (0.45f) : colours::captionText,
                         "DejaVu Sans", style, fit.tracking);
    });
}

juce::Image fileBrowserBackground()
{
    // Unlike the alert body, the browser fills the whole canvas and has no drop shadow.
    auto image = blank (325, 454);
    juce::Graphics g (image);
    const R all (0.0f, 0.0f, 325.0f, 454.0f);
    juce::Path shape;
    shape.addRoundedRectangle (all, 10.0f);
    g.setColour (colours::panel);
    g.fillPath (shape);

    // Title area a touch lighter, the body with a soft inner shadow at its edges.
    g.setGradientFill (juce::ColourGradient (colours::panelLight, 0.0f, 0.0f, colours::panel, 0.0f, 49.0f, false));
    // The clip is set before the title and the rings are filled, so all of them stay inside the
    // rounded corners. It remains in force to the end, so it also trims the divider lines below.
    g.reduceClipRegion (shape);
    g.fillRect (0.0f, 0.0f, 325.0f, 49.0f);
    // Six 1-pixel rings step inward from 0.5 to 5.5, and their alpha falls by 0.015 each, from
    // 0.10 to 0.025, to build the soft inner shadow.
    for (int i = 0; i < 6; ++i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.10f - 0.015f * (float) i));
        g.drawRoundedRectangle (all.reduced ((float) i + 0.5f), 10.0f, 1.0f);
    }

    // Three 1-pixel lines at rows 49, 50 and 51, dark, light and mid, cut a groove under the title
    // area, just where its gradient ends.
    g.setColour (juce::Colour (0xff0d0b0c));
    g.fillRect (0.0f, 49.0f, 325.0f, 1.0f);
    g.setColour (juce::Colour (0xff3e3a3b));
    g.fillRect (0.0f, 50.0f, 325.0f, 1.0f);
    g.setColour (juce::Colour (0xff2f2b2c));
    g.fillRect (0.0f, 51.0f, 325.0f, 1.0f);
    return image;
}

juce::Image header (const juce::String& title)
{
    auto image = blank (325, 454);
    juce::Graphics g (image);
    // The title is centred on x 162, near the middle of the 325-wide canvas, with capitals 14 high
    // starting at y 22.
    drawCapsCentred (g, title, 162.0f, 22.0f, 14.0f, juce::Colour (0xffcfcccc), "DejaVu Sans", "Bold", 2.5f);
    return image;
}

// The about picture covers the whole window: the editor shows through it only
// dimmed, around a card that holds the text. The body text is set at 13 px,
// the headings in capitals of 8.5 px and more, light on the dark card.
juce::Image aboutScreen()
{
    auto image = blank (325, 455);
    juce::Graphics g (image);

    // The veil over the editor: dark enough that the controls behind read as
    // out of reach, light enough that the window stays recognisable.
    g.fillAll (juce::Colour (0xff0b0a0b).withAlpha (0.8f));

    // The card spans y 49 to 415 and is inset 4 from each side; everything below is placed in its
    // coordinates.
    const R card (4.0f, 49.0f, 317.0f, 366.0f);
    juce::Path shape;
    shape.addRoundedRectangle (card, 12.0f);
    softShadow (g, shape, juce::Colours::black.withAlpha (0.6f), 8, { 0, 3 });
    g.setGradientFill (juce::ColourGradient (colours::panelLight, 0.0f, card.getY(), colours::panel, 0.0f, card.getBottom(), false));
    g.fillPath (shape);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    juce::Path edge;
    edge.addRoundedRectangle (card.reduced (0.5f), 11.5f);
    g.strokePath (edge, juce::PathStrokeType (1.0f));

    const float cx = card.getCentreX();
    const auto grey = juce::Colour (0xffbdb9b8);
    const auto light = juce::Colour (0xffeae6e2);
    // A faint 1-pixel divider across the card, 20 in from each side.
    const auto rule = [&] (float y) {
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRect (card.getX() + 20.0f, y, card.getWidth() - 40.0f, 1.0f);
    };

    // Maker and product.
    drawCapsCentred (g, "MORVEL", cx, 59.0f, 10.0f, grey, "URW Gothic", "Demi", 3.0f);
    drawCapsCentred (g, "TONVALE QR5172", cx, 78.0f, 16.0f, light, "Nimbus Sans", "Bold Italic", 0.6f);
    g.setColour (colours::displayYellow);
    g.fillRect (cx - 70.0f, 102.0f, 140.0f, 1.5f);

    // Version line: the caption's colon ends left of the version label at x = 150.
    {
        // The caption is right-aligned by its ink. Its glyphs are laid out at the origin, and
        // drawing it at x = 148 minus the ink's right edge makes the colon end at 148, 2 pixels
        // left of 150. The x is rounded to a whole pixel for drawSingleLineText.
        const juce::Font font ("DejaVu Sans", 15.0f, juce::Font::plain);
        const juce::String caption ("Version:");
        juce::GlyphArrangement ga;
        ga.addLineOfText (font, caption, 0.0f, 0.0f);
        const auto ink = ga.getBoundingBox (0, -1, true);
        const float right = 148.0f;
        const float baseline = 124.0f;
        g.setColour (grey);
        g.setFont (font);
        g.drawSingleLineText (caption, juce::roundToInt (right - ink.getRight()), juce::roundToInt (baseline));
    }
    rule (138.0f);

    // Lines of body text, one every 16.5 pixels. A line wider than the card
    // would be cut short, so the drawing stops at one.
    const auto lines = [&] (std::initializer_list<const char*> text, float top, juce::Colour colour) {
        const juce::Font font ("DejaVu Sans", 13.0f, juce::Font::plain);
        const auto box = R (card.getX() + 10.0f, top, card.getWidth() - 20.0f, 16.5f);
        g.setColour (colour);
        g.setFont (font);
        for (auto* line : text)
        {
            const auto s = juce::String::fromUTF8 (line);
            // A line that does not fit ends the whole run with a message and exit 1, so no image
            // with a cut-off line is written.
            if (font.getStringWidthFloat (s) > box.getWidth())
            {
                std::cerr << "aboutScreen: \"" << s << "\" is wider than the card\n";
                std::exit (1);
            }
            g.drawText (s, box.withY (top), juce::Justification::centred, false);
            top += 16.5f;
        }
    };
    const auto heading = [&] (const juce::String& text, float capTop) {
        // capTop is the top of the heading's capitals, which are 8.5 high.
        drawCapsCentred (g, text, cx, capTop, 8.5f, light, "DejaVu Sans", "Bold", 1.6f);
    };

    // Each heading's capitals start 13 above its first line of text: 148 and 161, then 223 and
    // 236. The three chorus lines end at 161 + 3 × 16.5 = 210.5, which leaves 12.5 before the next
    // heading.
    heading ("STEREO CHORUS", 148.0f);
    lines ({ "Three analogue-modelled", "bucket-brigade choruses:",
             "Ensemble \xc2\xb7 Dimension \xc2\xb7 Tribunal" }, 161.0f, grey);

    heading ("CREDITS", 223.0f);
    lines ({ "Concept, circuit modelling and DSP: Morvel", "Interface and artwork: Morvel",
             "Factory presets: Morvel sound team" }, 236.0f, grey);

    // The credits end at 236 + 49.5 = 285.5, and then comes the rule at 293. The four lines from
    // 299 end at 365, and the closing line at 388 ends at 404.5, 10.5 above the card's foot at
    // 415.
    rule (293.0f);
    lines ({ "Tonvale and QR5172 are trademarks", "of Morvel. All other names are the",
             "property of their owners.", "\xc2\xa9 Morvel. All rights reserved." }, 299.0f, grey);

    // The way out, set apart at the foot of the card.
    lines ({ "Click anywhere to close" }, 388.0f, light);
    return image;
}
} // namespace

std::vector<ArtworkImage> panelArtwork()
{
    // Each entry names its PNG, its number of frames and how to draw it. The captions give 2
    // frames to match captionStrip's two-frame strip, and all the others give 1.
    return {
        { "alertBackground", 1, [] { return alertBackground(); } },
        { "alertWarningIcon", 1, [] { return warningIcon(); } },
        { "alertTickIcon", 1, [] { return discIcon (juce::Colour (0xff55c25f), juce::Colour (0xff2a8a37), true); } },
        { "alertCrossIcon", 1, [] { return discIcon (juce::Colour (0xffef5a4c), juce::Colour (0xffb42a22), false); } },
        { "captionOk", 2, [] { return captionStrip ("OK"); } },
        { "captionCancel", 2, [] { return captionStrip ("CANCEL"); } },
        { "captionSave", 2, [] { return captionStrip ("SAVE"); } },
        { "captionImport", 2, [] { return captionStrip ("IMPORT"); } },
        { "captionNewFolder", 2, [] { return captionStrip ("NEW FOLDER"); } },
        { "captionDownload", 2, [] { return captionStrip ("DOWNLOAD"); } },
        { "captionOverwrite", 2, [] { return captionStrip ("OVERWRITE"); } },
        { "fileBrowserBackground", 1, [] { return fileBrowserBackground(); } },
        { "headerSaveAs", 1, [] { return header ("SAVE AS"); } },
        { "headerLoad", 1, [] { return header ("LOAD"); } },
        { "headerImport", 1, [] { return header ("IMPORT"); } },
        { "aboutScreen", 1, [] { return aboutScreen(); } },
    };
}
