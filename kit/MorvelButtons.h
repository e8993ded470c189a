#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Buttons drawn entirely from a film strip: one image holding every look of the
// button as equal frames stacked from top to bottom. They never draw text,
// borders or backgrounds; without a valid image they draw nothing at all and
// still take clicks over their bounds (invisible click areas over a picture).

// Two frames: off / on. Latches: a click flips the toggle state.
class Morvel2StateButton : public juce::Button
{
public:
    explicit Morvel2StateButton (const juce::String& name);
    ~Morvel2StateButton() override;

    // Shares the strip (no copy); a null image keeps the last frame size.
    void setImage (const juce::Image& strip);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image image;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Morvel2StateButton)
};

// Two frames: up / held down. A push button that never latches.
class Morvel2StateKickButton : public juce::Button
{
public:
    explicit Morvel2StateKickButton (const juce::String& name);
    ~Morvel2StateKickButton() override;

    void setImage (const juce::Image& strip);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image image;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Morvel2StateKickButton)
};

// Four frames: off up, off pressed, on up, on pressed. Latches; drawn at
// opacity 0.4 while it (or a parent) is disabled.
class Morvel4StateButton : public juce::Button
{
public:
    explicit Morvel4StateButton (const juce::String& name);
    ~Morvel4StateButton() override;

    void setImage (const juce::Image& strip);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Read from the image itself, not from the stored frame size; 0 without an image.
    virtual int getFrameHeight();
    virtual int getFrameWidth();

protected:
    void paintFrameFor4States (juce::Graphics& g, bool shouldDrawButtonAsDown);

private:
    juce::Image image;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Morvel4StateButton)
};

// The effect on/off footswitch (a three-pole double-throw switch under an LED).
class Morvel4StateButton3PDT : public Morvel4StateButton
{
public:
    explicit Morvel4StateButton3PDT (const juce::String& name);
    ~Morvel4StateButton3PDT() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Morvel4StateButton3PDT)
};
