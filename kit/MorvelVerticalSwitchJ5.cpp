/*
 * A vertical slider drawn as one frame of a three-frame image strip, whose drag mapping is
 * stretched so that a short drag covers the whole range. setImage fixes the step and frame size,
 * and the position getter and setter convert between index and value. paint picks the frame from
 * the value, and the two proportion overrides scale the slider's own mapping by dragScale.
 */
#include "MorvelVerticalSwitchJ5.h"

#include <cmath>

MorvelVerticalSwitchJ5::MorvelVerticalSwitchJ5 (const juce::String& name) : juce::Slider (name)
{
    setSliderStyle (juce::Slider::LinearVertical);
    invertFrames = true;
    invertDrag = true;
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, 1.0, 0.0);
}

MorvelVerticalSwitchJ5::~MorvelVerticalSwitchJ5() = default;

void MorvelVerticalSwitchJ5::setImage (const juce::Image& strip)
{
    image = strip;

    if (image.isValid())
    {
        // A step of 0.5 snaps the value to 0, 0.5 or 1, one value per frame.
        setRange (0.0, 1.0, 0.5);
        numPositions = 3;
        // Integer division: a strip 90 pixels high gives 30-pixel frames, and rows left over are
        // never drawn.
        frameHeight = image.getHeight() / 3;
        frameWidth = image.getWidth();
    }
    else
    {
        numPositions = 0;
    }

    repaint();
}

void MorvelVerticalSwitchJ5::setSwitchPosition (int index)
{
    if (numPositions >= 2)
        setValue (index / (double) (numPositions - 1), juce::dontSendNotification);
    else
        setValue (0.0, juce::dontSendNotification);
}

int MorvelVerticalSwitchJ5::getSwitchPosition() const
{
    // With three positions, a value of 0.5 gives roundToInt (2 * 0.5) = 1.
    return juce::roundToInt ((numPositions - 1) * getValue());
}

void MorvelVerticalSwitchJ5::paint (juce::Graphics& g)
{
    if (! image.isValid() || numPositions < 1 || frameWidth <= 0 || frameHeight <= 0)
        return;

    const auto range = getRange();
    const double length = range.getLength();
    const double p = length > 0.0 ? (getValue() - range.getStart()) / length : 0.0;
    const double q = invertFrames ? p : 1.0 - p;

    // With three positions, q = 0.3 gives ceil (0.6) = frame 1 and q = 0.6 gives ceil (1.2) =
    // frame 2. The isfinite check and the clamp keep the frame inside the strip.
    const double f = std::ceil ((numPositions - 1) * q);
    const int frame = std::isfinite (f) ? juce::jlimit (0, numPositions - 1, (int) f) : 0;

    g.drawImage (image, 0, 0, getWidth(), getHeight(),
                 0, frame * frameHeight, frameWidth, frameHeight, false);
}

// How many times the drag length fits into the switch. A switch that has no
// height yet (or a drag length of 0) falls back to the plain track mapping
// rather than dividing by zero.
double MorvelVerticalSwitchJ5::dragScale() const
{
    const double s = (double) getHeight() / dragLength;
    return (std::isfinite (s) && s > 0.0) ? s : 1.0;
}

double MorvelVerticalSwitchJ5::proportionOfLengthToValue (double proportion)
{
    const double s = dragScale();
    // With a 60-pixel switch and dragLength 20, s is 3, so under invertDrag a proportion of 0.9
    // gives 0.3. Any proportion up to two thirds reaches 1 after the clamp, so only the last third
    // of the track moves the value.
    double x = invertDrag ? s * (1.0 - proportion) : s * proportion;
    x = juce::jmin (1.0, x);
    x = juce::jmax (0.0, x);
    // The base conversion is the slider range's own mapping from 0..1.
    return juce::Slider::proportionOfLengthToValue (x);
}

double MorvelVerticalSwitchJ5::valueToProportionOfLength (double value)
{
    const double s = dragScale();
    const double r = juce::Slider::valueToProportionOfLength (value);
    // Divides by the same scale so that a value maps back to where the drag puts it: s = 3 and r =
    // 0.3 give 0.9.
    return invertDrag ? 1.0 - r / s : r / s;
}
