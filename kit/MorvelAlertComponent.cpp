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
bool isSeparator (juce::juce_wchar c)
{
    return c == '/' || c == '\\';
}

bool holdsSeparator (const juce::String& s)
{
    return s.containsChar ('/') || s.containsChar ('\\');
}

// A piece that a line may end after; joined to the piece before it by a space
// or, inside an address or a path, directly.
struct TextPiece
{
    juce::String text;
    bool afterSpace;
};

// A path or an address cut after each run of separators, so that "https://"
// and "a//b" stay whole.
void addPathPieces (std::vector<TextPiece>& pieces, const juce::String& path)
{
    juce::String piece;
    bool first = true;
    for (int i = 0; i < path.length(); ++i)
    {
        piece += path[i];
        if (isSeparator (path[i]) && ! isSeparator (path[i + 1]))
        {
            pieces.push_back ({ piece, first });
            piece.clear();
            first = false;
        }
    }
    if (piece.isNotEmpty())
        pieces.push_back ({ piece, first });
}

std::vector<TextPiece> piecesOf (const juce::String& paragraph)
{
    juce::StringArray words;
    words.addTokens (paragraph, " \t", "");
    words.removeEmptyStrings();

    std::vector<TextPiece> pieces;
    for (int i = 0; i < words.size(); ++i)
    {
        // A text in double quotes that holds a path is one path, spaces and all.
        if (words[i].startsWithChar ('"') && words[i].indexOfChar (1, '"') < 0)
        {
            int last = i + 1;
            while (last < words.size() && ! words[last].containsChar ('"'))
                ++last;
            if (last < words.size())
            {
                auto quoted = words[i];
                for (int k = i + 1; k <= last; ++k)
                    quoted << " " << words[k];
                if (holdsSeparator (quoted))
                {
                    addPathPieces (pieces, quoted);
                    i = last;
                    continue;
                }
            }
        }

        if (holdsSeparator (words[i]))
            addPathPieces (pieces, words[i]);
        else
            pieces.push_back ({ words[i], true });
    }
    return pieces;
}
} // namespace

juce::StringArray layoutAlertText (const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray lines;
    for (const auto& paragraph : juce::StringArray::fromLines (text))
    {
        juce::String line;
        for (const auto& piece : piecesOf (paragraph))
        {
            const auto joined = line + (piece.afterSpace && line.isNotEmpty() ? " " : "") + piece.text;
            if (line.isEmpty() || font.getStringWidthFloat (joined) <= width)
            {
                line = joined;
            }
            else
            {
                lines.add (line);
                line = piece.text;
            }
        }
        lines.add (line);
    }
    return lines;
}

namespace
{
// The alert's message: a juce::Label whose text is set by layoutAlertText, so
// that an address or a path is not cut inside a name. The lines are centred as
// a block; a line wider than the label is drawn narrower rather than cut.
class AlertTextLabel : public juce::Label
{
public:
    using juce::Label::Label;

    void paint (juce::Graphics& g) override
    {
        auto& lf = getLookAndFeel();
        g.fillAll (findColour (backgroundColourId));

        const auto font = lf.getLabelFont (*this);
        const auto area = getBorderSize().subtractedFrom (getLocalBounds()).toFloat();
        const auto lines = layoutAlertText (getText(), font, area.getWidth());

        const float lineHeight = font.getHeight();
        const float top = area.getY() + (area.getHeight() - lineHeight * (float) lines.size()) * 0.5f;

        g.setColour (findColour (textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
        for (int i = 0; i < lines.size(); ++i)
        {
            auto lineFont = font;
            const float lineWidth = font.getStringWidthFloat (lines[i]);
            if (lineWidth > area.getWidth())
                lineFont.setHorizontalScale (font.getHorizontalScale() * area.getWidth() / lineWidth);
            g.setFont (lineFont);
            g.drawText (lines[i], area.withY (top + lineHeight * (float) i).withHeight (lineHeight),
                        juce::Justification (getJustificationType().getOnlyHorizontalFlags()
                                             | juce::Justification::verticallyCentred),
                        false);
        }

        g.setColour (findColour (outlineColourId));
        g.drawRect (getLocalBounds());
    }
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

void MorvelAlertComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, 0, 0);

    // roundToInt rounds the half-pixel centre of the 325-pixel panel to even.
    const int x = juce::roundToInt ((float) getWidth() * 0.5f) - iconImage.getWidth() / 2;
    g.drawImageAt (iconImage, x, 12);
}
