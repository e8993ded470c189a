#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "AlertTextLayout.h"
#include "MorvelButtons.h"

// One of the kit's embedded pictures by its resource name ("alertBackground_png"),
// through the image cache; an empty image when it is missing or cannot be decoded.
juce::Image getKitImage (const char* resourceName);

// The caption strip (132 x 102, two frames) of a panel button kind:
// 1, 2 OK; 3, 4 CANCEL; 5 SAVE; 7 IMPORT; 8 NEW FOLDER; 9 DOWNLOAD;
// 10 OVERWRITE; anything else OK.
juce::Image getButtonImage (int kind);

// The icon of an alert type: 1 warning, 2 the OK caption strip, 3 tick,
// 4 cross; anything else the warning.
juce::Image getAlertTypeImage (int alertType);

// Full-window message panel: background, icon, a centred white text and one
// (OK) or two (OK, CANCEL) caption buttons. Built hidden; holds the modal state
// while shown. With the parent-modal flag set it takes the modal state from its
// parent panel when shown and gives it back when hidden.
class MorvelAlertComponent : public juce::Component
{
public:
    explicit MorvelAlertComponent (const juce::String& name);
    ~MorvelAlertComponent() override;

    virtual void setAlertText (const juce::String& text);
    // numButtons 1 or 2; any other count does nothing at all.
    virtual void showAlert (int numButtons, int alertType);
    virtual void hideAlert();
    virtual void okButtonClicked();
    virtual void cancelButtonClicked();
    virtual void setParentModal (bool parentIsModal);

    void paint (juce::Graphics& g) override;

    // The message as it is drawn now, at the text label's font and size.
    AlertTextLayout getTextLayout() const;

private:
    juce::Image backgroundImage;
    juce::Image iconImage;
    bool parentModal = false;
    int alertType = 1;
    int okButtonKind = 1;
    int cancelButtonKind = 3;

    std::unique_ptr<juce::Label> titleText_;
    std::unique_ptr<Morvel2StateKickButton> okButton;
    std::unique_ptr<Morvel2StateKickButton> cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelAlertComponent)
};

// The modal hand-over shared by the kit's full-window panels. A panel that
// sits on a modal panel takes the modal state from it while shown and gives it
// back when hidden; a panel that is not shown hands nothing over, and showing a
// shown panel does not enter the modal state twice.
namespace MorvelPanelModal
{
// Enters the modal state (taking it from a modal parent when parentModal is
// set) unless the panel, or an inner panel of it, already holds it.
void show (juce::Component& panel, bool parentModal);
// Leaves the modal state (with any inner panel holding it), gives it back to
// a shown parent when parentModal is set, and hides; does nothing for a panel
// that is neither shown nor modal.
void hide (juce::Component& panel, bool parentModal);
} // namespace MorvelPanelModal
