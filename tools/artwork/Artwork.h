#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// One image of the interface: its file name (without ".png"), its frame count
// (1 for a still picture) and the function that draws it.
struct ArtworkImage
{
    juce::String name;
    int numFrames = 1;
    std::function<juce::Image()> draw;
};

std::vector<ArtworkImage> controlArtwork();
std::vector<ArtworkImage> faceArtwork();
std::vector<ArtworkImage> panelArtwork();

// A program icon: its file name (without ".ico"), its pixel sizes and the
// function that draws it at one of them.
struct ArtworkIcon
{
    juce::String name;
    std::vector<int> sizes;
    std::function<juce::Image (int size)> draw;
};

std::vector<ArtworkIcon> iconArtwork();
// The .ico file of an icon, every size in it.
juce::MemoryBlock icoFile (const ArtworkIcon& icon);

namespace art
{
// The shared palette: a dark anodised header, a blue enamelled body, cream
// screen-printed legends, black knobs and chrome hardware.
namespace colours
{
const juce::Colour headerTop (0xff252326);
const juce::Colour headerBottom (0xff161517);
const juce::Colour bodyTop (0xff2f66ad);
const juce::Colour bodyBottom (0xff1c427c);
const juce::Colour legend (0xfff2ede0);
const juce::Colour legendDim (0xffb9c6dc);
const juce::Colour displayYellow (0xffeec643);
const juce::Colour displayYellowDark (0xffc99d1e);
const juce::Colour panel (0xff231f20);
const juce::Colour panelLight (0xff2e2a2b);
const juce::Colour buttonTop (0xff3a3739);
const juce::Colour buttonBottom (0xff232123);
const juce::Colour buttonEdge (0xff0b0a0b);
const juce::Colour ledRedOn (0xffff3b26);
const juce::Colour ledRedOff (0xff4d1712);
const juce::Colour captionText (0xfff4f1ea);
} // namespace colours

juce::Image blank (int width, int height);

// A strip of numFrames frames, each drawn by drawFrame into its own frame
// rectangle (the context is translated and clipped to it).
juce::Image strip (int width, int frameHeight, int numFrames,
                   const std::function<void (juce::Graphics&, int frame, juce::Rectangle<float> area)>& drawFrame);

// Text laid out as a path so that it can be placed by its exact ink bounds.
juce::Path textPath (const juce::String& text, const juce::Font& font, float tracking = 0.0f);

// Draws text whose ink is centred on centreX and spans capTop..capTop + capHeight.
void drawCapsCentred (juce::Graphics& g, const juce::String& text, float centreX, float capTop, float capHeight,
                      juce::Colour colour, const juce::String& family = "DejaVu Sans", const juce::String& style = "Bold",
                      float tracking = 0.0f);
// The same, ink starting at left.
void drawCapsLeft (juce::Graphics& g, const juce::String& text, float left, float capTop, float capHeight,
                   juce::Colour colour, const juce::String& family = "DejaVu Sans", const juce::String& style = "Bold",
                   float tracking = 0.0f);
// Width of the ink of text drawn at that cap height.
float capsWidth (const juce::String& text, float capHeight, const juce::String& family = "DejaVu Sans",
                 const juce::String& style = "Bold", float tracking = 0.0f);

// Cap height and tracking at which text fits maxWidth: the wanted ones when
// it fits, otherwise the tracking first closes down to minTracking, then the
// cap height shrinks.
struct CapsFit
{
    float capHeight;
    float tracking;
};
CapsFit fitCaps (const juce::String& text, float maxWidth, float capHeight, float tracking, float minTracking,
                 const juce::String& family = "DejaVu Sans", const juce::String& style = "Bold");

void softShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius, juce::Point<int> offset);

// A dark rounded push-button face with a bevel; pressed is darker and flatter.
void buttonFace (juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed);

// A round LED in a chrome bezel.
void led (juce::Graphics& g, juce::Point<float> centre, float radius, bool lit, juce::Colour onColour = colours::ledRedOn);

// A screw head seen from above.
void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

// A dark knob with a cream pointer at angle (radians, 0 = up, clockwise).
void knob (juce::Graphics& g, juce::Point<float> centre, float angle);

// The copy button's face starts this far below the top of its frame, so that
// it stands clear of the preset display right above it; the face's well on the
// background follows it.
constexpr float copyButtonTopInset = 3.0f;

// Knob travel: from -150 to +150 degrees.
constexpr float knobStartAngle = -2.61799388f;
constexpr float knobEndAngle = 2.61799388f;
} // namespace art
