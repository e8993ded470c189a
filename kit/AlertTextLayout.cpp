#include "AlertTextLayout.h"

namespace
{
// Nothing of the message is drawn narrower than this part of its width at
// the label's font, neither by a smaller font nor by narrowing a word.
constexpr float narrowestScale = 0.7f;
// A single word is narrowed to fit a line when it needs no more than this;
// a wider word breaks between characters instead.
constexpr float narrowestWord = 0.85f;
// The font gets smaller in these steps while the lines are too tall.
constexpr float fontStep = 0.5f;

bool isSeparator (juce::juce_wchar c)
{
    return c == '/' || c == '\\';
}

bool holdsSeparator (const juce::String& s)
{
    return s.containsChar ('/') || s.containsChar ('\\');
}

// A piece that a line may end before, with the spaces typed before it (a
// tab counts as one space). Inside a line the spaces are drawn as typed; a
// line that ends before the piece drops one of them, the one it breaks at,
// and the others begin the next line. A line ends first before a preferred
// piece (after a space outside a path, or right after a separator), and
// before any other piece (after a space inside a quoted path) only when the
// piece up to the next preferred break does not fit on a line of its own.
struct TextPiece
{
    juce::String text;
    int spacesBefore;
    bool preferred;
};

struct TypedWord
{
    juce::String text;
    int spacesBefore;
};

bool isSpace (juce::juce_wchar c)
{
    return c == ' ' || c == '\t';
}

// The words of a paragraph with the spaces before each; spaces after the
// last word are counted in trailingSpaces.
std::vector<TypedWord> wordsOf (const juce::String& paragraph, int& trailingSpaces)
{
    std::vector<TypedWord> words;
    int spaces = 0;
    juce::String word;
    for (auto p = paragraph.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (isSpace (*p))
        {
            if (word.isNotEmpty())
            {
                words.push_back ({ word, spaces });
                word.clear();
                spaces = 0;
            }
            ++spaces;
        }
        else
        {
            word += *p;
        }
    }
    if (word.isNotEmpty())
        words.push_back ({ word, spaces });
    trailingSpaces = word.isEmpty() ? spaces : 0;
    return words;
}

// A path or an address cut after each run of separators, so that "https://"
// and "a//b" stay whole.
void addPathPieces (std::vector<TextPiece>& pieces, const TypedWord& path, bool firstPreferred)
{
    juce::String piece;
    bool first = true;
    for (int i = 0; i < path.text.length(); ++i)
    {
        piece += path.text[i];
        if (isSeparator (path.text[i]) && ! isSeparator (path.text[i + 1]))
        {
            pieces.push_back ({ piece, first ? path.spacesBefore : 0, first ? firstPreferred : true });
            piece.clear();
            first = false;
        }
    }
    if (piece.isNotEmpty())
        pieces.push_back ({ piece, first ? path.spacesBefore : 0, first ? firstPreferred : true });
}

std::vector<TextPiece> piecesOf (const juce::String& paragraph)
{
    int trailingSpaces = 0;
    const auto words = wordsOf (paragraph, trailingSpaces);

    std::vector<TextPiece> pieces;
    for (size_t i = 0; i < words.size(); ++i)
    {
        // A text in double quotes that holds a path is one path: it breaks
        // after its separators first and at its own spaces only when a part
        // of it is too wide.
        if (words[i].text.startsWithChar ('"') && words[i].text.indexOfChar (1, '"') < 0)
        {
            size_t last = i + 1;
            while (last < words.size() && ! words[last].text.containsChar ('"'))
                ++last;
            if (last < words.size())
            {
                bool isPath = false;
                for (size_t k = i; k <= last; ++k)
                    isPath = isPath || holdsSeparator (words[k].text);
                if (isPath)
                {
                    for (size_t k = i; k <= last; ++k)
                        addPathPieces (pieces, words[k], k == i);
                    i = last;
                    continue;
                }
            }
        }

        if (holdsSeparator (words[i].text))
            addPathPieces (pieces, words[i], true);
        else
            pieces.push_back ({ words[i].text, words[i].spacesBefore, true });
    }
    if (trailingSpaces > 0)
        pieces.push_back ({ {}, trailingSpaces, true });
    return pieces;
}

// The lines of one paragraph at font; a single word may be drawn down to
// narrowest of its width.
void setParagraph (AlertTextLayout& layout, const juce::String& paragraph, float width, float narrowest)
{
    const auto& font = layout.font;
    auto pieces = piecesOf (paragraph);
    if (pieces.empty())
    {
        layout.lines.add ({});
        layout.widthScales.push_back (1.0f);
        return;
    }

    const auto addLine = [&layout] (const juce::String& line, float scale) {
        layout.lines.add (line);
        layout.widthScales.push_back (scale);
    };
    // A piece with its spaces; one that begins a line after a break has
    // dropped the space broken at.
    const auto withSpaces = [&pieces] (size_t j, bool beginsLine) {
        const int spaces = pieces[j].spacesBefore - (beginsLine && j > 0 && pieces[j].spacesBefore > 0 ? 1 : 0);
        return juce::String::repeatedString (" ", spaces) + pieces[j].text;
    };

    size_t i = 0;
    while (i < pieces.size())
    {
        // Spaces that end the paragraph and do not fit its last line go
        // with the break.
        if (i > 0 && pieces[i].text.isEmpty())
            break;

        // The most pieces from i that fit, ending before a preferred piece if
        // any such line fits, else before any piece.
        size_t end = 0;
        juce::String endLine;
        for (const bool preferredOnly : { true, false })
        {
            juce::String line;
            for (size_t j = i; j < pieces.size(); ++j)
            {
                line << withSpaces (j, j == i);
                if (font.getStringWidthFloat (line) > width)
                    break;
                if (j + 1 == pieces.size() || ! preferredOnly || pieces[j + 1].preferred)
                {
                    end = j + 1;
                    endLine = line;
                }
            }
            if (end > 0)
                break;
        }
        if (end > 0)
        {
            addLine (endLine, 1.0f);
            i = end;
            continue;
        }

        // The piece alone is wider than a line.
        const auto word = withSpaces (i, true);
        const float wordWidth = font.getStringWidthFloat (word);
        if (wordWidth * narrowest <= width)
        {
            addLine (word, width / wordWidth);
            ++i;
            continue;
        }

        // Broken between characters: the longest start that fits, at least
        // one character; the rest begins the next line.
        int lo = 1, hi = word.length() - 1;
        while (lo < hi)
        {
            const int mid = (lo + hi + 1) / 2;
            if (font.getStringWidthFloat (word.substring (0, mid)) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        const auto start = word.substring (0, lo);
        const float startWidth = font.getStringWidthFloat (start);
        addLine (start, startWidth > width ? width / startWidth : 1.0f);
        if (lo >= word.length())
        {
            ++i;
            continue;
        }
        pieces[i].text = word.substring (lo);
        pieces[i].spacesBefore = 0;
    }
}

AlertTextLayout setText (const juce::StringArray& paragraphs, const juce::Font& font, float width, float narrowest)
{
    AlertTextLayout layout { font, {}, {} };
    for (const auto& paragraph : paragraphs)
        setParagraph (layout, paragraph, width, narrowest);
    return layout;
}

// The paths in double quotes of a text, whose middle folders can give way
// to "…" one by one; the file's own name and the rest of the text stay.
class QuotedPaths
{
public:
    explicit QuotedPaths (const juce::String& fullText) : text (fullText)
    {
        for (int open = text.indexOfChar ('"'); open >= 0;)
        {
            const int close = text.indexOfChar (open + 1, '"');
            if (close < 0)
                break;
            const auto inside = text.substring (open + 1, close);
            if (holdsSeparator (inside) && ! inside.containsAnyOf ("\r\n"))
                add (open + 1, inside);
            open = text.indexOfChar (close + 1, '"');
        }
    }

    // Takes one more folder out of the path that shows the most; false when
    // every folder of every path is out.
    bool elideOneMore()
    {
        Path* widest = nullptr;
        for (auto& path : paths)
            if (path.elided < (int) path.folders.size() && (widest == nullptr || shown (path) > shown (*widest)))
                widest = &path;
        if (widest == nullptr)
            return false;
        ++widest->elided;
        return true;
    }

    juce::String shownText() const
    {
        juce::String result;
        int from = 0;
        for (const auto& path : paths)
        {
            result << text.substring (from, path.start) << shownPath (path);
            from = path.end;
        }
        return result + text.substring (from);
    }

private:
    struct Path
    {
        int start = 0, end = 0;
        juce::StringArray folders; // each with the separators that end it
        juce::String name;
        int elided = 0;
    };

    static int shown (const Path& path) { return path.folders.size() - path.elided; }

    void add (int start, const juce::String& inside)
    {
        Path path;
        path.start = start;
        path.end = start + inside.length();
        int from = 0;
        for (int i = 0; i < inside.length(); ++i)
        {
            if (isSeparator (inside[i]) && ! isSeparator (inside[i + 1]))
            {
                path.folders.add (inside.substring (from, i + 1));
                from = i + 1;
            }
        }
        path.name = inside.substring (from);
        // A folder's own path: its last folder is the name.
        if (path.name.isEmpty() && ! path.folders.isEmpty())
        {
            path.name = path.folders[path.folders.size() - 1];
            path.folders.remove (path.folders.size() - 1);
        }
        if (! path.folders.isEmpty())
            paths.push_back (path);
    }

    // The folders at both ends stay, the first ones first.
    static juce::String shownPath (const Path& path)
    {
        const int count = path.folders.size();
        if (path.elided == 0)
            return path.folders.joinIntoString ("") + path.name;
        const int kept = count - path.elided;
        const int head = (kept + 1) / 2, tail = kept / 2;
        juce::String result;
        for (int i = 0; i < head; ++i)
            result << path.folders[i];
        // The separators that ended the last folder taken out.
        const auto& lastOut = path.folders[count - tail - 1];
        int sep = lastOut.length();
        while (sep > 0 && isSeparator (lastOut[sep - 1]))
            --sep;
        result << juce::String::charToString ((juce::juce_wchar) 0x2026) << lastOut.substring (sep);
        for (int i = count - tail; i < count; ++i)
            result << path.folders[i];
        return result + path.name;
    }

    juce::String text;
    std::vector<Path> paths;
};
} // namespace

AlertTextLayout layoutAlertText (const juce::String& text, const juce::Font& font, float width, float height)
{
    const auto paragraphs = juce::StringArray::fromLines (text);
    const float fullHeight = font.getHeight();

    AlertTextLayout layout;
    float narrowest = 1.0f;
    for (float h = fullHeight;; h -= fontStep)
    {
        // The font's part of the narrowing leaves the rest to a word.
        const float fontScale = h / fullHeight;
        narrowest = juce::jlimit (narrowestWord, 1.0f, narrowestScale / fontScale);
        layout = setText (paragraphs, font.withHeight (h), width, narrowest);

        // Smaller than 0.7 only when the text cannot fit otherwise; half the
        // size is the end.
        if (layout.height() <= height || h - fontStep < fullHeight * 0.5f)
            break;
    }

    // Not even at half the size: the middle folders of the paths give way,
    // as few as the lines need, so that the file's name stays in sight.
    QuotedPaths paths (text);
    while (layout.height() > height && paths.elideOneMore())
        layout = setText (juce::StringArray::fromLines (paths.shownText()), layout.font, width, narrowest);
    return layout;
}
