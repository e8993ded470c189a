/*
 * Builds the kit's file panel and its New Folder panel around a juce::FileBrowserComponent.
 * MorvelFileBrowser turns a mode into browser flags and a wildcard filter, and lays the browser
 * and film-strip buttons over a background picture. In save mode only, it adds a hidden
 * MorvelNewFolderComponent that creates folders in the browser's current root. Both panels use
 * MorvelPanelModal for the modal hand-over. Each runs a 200 ms timer between show and hide that
 * enables or disables OK. The path box gets a look that draws the end of a long path through
 * pathBoxVisibleText.
 */
#include "MorvelFileBrowser.h"

#include "LookAndFeel_MorvelJ5.h"

namespace
{
const juce::Colour white (0xffffffff);

// The kit's look, but a path too long for the path box shows its end, the
// folder the user is in, rather than its start. Only the drawing changes: the
// box keeps the whole path as its text.
class PathBoxLookAndFeel : public LookAndFeel_MorvelJ5
{
public:
    void drawLabel (juce::Graphics& g, juce::Label& label) override
    {
        g.fillAll (label.findColour (juce::Label::backgroundColourId));
        // A disabled label draws its text and outline at half alpha.
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;

        // While the label is being edited its editor draws the text, so only the frame is drawn
        // here.
        if (! label.isBeingEdited())
        {
            const auto font = getLabelFont (label);
            const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
            g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
            g.setFont (font);
            // One line at a minimum horizontal scale of 1.0, so the text is never squeezed; the
            // shortened text already fits the width.
            g.drawFittedText (pathBoxVisibleText (label.getText(), font, (float) area.getWidth()), area,
                              label.getJustificationType(), 1, 1.0f);
            g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
        }
        else if (label.isEnabled())
        {
            g.setColour (label.findColour (juce::Label::outlineColourId));
        }
        g.drawRect (label.getLocalBounds());
    }
};
} // namespace

juce::String pathBoxVisibleText (const juce::String& path, const juce::Font& font, float width)
{
    // A path that fits is returned unchanged, with no ellipsis.
    if (font.getStringWidthFloat (path) <= width)
        return path;

    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    // The ellipsis is measured together with each candidate, so the returned string, prefix
    // included, fits the width.
    const auto fits = [&] (const juce::String& tail) { return font.getStringWidthFloat (ellipsis + tail) <= width; };

    // The longest end that starts at a separator, so that it begins with a
    // whole folder name; the current folder's name is the shortest such end.
    juce::String shown;
    // Scans from the end, so each separator found gives a longer tail. Example:
    // "C:\Music\Presets\Drums" yields "\Drums", then "\Presets\Drums", then
    // "\Music\Presets\Drums". If only the first two fit, the result is the ellipsis followed by
    // "\Presets\Drums". Index 0 is never tested, so a leading separator never starts the shown
    // end.
    for (int i = path.length() - 1; i > 0; --i)
        if (path[i] == '/' || path[i] == '\\')
        {
            const auto tail = path.substring (i);
            if (tail.length() == 1)
                continue; // a path that ends in a separator
            // Tails only get longer as the scan goes on, so once one fails to fit no later one
            // will.
            if (! fits (tail))
                break;
            shown = tail;
        }
    // Empty when no tail fits or when there is no separator past index 0.
    if (shown.isNotEmpty())
        return ellipsis + shown;

    // Even the last name is too long: as many of its last characters as fit.
    int start = path.length();
    // Grows the tail one character at a time from the end. If not even the last character fits
    // beside the ellipsis, start stays at the length and only the ellipsis is returned.
    while (start > 0 && fits (path.substring (start - 1)))
        --start;
    return ellipsis + path.substring (start);
}

//==============================================================================
MorvelNewFolderComponent::MorvelNewFolderComponent (const juce::String& name,
                                                    juce::FileBrowserComponent* browser,
                                                    const juce::String& prompt)
    : juce::Component (name),
      fileBrowserComponent (browser)
{
    backgroundImage = getKitImage ("alertBackground_png");
    // The panel takes its size from the picture; a missing picture leaves it 0 x 0.
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());

    titleText_ = std::make_unique<juce::Label> ("titleText_", prompt);
    addAndMakeVisible (*titleText_);
    titleText_->setJustificationType (juce::Justification::centred);
    titleText_->setColour (juce::Label::textColourId, white);
    titleText_->setBounds (0, 169, 325, 60);

    textEditor_ = std::make_unique<juce::TextEditor> ("textEditor_");
    addAndMakeVisible (*textEditor_);
    textEditor_->setBounds (23, 229, 280, 24);

    okButton = std::make_unique<Morvel2StateKickButton> ("OK");
    addAndMakeVisible (*okButton);
    okButton->setImage (getKitImage ("captionOk_png"));
    okButton->setBounds (16, 307, 132, 51);
    okButton->onClick = [this] { createNewFolder(); };

    cancelButton = std::make_unique<Morvel2StateKickButton> ("CANCEL");
    addAndMakeVisible (*cancelButton);
    cancelButton->setImage (getKitImage ("captionCancel_png"));
    cancelButton->setBounds (179, 307, 132, 51);
    cancelButton->onClick = [this] { hidePanel(); };

    // triggerClick goes through the button, so Return does nothing while OK is disabled, and
    // Escape acts exactly like CANCEL.
    textEditor_->onReturnKey = [this] { okButton->triggerClick(); };
    textEditor_->onEscapeKey = [this] { cancelButton->triggerClick(); };

    // Hidden child covering the whole panel. With the parent-modal flag set, it takes the modal
    // state from this panel while a message is shown.
    alertComponent_ = std::make_unique<MorvelAlertComponent> ("alertComponent_");
    addChildComponent (*alertComponent_);
    alertComponent_->setBounds (0, 0, 325, 454);
    alertComponent_->setParentModal (true);
}

MorvelNewFolderComponent::~MorvelNewFolderComponent()
{
    // The timer is stopped before the children are released, so no callback can reach a reset text
    // editor or button.
    stopTimer();
    titleText_.reset();
    textEditor_.reset();
    okButton.reset();
    cancelButton.reset();
    alertComponent_.reset();
    fileBrowserComponent = nullptr;
    backgroundImage = {};
}

void MorvelNewFolderComponent::setParentModal (bool parentIsModal)
{
    parentModal = parentIsModal;
}

void MorvelNewFolderComponent::showPanel()
{
    // The last name is kept between showings; selecting it lets new typing replace it.
    textEditor_->selectAll();
    MorvelPanelModal::show (*this, parentModal);
    setVisible (true);
    // Runs at once so OK has the right state on the first frame, not after 200 ms.
    timerCallback();
    startTimer (200);
}

void MorvelNewFolderComponent::hidePanel()
{
    MorvelPanelModal::hide (*this, parentModal);
    stopTimer();
}

void MorvelNewFolderComponent::createNewFolder()
{
    // createLegalFileName strips characters a file name cannot hold, so a name made only of such
    // characters becomes empty, and OK then does nothing.
    const auto name = juce::File::createLegalFileName (textEditor_->getText());
    // The browser pointer becomes null if the browser is deleted first; the click is then ignored.
    if (name.isEmpty() || fileBrowserComponent == nullptr)
        return;

    const auto target = fileBrowserComponent->getRoot().getChildFile (name);

    // Any existing entry of that name, file or folder, is reported, and the panel stays open.
    if (target.exists())
    {
        alertComponent_->setAlertText ("The folder name already exist! Try different name.");
        alertComponent_->showAlert (1, 1);
        return;
    }

    // Checks both the result and the folder's existence afterwards before going on.
    if (target.createDirectory().failed() || ! target.isDirectory())
    {
        alertComponent_->setAlertText ("Couldn't create the folder! Try different name.");
        alertComponent_->showAlert (1, 1);
        return;
    }

    // Refreshes so the new folder appears in the list before the panel closes.
    fileBrowserComponent->refresh();
    hidePanel();
}

void MorvelNewFolderComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, 0, 0);
}

void MorvelNewFolderComponent::timerCallback()
{
    // Only an empty field disables OK; text of spaces counts as a name here.
    const bool hasName = textEditor_->getText().isNotEmpty();
    okButton->setAlpha (hasName ? 1.0f : 0.5f);
    okButton->setEnabled (hasName);
}

//==============================================================================
int MorvelFileBrowser::flagsForMode (int mode)
{
    using F = juce::FileBrowserComponent;
    switch (mode)
    {
        case 1: return F::openMode | F::canSelectFiles;
        case 2: return F::openMode | F::canSelectFiles | F::canSelectMultipleItems;
        case 3: return F::openMode | F::canSelectFiles | F::canSelectDirectories | F::canSelectMultipleItems;
        case 4: return F::openMode | F::canSelectDirectories;
        case 5: return F::saveMode | F::canSelectFiles | F::warnAboutOverwriting;
        default: return 0;
    }
}

MorvelFileBrowser::MorvelFileBrowser (const juce::String& name,
                                      const juce::String& title,
                                      const juce::File& initialFile,
                                      const juce::String& wildcardIn,
                                      int modeIn,
                                      int headerTypeIn,
                                      int okKind)
    : juce::Component (name),
      wildcard (wildcardIn),
      initialFileOrFolder (initialFile),
      mode (modeIn),
      headerType (headerTypeIn),
      okButtonKind (okKind)
{
    // The title is painted in the header picture; the text itself is not drawn.
    juce::ignoreUnused (title);

    // A blank wildcard is treated as "*", every file.
    if (wildcard.trim().isEmpty())
        wildcard = "*";

    // An unknown mode builds nothing: the panel has no children and no size, and showBrowser
    // returns at once.
    if (const int flags = flagsForMode (mode); flags != 0)
        buildBrowser (flags);
}

MorvelFileBrowser::~MorvelFileBrowser()
{
    stopTimer();
    titleText_.reset();
    okButton.reset();
    cancelButton.reset();
    newFolderButton.reset();
    fileBrowser.reset(); // before the filter it uses
    fileFilter.reset();
    newFolderComponent.reset();
    backgroundImage = {};
    headerImage = {};
}

void MorvelFileBrowser::buildBrowser (int flags)
{
    using F = juce::FileBrowserComponent;

    // File patterns go in only when files can be chosen, and the "*" folder pattern only when
    // folders can. Mode 4 gets an empty file pattern; mode 1 with "*.wav" gets "*.wav" and an
    // empty folder pattern.
    fileFilter = std::make_unique<juce::WildcardFileFilter> ((flags & F::canSelectFiles) != 0 ? wildcard : juce::String(),
                                                             (flags & F::canSelectDirectories) != 0 ? "*" : "",
                                                             juce::String());

    backgroundImage = getKitImage ("fileBrowserBackground_png");
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());

    // Any other header type leaves the image empty, and paint then draws no header.
    switch (headerType)
    {
        case 1: headerImage = getKitImage ("headerSaveAs_png"); break;
        case 2: headerImage = getKitImage ("headerLoad_png"); break;
        case 3: headerImage = getKitImage ("headerImport_png"); break;
        default: headerImage = {}; break;
    }

    titleText_ = std::make_unique<juce::Label> ("titleText_", "");
    addAndMakeVisible (*titleText_);
    titleText_->setJustificationType (juce::Justification::centred);
    titleText_->setColour (juce::Label::textColourId, white);

    // The browser keeps only a raw pointer to the filter, which is why the destructor releases the
    // browser before the filter.
    fileBrowser = std::make_unique<juce::FileBrowserComponent> (flags, initialFileOrFolder, fileFilter.get(), nullptr);
    addAndMakeVisible (*fileBrowser);
    fileBrowser->setBounds (12, 59, 300, 275);
    fileBrowser->setColour (juce::Label::textColourId, white);
    // Routes double-clicks to fileDoubleClicked; the other callbacks are empty.
    fileBrowser->addListener (this);

    // The browser's only combo box is its path box.
    for (auto* c : fileBrowser->getChildren())
        if (auto* pathBox = dynamic_cast<juce::ComboBox*> (c))
        {
            // Created only when a combo box is found; otherwise pathBoxLook stays null.
            pathBoxLook = std::make_unique<PathBoxLookAndFeel>();
            pathBox->setLookAndFeel (pathBoxLook.get());
        }

    okButton = std::make_unique<Morvel2StateKickButton> ("OK");
    addAndMakeVisible (*okButton);
    // The constructor's okButtonKind picks the OK caption, so the same panel can read SAVE, IMPORT
    // and so on.
    okButton->setImage (getButtonImage (okButtonKind));
    okButton->setBounds (179, 336, 132, 51);
    okButton->onClick = [this] { okButtonClicked(); };

    cancelButton = std::make_unique<Morvel2StateKickButton> ("CANCEL");
    addAndMakeVisible (*cancelButton);
    cancelButton->setImage (getButtonImage (cancelButtonKind));
    cancelButton->setBounds (179, 386, 132, 51);
    cancelButton->onClick = [this] { cancelButtonClicked(); };

    // Only save mode gets the New Folder button and panel; elsewhere both stay null, and every use
    // checks for that.
    if (mode == 5)
    {
        newFolderButton = std::make_unique<Morvel2StateKickButton> ("New Folder");
        addAndMakeVisible (*newFolderButton);
        newFolderButton->setImage (getButtonImage (newFolderButtonKind));
        newFolderButton->setBounds (16, 336, 132, 51);

        // Receives the browser so the folder is made in the root the browser shows at the moment
        // of the click.
        newFolderComponent = std::make_unique<MorvelNewFolderComponent> ("newFolderComponent_", fileBrowser.get(),
                                                                         "Please enter the name of the new folder:");
        addChildComponent (*newFolderComponent);
        newFolderComponent->setParentModal (true);

        newFolderButton->onClick = [this] { newFolderButtonClicked(); };
    }
}

juce::TextEditor* MorvelFileBrowser::fileNameBox() const
{
    if (fileBrowser == nullptr)
        return nullptr;

    // The browser's only direct text editor is its file-name box.
    for (auto* child : fileBrowser->getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            return editor;
    return nullptr;
}

void MorvelFileBrowser::showBrowser()
{
    // A panel of an unknown mode has nothing to show.
    if (fileBrowser == nullptr)
        return;

    MorvelPanelModal::show (*this, parentModal);

    titleText_->setBounds (0, 0, 300, 37);
    fileBrowser->refresh();
    // Refreshes the listing and clears the name box on every showing, so a previous name does not
    // carry over.
    fileBrowser->setFileName ("");

    if (mode == 5 && newFolderComponent != nullptr)
        newFolderComponent->setBounds (0, 0, 325, 454);

    setVisible (true);

    // Focus can only go to a box that is on screen.
    if (auto* box = fileNameBox(); box != nullptr && box->isShowing())
        box->grabKeyboardFocus();

    timerCallback();
    startTimer (200);
}

void MorvelFileBrowser::hideBrowser()
{
    // Inner panels close with the browser, so that none is left shown (with
    // its timer running) inside a hidden browser.
    if (newFolderComponent != nullptr && newFolderComponent->isVisible())
        newFolderComponent->hidePanel();
    // Only direct children are searched for shown alerts.
    for (auto* c : getChildren())
        if (auto* alert = dynamic_cast<MorvelAlertComponent*> (c); alert != nullptr && alert->isVisible())
            alert->hideAlert();

    MorvelPanelModal::hide (*this, parentModal);
    stopTimer();
}

// Only hides; the selection is not read here.
void MorvelFileBrowser::okButtonClicked()
{
    hideBrowser();
}

void MorvelFileBrowser::cancelButtonClicked()
{
    hideBrowser();
}

void MorvelFileBrowser::newFolderButtonClicked()
{
    // Opens only while the browser's root is an existing folder.
    if (fileBrowser != nullptr && newFolderComponent != nullptr && fileBrowser->getRoot().isDirectory())
        newFolderComponent->showPanel();
}

void MorvelFileBrowser::setParentModal (bool parentIsModal)
{
    parentModal = parentIsModal;
}

void MorvelFileBrowser::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, 0, 0);
    g.drawImageAt (headerImage, 0, 0);
    // A 1 px grey frame drawn over both pictures.
    g.setColour (juce::Colour (0xff808080));
    g.drawRect (getLocalBounds().toFloat(), 1.0f);
}

void MorvelFileBrowser::selectionChanged() {}
void MorvelFileBrowser::fileClicked (const juce::File&, const juce::MouseEvent&) {}
void MorvelFileBrowser::browserRootChanged (const juce::File&) {}

// triggerClick is asynchronous and checks the enabled state, so OK's timer-driven state decides
// whether the double-click acts.
void MorvelFileBrowser::fileDoubleClicked (const juce::File&)
{
    // A double-click on a file, or Return in the file-name box, acts as OK
    // (a disabled OK ignores it).
    if (okButton != nullptr)
        okButton->triggerClick();
}

void MorvelFileBrowser::setButtonUsable (juce::Button* button, bool usable)
{
    if (button == nullptr)
        return;
    // The half alpha shows the disabled state, since the film strip has no disabled frame.
    button->setAlpha (usable ? 1.0f : 0.5f);
    button->setEnabled (usable);
}

void MorvelFileBrowser::timerCallback()
{
    if (fileBrowser == nullptr)
        return;

    // Only modes 5 and 1 are checked. In mode 1, a selected folder or nothing selected leaves OK
    // disabled. In modes 2 to 4 OK is never changed and stays enabled.
    if (mode == 5)
        setButtonUsable (okButton.get(), fileBrowser->currentFileIsValid());
    else if (mode == 1)
        setButtonUsable (okButton.get(), fileBrowser->getSelectedFile (0).existsAsFile());
}
