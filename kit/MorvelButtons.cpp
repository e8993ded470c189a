/*
 * Implements the film-strip buttons. The shared base stores the strip and splits its height into
 * the frame count fixed by each kind's constructor. Each kind's paintButton only picks a frame
 * index and passes it to drawFrame, which draws that band of the strip stretched over the button's
 * bounds. frameWidth and frameHeight start at 0, so nothing is drawn until setImage has been given
 * a valid strip.
 */
#include "MorvelButtons.h"

MorvelFilmStripButton::MorvelFilmStripButton (const juce::String& name, int frames, bool clickingTogglesState)
    : juce::Button (name), numFrames (frames)
{
    setClickingTogglesState (clickingTogglesState);
}

MorvelFilmStripButton::~MorvelFilmStripButton() = default;

void MorvelFilmStripButton::setImage (const juce::Image& strip)
{
    image = strip;
    // A strip too short to hold every frame with at least one row gives a
    // frame height of 0, which paints nothing.
    if (image.isValid())
    {
        frameWidth = image.getWidth();
        // Integer division: a 132 x 103 strip with 2 frames gives frames 51 high, and the leftover
        // bottom row is never drawn.
        frameHeight = image.getHeight() / numFrames;
    }
    repaint();
}

void MorvelFilmStripButton::drawFrame (juce::Graphics& g, int frameIndex) const
{
    if (! image.isValid() || frameWidth <= 0 || frameHeight <= 0)
        return;

    // The source band starts frameIndex * frameHeight rows down; for frame 1 of a 132 x 102 strip
    // that is rows 51 to 101.
    g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, frameIndex * frameHeight, frameWidth, frameHeight, false);
}

//==============================================================================
Morvel2StateButton::Morvel2StateButton (const juce::String& name) : MorvelFilmStripButton (name, 2, true) {}
Morvel2StateButton::~Morvel2StateButton() = default;

void Morvel2StateButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (! hasImage())
        return;

    // The constructor turns toggling on, so this normally follows the latched state; it falls back
    // to the pressed state only if toggling is later switched off.
    const bool on = getClickingTogglesState() ? getToggleState() : shouldDrawButtonAsDown;
    drawFrame (g, on ? 1 : 0);
}

//==============================================================================
Morvel2StateKickButton::Morvel2StateKickButton (const juce::String& name) : MorvelFilmStripButton (name, 2, false) {}
Morvel2StateKickButton::~Morvel2StateKickButton() = default;

void Morvel2StateKickButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (! hasImage())
        return;

    // Toggling is off for this kind, so the frame follows only the mouse being held down.
    drawFrame (g, shouldDrawButtonAsDown ? 1 : 0);
}

//==============================================================================
Morvel4StateButton::Morvel4StateButton (const juce::String& name) : MorvelFilmStripButton (name, 4, true) {}
Morvel4StateButton::~Morvel4StateButton() = default;

int Morvel4StateButton::getFrameHeight() { return hasImage() ? getImage().getHeight() / 4 : 0; }
int Morvel4StateButton::getFrameWidth() { return hasImage() ? getImage().getWidth() : 0; }

void Morvel4StateButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (! hasImage())
        return;

    // isEnabled() is false too when a parent is disabled, so a whole disabled
    // panel dims the footswitch with it.
    g.setOpacity (isEnabled() ? 1.0f : 0.4f);

    int frame = 0;
    // Example: on and held down gives 2 + 1 = 3; off and up gives 0. With toggling switched off
    // the frame stays 0.
    if (getClickingTogglesState())
        frame = (getToggleState() ? 2 : 0) + (shouldDrawButtonAsDown ? 1 : 0);
    drawFrame (g, frame);
}

//==============================================================================
Morvel4StateButton3PDT::Morvel4StateButton3PDT (const juce::String& name) : Morvel4StateButton (name) {}
Morvel4StateButton3PDT::~Morvel4StateButton3PDT() = default;

void Morvel4StateButton3PDT::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Delegates entirely, so the footswitch uses the same four frames and the same dimming as its
    // base.
    Morvel4StateButton::paintButton (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}
