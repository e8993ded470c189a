#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The about screen: one picture over the whole editor with the plug-in's
// version on its version line. Built hidden; modal while shown; a press of any
// mouse button on the picture hides it (a press on the version label does not).
class MorvelSplashScreen : public juce::Component
{
public:
    explicit MorvelSplashScreen (const juce::String& name);
    ~MorvelSplashScreen() override;

    void setVersionText (const juce::String& text);

    virtual void showSplash();
    virtual void hideSplash();

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    juce::Image backgroundImage;
    std::unique_ptr<juce::Label> versionLabel_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelSplashScreen)
};
