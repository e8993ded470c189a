/*
 * Shared helpers for the artwork drawers: blank transparent images, vertical strips of frames,
 * text turned into paths and placed by its ink, text sized to fit a width, and painted parts such
 * as button faces, LEDs, screws and knobs. Every text helper goes through scaledText. It lays a
 * height-100 font glyph by glyph with tracking, then scales the path so a capital H's ink is
 * exactly the asked cap height. capsWidth and fitCaps measure that path, and the drawCaps
 * functions move it by its ink bounds. No state is kept between calls; each call builds its paths
 * again.
 */
#include "Artwork.h"

namespace art
{
juce::Image blank (int width, int height)
{
    // Cleared to transparent, so anything not painted stays see-through.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

juce::Image strip (int width, int frameHeight, int numFrames,
                   const std::function<void (juce::Graphics&, int, juce::Rectangle<float>)>& drawFrame)
{
    // Frames are stacked downwards: with frameHeight 60 and three frames the image is 180 tall,
    // and frame 2 starts at y = 120.
    auto image = blank (width, frameHeight * numFrames);
    juce::Graphics g (image);

    for (int i = 0; i < numFrames; ++i)
    {
        // Restored at the end of each pass. setOrigin is relative, so without this the origins
        // would add up: frame 2 would land at 60 + 120 instead of 120.
        juce::Graphics::ScopedSaveState save (g);
        // Clipped in image coordinates before the origin moves, so a drawer painting past its area
        // cannot reach the next frame.
        g.reduceClipRegion (0, i * frameHeight, width, frameHeight);
        g.setOrigin (0, i * frameHeight);
        drawFrame (g, i, { 0.0f, 0.0f, (float) width, (float) frameHeight });
    }

    return image;
}

juce::Path textPath (const juce::String& text, const juce::Font& font, float tracking)
{
    juce::Path p;
    float x = 0.0f;

    // Each character is laid out on its own so tracking can be added between letters. As a result,
    // no kerning between pairs of letters is applied.
    for (auto c : text)
    {
        juce::GlyphArrangement ga;
        ga.addLineOfText (font, juce::String::charToString (c), x, 0.0f);
        juce::Path glyph;
        ga.createPath (glyph);
        p.addPath (glyph);
        // The advance is the glyph's width plus tracking. Tracking is added after the last letter
        // too, but that adds no ink, so the bounds are unaffected.
        x += font.getStringWidthFloat (juce::String::charToString (c)) + tracking;
    }

    return p;
}

namespace
{
juce::Font makeFont (const juce::String& family, const juce::String& style)
{
    return juce::Font (family, style, 100.0f);
}

// Height of a capital H in a font of height 100: the reference for scaling.
float capHeightOf (const juce::Font& font)
{
    // Measured from the ink of H, not the font's ascent, so cap height follows the real glyph
    // shape.
    return textPath ("H", font).getBounds().getHeight();
}

juce::Path scaledText (const juce::String& text, float capHeight, const juce::String& family,
                       const juce::String& style, float tracking)
{
    auto font = makeFont (family, style);
    // For example, if H's ink is 72 tall at height 100 and capHeight is 9, scale is 0.125.
    const float scale = capHeight / capHeightOf (font);
    // Tracking is divided by the scale because the whole path is scaled afterwards. Tracking 1 at
    // scale 0.125 is laid out as 8 and ends up as 1.
    auto p = textPath (text, font, tracking / scale);
    p.applyTransform (juce::AffineTransform::scale (scale));
    return p;
}

// Top of a capital's ink in the scaled path (text may have descenders or accents).
float capTopOf (float capHeight, const juce::String& family, const juce::String& style)
{
    // The y of H's top relative to the baseline at 0, which is negative. Placing text by this
    // value, rather than by its own top, keeps accents from moving the line.
    return scaledText ("H", capHeight, family, style, 0.0f).getBounds().getY();
}
} // namespace

float capsWidth (const juce::String& text, float capHeight, const juce::String& family, const juce::String& style,
                 float tracking)
{
    // Ink width only, so neither the trailing tracking nor the side bearings count.
    return scaledText (text, capHeight, family, style, tracking).getBounds().getWidth();
}

CapsFit fitCaps (const juce::String& text, float maxWidth, float capHeight, float tracking, float minTracking,
                 const juce::String& family, const juce::String& style)
{
    if (capsWidth (text, capHeight, family, style, tracking) <= maxWidth)
        return { capHeight, tracking };

    // Tracking adds the same width after every letter but the last.
    const int gaps = juce::jmax (1, text.length() - 1);
    const float plain = capsWidth (text, capHeight, family, style, 0.0f);
    // The tracking that would make the width exactly maxWidth, but never below minTracking. For
    // example, plain width 90, maxWidth 100 and 5 gaps give 2.
    const float closed = juce::jmax (minTracking, (maxWidth - plain) / (float) gaps);
    // Accepted only if it narrows the wanted tracking and the measured width really fits, since
    // ink width is not exactly plain width plus gaps times tracking.
    if (closed <= tracking && capsWidth (text, capHeight, family, style, closed) <= maxWidth)
        return { capHeight, closed };

    // Ink width is close to proportional to the cap height; a few steps make
    // up for the part that is not.
    float height = capHeight;
    // Up to four proportional corrections. For example, width 120 at height 10 against a maxWidth
    // of 100 gives height 8.33, which is then measured again.
    for (int i = 0; i < 4 && capsWidth (text, height, family, style, minTracking) > maxWidth; ++i)
        height *= maxWidth / capsWidth (text, height, family, style, minTracking);
    // Small fixed steps finish the job. The loop stops only once the measured width fits, so the
    // returned height never exceeds maxWidth.
    while (capsWidth (text, height, family, style, minTracking) > maxWidth)
        height -= 0.05f;
    return { height, minTracking };
}

void drawCapsCentred (juce::Graphics& g, const juce::String& text, float centreX, float capTop, float capHeight,
                      juce::Colour colour, const juce::String& family, const juce::String& style, float tracking)
{
    auto p = scaledText (text, capHeight, family, style, tracking);
    const auto b = p.getBounds();
    // The ink centre is moved to centreX. Vertically, H's top is put at capTop, so texts of any
    // letters drawn with the same capTop share one cap line.
    p.applyTransform (juce::AffineTransform::translation (centreX - b.getCentreX(),
                                                          capTop - capTopOf (capHeight, family, style)));
    g.setColour (colour);
    g.fillPath (p);
}

void drawCapsLeft (juce::Graphics& g, const juce::String& text, float left, float capTop, float capHeight,
                   juce::Colour colour, const juce::String& family, const juce::String& style, float tracking)
{
    auto p = scaledText (text, capHeight, family, style, tracking);
    const auto b = p.getBounds();
    // The same vertical placement as the centred version, but the ink's left edge is put at left.
    p.applyTransform (juce::AffineTransform::translation (left - b.getX(),
                                                          capTop - capTopOf (capHeight, family, style)));
    g.setColour (colour);
    g.fillPath (p);
}

void softShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius, juce::Point<int> offset)
{
    // Draws only the blurred, offset shadow; the caller fills the shape itself over it.
    juce::DropShadow (colour, radius, offset).drawForPath (g, shape);
}

void buttonFace (juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed)
{
    using namespace colours;

    juce::Path outer;
    outer.addRoundedRectangle (area, corner);

    // Recess the button sits in.
    g.setColour (juce::Colour (0xff050505));
    // The whole area is filled near-black first. The face, inset by one pixel, leaves this as a
    // one-pixel dark rim.
    g.fillPath (outer);

    auto face = area.reduced (1.0f);
    juce::Path facePath;
    // One less corner radius keeps the face's corners concentric with the recess.
    facePath.addRoundedRectangle (face, corner - 1.0f);

    const auto top = pressed ? buttonTop.darker (0.45f) : buttonTop;
    const auto bottom = pressed ? buttonBottom.darker (0.35f) : buttonBottom;
    g.setGradientFill (juce::ColourGradient (top, face.getX(), face.getY(), bottom, face.getX(), face.getBottom(), false));
    g.fillPath (facePath);

    if (! pressed)
    {
        // A lit top edge and a dark lower lip give the face its bevel.
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        // The lines stop one corner radius short of each end so they do not cross the rounded
        // corners. The half-pixel offset puts each 1-pixel line on a single pixel row.
        g.drawLine (face.getX() + corner, face.getY() + 0.5f, face.getRight() - corner, face.getY() + 0.5f, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawLine (face.getX() + corner, face.getBottom() - 0.5f, face.getRight() - corner, face.getBottom() - 0.5f, 1.0f);
    }
    else
    {
        // When pressed there is only a shadow under the top edge and no highlight, so the face
        // looks sunken.
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.drawLine (face.getX() + corner, face.getY() + 0.5f, face.getRight() - corner, face.getY() + 0.5f, 1.0f);
    }
}

void led (juce::Graphics& g, juce::Point<float> centre, float radius, bool lit, juce::Colour onColour)
{
    // The chrome ring is 2 pixels wider than the lamp.
    const float bezel = radius + 2.0f;

    if (lit)
    {
        // Glow spilling onto the face around the bezel.
        const float glowRadius = bezel * 2.0f;
        // A radial fade from half alpha at the centre to nothing at twice the bezel radius. It is
        // drawn first, so the bezel covers its middle.
        juce::ColourGradient glow (onColour.withAlpha (0.5f), centre, onColour.withAlpha (0.0f),
                                   centre.translated (glowRadius, 0.0f), true);
        g.setGradientFill (glow);
        g.fillEllipse (juce::Rectangle<float> (glowRadius * 2.0f, glowRadius * 2.0f).withCentre (centre));
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe6e6e6), centre.x, centre.y - bezel,
                                             juce::Colour (0xff5a5a5e), centre.x, centre.y + bezel, false));
    g.fillEllipse (juce::Rectangle<float> (bezel * 2.0f, bezel * 2.0f).withCentre (centre));
    g.setColour (juce::Colour (0xff101010));
    // A dark ring half a pixel wider than the dome separates the dome from the chrome.
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f + 1.0f, radius * 2.0f + 1.0f).withCentre (centre));

    const auto dome = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    // When lit, a pale hot spot at the upper left fades to onColour. When unlit, fixed dark reds
    // are used whatever onColour is.
    if (lit)
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffe2c8), centre.x - radius * 0.3f, centre.y - radius * 0.3f,
                                                 onColour, centre.x + radius, centre.y + radius, true));
    else
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7a2a22), centre.x - radius * 0.3f, centre.y - radius * 0.3f,
                                                 colours::ledRedOff.darker (0.5f), centre.x + radius, centre.y + radius, true));
    g.fillEllipse (dome);

    // Specular spot.
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.75f : 0.35f));
    g.fillEllipse (juce::Rectangle<float> (radius * 0.7f, radius * 0.5f)
                       .withCentre (centre.translated (-radius * 0.3f, -radius * 0.45f)));
}

void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto r = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The shadow is one pixel lower and slightly larger than the head.
    g.fillEllipse (r.translated (0.0f, 1.0f).expanded (0.8f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9dadd), r.getX(), r.getY(),
                                             juce::Colour (0xff6c6e73), r.getRight(), r.getBottom(), false));
    g.fillEllipse (r);
    g.setColour (juce::Colour (0xff3a3b3e));
    g.drawEllipse (r.reduced (0.3f), 0.6f);

    juce::Path slot;
    // The slot is built centred on the origin, 1.56 radii long and 1.4 pixels wide. It is rotated
    // about the origin first and only then moved to centre; the other order would swing it around
    // the image origin.
    slot.addRectangle (-radius * 0.78f, -0.7f, radius * 1.56f, 1.4f);
    slot.applyTransform (juce::AffineTransform::rotation (slotAngle).translated (centre));
    g.setColour (juce::Colour (0xff2a2b2e));
    g.fillPath (slot);
}

void knob (juce::Graphics& g, juce::Point<float> centre, float angle)
{
    // Fixed radii, so every knob is 51 pixels across whatever the caller's layout.
    const float skirt = 25.5f;
    const float cap = 19.5f;

    juce::Path body;
    body.addEllipse (juce::Rectangle<float> (skirt * 2.0f, skirt * 2.0f).withCentre (centre));
    // Drawn before the body, so the body covers it and only the part 3 pixels below shows.
    softShadow (g, body, juce::Colours::black.withAlpha (0.6f), 6, { 0, 3 });

    // Knurled skirt: ridges turn with the knob, the light does not.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff36363a), centre.x, centre.y - skirt,
                                             juce::Colour (0xff0c0c0e), centre.x, centre.y + skirt, false));
    g.fillPath (body);

    constexpr int ridges = 36;
    for (int k = 0; k < ridges; ++k)
    {
        // The ridges turn with angle, but their light comes from the fixed direction. At angle 0
        // with k = 0, dir is (0, -1) and light is 1.
        const float a = angle + juce::MathConstants<float>::twoPi * (float) k / (float) ridges;
        const juce::Point<float> dir (std::sin (a), -std::cos (a));
        const float light = 0.5f + 0.5f * -dir.y; // brighter on the upper side
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawLine ({ centre + dir * (cap + 1.5f), centre + dir * (skirt - 0.3f) }, 1.3f);
        g.setColour (juce::Colours::white.withAlpha (0.05f + 0.10f * light));
        // A faint highlight line runs 1.1 pixels to one side of each dark ridge.
        const juce::Point<float> side (-dir.y * 1.1f, dir.x * 1.1f);
        g.drawLine ({ centre + dir * (cap + 1.5f) + side, centre + dir * (skirt - 0.6f) + side }, 0.8f);
    }

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawEllipse (juce::Rectangle<float> (skirt * 2.0f, skirt * 2.0f).withCentre (centre).reduced (0.4f), 0.8f);

    // Top cap: satin black with a soft highlight towards the top left.
    const auto capArea = juce::Rectangle<float> (cap * 2.0f, cap * 2.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (capArea.expanded (1.2f));
    juce::ColourGradient capFill (juce::Colour (0xff4a4a50), centre.x - cap * 0.5f, centre.y - cap * 0.7f,
                                  juce::Colour (0xff141416), centre.x + cap * 0.6f, centre.y + cap * 0.9f, true);
    g.setGradientFill (capFill);
    g.fillEllipse (capArea);

    g.setColour (juce::Colours::white.withAlpha (0.18f));
    juce::Path rim;
    // A faint highlight across the top of the cap, from about 109 degrees left of up to about 52
    // degrees right of up, measured clockwise from up like the pointer.
    rim.addCentredArc (centre.x, centre.y, cap - 0.6f, cap - 0.6f, 0.0f, -1.9f, 0.9f, true);
    g.strokePath (rim, juce::PathStrokeType (1.0f));

    // Pointer line.
    const juce::Point<float> dir (std::sin (angle), -std::cos (angle));
    // The pointer runs from 6.5 pixels off the centre to 2 pixels inside the skirt's edge.
    const juce::Line<float> pointer (centre + dir * 6.5f, centre + dir * (skirt - 2.0f));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // A wider dark line under the cream stroke gives the pointer an outline.
    g.drawLine (pointer, 4.6f);
    g.setColour (colours::legend);
    juce::Path ptr;
    ptr.addLineSegment (pointer, 2.8f);
    g.strokePath (ptr, juce::PathStrokeType (2.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace art
