// The film strips of the editor's controls.
#include "Artwork.h"

using namespace art;

namespace
{
// Builds a knob film strip of numFrames square-ish 73x72 frames whose pointer sweeps evenly from
// knobStartAngle to knobEndAngle, so frame index maps linearly onto the control's value range.
juce::Image knobStrip (int numFrames)
{
    return strip (73, 72, numFrames, [numFrames] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        // Fraction of the sweep for this frame: with 101 frames, frame 50 gives 50/100 = 0.5
        // (mid-sweep), and with 19 frames each step is 1/18. A single-frame strip stays at the
        // start angle instead of dividing by zero.
        const float t = numFrames > 1 ? (float) frame / (float) (numFrames - 1) : 0.0f;
        knob (g, area.getCentre(), knobStartAngle + t * (knobEndAngle - knobStartAngle));
    });
}

// A dark push button with a caption (and, pressed, the caption dimmed and one
// pixel lower); the face leaves topInset pixels of the frame empty above it.
juce::Image captionButton (int width, int frameHeight, const std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)>& caption,
                           float topInset = 0.0f)
{
    // Two frames: frame 0 is the button at rest, frame 1 the button held down. Both frames share
    // the same face shape; only the caption colour and position change.
    return strip (width, frameHeight, 2, [&] (juce::Graphics& g, int frame, juce::Rectangle<float> frameArea) {
        const bool pressed = frame == 1;
        const auto area = frameArea.withTrimmedTop (topInset);
        buttonFace (g, area.reduced (0.5f), 4.0f, pressed);
        // The caption gets a 2-pixel inset from the face so glyphs never touch the border drawn by
        // buttonFace.
        auto inner = area.reduced (2.0f);
        if (pressed)
            inner = inner.translated (0.0f, 1.0f);
        // The caption callback receives its area and colour rather than choosing them, so every
        // caption shape drops by one pixel and dims to 55% alpha in the pressed frame without
        // handling it itself.
        caption (g, inner, pressed ? colours::captionText.withAlpha (0.55f) : colours::captionText);
    });
}

juce::Image arrowButton (bool right)
{
    // Preset step buttons are 29x26; the two directions differ only in which way the triangle
    // points.
    return captionButton (29, 26, [right] (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c) {
        const auto centre = r.getCentre();
        juce::Path tri;
        const float w = 5.5f, h = 6.5f;
        // The flat side sits w/2 behind centre and the tip w ahead. With w = 5.5 that is -2.75,
        // -2.75 and +5.5, whose mean is 0, so the triangle's centroid lands on the face centre
        // rather than its bounding box.
        if (right)
            tri.addTriangle (centre.x - w * 0.5f, centre.y - h, centre.x - w * 0.5f, centre.y + h, centre.x + w, centre.y);
        else
            tri.addTriangle (centre.x + w * 0.5f, centre.y - h, centre.x + w * 0.5f, centre.y + h, centre.x - w, centre.y);
        g.setColour (c);
        g.fillPath (tri);
    });
}

// Caption beside an LED; the LED lights in frame 1. The caption keeps the same
// margin from the face's edge and from the LED's bezel, so a long caption is
// set tighter (or smaller) rather than running into the LED.
juce::Image ledButton (const juce::String& caption)
{
    // Two 54x22 frames: frame 0 has the LED dark and the caption at 70% alpha, and frame 1 has the
    // LED lit and the caption at full strength. The face is never drawn pressed.
    return strip (54, 22, 2, [caption] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        const bool lit = frame == 1;
        const auto face = area.reduced (0.5f);
        buttonFace (g, face, 4.0f, false);

        constexpr float ledRadius = 3.0f, bezel = ledRadius + 2.0f, margin = 4.5f;
        // Places the LED so its bezel ends margin - 1 from the face edge. Measured from the
        // frame's right edge: face right is -0.5, so ledX = -0.5 - 4.5 + 1 - 5 = -9.
        const float ledX = face.getRight() - margin + 1.0f - bezel;
        led (g, { ledX, area.getCentreY() }, ledRadius, lit);

        const float left = face.getX() + margin;
        // The caption spans from 5 past the frame's left edge to 18.5 before its right edge,
        // leaving 30.5 pixels in a 54-wide frame. Both ends keep the same 4.5 margin, one from the
        // face and one from the LED bezel.
        const float right = ledX - bezel - margin;
        // Condensed, so that STEREO keeps its margins beside the LED.
        const auto fit = fitCaps (caption, right - left, 6.0f, 0.6f, 0.0f, "DejaVu Sans", "Condensed Bold");
        // The vertical position comes from the cap height that fitCaps returned, so a caption
        // shrunk to fit still sits centred on the LED's line.
        drawCapsCentred (g, caption, (left + right) * 0.5f, area.getCentreY() - fit.capHeight * 0.5f, fit.capHeight,
                         lit ? colours::captionText : colours::captionText.withAlpha (0.7f),
                         "DejaVu Sans", "Condensed Bold", fit.tracking);
    });
}

juce::Image abSlideSwitch()
{
    // All drawing uses fixed pixel coordinates inside the 62x23 frame. Frame 0 is the A position
    // and frame 1 the B position.
    return strip (62, 23, 2, [] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        const bool atB = frame == 1;
        const auto on = colours::legend;
        const auto off = colours::legend.withAlpha (0.35f);
        // The letter for the selected side is drawn at full legend colour and the other at 35%
        // alpha. A sits at x 7 and B at x 55, just outside the slot that spans 15 to 47.
        drawCapsCentred (g, "A", 7.0f, 7.0f, 9.0f, atB ? off : on);
        drawCapsCentred (g, "B", 55.0f, 7.0f, 9.0f, atB ? on : off);

        // Slot.
        const juce::Rectangle<float> slot (15.0f, 6.0f, 32.0f, 11.0f);
        // The slot is filled near-black, then ringed by a faint light outline half a pixel outside
        // it that reads as its bevel.
        g.setColour (juce::Colour (0xff050505));
        g.fillRoundedRectangle (slot, 5.5f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawRoundedRectangle (slot.expanded (0.5f), 6.0f, 1.0f);

        // Actuator.
        const juce::Rectangle<float> knobArea (atB ? 31.0f : 16.0f, 4.0f, 15.0f, 15.0f);
        // The 15-wide actuator starts at x 16 for A or 31 for B. It therefore spans 16–31 or
        // 31–46, keeping one pixel clear of each end of the 15–47 slot.
        juce::Path actuator;
        actuator.addRoundedRectangle (knobArea, 3.0f);
        softShadow (g, actuator, juce::Colours::black.withAlpha (0.7f), 3, { 0, 1 });
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffeeeef0), knobArea.getX(), knobArea.getY(),
                                                 juce::Colour (0xff8c8e94), knobArea.getX(), knobArea.getBottom(), false));
        g.fillPath (actuator);
        g.setColour (juce::Colour (0xff3c3d41));
        // Three vertical grip ridges at the actuator's centre -3, 0 and +3, each inset 4 pixels
        // from its top and bottom.
        for (int i = 0; i < 3; ++i)
        {
            const float x = knobArea.getCentreX() - 3.0f + (float) i * 3.0f;
            g.drawLine (x, knobArea.getY() + 4.0f, x, knobArea.getBottom() - 4.0f, 1.0f);
        }
        g.setColour (juce::Colour (0xff2a2b2e));
        g.drawRoundedRectangle (knobArea.reduced (0.5f), 3.0f, 1.0f);
        // Every coordinate above is absolute, so the frame area is not otherwise needed.
        juce::ignoreUnused (area);
    });
}

juce::Image copyButton (const juce::String& from, const juce::String& to)
{
    // A 75x25 button whose face starts copyButtonTopInset pixels down. The face artwork trims its
    // well and COPY legend by the same inset, so they line up with this face.
    return captionButton (75, 25, [from, to] (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c) {
        const float cy = r.getCentreY();
        const float capTop = cy - 4.5f;
        // Source letter 14 in from the left and target letter 14 in from the right. A 9-pixel cap
        // height with its top at cy - 4.5 centres both letters vertically.
        drawCapsCentred (g, from, r.getX() + 14.0f, capTop, 9.0f, c);
        drawCapsCentred (g, to, r.getRight() - 14.0f, capTop, 9.0f, c);

        juce::Path arrow;
        // The arrow runs from 11 left of centre to 12 right of it. The extra pixel on the right
        // makes room for the 7-pixel head.
        arrow.addArrow ({ r.getCentreX() - 11.0f, cy, r.getCentreX() + 12.0f, cy }, 1.8f, 8.0f, 7.0f);
        g.setColour (c);
        g.fillPath (arrow);
    }, copyButtonTopInset);
}

juce::Image fileButton()
{
    // A 58x26 button captioned with a three-bar menu glyph followed by FILE.
    return captionButton (58, 26, [] (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c) {
        // Menu glyph and caption.
        const float x = r.getX() + 7.0f, cy = r.getCentreY();
        g.setColour (c);
        // Bars at cy - 3.5, cy and cy + 3.5. Each is 1.6 tall and offset by -0.8 so it is centred
        // on its line, and 8 wide.
        for (int i = -1; i <= 1; ++i)
            g.fillRoundedRectangle (x, cy + (float) i * 3.5f - 0.8f, 8.0f, 1.6f, 0.8f);
        // The text starts 13 past the glyph's left, leaving 5 pixels after the 8-wide bars.
        drawCapsLeft (g, "FILE", x + 13.0f, cy - 4.0f, 8.0f, c, "DejaVu Sans", "Bold", 0.6f);
    });
}

// Footswitch under an LED: frames off up, off pressed, on up, on pressed.
juce::Image footswitch()
{
    // Four 90x99 frames encode two bits: frame 3, for example, is odd (pressed) and at least 2
    // (LED lit).
    return strip (90, 99, 4, [] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        const bool lit = frame >= 2;
        const bool pressed = (frame % 2) == 1;
        const juce::Point<float> ledCentre (area.getCentreX(), 12.0f);
        const juce::Point<float> centre (area.getCentreX(), 58.0f);

        led (g, ledCentre, 5.0f, lit);

        // Hex nut.
        juce::Path nut;
        // A six-sided nut of radius 29, turned by pi/6 from addPolygon's default start angle.
        nut.addPolygon (centre, 6, 29.0f, juce::MathConstants<float>::pi / 6.0f);
        softShadow (g, nut, juce::Colours::black.withAlpha (0.65f), 6, { 0, 3 });
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff1f2f4), centre.x - 20.0f, centre.y - 26.0f,
                                                 juce::Colour (0xff70737a), centre.x + 18.0f, centre.y + 28.0f, false));
        g.fillPath (nut);
        g.setColour (juce::Colour (0xff45474c));
        g.strokePath (nut, juce::PathStrokeType (1.0f));
        // Facet shading.
        for (int i = 0; i < 6; ++i)
        {
            // Uses addPolygon's own sin/-cos placement and start angle, so each short line joins a
            // corner of the outer nut (radius 29) to the matching corner of innerHex (radius 24).
            const float a = juce::MathConstants<float>::pi / 6.0f + (float) i * juce::MathConstants<float>::pi / 3.0f;
            const juce::Point<float> v (centre.x + 29.0f * std::sin (a), centre.y - 29.0f * std::cos (a));
            const juce::Point<float> w (centre.x + 24.0f * std::sin (a), centre.y - 24.0f * std::cos (a));
            g.setColour (juce::Colours::black.withAlpha (0.18f));
            g.drawLine ({ v, w }, 1.0f);
        }
        juce::Path innerHex;
        innerHex.addPolygon (centre, 6, 24.0f, juce::MathConstants<float>::pi / 6.0f);
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.strokePath (innerHex, juce::PathStrokeType (0.8f));

        // Threaded collar.
        const auto collar = juce::Rectangle<float> (40.0f, 40.0f).withCentre (centre);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5f6166), collar.getX(), collar.getY(),
                                                 juce::Colour (0xffc9cbd0), collar.getRight(), collar.getBottom(), false));
        g.fillEllipse (collar);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // Radii 15, 16.6, 18.2 and 19.8 give four thread rings inside the 20-radius collar.
        for (float r = 15.0f; r < 20.0f; r += 1.6f)
            g.drawEllipse (juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (centre), 0.6f);

        // Plunger cap: pressed sits lower and takes less light.
        const float capRadius = pressed ? 12.5f : 14.0f;
        // Raised, the cap is radius 14, lifted one pixel, with its shadow 2 pixels below. Pressed,
        // it is radius 12.5, one pixel lower, with its shadow almost under it.
        const auto capCentre = centre.translated (0.0f, pressed ? 1.0f : -1.0f);
        const auto cap = juce::Rectangle<float> (capRadius * 2.0f, capRadius * 2.0f).withCentre (capCentre);
        g.setColour (juce::Colours::black.withAlpha (pressed ? 0.35f : 0.55f));
        g.fillEllipse (cap.translated (0.0f, pressed ? 0.5f : 2.0f).expanded (1.0f));
        // A radial gradient centred up and to the left of the cap's middle, so the highlight sits
        // off-centre. Pressed, both ends are darker.
        juce::ColourGradient capFill (pressed ? juce::Colour (0xffc4c6cb) : juce::Colour (0xffffffff),
                                      capCentre.x - capRadius * 0.35f, capCentre.y - capRadius * 0.45f,
                                      pressed ? juce::Colour (0xff55575c) : juce::Colour (0xff7b7e85),
                                      capCentre.x + capRadius, capCentre.y + capRadius, true);
        g.setGradientFill (capFill);
        g.fillEllipse (cap);
        g.setColour (juce::Colour (0xff3b3d42));
        g.drawEllipse (cap.reduced (0.4f), 0.8f);
        g.setColour (juce::Colours::white.withAlpha (pressed ? 0.25f : 0.6f));
        g.drawEllipse (cap.reduced (3.5f), 0.7f);
    });
}

// Toggle lever in a chrome bushing: frames up, middle, down.
juce::Image toggleLever()
{
    // Three 48x80 frames around a pivot 24 pixels down: frame 0 up, frame 1 centre, frame 2 down.
    return strip (48, 80, 3, [] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        const juce::Point<float> pivot (area.getCentreX(), 24.0f);

        // Washer and hex nut.
        juce::Path washer;
        washer.addEllipse (juce::Rectangle<float> (30.0f, 30.0f).withCentre (pivot));
        softShadow (g, washer, juce::Colours::black.withAlpha (0.6f), 4, { 0, 2 });
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc8cace), pivot.x, pivot.y - 15.0f,
                                                 juce::Colour (0xff5b5d62), pivot.x, pivot.y + 15.0f, false));
        g.fillPath (washer);
        juce::Path nut;
        nut.addPolygon (pivot, 6, 12.5f, 0.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff3f4f6), pivot.x - 8.0f, pivot.y - 10.0f,
                                                 juce::Colour (0xff6d7076), pivot.x + 8.0f, pivot.y + 10.0f, false));
        g.fillPath (nut);
        g.setColour (juce::Colour (0xff44464b));
        g.strokePath (nut, juce::PathStrokeType (0.8f));
        g.setColour (juce::Colour (0xff1a1b1d));
        g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (pivot));

        // Sets a horizontal gradient across whatever bounds it is given, brightest at 35% of the
        // width. It must be called before the fill it colours.
        const auto chrome = [] (juce::Graphics& gg, juce::Rectangle<float> r) {
            juce::ColourGradient cg (juce::Colour (0xff7a7d84), r.getX(), 0.0f, juce::Colour (0xff6a6d73), r.getRight(), 0.0f, false);
            cg.addColour (0.35, juce::Colour (0xfffafbfc));
            cg.addColour (0.6, juce::Colour (0xffb5b8be));
            gg.setGradientFill (cg);
        };

        // The middle frame draws only the rounded end of the bat over the nut and returns before
        // the bat path is built.
        if (frame == 1)
        {
            // Pointing at the viewer: only the end of the bat shows.
            const auto tip = juce::Rectangle<float> (13.0f, 13.0f).withCentre (pivot);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillEllipse (tip.translated (1.0f, 3.0f).expanded (1.0f));
            juce::ColourGradient cg (juce::Colours::white, tip.getX() + 3.0f, tip.getY() + 3.0f,
                                     juce::Colour (0xff6a6d73), tip.getRight(), tip.getBottom(), true);
            g.setGradientFill (cg);
            g.fillEllipse (tip);
            g.setColour (juce::Colour (0xff44464b));
            g.drawEllipse (tip.reduced (0.4f), 0.8f);
            return;
        }

        // Frame 0 puts the tip 21 pixels above the pivot; frame 2 puts it 21 below.
        const float dir = frame == 0 ? -1.0f : 1.0f;
        const float tipY = pivot.y + dir * 21.0f;

        // The bat tapers from 5.2 wide at the pivot to 7.2 at the tip. A 10-pixel ball added as a
        // second sub-path caps the tip, so one path covers shadow, fill and outline.
        juce::Path bat;
        bat.startNewSubPath (pivot.x - 2.6f, pivot.y);
        bat.lineTo (pivot.x + 2.6f, pivot.y);
        bat.lineTo (pivot.x + 3.6f, tipY);
        bat.lineTo (pivot.x - 3.6f, tipY);
        bat.closeSubPath();
        bat.addEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre ({ pivot.x, tipY }));

        softShadow (g, bat, juce::Colours::black.withAlpha (0.55f), 3, { 1, 3 });
        // The chrome gradient is scaled to the bat's own bounds, so the highlight band follows the
        // bat in both the up and the down frames.
        chrome (g, bat.getBounds());
        g.fillPath (bat);
        g.setColour (juce::Colour (0xff4a4c51));
        g.strokePath (bat, juce::PathStrokeType (0.7f));
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        // A small specular spot placed up and to the left of the ball's centre.
        g.fillEllipse (juce::Rectangle<float> (3.0f, 2.5f).withCentre ({ pivot.x - 1.5f, tipY - 1.8f }));
    });
}
} // namespace

std::vector<ArtworkImage> controlArtwork()
{
    // Each entry holds an image name, the frame count of its strip and a factory. The count must
    // equal the frames the factory draws: 4 for footswitch, 3 for toggleLever, and the same number
    // passed to knobStrip.
    return {
        { "fileButton", 2, [] { return fileButton(); } },
        { "presetDecButton", 2, [] { return arrowButton (false); } },
        { "presetIncButton", 2, [] { return arrowButton (true); } },
        { "abButton", 2, [] { return abSlideSwitch(); } },
        { "abCopyAtoB", 2, [] { return copyButton ("A", "B"); } },
        { "abCopyBtoA", 2, [] { return copyButton ("B", "A"); } },
        { "bypassButton", 4, [] { return footswitch(); } },
        { "stereoSpreadButton", 2, [] { return ledButton ("STEREO"); } },
        { "syncButton", 2, [] { return ledButton ("SYNC"); } },
        { "typeSwitch", 3, [] { return toggleLever(); } },
        { "rateKnob", 101, [] { return knobStrip (101); } },
        { "depthKnob", 101, [] { return knobStrip (101); } },
        { "mixKnob", 101, [] { return knobStrip (101); } },
        { "levelKnob", 101, [] { return knobStrip (101); } },
        { "rateSyncKnob", 19, [] { return knobStrip (19); } },
    };
}
