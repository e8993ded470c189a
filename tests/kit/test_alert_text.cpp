// How the alert sets its message, at the alert label's own font and width:
// the editor's messages and the overwrite question with short, long, very long
// and deep names. Every character of the text stays, in order; a path or an
// address breaks after its separators, a part of it too wide for a line at its
// spaces, and a word too wide between characters; no line is drawn narrower
// than 0.7 of its width at the label's font, and the drawn text stays inside
// the label, below the icon and above the buttons. Only a message that cannot
// fit even at half the font's size loses characters: the middle folders of its
// path, shown as "…".

#include <gtest/gtest.h>

#include "AlertTextLayout.h"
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

bool isSpace (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isWhitespace (c);
}

// Where each line break falls in text: the index of the first character of
// the next line. The lines must hold text's characters in order, every
// space as typed (a tab as one space) but the one a break is made at, and
// each of text's paragraphs must begin a line.
std::vector<int> breakPositions (const juce::String& text, const juce::StringArray& lines)
{
    const auto typed = text.replaceCharacter ('\t', ' ');
    std::vector<int> breaks;
    int pos = 0;
    for (int i = 0; i < lines.size(); ++i)
    {
        if (i > 0)
        {
            if (typed[pos] == '\n' || typed[pos] == ' ')
                ++pos; // a paragraph's end, or the space broken at
            breaks.push_back (pos);
        }
        const auto& line = lines[i];
        EXPECT_EQ (line, typed.substring (pos, pos + line.length())) << "line " << i << " differs from the text at " << pos;
        pos += line.length();
    }
    EXPECT_EQ (pos, typed.length()) << "the lines leave out the end of the text";
    return breaks;
}

// The panel's rows the message must stay within: below the icon's glyph,
// which ends at about y = 167, and above the buttons at y = 307.
constexpr int iconBottom = 168;
constexpr int buttonsTop = 307;

class AlertText : public ::testing::Test
{
protected:
    AlertText()
    {
        host.setSize (325, 454);
        host.addChildComponent (alert);
        alert.setBounds (0, 0, 325, 454);
        host.setVisible (true);
        // Shown, the panel has laid out its label.
        alert.showAlert (2, 1);
    }

    juce::Label& label() { return *child<juce::Label> (alert, "titleText_"); }
    juce::Font labelFont() { return label().getLookAndFeel().getLabelFont (label()); }

    // The message as the shown overwrite question (two buttons, warning) sets it.
    AlertTextLayout layOut (const juce::String& text)
    {
        alert.setAlertText (text);
        alert.showAlert (2, 1);
        return alert.getTextLayout();
    }

    float textWidth() { return (float) label().getBorderSize().subtractedFrom (label().getLocalBounds()).getWidth(); }

    // Every line fits the label's width as drawn, and none is drawn narrower
    // than 0.7 of its width at the label's font, by the font or by narrowing.
    void expectLinesFitAndStayWide (const AlertTextLayout& set)
    {
        ASSERT_EQ (set.widthScales.size(), (size_t) set.lines.size());
        const float fontScale = set.font.getHeight() / labelFont().getHeight();
        EXPECT_LE (fontScale, 1.0f);
        for (int i = 0; i < set.lines.size(); ++i)
        {
            const float scale = set.widthScales[(size_t) i];
            EXPECT_GE (fontScale * scale, 0.7f) << "[" << set.lines[i] << "] font " << fontScale << ", narrowed " << scale;
            EXPECT_LE (scale, 1.0f);
            EXPECT_LE (set.font.getStringWidthFloat (set.lines[i]) * scale, textWidth() + 0.01f) << "[" << set.lines[i] << "]";
        }
    }

    // Drawn, the ink stays inside the label's border and between the icon and
    // the buttons, so no character is cut off.
    void expectInkInsideTheClearArea()
    {
        const auto image = label().createComponentSnapshot (label().getLocalBounds());
        const int border = label().getBorderSize().getLeft();
        int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 32)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }
        ASSERT_GE (right, 0) << "nothing drawn";
        EXPECT_GE (left, border - 1);
        EXPECT_LE (right, image.getWidth() - border);
        EXPECT_GE (label().getY() + top, iconBottom);
        EXPECT_LT (label().getY() + bottom, buttonsTop);
    }

    // Every break is at a space outside the path, right after a separator, at
    // a space of a part of the path (between two separators) that is too wide
    // for a line, or between the characters of a word too wide for a line.
    void expectBreaksOnlyWhereNeeded (const juce::String& text, const AlertTextLayout& set, const juce::String& path)
    {
        const int pathStart = path.isEmpty() ? -1 : text.indexOf (path);
        const int pathEnd = pathStart < 0 ? -1 : pathStart + path.length();
        const auto tooWide = [&] (int from, int to) {
            return set.font.getStringWidthFloat (text.substring (from, to)) > textWidth();
        };

        for (int pos : breakPositions (text, set.lines))
        {
            const auto before = text[pos - 1];
            const auto context = "break before \"" + text.substring (pos, pos + 12) + "\"";
            if (isSeparator (before))
                continue;

            if (isSpace (before))
            {
                if (pos <= pathStart || pos >= pathEnd)
                    continue;
                // The part of the path around the space, up to its next
                // separator or past the path's end to the next space.
                int from = pos - 1, to = pos;
                while (from > pathStart && ! isSeparator (text[from - 1]))
                    --from;
                while (to < text.length() && ! isSeparator (text[to]) && ! (to >= pathEnd && isSpace (text[to])))
                    ++to;
                EXPECT_TRUE (tooWide (from, to + (isSeparator (text[to]) ? 1 : 0)))
                    << context << ": a space inside a path part that fits a line";
                continue;
            }

            // Between characters: the word around it, from a space or a
            // separator to the next space or separator.
            int from = pos - 1, to = pos;
            while (from > 0 && ! isSpace (text[from - 1]) && ! isSeparator (text[from - 1]))
                --from;
            while (to < text.length() && ! isSpace (text[to]) && ! isSeparator (text[to]))
                ++to;
            EXPECT_TRUE (tooWide (from, to + (isSeparator (text[to]) ? 1 : 0))) << context << ": inside a word that fits a line";
        }
    }

    juce::Component host;
    MorvelAlertComponent alert { "alert_" };
};

// The overwrite question as the editor and the save browser ask it.
juce::String question (const juce::String& relativePath)
{
    return "Are you sure you want to overwrite this preset?\n\n\"" + relativePath + "\"";
}

const juce::String name60 ("AmbientPadSlowDimensionSweepWideStereoForTheLastChorusTake02");
const juce::String name60Spaced ("Ambient pad with slow dimension sweep for the last chorus v2");
// The longest name the save browser takes.
const juce::String name250 = juce::String::repeatedString ("n", 250);
const juce::String name250Wide = juce::String::repeatedString ("W", 250);
const juce::String name250Runs = juce::String::repeatedString ("Slow  wide\t chorus   ", 13).substring (0, 250);

struct MessageCase
{
    const char* name;
    juce::String text;
    juce::String path; // the path or address in the text, if any
};

void PrintTo (const MessageCase& c, std::ostream* os) { *os << c.name; }

const MessageCase messageCases[] = {
    { "Done", "Done.", "" },
    { "ShortName", question ("Warm.qlpt"), "" },
    { "ShortNameInAFolder", question ("Pads\\Warm.qlpt"), "Pads\\Warm.qlpt" },
    { "SixtyCharacterName", question (name60 + ".qlpt"), "" },
    { "SixtyCharacterNameWithSpacesInAFolder", question ("Pads\\" + name60Spaced + ".qlpt"), "Pads\\" + name60Spaced + ".qlpt" },
    { "LongestName", question (name250 + ".qlpt"), "" },
    { "LongestNameOfWideLetters", question (name250Wide + ".qlpt"), "" },
    { "DeepPathWithSpaces", question ("Pads\\Clean guitar chorus for the verse, slow and wide.qlpt"),
      "Pads\\Clean guitar chorus for the verse, slow and wide.qlpt" },
    { "DeeperPathWithSpaces", question ("Pads\\Warm Ones\\Late Night\\Clean guitar chorus for the verse, slow and wide.qlpt"),
      "Pads\\Warm Ones\\Late Night\\Clean guitar chorus for the verse, slow and wide.qlpt" },
    { "WideFileNameInAPath", "Cannot read \"/presets/" + juce::String::repeatedString ("Wide", 30) + ".qlpt\" now.",
      "/presets/" + juce::String::repeatedString ("Wide", 30) + ".qlpt" },
    { "MissingManual", "User manual on: \"/opt/Morvel/User Manuals/TonvaleQR5172 Manual.pdf\" is not available.",
      "/opt/Morvel/User Manuals/TonvaleQR5172 Manual.pdf" },
    // Names as typed: runs of spaces and tabs are part of the file's name.
    { "RunsOfSpacesInAName", question ("Pads\\A  B   C.qlpt"), "Pads\\A  B   C.qlpt" },
    { "TabsInAName", question ("Pads\\A\tB\t\tC.qlpt"), "Pads\\A\tB\t\tC.qlpt" },
    { "RunsOfSpacesInANameWiderThanALine", question ("Pads\\  Clean  guitar   chorus for  the verse,    slow and  wide  .qlpt"),
      "Pads\\  Clean  guitar   chorus for  the verse,    slow and  wide  .qlpt" },
    { "RunsOfSpacesInTheLongestName", question (name250Runs + ".qlpt"), name250Runs + ".qlpt" },
    { "NewerVersion",
      juce::String ("\"Sub\\Newer.qlpt\"\nwas made using a newer version of Tonvale QR5172.\n"
                    "To use this preset correctly, please install the newest version from: ")
          + ProjectSettings::downloadsAddress,
      ProjectSettings::downloadsAddress },
};

class AlertMessages : public AlertText, public ::testing::WithParamInterface<MessageCase>
{
};
} // namespace

TEST_P (AlertMessages, KeepEveryCharacterReadableAndInsideTheLabel)
{
    const auto& c = GetParam();
    const auto set = layOut (c.text);
    SCOPED_TRACE (set.lines.joinIntoString (" | "));

    expectBreaksOnlyWhereNeeded (c.text, set, c.path);
    expectLinesFitAndStayWide (set);
    expectInkInsideTheClearArea();
}

INSTANTIATE_TEST_SUITE_P (Table, AlertMessages, ::testing::ValuesIn (messageCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (AlertText, TheTableHoldsTheNamesItSaysItHolds)
{
    EXPECT_EQ (name60.length(), 60);
    EXPECT_EQ (name60Spaced.length(), 60);
    EXPECT_EQ (name250Runs.length(), 250);
    EXPECT_FALSE (name60.containsChar (' '));
    // Each of these is too wide for one line, so that its breaks are tried.
    for (const auto& name : { name60, name60Spaced, name250 })
        EXPECT_GT (labelFont().getStringWidthFloat (name), textWidth() * 1.5f) << name;
}

TEST_F (AlertText, TheLongestNamesAreSetSmallerButNoSmallerThanSevenTenths)
{
    // At the label's font the longest names need more lines than fit between
    // the icon and the buttons.
    for (const auto& name : { name250, name250Wide })
    {
        const auto set = layOut (question (name + ".qlpt"));
        SCOPED_TRACE (set.lines.joinIntoString (" | "));
        EXPECT_LT (set.font.getHeight(), labelFont().getHeight());
        EXPECT_GE (set.font.getHeight(), labelFont().getHeight() * 0.7f);
        // The question and the empty line stay lines of their own.
        EXPECT_TRUE (set.lines[0].startsWith ("Are you sure"));
        const int empty = set.lines.indexOf ("");
        ASSERT_GT (empty, 0);
        EXPECT_TRUE (set.lines[empty + 1].startsWith ("\"" + name.substring (0, 10)));
    }
    // A short question keeps the label's font.
    EXPECT_EQ (layOut (question ("Warm.qlpt")).font.getHeight(), labelFont().getHeight());
}

TEST_F (AlertText, AWordALittleTooWideIsNarrowedAndAMuchWiderOneBreaks)
{
    // Words of W's (no break of their own) just wider than the line, and wide
    // enough that narrowing would go below 0.85 of their width.
    const auto wordWiderThan = [this] (float factor) {
        juce::String word;
        while (labelFont().getStringWidthFloat (word) <= textWidth() * factor)
            word << "W";
        return word;
    };

    const auto little = wordWiderThan (1.0f);
    auto set = layOut ("Read " + little + " now.");
    SCOPED_TRACE (set.lines.joinIntoString (" | "));
    ASSERT_EQ (set.lines.size(), 3);
    EXPECT_EQ (set.lines[1], little);
    EXPECT_LT (set.widthScales[1], 1.0f);
    EXPECT_GT (set.widthScales[1], 0.85f);
    expectLinesFitAndStayWide (set);

    const auto much = wordWiderThan (1.0f / 0.85f);
    set = layOut ("Read " + much + " now.");
    SCOPED_TRACE (set.lines.joinIntoString (" | "));
    EXPECT_EQ (set.lines[0], "Read");
    EXPECT_EQ (set.lines.joinIntoString ("").removeCharacters (" "), "Read" + much + "now.");
    for (auto scale : set.widthScales)
        EXPECT_EQ (scale, 1.0f);
    expectLinesFitAndStayWide (set);
}

TEST_F (AlertText, NewerVersionMessageKeepsItsParagraphsAndTheNamesOfItsAddress)
{
    const juce::String address (ProjectSettings::downloadsAddress);
    const juce::String text = "\"Sub\\Newer.qlpt\"\nwas made using a newer version of Tonvale QR5172.\n"
                              "To use this preset correctly, please install the newest version from: "
                              + address;
    const auto lines = layOut (text).lines;
    SCOPED_TRACE (lines.joinIntoString (" | "));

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
    // The editor's message for the installed manual and for deep folders
    // whose names are long and hold hyphens: every part of these paths fits a
    // line, so none breaks at its spaces or hyphens.
    for (auto* manual : { "/opt/Morvel/User Manuals/TonvaleQR5172 Manual.pdf",
                          "/tmp/tonvale-panels-test-Xq81Lz/opt/Morvel/User Manuals/TonvaleQR5172 Manual.pdf",
                          "/home/a-rather-long-user-name/.local/share/Morvel/User Manuals/TonvaleQR5172 Manual.pdf" })
    {
        SCOPED_TRACE (manual);
        const juce::String path (manual);
        const juce::String text = "User manual on: \"" + path + "\" is not available.";
        alert.setAlertText (text);
        alert.showAlert (1, 4);
        const auto set = alert.getTextLayout();
        SCOPED_TRACE (set.lines.joinIntoString (" | "));
        ASSERT_GE (set.lines.size(), 2);

        const int start = text.indexOf (path);
        for (int pos : breakPositions (text, set.lines))
        {
            if (pos > start && pos < start + path.length())
            {
                EXPECT_TRUE (isSeparator (text[pos - 1])) << "break before \"" << text.substring (pos, pos + 12) << "\"";
            }
        }
        for (const auto& line : set.lines)
            EXPECT_FALSE (line.endsWith ("User") || line.endsWith ("TonvaleQR5172")) << line;
        expectLinesFitAndStayWide (set);
    }
}

TEST_F (AlertText, PlainTextBreaksAtSpacesAndAtItsOwnLineBreaks)
{
    EXPECT_EQ (layOut ("Done.").lines, juce::StringArray ("Done."));

    const juce::String text ("Are you sure you want to overwrite this preset?\n\n\"Pads\\Warm.qlpt\"");
    const auto lines = layOut (text).lines;
    ASSERT_GE (lines.size(), 3);
    EXPECT_EQ (lines[lines.size() - 2], "");
    EXPECT_EQ (lines[lines.size() - 1], "\"Pads\\Warm.qlpt\"");
    breakPositions (text, lines);
}

TEST_F (AlertText, ADeepPathWithSpacesBreaksAfterItsFoldersFirst)
{
    // The file name is too wide for a line: it breaks at its spaces, after
    // the folder has ended a line of its own.
    const juce::String path ("Pads\\Clean guitar chorus for the verse, slow and wide.qlpt");
    const auto set = layOut (question (path));
    SCOPED_TRACE (set.lines.joinIntoString (" | "));
    const int first = set.lines.indexOf ("\"Pads\\");
    ASSERT_GT (first, 0);
    EXPECT_TRUE (set.lines[first + 1].startsWith ("Clean guitar"));
    EXPECT_TRUE (set.lines[set.lines.size() - 1].endsWith ("wide.qlpt\""));
    EXPECT_EQ (set.font.getHeight(), labelFont().getHeight());
    for (auto scale : set.widthScales)
        EXPECT_EQ (scale, 1.0f);
}

TEST_F (AlertText, TheOverwriteQuestionShowsTheNameAsTyped)
{
    const struct
    {
        const char* typed;
        const char* shown;
    } names[] = {
        { "Pads\\A  B   C.qlpt", "\"Pads\\A  B   C.qlpt\"" },
        { "Pads\\A\tB\t\tC.qlpt", "\"Pads\\A B  C.qlpt\"" },
        { "Pads\\  Lead  .qlpt", "\"Pads\\  Lead  .qlpt\"" },
        { "Pads\\ \t Lead.qlpt", "\"Pads\\   Lead.qlpt\"" },
    };
    for (const auto& n : names)
    {
        const auto lines = layOut (question (n.typed)).lines;
        SCOPED_TRACE (lines.joinIntoString (" | "));
        EXPECT_EQ (lines[lines.size() - 1], n.shown);
    }
}

namespace
{
// Whether lines hold text as breakPositions asks, without reporting.
bool linesHold (const juce::String& text, const juce::StringArray& lines)
{
    const auto typed = text.replaceCharacter ('\t', ' ');
    int pos = 0;
    for (int i = 0; i < lines.size(); ++i)
    {
        if (i > 0 && (typed[pos] == '\n' || typed[pos] == ' '))
            ++pos;
        if (typed.substring (pos, pos + lines[i].length()) != lines[i])
            return false;
        pos += lines[i].length();
    }
    return pos == typed.length();
}

// Folder names of the given lengths (60 to 70 characters), words with
// spaces between.
juce::StringArray foldersOfLengths (const std::vector<int>& lengths)
{
    const juce::String words ("Ambient pads with a slow dimension sweep for the last chorus take of the night");
    juce::StringArray folders;
    for (size_t i = 0; i < lengths.size(); ++i)
    {
        auto folder = (juce::String ((int) i + 1).paddedLeft ('0', 2) + " " + words).substring (0, lengths[i]);
        if (folder.endsWithChar (' '))
            folder = folder.dropLastCharacters (1) + "s";
        folders.add (folder);
    }
    return folders;
}
} // namespace

TEST_F (AlertText, AMessageTooTallAtHalfSizeShowsItsMiddleFoldersAsAnEllipsis)
{
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    const auto name250Spaced = juce::String::repeatedString ("Clean guitar chorus for the verse, slow and wide ", 6).substring (0, 250);

    // Thirteen folders of 67 and 68 characters make the first message 1,200
    // characters long; the others have sixteen of 60 to 70.
    std::vector<int> thirteen (13, 68), sixteen;
    for (int i = 0; i < 3; ++i)
        thirteen[(size_t) i * 4] = 67;
    for (int i = 0; i < 16; ++i)
        sixteen.push_back (60 + (i * 7) % 11);

    const struct
    {
        const char* what;
        std::vector<int> folders;
        juce::String name;
    } cases[] = {
        { "1,200 characters", thirteen, name250Spaced },
        { "16 folders and a 250-character name", sixteen, name250Spaced },
        { "16 folders and a 250-character name of wide letters", sixteen, name250Wide },
        { "16 folders and a 250-character name with runs of spaces", sixteen, name250Runs },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto folders = foldersOfLengths (c.folders);
        const auto path = [&] (int head, int tail) {
            juce::String p;
            for (int i = 0; i < head; ++i)
                p << folders[i] << "\\";
            if (head + tail < folders.size())
                p << ellipsis << "\\";
            for (int i = folders.size() - tail; i < folders.size(); ++i)
                p << folders[i] << "\\";
            return p + c.name + ".qlpt";
        };
        const auto text = question (path (folders.size(), 0));
        if (&c == cases)
        {
            ASSERT_EQ (text.length(), 1200);
        }
        ASSERT_GT (text.length(), 1100);

        const auto set = layOut (text);
        SCOPED_TRACE (set.lines.joinIntoString (" | "));
        EXPECT_EQ (set.font.getHeight(), labelFont().getHeight() * 0.5f);

        // The question and the file's name in full; of the folders, some at
        // the start and some at the end, the ones between shown as one "…".
        int matches = 0, shown = -1;
        for (int head = 0; head <= folders.size(); ++head)
            for (int tail = 0; head + tail < folders.size(); ++tail)
                if (linesHold (question (path (head, tail)), set.lines))
                {
                    ++matches;
                    shown = head + tail;
                    EXPECT_GE (head, tail);
                    EXPECT_LE (head - tail, 1);
                }
        EXPECT_EQ (matches, 1);
        EXPECT_GT (shown, 0) << "not a folder left";
        for (const auto& line : set.lines)
            EXPECT_LE (set.font.getStringWidthFloat (line), textWidth() + 0.01f) << "[" << line << "]";
        expectInkInsideTheClearArea();
    }
}

namespace
{
// The lines a path in double quotes takes in lines of width at font, as set
// here without the layout: it breaks only after its separators, and each line
// takes as many of the parts that follow as fit.
int linesOfQuotedPath (const juce::String& quoted, const juce::Font& font, float width)
{
    juce::StringArray parts;
    juce::String part;
    for (int i = 0; i < quoted.length(); ++i)
    {
        part += quoted[i];
        if (isSeparator (quoted[i]) && ! isSeparator (quoted[i + 1]))
        {
            parts.add (part);
            part.clear();
        }
    }
    parts.add (part);

    int lines = 0;
    juce::String line;
    for (const auto& p : parts)
    {
        EXPECT_LE (font.getStringWidthFloat (p), width) << "[" << p << "] needs a break of another kind";
        if (line.isNotEmpty() && font.getStringWidthFloat (line + p) > width)
        {
            ++lines;
            line.clear();
        }
        line += p;
    }
    return lines + 1;
}
} // namespace

TEST (AlertTextEliding, TakesOutNoMoreFoldersThanTheLinesNeed)
{
    // At half of a 20-point font a line is 10 high: room for `available`
    // lines and not one more. Each folder, with its separator, takes the part
    // of a line given here, so that some share a line and some do not.
    const juce::Font font (20.0f);
    const auto half = font.withHeight (10.0f);
    const float width = 300.0f;
    const float parts[] = { 0.62f, 0.3f, 0.34f, 0.55f, 0.4f, 0.45f, 0.7f, 0.28f, 0.5f, 0.36f };
    juce::StringArray folders;
    for (const float part : parts)
    {
        auto folder = "F" + juce::String (folders.size());
        for (int i = 0; half.getStringWidthFloat (folder + "\\") < part * width; ++i)
            folder += juce::String::charToString ((juce::juce_wchar) ('a' + i % 26));
        folders.add (folder + "\\");
    }
    const int count = folders.size();
    const juce::String name ("WarmPad.qlpt"), intro ("Cannot read:");
    ASSERT_LE (half.getStringWidthFloat (intro), width);

    // The path with `kept` folders in sight: the first half of them (one
    // more when odd), "…", the rest at the end.
    const auto pathKeeping = [&] (int kept) {
        if (kept == count)
            return folders.joinIntoString ("") + name;
        juce::String p;
        for (int i = 0; i < (kept + 1) / 2; ++i)
            p << folders[i];
        p << juce::String::charToString ((juce::juce_wchar) 0x2026) << "\\";
        for (int i = count - kept / 2; i < count; ++i)
            p << folders[i];
        return p + name;
    };
    const auto linesKeeping = [&] (int kept) { return 1 + linesOfQuotedPath ("\"" + pathKeeping (kept) + "\"", half, width); };

    int keptSome = 0;
    for (int available = linesKeeping (count) - 1; available >= linesKeeping (0); --available)
    {
        // Folders go one by one until the lines fit: the first count that fits,
        // from all of them down.
        int kept = count;
        while (kept > 0 && linesKeeping (kept) > available)
            --kept;
        SCOPED_TRACE ("room for " + juce::String (available) + " lines, " + juce::String (kept) + " folders kept");
        keptSome += kept >= 2 && kept < count - 1 ? 1 : 0;

        const auto set = layoutAlertText (intro + "\n\"" + pathKeeping (count) + "\"", font, width, (float) available * 10.0f + 5.0f);
        SCOPED_TRACE (set.lines.joinIntoString (" | "));
        EXPECT_EQ (set.font.getHeight(), 10.0f);
        ASSERT_GE (set.lines.size(), 2);
        EXPECT_EQ (set.lines[0], intro);
        EXPECT_EQ (set.lines.joinIntoString ("", 1), "\"" + pathKeeping (kept) + "\"");
        EXPECT_EQ (set.lines.size(), linesKeeping (kept));
    }
    // Rooms where only some folders must go, the check that catches taking out
    // too many.
    EXPECT_GE (keptSome, 2);
}
