#include "MorvelAlertComponent.h"

#include "BinaryData.h"

juce::Image getKitImage (const char* resourceName)
{
    int size = 0;
    if (const auto* data = BinaryData::getNamedResource (resourceName, size))
        return juce::ImageCache::getFromMemory (data, size);
    return {};
}

juce::Image getButtonImage (int kind)
{
    switch (kind)
    {
        case 3:
        case 4:  return getKitImage ("captionCancel_png");
        case 5:  return getKitImage ("captionSave_png");
        case 7:  return getKitImage ("captionImport_png");
        case 8:  return getKitImage ("captionNewFolder_png");
        case 9:  return getKitImage ("captionDownload_png");
        case 10: return getKitImage ("captionOverwrite_png");
        default: return getKitImage ("captionOk_png");
    }
}

juce::Image getAlertTypeImage (int alertType)
{
    switch (alertType)
    {
        case 2:  return getKitImage ("captionOk_png");
        case 3:  return getKitImage ("alertTickIcon_png");
        case 4:  return getKitImage ("alertCrossIcon_png");
        default: return getKitImage ("alertWarningIcon_png");
    }
}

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

namespace
{
// The panel's rows between the icon's glyph (down to y = 168) and the tops of
// the buttons (y = 307): the message is kept inside them.
constexpr int messageTop = 172;
constexpr int messageBottom = 305;

// The alert's message: a juce::Label whose text is set by layoutAlertText, so
// that an address or a path is not cut inside a name and no character is lost.
// The lines are centred as a block in the label, moved down or up as far as
// needed to stay clear of the icon and the buttons.
class AlertTextLabel : public juce::Label
{
public:
    using juce::Label::Label;

    // The area the lines are centred in, and the part of it clear of the
    // icon and the buttons.
    juce::Rectangle<float> textArea() const { return getBorderSize().subtractedFrom (getLocalBounds()).toFloat(); }

    juce::Rectangle<float> clearArea() const
    {
        const auto area = textArea();
        const float top = juce::jmax (area.getY(), (float) (messageTop - getY()));
        const float bottom = juce::jmin (area.getBottom(), (float) (messageBottom - getY()));
        return area.withY (top).withBottom (juce::jmax (top, bottom));
    }

    const AlertTextLayout& layout()
    {
        const auto font = getLookAndFeel().getLabelFont (*this);
        const auto clear = clearArea();
        if (getText() != laidOutText || font != laidOutFont || clear != laidOutArea)
        {
            cached = layoutAlertText (getText(), font, clear.getWidth(), clear.getHeight());
            laidOutText = getText();
            laidOutFont = font;
            laidOutArea = clear;
        }
        return cached;
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (backgroundColourId));

        const auto area = textArea();
        const auto clear = clearArea();
        const auto& set = layout();
        const float lineHeight = set.font.getHeight();
        const float blockHeight = set.height();
        const float centred = area.getY() + (area.getHeight() - blockHeight) * 0.5f;
        const float top = juce::jmax (clear.getY(), juce::jmin (centred, clear.getBottom() - blockHeight));

        g.setColour (findColour (textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
        for (int i = 0; i < set.lines.size(); ++i)
        {
            auto lineFont = set.font;
            lineFont.setHorizontalScale (set.font.getHorizontalScale() * set.widthScales[(size_t) i]);
            // The glyphs are placed at the narrowed font; a rounding excess
            // would make the line be cut short.
            const float lineWidth = lineFont.getStringWidthFloat (set.lines[i]);
            if (lineWidth > area.getWidth())
                lineFont.setHorizontalScale (lineFont.getHorizontalScale() * area.getWidth() / lineWidth);
            g.setFont (lineFont);
            g.drawText (set.lines[i], area.withY (top + lineHeight * (float) i).withHeight (lineHeight),
                        juce::Justification (getJustificationType().getOnlyHorizontalFlags()
                                             | juce::Justification::verticallyCentred),
                        false);
        }

        g.setColour (findColour (outlineColourId));
        g.drawRect (getLocalBounds());
    }

private:
    AlertTextLayout cached;
    juce::String laidOutText;
    juce::Font laidOutFont;
    juce::Rectangle<float> laidOutArea;
};
} // namespace

namespace MorvelPanelModal
{
namespace
{
// The modal components that are the panel or lie inside it (its inner
// panels), topmost first.
juce::Array<juce::Component::SafePointer<juce::Component>> modalWithin (const juce::Component& panel)
{
    juce::Array<juce::Component::SafePointer<juce::Component>> held;
    for (int i = 0; auto* modal = juce::Component::getCurrentlyModalComponent (i); ++i)
        if (modal == &panel || panel.isParentOf (modal))
            held.add (modal);
    return held;
}
} // namespace

void show (juce::Component& panel, bool parentModal)
{
    // A shown panel keeps the modal state where it is, also when one of its
    // inner panels holds it.
    if (! modalWithin (panel).isEmpty())
        return;

    auto* parent = panel.getParentComponent();
    if (parentModal && parent != nullptr && parent == juce::Component::getCurrentlyModalComponent (0))
        parent->exitModalState (1);

    panel.enterModalState (true, nullptr, false);
}

void hide (juce::Component& panel, bool parentModal)
{
    const auto held = modalWithin (panel);

    // A hidden panel has nothing to give back: handing the modal state to the
    // parent now would leave the parent modal over whatever is shown above it.
    if (! panel.isVisible() && held.isEmpty())
        return;

    // Inner panels leave the modal state with their panel.
    for (auto& c : held)
        if (c != nullptr)
            c->exitModalState (1);

    // A hidden parent is left alone: entering the modal state would show it.
    auto* parent = panel.getParentComponent();
    if (parentModal && parent != nullptr && parent->isVisible()
        && parent != juce::Component::getCurrentlyModalComponent (0)
        && ! parent->isCurrentlyModal (false))
        parent->enterModalState (true, nullptr, false);

    panel.setVisible (false);
}
} // namespace MorvelPanelModal

MorvelAlertComponent::MorvelAlertComponent (const juce::String& name)
    : juce::Component (name)
{
    backgroundImage = getKitImage ("alertBackground_png");
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());

    iconImage = getAlertTypeImage (alertType);

    titleText_ = std::make_unique<AlertTextLabel> ("titleText_", "");
    addAndMakeVisible (*titleText_);
    titleText_->setJustificationType (juce::Justification::centred);
    titleText_->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));

    okButton = std::make_unique<Morvel2StateKickButton> ("OK");
    addAndMakeVisible (*okButton);
    okButton->setImage (getButtonImage (okButtonKind));
    okButton->onClick = [this] { okButtonClicked(); };

    cancelButton = std::make_unique<Morvel2StateKickButton> ("CANCEL");
    addAndMakeVisible (*cancelButton);
    cancelButton->setImage (getButtonImage (cancelButtonKind));
    cancelButton->onClick = [this] { cancelButtonClicked(); };
}

MorvelAlertComponent::~MorvelAlertComponent()
{
    titleText_.reset();
    okButton.reset();
    cancelButton.reset();
    iconImage = {};
    backgroundImage = {};
}

void MorvelAlertComponent::setAlertText (const juce::String& text)
{
    titleText_->setText (text, juce::dontSendNotification);
}

void MorvelAlertComponent::showAlert (int numButtons, int newAlertType)
{
    if (numButtons != 1 && numButtons != 2)
        return;

    MorvelPanelModal::show (*this, parentModal);

    if (newAlertType != alertType)
    {
        alertType = newAlertType;
        iconImage = getAlertTypeImage (alertType);
        repaint();
    }

    titleText_->setBounds (32, 136, 261, 181);

    if (numButtons == 2)
    {
        okButton->setBounds (16, 307, 132, 51);
        cancelButton->setVisible (true);
        cancelButton->setBounds (179, 307, 132, 51);
    }
    else
    {
        okButton->setBounds (97, 307, 132, 51);
        cancelButton->setVisible (false);
    }

    setVisible (true);
}

void MorvelAlertComponent::hideAlert()
{
    MorvelPanelModal::hide (*this, parentModal);
}

void MorvelAlertComponent::okButtonClicked()
{
    hideAlert();
}

void MorvelAlertComponent::cancelButtonClicked()
{
    hideAlert();
}

void MorvelAlertComponent::setParentModal (bool parentIsModal)
{
    parentModal = parentIsModal;
}

AlertTextLayout MorvelAlertComponent::getTextLayout() const
{
    return static_cast<AlertTextLabel&> (*titleText_).layout();
}

void MorvelAlertComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, 0, 0);

    // roundToInt rounds the half-pixel centre of the 325-pixel panel to even.
    const int x = juce::roundToInt ((float) getWidth() * 0.5f) - iconImage.getWidth() / 2;
    g.drawImageAt (iconImage, x, 12);
}
