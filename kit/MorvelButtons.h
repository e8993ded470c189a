#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Buttons drawn entirely from a film strip: one image holding every look of the
// button as equal frames stacked from top to bottom. They never draw text,
// borders or backgrounds; without a valid image they draw nothing at all and
// still take clicks over their bounds (invisible click areas over a picture).

// What every film-strip button shares: the strip, the size of one frame and
// the drawing of one frame. Each kind below picks the frame for its state.
class MorvelFilmStripButton : public juce::Button
{
public:
    ~MorvelFilmStripButton() override;

    // Shares the strip (no copy); a null image keeps the last frame size.
    void setImage (const juce::Image& strip);

protected:
    MorvelFilmStripButton (const juce::String& name, int numFrames, bool clickingTogglesState);

    bool hasImage() const noexcept { return image.isValid(); }
    const juce::Image& getImage() const noexcept { return image; }
    // Frame frameIndex (0 at the top) scaled into the button's bounds.
    void drawFrame (juce::Graphics& g, int frameIndex) const;

private:
    juce::Image image;
    const int numFrames;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelFilmStripButton)
};

// Two frames: off / on. Latches: a click flips the toggle state.
class Morvel2StateButton : public MorvelFilmStripButton
{
public:
    explicit Morvel2StateButton (const juce::String& name);
    ~Morvel2StateButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Morvel2StateButton)
};

// Two frames: up / held down. A push button that never latches.
class Morvel2StateKickButton : public MorvelFilmStripButton
{
public:
    explicit Morvel2StateKickButton (const juce::String& name);
    ~Morvel2StateKickButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Morvel2StateKickButton)
};

// Four frames: off up, off pressed, on up, on pressed. Latches; drawn at
// opacity 0.4 while it (or a parent) is disabled.
class Morvel4StateButton : public MorvelFilmStripButton
{
public:
    explicit Morvel4StateButton (const juce::String& name);
    ~Morvel4StateButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Read from the image itself, not from the stored frame size; 0 without an image.
    virtual int getFrameHeight();
    virtual int getFrameWidth();

private:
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
