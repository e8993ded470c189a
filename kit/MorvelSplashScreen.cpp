/*
 * Builds the about screen from one kit image, sized to that image, with a white version label on
 * top. The screen starts hidden, is handed to MorvelPanelModal by showSplash and hideSplash, and
 * any mouse press on it (outside the label) hides it again.
 */
#include "MorvelSplashScreen.h"

#include "MorvelAlertComponent.h"

MorvelSplashScreen::MorvelSplashScreen (const juce::String& name)
    : juce::Component (name)
{
    backgroundImage = getKitImage ("aboutScreen_png");
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());

    versionLabel_ = std::make_unique<juce::Label> ("versionLabel_", "");
    addAndMakeVisible (*versionLabel_);
    versionLabel_->setBounds (150, 112, 100, 16);
    versionLabel_->setJustificationType (juce::Justification::bottomLeft);
    versionLabel_->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));

    // The screen stays hidden until showSplash, which makes it visible after handing it to the
    // modal panel.
    setVisible (false);
}

MorvelSplashScreen::~MorvelSplashScreen()
{
    versionLabel_.reset();
    backgroundImage = {};
}

void MorvelSplashScreen::setVersionText (const juce::String& text)
{
    versionLabel_->setText (text, juce::dontSendNotification);
}

void MorvelSplashScreen::showSplash()
{
    MorvelPanelModal::show (*this, false);
    setVisible (true);
}

void MorvelSplashScreen::hideSplash()
{
    MorvelPanelModal::hide (*this, false);
}

void MorvelSplashScreen::mouseDown (const juce::MouseEvent&)
{
    hideSplash();
}

void MorvelSplashScreen::paint (juce::Graphics& g)
{
    // A missing image gives a 0 by 0 screen, so painting is skipped.
    if (! backgroundImage.isValid())
        return;

    g.drawImage (backgroundImage,
                 0, 0, juce::roundToInt ((float) getWidth()), juce::roundToInt ((float) getHeight()),
                 0, 0, backgroundImage.getWidth(), backgroundImage.getHeight());
}
