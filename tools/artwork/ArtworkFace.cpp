// The editor background: the face of the pedal. Every control sits on it at the
// editor's fixed bounds, so the legends and wells below are placed from them.
#include "Artwork.h"

using namespace art;

namespace
{
using R = juce::Rectangle<float>;

// Bounds of the controls on the face (x, y, width, height).
const R fileButtonArea (6, 3, 58, 26);
const R presetMenuArea (67, 3, 192, 26);
// The decrement and increment buttons abut (263 + 29 = 292), so their union forms one continuous
// 58-wide well.
const R presetDecArea (263, 3, 29, 26);
const R presetIncArea (292, 3, 29, 26);
const R abButtonArea (92, 35, 62, 23);
const R abCopyArea (163, 30, 75, 25);
const R syncArea (7, 62, 54, 22);
const R stereoArea (263, 62, 54, 22);
const R typeSwitchArea (106, 137, 48, 80);
// The three model names sit beside the lever's up, centre and down positions. Their widths feed
// legendFitted's letter spacing.
const R type1Area (160, 135, 57, 10);
const R type2Area (160, 153, 66, 10);
const R type3Area (160, 172, 54, 10);
const R rateArea (14, 126, 73, 72);
const R levelArea (237, 126, 73, 72);
const R depthArea (68, 225, 73, 72);
const R mixArea (180, 225, 73, 72);
const R logoArea (15, 383, 109, 58);
const R footswitchArea (222, 354, 90, 99);

// The header plate covers y 0 to 92 and the enamel body everything below it.
constexpr float headerBottom = 92.0f;
constexpr float corner = 12.0f;

// Draws a dark recess one pixel larger than a control, with a faint light line along its bottom
// edge. The line stops radius short of each end, where the corners curve.
void well (juce::Graphics& g, R area, float radius)
{
    const auto r = area.expanded (1.0f);
    g.setColour (juce::Colour (0xff070607));
    // Growing the rectangle by 1 and the radius by 1 keeps the well's corners concentric with the
    // button face inside it.
    g.fillRoundedRectangle (r, radius + 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawLine (r.getX() + radius, r.getBottom() + 0.5f, r.getRight() - radius, r.getBottom() + 0.5f, 1.0f);
}

// Draws 11 dots around a knob, at tenths of the same sweep knobStrip uses, so a dot lines up with
// the pointer at every tenth of the range.
void knobScale (juce::Graphics& g, R knobArea)
{
    const auto c = knobArea.getCentre();
    for (int i = 0; i <= 10; ++i)
    {
        const float a = knobStartAngle + (knobEndAngle - knobStartAngle) * (float) i / 10.0f;
        const juce::Point<float> dir (std::sin (a), -std::cos (a));
        // Dots 0, 5 and 10 (start, middle and end) are drawn larger.
        const bool major = (i == 0 || i == 5 || i == 10);
        const float radius = major ? 1.7f : 1.15f;
        // 32 pixels from the centre, just inside the 73x72 knob area.
        const auto p = c + dir * 32.0f;
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillEllipse (R (radius * 2.0f, radius * 2.0f).withCentre (p.translated (0.0f, 0.6f)));
        g.setColour (colours::legend);
        g.fillEllipse (R (radius * 2.0f, radius * 2.0f).withCentre (p));
    }
}

// The shadow pass must come first so the ink pass covers all but its lower 0.7 pixels.
void legendCentred (juce::Graphics& g, const juce::String& text, float centreX, float capTop, float capHeight,
                    float tracking = 1.2f, juce::Colour colour = colours::legend)
{
    // A faint dark offset reads as screen print on enamel rather than flat pixels.
    drawCapsCentred (g, text, centreX, capTop + 0.7f, capHeight, juce::Colours::black.withAlpha (0.28f),
                     "DejaVu Sans", "Bold", tracking);
    drawCapsCentred (g, text, centreX, capTop, capHeight, colour, "DejaVu Sans", "Bold", tracking);
}

// Left-aligns text one pixel inside area. The letter spacing is chosen so the text runs to one
// pixel before the area's right edge.
void legendFitted (juce::Graphics& g, const juce::String& text, R area, float capHeight)
{
    // Spread the letters so the ink spans the click area above it.
    const float plain = capsWidth (text, capHeight);
    // n letters have n - 1 gaps; the floor of 1 keeps one-letter text from dividing by zero.
    const int gaps = juce::jmax (1, text.length() - 1);
    // Spreads the leftover width over the gaps, clamped to 0–2 pixels. For example, a width of 57
    // with plain text 41 wide over 7 gaps gives (57 - 2 - 41) / 7 = 2. Text wider than the area
    // gets no extra spacing rather than negative spacing.
    const float tracking = juce::jlimit (0.0f, 2.0f, (area.getWidth() - 2.0f - plain) / (float) gaps);
    const float capTop = area.getCentreY() - capHeight * 0.5f;
    drawCapsLeft (g, text, area.getX() + 1.0f, capTop + 0.7f, capHeight, juce::Colours::black.withAlpha (0.28f),
                  "DejaVu Sans", "Bold", tracking);
    drawCapsLeft (g, text, area.getX() + 1.0f, capTop, capHeight, colours::legend, "DejaVu Sans", "Bold", tracking);
}

// Fills the body with a vertical gradient, then scatters 1-pixel flakes, then lays a sheen that
// fades over the top 120 pixels.
void enamel (juce::Graphics& g, R body)
{
    g.setGradientFill (juce::ColourGradient (colours::bodyTop, 0.0f, body.getY(), colours::bodyBottom, 0.0f, body.getBottom(), false));
    g.fillRect (body);

    // Fine metal flake, from a fixed seed so the picture is the same every run.
    juce::Random random (5172);
    for (int i = 0; i < 2600; ++i)
    {
        const float x = body.getX() + random.nextFloat() * body.getWidth();
        const float y = body.getY() + random.nextFloat() * body.getHeight();
        const bool bright = random.nextBool();
        // Each flake is white or black at random, with alpha between 0.035 and 0.085.
        g.setColour ((bright ? juce::Colours::white : juce::Colours::black).withAlpha (0.035f + random.nextFloat() * 0.05f));
        g.fillRect (x, y, 1.0f, 1.0f);
    }

    // Soft sheen across the top of the body.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.10f), 0.0f, body.getY(),
                                juce::Colours::white.withAlpha (0.0f), 0.0f, body.getY() + 120.0f, false);
    g.setGradientFill (sheen);
    g.fillRect (body.withHeight (120.0f));
}

juce::Image editorBackground()
{
    // The image is 325x454, matching the rectangle all below.
    auto image = blank (325, 454);
    juce::Graphics g (image);
    const R all (0, 0, 325, 454);

    juce::Path enclosure;
    enclosure.addRoundedRectangle (all, corner);
    // Clipping to the rounded enclosure first trims every later fill at the corners without each
    // step handling them.
    g.reduceClipRegion (enclosure);

    // Body.
    enamel (g, all.withTop (headerBottom));

    // Header plate: dark anodised, with a lit lower edge where it meets the body.
    g.setGradientFill (juce::ColourGradient (colours::headerTop, 0.0f, 0.0f, colours::headerBottom, 0.0f, headerBottom, false));
    // The header is painted after the body, over the area the body did not cover.
    g.fillRect (all.withHeight (headerBottom));
    {
        // A separate fixed seed gives the header its own faint, repeatable speckle.
        juce::Random random (25);
        for (int i = 0; i < 900; ++i)
        {
            const float x = random.nextFloat() * 325.0f;
            const float y = random.nextFloat() * headerBottom;
            g.setColour (juce::Colours::white.withAlpha (0.015f + random.nextFloat() * 0.02f));
            g.fillRect (x, y, 1.0f, 1.0f);
        }
    }
    // The seam is a 2-pixel shadow at y 92–94, a light line at 94 and a faint highlight at 91
    // under the plate's edge.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (0.0f, headerBottom, 325.0f, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.20f));
    g.fillRect (0.0f, headerBottom + 2.0f, 325.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (0.0f, headerBottom - 1.0f, 325.0f, 1.0f);

    // Wells for the header buttons.
    well (g, fileButtonArea, 4.0f);
    well (g, presetDecArea.getUnion (presetIncArea), 4.0f);
    well (g, syncArea, 4.0f);
    well (g, stereoArea, 4.0f);
    // Trimmed by the same copyButtonTopInset the copy button uses, so the well matches its face
    // rather than its whole frame.
    well (g, abCopyArea.withTrimmedTop (copyButtonTopInset), 4.0f);

    // Preset display: a yellow window behind a dark bezel.
    {
        // The bezel reaches one pixel outside the menu area and the yellow field stops one pixel
        // inside, leaving a 2-pixel dark rim.
        const auto bezel = presetMenuArea.expanded (1.0f);
        g.setColour (juce::Colour (0xff050505));
        g.fillRoundedRectangle (bezel, 4.0f);
        const auto field = presetMenuArea.reduced (1.0f);
        g.setGradientFill (juce::ColourGradient (colours::displayYellow.brighter (0.1f), 0.0f, field.getY(),
                                                 colours::displayYellowDark, 0.0f, field.getBottom(), false));
        g.fillRoundedRectangle (field, 3.0f);
        // Inner shadow along the top.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.28f), 0.0f, field.getY(),
                                                 juce::Colours::black.withAlpha (0.0f), 0.0f, field.getY() + 6.0f, false));
        g.fillRoundedRectangle (field.withHeight (6.0f), 3.0f);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.drawLine (field.getX() + 3.0f, field.getBottom() - 0.5f, field.getRight() - 3.0f, field.getBottom() - 0.5f, 1.0f);
    }

    // Channel row legends, each right beside the control it names: CHANNEL
    // ends just left of the A/B switch, COPY starts just right of the copy button.
    {
        constexpr float gap = 8.0f, capH = 7.0f, tracking = 1.4f;
        const auto colour = colours::legend.withAlpha (0.6f);
        // Subtracting the measured width right-aligns CHANNEL so it ends 8 pixels left of the
        // switch, at x 84. The measurement uses the same font and tracking as the drawing.
        drawCapsLeft (g, "CHANNEL", abButtonArea.getX() - gap - capsWidth ("CHANNEL", capH, "DejaVu Sans", "Bold", tracking),
                      abButtonArea.getCentreY() - capH * 0.5f, capH, colour, "DejaVu Sans", "Bold", tracking);
        // COPY starts 8 pixels right of the copy button's face, at x 246.
        const auto copyFace = abCopyArea.withTrimmedTop (copyButtonTopInset);
        drawCapsLeft (g, "COPY", copyFace.getRight() + gap, copyFace.getCentreY() - capH * 0.5f, capH, colour,
                      "DejaVu Sans", "Bold", tracking);
    }

    // Maker's logo between the sync and stereo buttons.
    {
        // x 162 is midway between the sync button's right edge (61) and the stereo button's left
        // edge (263). Cap top 67.5 plus half of 11 gives 73, the centre line of both buttons.
        const float cx = 162.0f, capTop = 67.5f, capH = 11.0f;
        const float w = capsWidth ("MORVEL", capH, "URW Gothic", "Demi", 3.5f);
        drawCapsCentred (g, "MORVEL", cx, capTop, capH, colours::legend, "URW Gothic", "Demi", 3.5f);
        g.setColour (colours::legend.withAlpha (0.45f));
        const float y = capTop + capH * 0.5f;
        // Each rule is 26 long and ends 8 pixels from the text, using the measured text width.
        g.fillRect (cx - w * 0.5f - 34.0f, y - 0.5f, 26.0f, 1.0f);
        g.fillRect (cx + w * 0.5f + 8.0f, y - 0.5f, 26.0f, 1.0f);
    }

    // Knob scales and legends.
    for (auto area : { rateArea, levelArea, depthArea, mixArea })
        knobScale (g, area);
    // Each knob legend sits 4 pixels below its knob area.
    legendCentred (g, "RATE", rateArea.getCentreX(), rateArea.getBottom() + 4.0f, 8.0f);
    legendCentred (g, "LEVEL", levelArea.getCentreX(), levelArea.getBottom() + 4.0f, 8.0f);
    legendCentred (g, "DEPTH", depthArea.getCentreX(), depthArea.getBottom() + 4.0f, 8.0f);
    legendCentred (g, "MIX", mixArea.getCentreX(), mixArea.getBottom() + 4.0f, 8.0f);

    // Model switch: legend above, the three model names beside the lever's positions.
    legendCentred (g, "MODEL", typeSwitchArea.getCentreX(), 116.0f, 7.0f, 1.4f);
    legendFitted (g, "ENSEMBLE", type1Area, 8.0f);
    legendFitted (g, "DIMENSION", type2Area, 8.0f);
    legendFitted (g, "TRIBUNAL", type3Area, 8.0f);
    // Short ticks from x 149 to 157, ending 3 pixels before each model name at x 160 and level
    // with its centre.
    g.setColour (colours::legend.withAlpha (0.7f));
    for (auto area : { type1Area, type2Area, type3Area })
        g.fillRect (149.0f, area.getCentreY() - 0.5f, 8.0f, 1.0f);

    // Product logo over the about click area.
    {
        const float cx = logoArea.getCentreX();
        drawCapsCentred (g, "TONVALE", cx, logoArea.getY() + 5.0f, 7.0f, colours::legend, "DejaVu Sans", "Bold", 3.2f);
        // The shadow copy is offset 0.7 right and down and drawn first, the same layering
        // legendCentred uses.
        drawCapsCentred (g, "QR5172", cx + 0.7f, logoArea.getY() + 16.7f, 21.0f, juce::Colours::black.withAlpha (0.3f),
                         "Nimbus Sans", "Bold Italic", 0.5f);
        drawCapsCentred (g, "QR5172", cx, logoArea.getY() + 16.0f, 21.0f, colours::legend, "Nimbus Sans", "Bold Italic", 0.5f);
        g.setColour (colours::displayYellow);
        // A yellow rule inset 6 pixels from each side of the logo area, between the large name and
        // the STEREO CHORUS line.
        g.fillRect (logoArea.getX() + 6.0f, logoArea.getY() + 41.0f, logoArea.getWidth() - 12.0f, 1.5f);
        drawCapsCentred (g, "STEREO CHORUS", cx, logoArea.getY() + 46.0f, 6.0f, colours::legend.withAlpha (0.85f),
                         "DejaVu Sans", "Bold", 1.6f);
    }

    // Footswitch legend beside its LED.
    legendCentred (g, "ON", footswitchArea.getX() + 22.0f, footswitchArea.getY() + 8.5f, 7.0f, 1.2f);

    // Corner screws of the body.
    screw (g, { 11.0f, 104.0f }, 4.0f, 0.6f);
    // The upper pair sits 12 pixels below the header edge (92 + 12 = 104), and the lower pair 11
    // pixels in from the bottom and sides.
    screw (g, { 314.0f, 104.0f }, 4.0f, 2.1f);
    screw (g, { 11.0f, 443.0f }, 4.0f, 1.2f);
    screw (g, { 314.0f, 443.0f }, 4.0f, 0.2f);

    // Edge of the enclosure.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // The clip set at the start is still active, so only the inner half of this 2-pixel stroke
    // lands in the image.
    g.strokePath (enclosure, juce::PathStrokeType (2.0f));
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    juce::Path inner;
    // Inset 1.5 with the corner radius reduced by the same amount, so the highlight stays parallel
    // to the edge all the way round.
    inner.addRoundedRectangle (all.reduced (1.5f), corner - 1.5f);
    g.strokePath (inner, juce::PathStrokeType (1.0f));

    return image;
}
} // namespace

std::vector<ArtworkImage> faceArtwork()
{
    // The background is a single still image, so its frame count is 1.
    return { { "editorBackground", 1, [] { return editorBackground(); } } };
}
