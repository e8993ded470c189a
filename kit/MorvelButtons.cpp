#include "MorvelButtons.h"

namespace
{
// Frame size of an N-frame strip. A strip too short to hold N frames of at
// least one row gives a frame height of 0, which paints nothing.
void measureStrip (const juce::Image& strip, int numFrames, int& frameWidth, int& frameHeight)
{
    if (! strip.isValid() || numFrames < 1)
        return;

    frameWidth = strip.getWidth();
    frameHeight = strip.getHeight() / numFrames;
}

void drawFrame (juce::Graphics& g, const juce::Component& c, const juce::Image& strip,
                int frameIndex, int frameWidth, int frameHeight)
{
    if (frameWidth <= 0 || frameHeight <= 0)
        return;

    g.drawImage (strip, 0, 0, c.getWidth(), c.getHeight(),
                 0, frameIndex * frameHeight, frameWidth, frameHeight, false);
}
} // namespace

//==============================================================================
Morvel2StateButton::Morvel2StateButton (const juce::String& name) : juce::Button (name)
{
    setClickingTogglesState (true);
}

Morvel2StateButton::~Morvel2StateButton() = default;

void Morvel2StateButton::setImage (const juce::Image& strip)
{
    image = strip;
    measureStrip (image, 2, frameWidth, frameHeight);
    repaint();
}

void Morvel2StateButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (! image.isValid())
        return;

    const bool on = getClickingTogglesState() ? getToggleState() : shouldDrawButtonAsDown;
    drawFrame (g, *this, image, on ? 1 : 0, frameWidth, frameHeight);
}

//==============================================================================
Morvel2StateKickButton::Morvel2StateKickButton (const juce::String& name) : juce::Button (name)
{
    setClickingTogglesState (false);
}

Morvel2StateKickButton::~Morvel2StateKickButton() = default;

void Morvel2StateKickButton::setImage (const juce::Image& strip)
{
    image = strip;
    measureStrip (image, 2, frameWidth, frameHeight);
    repaint();
}

void Morvel2StateKickButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (! image.isValid())
        return;

    drawFrame (g, *this, image, shouldDrawButtonAsDown ? 1 : 0, frameWidth, frameHeight);
}

//==============================================================================
Morvel4StateButton::Morvel4StateButton (const juce::String& name) : juce::Button (name)
{
    setClickingTogglesState (true);
}

Morvel4StateButton::~Morvel4StateButton() = default;

void Morvel4StateButton::setImage (const juce::Image& strip)
{
    image = strip;
    measureStrip (image, 4, frameWidth, frameHeight);
    repaint();
}

int Morvel4StateButton::getFrameHeight()
{
    return image.isValid() ? image.getHeight() / 4 : 0;
}

int Morvel4StateButton::getFrameWidth()
{
    return image.isValid() ? image.getWidth() : 0;
}

void Morvel4StateButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    paintFrameFor4States (g, shouldDrawButtonAsDown);
}

void Morvel4StateButton::paintFrameFor4States (juce::Graphics& g, bool shouldDrawButtonAsDown)
{
    if (! image.isValid())
        return;

    // isEnabled() is false too when a parent is disabled, so a whole disabled
    // panel dims the footswitch with it.
    g.setOpacity (isEnabled() ? 1.0f : 0.4f);

    int frame = 0;
    if (getClickingTogglesState())
        frame = (getToggleState() ? 2 : 0) + (shouldDrawButtonAsDown ? 1 : 0);

    drawFrame (g, *this, image, frame, frameWidth, frameHeight);
}

//==============================================================================
Morvel4StateButton3PDT::Morvel4StateButton3PDT (const juce::String& name) : Morvel4StateButton (name)
{
    setClickingTogglesState (true);
}

Morvel4StateButton3PDT::~Morvel4StateButton3PDT() = default;

void Morvel4StateButton3PDT::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    paintFrameFor4States (g, shouldDrawButtonAsDown);
}
