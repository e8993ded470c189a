#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "MorvelAlertComponent.h"
#include "MorvelButtons.h"

// Asks for a folder name and creates that folder in the folder a file browser
// shows. A name that exists or a folder that cannot be made is reported in its
// own alert; the panel then stays open with the name unchanged.
class MorvelNewFolderComponent : public juce::Component,
                                 public juce::Timer
{
public:
    MorvelNewFolderComponent (const juce::String& name,
                              juce::FileBrowserComponent* fileBrowserComponent,
                              const juce::String& prompt);
    ~MorvelNewFolderComponent() override;

    virtual void setParentModal (bool parentIsModal);
    virtual void showPanel();
    virtual void hidePanel();

    // The OK action.
    void createNewFolder();

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

private:
    juce::Image backgroundImage;
    bool parentModal = false;
    std::unique_ptr<juce::Label> titleText_;
    std::unique_ptr<juce::TextEditor> textEditor_;
    std::unique_ptr<Morvel2StateKickButton> okButton;
    std::unique_ptr<Morvel2StateKickButton> cancelButton;
    std::unique_ptr<MorvelAlertComponent> alertComponent_;
    // Not owned; the browser it belongs to may be deleted first.
    juce::Component::SafePointer<juce::FileBrowserComponent> fileBrowserComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelNewFolderComponent)
};

// What a file browser's path box shows of a path in width at font: the whole
// path when it fits; otherwise its end, the current folder, after an ellipsis,
// from a separator on where that fits.
juce::String pathBoxVisibleText (const juce::String& path, const juce::Font& font, float width);

// Full-window file panel around a juce::FileBrowserComponent, with a header
// picture, OK and CANCEL and, in save mode, a New Folder button. Modes:
// 1 open one file, 2 open several files, 3 files or folders, 4 a folder,
// 5 save a file. Header types: 1 SAVE AS, 2 LOAD, 3 IMPORT. Built hidden; modal
// while shown; its 200 ms timer (which keeps OK valid for the mode) runs only
// while it is shown.
class MorvelFileBrowser : public juce::Component,
                          public juce::TextEditor::Listener,
                          public juce::FileBrowserListener,
                          public juce::Timer
{
public:
    MorvelFileBrowser (const juce::String& name,
                       const juce::String& title,
                       const juce::File& initialFileOrFolder,
                       const juce::String& wildcard,
                       int mode,
                       int headerType,
                       int okButtonKind);
    ~MorvelFileBrowser() override;

    virtual void showBrowser();
    virtual void hideBrowser();
    virtual void buildBrowser (int flags);
    virtual void okButtonClicked();
    virtual void cancelButtonClicked();
    virtual void newFolderButtonClicked();
    virtual void setParentModal (bool parentIsModal);

    void paint (juce::Graphics& g) override;

    void selectionChanged() override;
    void fileClicked (const juce::File& file, const juce::MouseEvent& event) override;
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File& newRoot) override;

    void timerCallback() override;

    // The juce::FileBrowserComponent flags of a mode; 0 for a mode outside 1 to 5.
    static int flagsForMode (int mode);

protected:
    juce::String wildcard;
    juce::File initialFileOrFolder;
    int mode;
    int headerType;
    int okButtonKind;
    int cancelButtonKind = 3;
    int newFolderButtonKind = 8;
    bool parentModal = false;
    juce::Image backgroundImage;
    juce::Image headerImage;

    std::unique_ptr<juce::Label> titleText_;
    std::unique_ptr<Morvel2StateKickButton> okButton;
    std::unique_ptr<Morvel2StateKickButton> cancelButton;
    std::unique_ptr<Morvel2StateKickButton> newFolderButton;
    std::unique_ptr<juce::FileBrowserComponent> fileBrowser;
    std::unique_ptr<juce::WildcardFileFilter> fileFilter;
    std::unique_ptr<MorvelNewFolderComponent> newFolderComponent;

    // OK at full strength and enabled, or at alpha 0.5 and disabled.
    static void setButtonUsable (juce::Button* button, bool usable);

    juce::TextEditor* fileNameBox() const;

private:

    // Draws the path box's text by pathBoxVisibleText; outlives fileBrowser.
    std::unique_ptr<juce::LookAndFeel> pathBoxLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelFileBrowser)
};
