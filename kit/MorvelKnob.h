#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary knob drawn as one frame of a film strip; the rest (mouse handling,
// value, snapping, double-click reset, popup value display) is juce::Slider's.
class MorvelKnob : public juce::Slider
{
public:
    explicit MorvelKnob (const juce::String& name);
    ~MorvelKnob() override;

    // Shares the strip (no copy). A null image, or a frame count below 1,
    // leaves the knob without a picture: it draws nothing and still takes the mouse.
    void setImage (const juce::Image& strip, int frameCount);

    void paint (juce::Graphics& g) override;

    int getNumFrames() const noexcept { return numFrames; }

private:
    juce::Image image;
    int numFrames = 0;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelKnob)
};

// The free modulation rate: 0.01 Hz at 0 to 20 Hz at 1 on a log curve.
class MorvelModDelayFreq20HzMaxLog10Knob : public MorvelKnob
{
public:
    using MorvelKnob::MorvelKnob;

    juce::String getTextFromValue (double value) override;
};

// The tempo-synced rate: 19 note values, from "8/1" to "1/32T".
class MorvelModDelaySyncKnob : public MorvelKnob
{
public:
    explicit MorvelModDelaySyncKnob (const juce::String& name);

    juce::String getTextFromValue (double value) override;

    // The float step 0.0555555262f, slightly below 1/18; kept as it is so that
    // the values a session stored keep snapping to the same 19 positions.
    static constexpr double syncInterval = 0.055555526167154312;
};
