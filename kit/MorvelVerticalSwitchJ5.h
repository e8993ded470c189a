#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A three-position lever drawn from a 3-frame strip. The value runs 0, 0.5, 1
// once a strip is set; a vertical drag over dragLength pixels covers the range.
class MorvelVerticalSwitchJ5 : public juce::Slider
{
public:
    explicit MorvelVerticalSwitchJ5 (const juce::String& name);
    ~MorvelVerticalSwitchJ5() override;

    // A valid strip makes the switch a 3-position one (steps of 0.5); a null
    // one leaves it without positions, drawing nothing.
    void setImage (const juce::Image& strip);

    // index / (positions - 1) without notification; 0.0 while there are no positions.
    void setSwitchPosition (int index);
    int getSwitchPosition() const;

    void setDragLength (double pixels) noexcept { dragLength = pixels; }
    double getDragLength() const noexcept { return dragLength; }
    int getNumPositions() const noexcept { return numPositions; }

    void paint (juce::Graphics& g) override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    // true: the frame index grows with the value; false: the strip is read in reverse.
    bool invertFrames = true;
    // true: the value grows as the mouse moves down the switch; false: up.
    bool invertDrag = true;

private:
    double dragScale() const;

    juce::Image image;
    int numPositions = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    double dragLength = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelVerticalSwitchJ5)
};
