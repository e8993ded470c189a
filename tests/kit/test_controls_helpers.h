#pragma once
// Helpers for the film-strip control tests: strips whose frames can be told
// apart by colour, headless snapshots, and synthetic mouse events.

#include <juce_gui_basics/juce_gui_basics.h>

namespace controltest
{
// Frame i is filled with red = i, green = 255 - i, blue = 77, fully opaque, so
// any pixel names the frame it came from.
inline juce::Colour frameColour (int frame)
{
    return juce::Colour ((juce::uint8) frame, (juce::uint8) (255 - frame), (juce::uint8) 77);
}

inline juce::Image makeStrip (int width, int frameHeight, int numFrames, int extraRows = 0)
{
    juce::Image strip (juce::Image::ARGB, width, frameHeight * numFrames + extraRows, true);
    juce::Graphics g (strip);
    for (int i = 0; i < numFrames; ++i)
    {
        g.setColour (frameColour (i));
        g.fillRect (0, i * frameHeight, width, frameHeight);
    }
    if (extraRows > 0)
    {
        g.setColour (juce::Colours::magenta);
        g.fillRect (0, frameHeight * numFrames, width, extraRows);
    }
    return strip;
}

inline juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

constexpr int nothingDrawn = -1;
constexpr int mixedFrames = -2;

// The frame a component shows: the frame index when every pixel is one frame's
// colour, nothingDrawn when every pixel is transparent, mixedFrames otherwise.
inline int shownFrame (juce::Component& c)
{
    const auto image = snapshot (c);
    int frame = nothingDrawn;
    bool first = true;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            int f = nothingDrawn;
            if (p.getAlpha() == 255 && p.getBlue() == 77 && p.getRed() + p.getGreen() == 255)
                f = p.getRed();
            else if (p.getAlpha() != 0)
                return mixedFrames;

            if (first)
                frame = f;
            else if (f != frame)
                return mixedFrames;
            first = false;
        }

    return frame;
}

inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                 bool dragged = false,
                                 juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, downPosition, now, 1, dragged);
}

// A press and release at the same point, delivered straight to the component.
inline void click (juce::Component& c, juce::Point<float> at)
{
    c.mouseDown (mouseAt (c, at, at));
    c.mouseUp (mouseAt (c, at, at, false, juce::ModifierKeys()));
}
} // namespace controltest
