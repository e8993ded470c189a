#include "MorvelKnob.h"

#include "FreeRate.h"

#include <cmath>

MorvelKnob::MorvelKnob (const juce::String& name) : juce::Slider (name)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 1e-05);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

MorvelKnob::~MorvelKnob() = default;

void MorvelKnob::setImage (const juce::Image& strip, int frameCount)
{
    image = strip;

    if (image.isValid() && frameCount >= 1)
    {
        numFrames = frameCount;
        frameHeight = image.getHeight() / frameCount;
        frameWidth = image.getWidth();
    }
    else
    {
        // No usable strip: a frame count of 0 would divide by zero, so it
        // counts as no picture at all.
        numFrames = 0;
    }

    repaint();
}

void MorvelKnob::paint (juce::Graphics& g)
{
    if (! image.isValid() || numFrames < 1 || frameWidth <= 0 || frameHeight <= 0)
        return;

    const auto range = getRange();
    const double length = range.getLength();
    const double p = length > 0.0 ? (getValue() - range.getStart()) / length : 0.0;

    // Rounded up: any value above the minimum already shows the pointer moved.
    const double f = std::ceil (p * (double) (numFrames - 1));
    const int frame = std::isfinite (f) ? juce::jlimit (0, numFrames - 1, (int) f) : 0;

    g.drawImage (image, 0, 0, getWidth(), getHeight(),
                 0, frame * frameHeight, frameWidth, frameHeight, false);
}

//==============================================================================
juce::String MorvelModDelayFreq20HzMaxLog10Knob::getTextFromValue (double value)
{
    // The rate the models play for this value, which reaches them as a float:
    // the text never differs from what is heard, not even in its last digit.
    const float hz = ModelParameters::atLeastSlowestLfoRate (ModelParameters::freeRateHz ((float) value));
    return juce::String ((double) hz, 2) + " Hz";
}

//==============================================================================
MorvelModDelaySyncKnob::MorvelModDelaySyncKnob (const juce::String& name) : MorvelKnob (name)
{
    setRange (0.0, 1.0, syncInterval);
}

juce::String MorvelModDelaySyncKnob::getTextFromValue (double value)
{
    static const char* const noteValues[] = { "8/1",  "4/1",  "2/1",  "1/1",   "1/2D",  "1/2",  "1/2T",
                                              "1/4D", "1/4",  "1/4T", "1/8D",  "1/8",   "1/8T", "1/16D",
                                              "1/16", "1/16T", "1/32D", "1/32", "1/32T" };

    const int i = juce::roundToInt (value * 18.0);
    if (i < 0 || i > 18)
        return {};

    return noteValues[i];
}
