// The save browser's path box inside a deep folder: what it shows ends with
// the current folder's name, while the box keeps the whole path as its text.

#include <gtest/gtest.h>

#include "LookAndFeel_MorvelJ5.h"
#include "MorvelFileBrowser.h"
#include "test_panels_support.h"

using namespace panels_test;

namespace
{
const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

class PathBox : public ::testing::Test
{
protected:
    PathBox() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~PathBox() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    static juce::ComboBox* pathBoxOf (juce::FileBrowserComponent& browser)
    {
        return firstChildOfType<juce::ComboBox> (browser);
    }

    static juce::Label* labelOf (juce::ComboBox& box) { return firstChildOfType<juce::Label> (box); }

    static juce::Image render (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds()); }

    LookAndFeel_MorvelJ5 lookAndFeel;
    Folders folders;
};
} // namespace

TEST (PathBoxText, ShowsTheWholePathWhenItFitsAndItsEndOtherwise)
{
    const juce::Font font (15.0f);
    const juce::String path ("/home/someone/Documents/Morvel/Presets/TonvaleQR5172/Pads/Warm Ones");
    const float whole = font.getStringWidthFloat (path);

    EXPECT_EQ (pathBoxVisibleText (path, font, whole + 1.0f), path);

    // Narrower: an ellipsis, then whole folder names up to the end.
    for (float width : { whole - 1.0f, whole * 0.6f, whole * 0.3f, font.getStringWidthFloat (ellipsis + "/Warm Ones") + 0.5f })
    {
        SCOPED_TRACE (width);
        const auto shown = pathBoxVisibleText (path, font, width);
        EXPECT_TRUE (shown.startsWith (ellipsis + "/")) << shown;
        EXPECT_TRUE (path.endsWith (shown.substring (1))) << shown;
        EXPECT_TRUE (shown.endsWith ("/Warm Ones")) << shown;
        EXPECT_LE (font.getStringWidthFloat (shown), width) << shown;
        // The longest such end: one folder more would not fit.
        const int tailStart = path.length() - (shown.length() - 1);
        const int previousSeparator = path.substring (0, tailStart).lastIndexOfChar ('/');
        if (previousSeparator > 0)
        {
            EXPECT_GT (font.getStringWidthFloat (ellipsis + path.substring (previousSeparator)), width) << shown;
        }
    }

    // Not even the last name fits: its last characters.
    const auto shown = pathBoxVisibleText (path, font, font.getStringWidthFloat (ellipsis + "Ones") + 0.5f);
    EXPECT_EQ (shown, ellipsis + "Ones");
}

TEST_F (PathBox, InADeepFolderTheBoxShowsTheCurrentFolder)
{
    auto deep = folders.presets;
    for (auto* name : { "Studio Sessions", "Guitars", "Clean Rhythm", "Late Night Chorus" })
        deep = deep.getChildFile (name);
    ASSERT_TRUE (deep.createDirectory().wasOk());

    juce::Component host;
    host.setSize (325, 454);
    host.setVisible (true);
    MorvelFileBrowser panel ("browser", "Save", deep, "*.qlpt", 5, 1, 5);
    host.addChildComponent (panel);
    panel.setBounds (0, 0, 325, 454);
    panel.showBrowser();

    auto* browser = innerBrowser (panel);
    ASSERT_NE (browser, nullptr);
    ASSERT_TRUE (waitForListing (*browser));
    auto* box = pathBoxOf (*browser);
    ASSERT_NE (box, nullptr);
    auto* label = labelOf (*box);
    ASSERT_NE (label, nullptr);

    // The box still holds the whole path: the browser reads it back.
    EXPECT_EQ (box->getText(), deep.getFullPathName());
    EXPECT_EQ (browser->getRoot(), deep);

    const auto font = label->getLookAndFeel().getLabelFont (*label);
    const auto area = label->getLookAndFeel().getLabelBorderSize (*label).subtractedFrom (label->getLocalBounds());
    ASSERT_GT (font.getStringWidthFloat (deep.getFullPathName()), (float) area.getWidth()) << "the path must be too long to fit";

    const auto shown = pathBoxVisibleText (box->getText(), font, (float) area.getWidth());
    EXPECT_TRUE (shown.endsWith (juce::File::getSeparatorString() + "Late Night Chorus")) << shown;
    EXPECT_TRUE (shown.startsWith (ellipsis)) << shown;

    // What the box paints is that text: the same pixels as a plain label of
    // the same size, font and colours given the shown text.
    juce::Label reference ("reference", shown);
    reference.setFont (font);
    reference.setJustificationType (label->getJustificationType());
    reference.setBorderSize (label->getBorderSize());
    for (auto id : { juce::Label::backgroundColourId, juce::Label::textColourId, juce::Label::outlineColourId })
        reference.setColour (id, label->findColour (id));
    reference.setSize (label->getWidth(), label->getHeight());

    const auto painted = render (*label);
    const auto expected = render (reference);
    ASSERT_EQ (painted.getBounds(), expected.getBounds());
    int differing = 0;
    for (int y = 0; y < painted.getHeight(); ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
            differing += painted.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);

    // And not the start of the path, which the framework's label would show.
    juce::Label startOfPath ("start", box->getText());
    startOfPath.setFont (font);
    startOfPath.setJustificationType (label->getJustificationType());
    startOfPath.setBorderSize (label->getBorderSize());
    for (auto id : { juce::Label::backgroundColourId, juce::Label::textColourId, juce::Label::outlineColourId })
        startOfPath.setColour (id, label->findColour (id));
    startOfPath.setSize (label->getWidth(), label->getHeight());
    const auto framework = render (startOfPath);
    int differsFromFramework = 0;
    for (int y = 0; y < painted.getHeight(); ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
            differsFromFramework += painted.getPixelAt (x, y) != framework.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differsFromFramework, 50);

    panel.hideBrowser();
}
