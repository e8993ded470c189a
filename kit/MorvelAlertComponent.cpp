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
