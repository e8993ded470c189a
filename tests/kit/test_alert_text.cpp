// How the alert sets its message: the editor's two messages that hold a web
// address or a path, laid out at the alert label's own font and width, break
// only at spaces outside the address or path and after its separators, keep
// every character of the text, and fit their lines.

#include <gtest/gtest.h>

#include "MorvelAlertComponent.h"
#include "ProjectSettings.h"
#include "test_panels_support.h"

using namespace panels_test;

namespace
{
bool isSeparator (juce::juce_wchar c)
{
    return c == '/' || c == '\\';
}

// Where each line break falls in text: the index of the first character of
// the next line. The lines must hold text's characters in order, with a
// single space in place of a run of spaces and no space at a line's ends.
std::vector<int> breakPositions (const juce::String& text, const juce::StringArray& lines)
{
    std::vector<int> breaks;
    int pos = 0;
    for (int i = 0; i < lines.size(); ++i)
    {
        while (pos < text.length() && juce::CharacterFunctions::isWhitespace (text[pos]))
            ++pos;
        if (i > 0)
            breaks.push_back (pos);

        const auto& line = lines[i];
        EXPECT_FALSE (line.startsWithChar (' ') || line.endsWithChar (' ')) << "line " << i << ": [" << line << "]";
        for (int k = 0; k < line.length(); ++k)
        {
            if (line[k] == ' ')
            {
                EXPECT_EQ (text[pos], ' ') << "line " << i << " has a space where the text has none";
                while (text[pos] == ' ')
                    ++pos;
                continue;
            }
            EXPECT_EQ (line[k], text[pos]) << "line " << i << " [" << line << "] differs from the text at " << pos;
            ++pos;
        }
    }
    while (pos < text.length() && juce::CharacterFunctions::isWhitespace (text[pos]))
        ++pos;
    EXPECT_EQ (pos, text.length()) << "the lines leave out the end of the text";
    return breaks;
}

class AlertText : public ::testing::Test
{
protected:
    AlertText()
    {
        host.setSize (325, 454);
        host.addChildComponent (alert);
        alert.setBounds (0, 0, 325, 454);
        host.setVisible (true);
    }

    juce::Label& label() { return *child<juce::Label> (alert, "titleText_"); }

    // The lines of text as the shown alert sets them.
    juce::StringArray layOut (const juce::String& text)
    {
        alert.setAlertText (text);
        alert.showAlert (1, 1);
        return layoutAlertText (text, label().getLookAndFeel().getLabelFont (label()), textWidth());
    }

    float textWidth() { return (float) label().getBorderSize().subtractedFrom (label().getLocalBounds()).getWidth(); }

    // Checks that every break of lines in text is at a space outside
    // text[spanStart, spanEnd) or right after a separator inside it.
    void expectBreaksOnlyAtSeparators (const juce::String& text, const juce::StringArray& lines, int spanStart, int spanEnd)
    {
        ASSERT_GE (spanStart, 0);
        for (int pos : breakPositions (text, lines))
        {
            const bool atSpace = juce::CharacterFunctions::isWhitespace (text[pos - 1]);
            if (pos > spanStart && pos < spanEnd)
                EXPECT_TRUE (isSeparator (text[pos - 1]))
                    << "break inside the address or path, before \"" << text.substring (pos, pos + 12) << "\"";
            else
                EXPECT_TRUE (atSpace) << "break inside a word, before \"" << text.substring (pos, pos + 12) << "\"";
        }
        const auto font = label().getLookAndFeel().getLabelFont (label());
        for (const auto& line : lines)
            EXPECT_LE (font.getStringWidthFloat (line), textWidth()) << "[" << line << "]";
    }

    juce::Component host;
    MorvelAlertComponent alert { "alert_" };
};
} // namespace

TEST_F (AlertText, NewerVersionMessageBreaksItsAddressOnlyAfterASlash)
{
    // The editor's message, with a preset in a subfolder.
    const juce::String address (ProjectSettings::downloadsAddress);
    const juce::String text = "\"Sub\\Newer.qlpt\"\nwas made using a newer version of Tonvale QR5172.\n"
                              "To use this preset correctly, please install the newest version from: "
                              + address;
    const auto lines = layOut (text);
    SCOPED_TRACE (lines.joinIntoString (" | "));

    expectBreaksOnlyAtSeparators (text, lines, text.indexOf (address), text.length());
    // The three paragraphs start lines of their own.
    EXPECT_EQ (lines[0], "\"Sub\\Newer.qlpt\"");
    EXPECT_TRUE (lines[1].startsWith ("was made using"));
    int starts = 0;
    for (const auto& line : lines)
        starts += line.startsWith ("To use this preset") ? 1 : 0;
    EXPECT_EQ (starts, 1);
    EXPECT_TRUE (lines[lines.size() - 1].endsWith ("tonvale-qr5172/"));
    // Every name of the address stands whole on one line.
    for (auto* name : { "https:", "morvel.example", "downloads", "tonvale-qr5172" })
    {
        bool whole = false;
        for (const auto& line : lines)
            whole = whole || line.contains (name);
        EXPECT_TRUE (whole) << name;
    }
}

TEST_F (AlertText, MissingManualMessageBreaksItsPathOnlyAfterASlash)
{
    // The editor's message for the installed manual and for a deep folder
    // whose names are long and hold hyphens.
    for (auto* manual : { "/opt/Morvel/User Manuals/TonvaleQR5172 Manual.pdf",
                          "/tmp/tonvale-panels-test-Xq81Lz/opt/Morvel/User Manuals/TonvaleQR5172 Manual.pdf",
                          "/home/a-rather-long-user-name/.local/share/Morvel/User Manuals/TonvaleQR5172 Manual.pdf" })
    {
        SCOPED_TRACE (manual);
        const juce::String path (manual);
        const juce::String text = "User manual on: \"" + path + "\" is not available.";
        const auto lines = layOut (text);
        SCOPED_TRACE (lines.joinIntoString (" | "));
        ASSERT_GE (lines.size(), 2);

        // The quoted path breaks after a '/' only, not at the spaces or
        // hyphens of its names.
        expectBreaksOnlyAtSeparators (text, lines, text.indexOf (path), text.indexOf (path) + path.length());
        for (const auto& line : lines)
            EXPECT_FALSE (line.endsWith ("User") || line.endsWith ("TonvaleQR5172")) << line;
    }
}

TEST_F (AlertText, PlainTextBreaksAtSpacesAndAtItsOwnLineBreaks)
{
    EXPECT_EQ (layOut ("Done."), juce::StringArray ("Done."));

    const juce::String question ("Are you sure you want to overwrite this preset?\n\n\"Pads\\Warm.qlpt\"");
    const auto lines = layOut (question);
    ASSERT_GE (lines.size(), 3);
    EXPECT_EQ (lines[lines.size() - 2], "");
    EXPECT_EQ (lines[lines.size() - 1], "\"Pads\\Warm.qlpt\"");
    breakPositions (question, lines);
}

TEST_F (AlertText, ANameWiderThanTheLineGetsALineOfItsOwnAndIsDrawnNarrower)
{
    const juce::String longName ("/presets/" + juce::String::repeatedString ("Wide", 30) + ".qlpt");
    const juce::String text = "Cannot read \"" + longName + "\" now.";
    const auto lines = layOut (text);
    SCOPED_TRACE (lines.joinIntoString (" | "));
    breakPositions (text, lines);
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "Cannot read \"/presets/");
    EXPECT_EQ (lines[2], "now.");

    // Drawn, the wide line stays inside the label: no ink in its border.
    alert.setAlertText (text);
    const auto image = label().createComponentSnapshot (label().getLocalBounds());
    const int border = label().getBorderSize().getLeft();
    int inkLeft = image.getWidth(), inkRight = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 32)
            {
                inkLeft = juce::jmin (inkLeft, x);
                inkRight = juce::jmax (inkRight, x);
            }
    ASSERT_GE (inkRight, 0);
    EXPECT_GE (inkLeft, border - 1);
    EXPECT_LE (inkRight, image.getWidth() - border);
    // And it is drawn across nearly all of the line.
    EXPECT_GT (inkRight - inkLeft, (int) textWidth() - 8);
}
