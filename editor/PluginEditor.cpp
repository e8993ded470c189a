/*
 * Builds the plug-in's fixed-size editor. The constructor creates each control as an owned child,
 * seeds it from the processor's parameters without notification, and wires its callback to a
 * method that writes the value back. Changes from the processor side return through three atomic
 * flags (parametersChanged, channelChanged, presetChanged). A 50 ms timer exchanges these flags
 * and turns them into refreshes of the controls, the A/B display and the preset name; the editor
 * raises the same flags itself after loads and channel switches. Calls that can reenter the host
 * check a SafePointer before they touch members. On Windows the timer also forces pending repaints
 * when no vertical blank has come for a while.
 */
#include "PluginEditor.h"

#include "BinaryData.h"
#include "DesktopOpener.h"
#include "EditorImages.h"
#include "FactoryPresets.h"
#include "MakerFolders.h"
#include "MorvelAlertComponent.h"
#include "MorvelButtons.h"
#include "MorvelKnob.h"
#include "MorvelPresetBrowser.h"
#include "MorvelPresetMenu.h"
#include "MorvelSplashScreen.h"
#include "MorvelVerticalSwitchJ5.h"
#include "PluginProcessor.h"
#include "PresetPaths.h"
#include "ProjectSettings.h"
#include "SettingsFile.h"

namespace
{
// Pastes both the BinaryData symbol and its name##Size companion, so each embedded PNG is named
// only once.
#define TONVALE_IMAGE(name) EditorImages::load (BinaryData::name, BinaryData::name##Size)

using Processor = TonvaleQR5172AudioProcessor;

// The knob's steps between the first and the last note value.
constexpr int numRateSyncSteps = ParameterTable::rows[Processor::rateSyncIndex].maxValue();

// The value a double-click (or Alt-click) on a parameter's knob gives.
double knobResetValue (int parameterIndex) { return ParameterTable::rows[parameterIndex].knobResetValue; }

// A parameter counts as on at a normalised value of 0.5 or above, for the toggle buttons and for
// the sync switch alike.
bool isOn (juce::AudioProcessorParameter* p) { return p->getValue() >= 0.5f; }
// The stored value rounded half to even (JUCE's choice keeps it as the index).
int choiceIndex (juce::AudioParameterChoice* p) { return p->getIndex(); }

// The owning member is filled before the child is added, so the editor keeps ownership while the
// component tree only refers to it. Hidden children are added too, so setVisible alone can show
// them later.
template <typename T>
T* makeChild (std::unique_ptr<T>& member, juce::Component& parent, bool shown, std::unique_ptr<T> child)
{
    member = std::move (child);
    if (shown)
        parent.addAndMakeVisible (*member);
    else
        parent.addChildComponent (*member);
    return member.get();
}
} // namespace

#if JUCE_WINDOWS
namespace
{
// Read by the timer on each tick. It is changed only through
// EditorRepaints::enableFallbackForTesting.
std::atomic<bool> fallbackEnabled { true };

// Learns of every repaint asked of a window: JUCE hands the area to the top
// component's cached image before it passes it on to the window, which is the
// only way areas come to wait for a blank there (the system's own requests,
// a window uncovered, come as paint messages, which the message loop serves).
// It caches nothing: a window paints its component without asking it, and
// where the component is some other's child it paints as it would without.
// The component owns it; it stays there, costing nothing, when the editor goes.
class PendingRepaints final : public juce::CachedComponentImage
{
public:
    explicit PendingRepaints (juce::Component& c) : owner (c) {}

    // Whether the window may have areas waiting, and forgets them. A window
    // whose component carries another cached image always may.
    static bool takeFrom (juce::ComponentPeer& peer)
    {
        auto& c = peer.getComponent();
        // The watch is found by its type on the peer's top component. It is installed lazily, the
        // first time the timer asks about that window.
        auto* watch = dynamic_cast<PendingRepaints*> (c.getCachedComponentImage());
        if (watch == nullptr)
        {
            // Another cached image cannot be replaced without losing what it does, so such a
            // window is treated as always having areas waiting.
            if (c.getCachedComponentImage() != nullptr)
                return true;
            // What was asked before is not known.
            c.setCachedComponentImage (watch = new PendingRepaints (c));
        }
        // Reads and clears the flag in one step. Requests made up to this tick lead to one forced
        // repaint, and the next tick starts clean.
        return std::exchange (watch->pending, false);
    }

    // Draws the owner in the normal way, so installing the watch does not change what the window
    // shows.
    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override { return markPending(); }
    bool invalidate (const juce::Rectangle<int>&) override { return markPending(); }
    void releaseResources() override {}

private:
    // True: the area goes on to the window as it would without this.
    bool markPending() noexcept
    {
        pending = true;
        return true;
    }

    juce::Component& owner;
    // Starts true because requests made before the watch was installed are unknown. The first
    // takeFrom for a window therefore always repaints it.
    bool pending = true;
};
} // namespace
#endif

TonvaleQR5172AudioProcessorEditor::TonvaleQR5172AudioProcessorEditor (TonvaleQR5172AudioProcessor& p)
    : juce::AudioProcessorEditor (p), pluginProcessor (&p)
{
    // Makes the editor's look and feel the process-wide default, so every component and popup menu
    // created afterwards uses it. The destructor resets the default to null.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    v100Copied = false;
    // The flag read from the settings file goes into installDefaultPresets, which replaces it with
    // the install's result. The destructor writes it back.
    readSettingsFile();
    installDefaultPresets();

    backgroundImage = TONVALE_IMAGE (editorBackground_png);
    abCopyAtoBImage = TONVALE_IMAGE (abCopyAtoB_png);
    abCopyBtoAImage = TONVALE_IMAGE (abCopyBtoA_png);

    auto& proc = *pluginProcessor;
    const auto presetsFolder = MakerFolders::presetsFolder();
    // The A/B state comes from the current program's entry in the processor's program table, not
    // from a parameter.
    const int activeChannel = proc.programs[proc.currentProgram.load()].activeChannel.load();

    auto* file = makeChild (fileButton_, *this, true, std::make_unique<Morvel2StateKickButton> ("fileButton_"));
    file->setImage (TONVALE_IMAGE (fileButton_png));
    file->onClick = [this] { showOptionsMenu(); };

    auto* dec = makeChild (presetDecButton_, *this, true, std::make_unique<Morvel2StateKickButton> ("presetDecButton_"));
    dec->setImage (TONVALE_IMAGE (presetDecButton_png));
    dec->onClick = [this] { loadPreviousPreset(); };

    auto* inc = makeChild (presetIncButton_, *this, true, std::make_unique<Morvel2StateKickButton> ("presetIncButton_"));
    inc->setImage (TONVALE_IMAGE (presetIncButton_png));
    inc->onClick = [this] { loadNextPreset(); };

    auto* menu = makeChild (presetMenu_, *this, true, std::make_unique<MorvelPresetMenu> ("presetMenu_"));
    menu->setRootFolder (presetsFolder.getFullPathName());
    menu->setWildcard ("*.qlpt");
    menu->setCurrentFile (proc.getCurrentPresetPath());
    // Black on the yellow display field, in place of the kit's white.
    menu->setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    menu->onTextChange = [this] { loadChosenPreset(); };

    auto* ab = makeChild (abButton_, *this, true, std::make_unique<Morvel2StateButton> ("abButton_"));
    ab->setImage (TONVALE_IMAGE (abButton_png));
    // Every toggle and knob is seeded with dontSendNotification, so building the editor never
    // writes back into the processor or the host.
    ab->setToggleState (activeChannel != 0, juce::dontSendNotification);
    ab->onClick = [this] { switchAbChannel(); };

    auto* copy = makeChild (abCopyButton_, *this, true, std::make_unique<Morvel2StateKickButton> ("abCopyButton_"));
    // The copy button has no fixed image. Its picture follows the active channel, showing the
    // direction that copyAbChannel will use.
    setCopyImageForChannel (activeChannel);
    copy->onClick = [this] { copyAbChannel(); };

    auto* bypass = makeChild (bypassButton_, *this, true, std::make_unique<Morvel4StateButton3PDT> ("bypassButton_"));
    bypass->setImage (TONVALE_IMAGE (bypassButton_png));
    bypass->setToggleState (isOn (proc.onBypassParam), juce::dontSendNotification);
    bypass->onClick = [this] { bypassButtonClicked(); };

    auto* stereo = makeChild (stereoSpreadButton_, *this, true, std::make_unique<Morvel2StateButton> ("stereoSpreadButton_"));
    stereo->setImage (TONVALE_IMAGE (stereoSpreadButton_png));
    stereo->setToggleState (isOn (proc.stereoParam), juce::dontSendNotification);
    stereo->onClick = [this] { stereoSpreadButtonClicked(); };

    auto* sync = makeChild (syncButton_, *this, true, std::make_unique<Morvel2StateButton> ("syncButton_"));
    sync->setImage (TONVALE_IMAGE (syncButton_png));
    sync->setToggleState (isOn (proc.syncParam), juce::dontSendNotification);
    sync->onClick = [this] { syncButtonClicked(); };

    auto* type = makeChild (typeKnob_, *this, true, std::make_unique<MorvelVerticalSwitchJ5> ("typeKnob_"));
    type->setImage (TONVALE_IMAGE (typeSwitch_png));
    type->invertFrames = true;
    type->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Set after the strip, because setTypeSwitchIndex chooses between frame positions and a plain
    // value by the strip's position count.
    setTypeSwitchIndex (choiceIndex (proc.chorusTypeParam));
    type->onValueChange = [this] { typeSwitchChanged(); };

    for (int i = 0; i < 3; ++i)
    {
        // Picks the member by loop index. The lambda captures i, so the three shortcuts select
        // types 0, 1 and 2.
        auto& member = i == 0 ? type1ShortcutButton_ : i == 1 ? type2ShortcutButton_ : type3ShortcutButton_;
        auto* shortcut = makeChild (member, *this, true,
                                    std::make_unique<Morvel2StateKickButton> ("type" + juce::String (i + 1) + "ShortcutButton_"));
        shortcut->onClick = [this, i] { typeShortcutClicked (i); };
    }

    // The rate and rate-sync knobs share one spot and are added hidden. showRateKnobForSync then
    // makes exactly one of them visible from the sync parameter.
    auto* rate = makeChild (rateKnob_, *this, false, std::make_unique<MorvelModDelayFreq20HzMaxLog10Knob> ("rateKnob_"));
    rate->setImage (TONVALE_IMAGE (rateKnob_png), 101);
    // The knob works in the parameter's own units: get() goes in here, and rateKnobChanged writes
    // getValue() straight back.
    rate->setValue (proc.rateParam->get(), juce::dontSendNotification);
    // Shows the value bubble while dragging and on hover, inside the editor, and hides the hover
    // bubble after 2000 ms.
    rate->setPopupDisplayEnabled (true, true, this, 2000);
    // A double-click, or an Alt-click, moves the knob to the table's reset value. The knob's
    // onValueChange then writes that value to the parameter.
    rate->setDoubleClickReturnValue (true, knobResetValue (Processor::rateIndex), juce::ModifierKeys::altModifier);
    rate->onValueChange = [this] { rateKnobChanged(); };

    auto* rateSync = makeChild (rateSyncKnob_, *this, false, std::make_unique<MorvelModDelaySyncKnob> ("rateSyncKnob_"));
    rateSync->setImage (TONVALE_IMAGE (rateSyncKnob_png), 19);
    // The sync knob runs from 0 to 1, and choice index k of N steps sits at k/N. With 18 steps,
    // for example, index 3 sits at 0.1667, and rateSyncKnobChanged rounds 0.1667 × 18 back to 3.
    rateSync->setValue (choiceIndex (proc.rateSyncParam) / (float) numRateSyncSteps, juce::dontSendNotification);
    rateSync->setPopupDisplayEnabled (true, true, this, 2000);
    rateSync->setDoubleClickReturnValue (true, knobResetValue (Processor::rateSyncIndex), juce::ModifierKeys::altModifier);
    rateSync->onValueChange = [this] { rateSyncKnobChanged(); };

    showRateKnobForSync (isOn (proc.syncParam));

    // A table of the knobs that map straight onto a float parameter. The member reference lets the
    // loop fill the editor's own unique_ptrs.
    const struct
    {
        std::unique_ptr<MorvelKnob>& member;
        const char* name;
        juce::Image strip;
        juce::AudioParameterFloat* param;
        int parameterIndex;
        void (TonvaleQR5172AudioProcessorEditor::*changed)();
    } plainKnobs[] = {
        { depthKnob_, "depthKnob_", TONVALE_IMAGE (depthKnob_png), proc.depthParam, Processor::depthIndex, &TonvaleQR5172AudioProcessorEditor::depthKnobChanged },
        { mixKnob_, "mixKnob_", TONVALE_IMAGE (mixKnob_png), proc.mixParam, Processor::mixIndex, &TonvaleQR5172AudioProcessorEditor::mixKnobChanged },
        { levelKnob_, "levelKnob_", TONVALE_IMAGE (levelKnob_png), proc.levelParam, Processor::levelIndex, &TonvaleQR5172AudioProcessorEditor::levelKnobChanged },
    };
    for (const auto& k : plainKnobs)
    {
        auto* knob = makeChild (k.member, *this, true, std::make_unique<MorvelKnob> (k.name));
        knob->setImage (k.strip, 101);
        knob->setValue (k.param->get(), juce::dontSendNotification);
        knob->setDoubleClickReturnValue (true, knobResetValue (k.parameterIndex), juce::ModifierKeys::altModifier);
        // The pointer-to-member is captured by value, so each knob calls its own handler after the
        // loop's table is gone.
        knob->onValueChange = [this, changed = k.changed] { (this->*changed)(); };
    }

    auto* about = makeChild (aboutShowButton_, *this, true, std::make_unique<Morvel2StateKickButton> ("aboutShowButton_"));
    about->onClick = [this] { showAboutScreen(); };

    makeChild (aboutContainer_, *this, false, std::make_unique<MorvelSplashScreen> ("aboutContainer_"));

    // The browser and the overwrite panel receive raw pointers to the processor and the preset
    // menu. This is why the preset menu must be created before them and destroyed after them.
    auto* browser = makeChild (savePresetBrowser_, *this, false,
                               std::make_unique<MorvelPresetBrowser> ("savePresetBrowser_", "Save", presetsFolder, "*.qlpt",
                                                                      pluginProcessor, presetMenu_.get()));
    browser->setParentModal (false);

    auto* overwrite = makeChild (overwritePresetComponent_, *this, false,
                                 std::make_unique<MorvelOverwriteComponent> ("overwritePresetComponent_", pluginProcessor,
                                                                             presetMenu_.get()));
    overwrite->setParentModal (false);

    auto* alert = makeChild (alert_, *this, false, std::make_unique<MorvelAlertComponent> ("alert_"));
    alert->setParentModal (false);

    // Raised so that the first timer tick refreshes every control, the A/B display and the preset
    // name, even when the processor changed nothing.
    proc.parametersChanged = true;
    proc.channelChanged = true;
    proc.presetChanged = true;
    // A pending refresh with its count at 0 makes the timer reread the preset name on up to three
    // ticks.
    presetRefreshPending = true;
    presetRefreshCount = 0;

    // Fixed size, also when the background cannot be decoded.
    setSize (editorWidth, editorHeight);
#if JUCE_WINDOWS
    // Each vertical blank resets the counter. The timer forces repaints only once
    // ticksBeforeRepaintingHere ticks have passed without one.
    vBlankWatch = juce::VBlankAttachment (this, [this] { ticksWithoutVBlank = 0; });
#endif
    // A 50 ms period, so the processor's flags are polled twenty times a second.
    startTimer (50);
}

TonvaleQR5172AudioProcessorEditor::~TonvaleQR5172AudioProcessorEditor()
{
    // The preset menu goes last: the save browser and the overwrite panel point to it.
    fileButton_.reset();
    presetDecButton_.reset();
    presetIncButton_.reset();
    abButton_.reset();
    abCopyButton_.reset();
    bypassButton_.reset();
    typeKnob_.reset();
    rateKnob_.reset();
    rateSyncKnob_.reset();
    depthKnob_.reset();
    mixKnob_.reset();
    levelKnob_.reset();
    stereoSpreadButton_.reset();
    syncButton_.reset();
    type1ShortcutButton_.reset();
    type2ShortcutButton_.reset();
    type3ShortcutButton_.reset();
    aboutShowButton_.reset();
    aboutContainer_.reset();
    savePresetBrowser_.reset();
    overwritePresetComponent_.reset();
    alert_.reset();

    // Saves the factory-preset flag, so an install that succeeded is not attempted again at the
    // next opening.
    writeSettingsFile();
    stopTimer();
    // Clears the default set in the constructor before the lookAndFeel member is destroyed, so no
    // later component picks it up.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    presetMenu_.reset();
}

void TonvaleQR5172AudioProcessorEditor::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
    {
        const int w = backgroundImage.getWidth(), h = backgroundImage.getHeight();
        // The picture is drawn unscaled from the top-left corner at its own size.
        g.drawImage (backgroundImage, 0, 0, w, h, 0, 0, w, h, false);
    }
    else
    {
        // A picture that failed to decode: a plain face, so the controls stay usable.
        g.fillAll (juce::Colour (0xff2a4a78));
        g.setColour (juce::Colour (0xff121011));
        // A dark band across the top 90 pixels, behind the row with the file button and the preset
        // menu.
        g.fillRect (0, 0, getWidth(), 90);
    }
}

void TonvaleQR5172AudioProcessorEditor::resized()
{
    fileButton_->setBounds (6, 3, 58, 26);
    presetDecButton_->setBounds (263, 3, 29, 26);
    presetIncButton_->setBounds (292, 3, 29, 26);
    presetMenu_->setBounds (67, 3, 192, 26);
    abButton_->setBounds (92, 35, 62, 23);
    abCopyButton_->setBounds (163, 30, 75, 25);
    bypassButton_->setBounds (222, 354, 90, 99);
    stereoSpreadButton_->setBounds (263, 62, 54, 22);
    syncButton_->setBounds (7, 62, 54, 22);
    typeKnob_->setBounds (106, 137, 48, 80);
    // The drag distance, in pixels, for one full sweep of the type switch.
    typeKnob_->setDragLength (45.0);
    type1ShortcutButton_->setBounds (160, 135, 57, 10);
    type2ShortcutButton_->setBounds (160, 153, 66, 10);
    type3ShortcutButton_->setBounds (160, 172, 54, 10);
    rateKnob_->setBounds (14, 126, 73, 72);
    // The same bounds as rateKnob_, since only one of the two is visible at a time.
    rateSyncKnob_->setBounds (14, 126, 73, 72);
    depthKnob_->setBounds (68, 225, 73, 72);
    mixKnob_->setBounds (180, 225, 73, 72);
    levelKnob_->setBounds (237, 126, 73, 72);
    aboutShowButton_->setBounds (15, 383, 109, 58);
    // The overlays cover the whole editor face, so when shown they sit above every control.
    savePresetBrowser_->setBounds (0, 0, 325, 454);
    overwritePresetComponent_->setBounds (0, 0, 325, 454);
    alert_->setBounds (0, 0, 325, 454);
    aboutContainer_->setBounds (0, 0, 325, 455);
}

//==============================================================================
// Parameter bindings. Assignment notifies only when the value differs.

void TonvaleQR5172AudioProcessorEditor::rateKnobChanged() { *pluginProcessor->rateParam = (float) rateKnob_->getValue(); }
void TonvaleQR5172AudioProcessorEditor::depthKnobChanged() { *pluginProcessor->depthParam = (float) depthKnob_->getValue(); }
void TonvaleQR5172AudioProcessorEditor::mixKnobChanged() { *pluginProcessor->mixParam = (float) mixKnob_->getValue(); }
void TonvaleQR5172AudioProcessorEditor::levelKnobChanged() { *pluginProcessor->levelParam = (float) levelKnob_->getValue(); }

// The inverse of the constructor's mapping: the 0 to 1 knob value times the step count, rounded to
// the nearest choice index.
void TonvaleQR5172AudioProcessorEditor::rateSyncKnobChanged()
{
    *pluginProcessor->rateSyncParam = juce::roundToInt (rateSyncKnob_->getValue() * numRateSyncSteps);
}

// Falls back to the parameter's number of choices when the strip gives fewer than two positions,
// so the switch still spans every model.
int TonvaleQR5172AudioProcessorEditor::typeSwitchPositions() const
{
    // Without its strip the switch has no positions; it still selects one of the models.
    const int n = typeKnob_->getNumPositions();
    return n >= 2 ? n : pluginProcessor->chorusTypeParam->choices.size();
}

// With a strip the switch moves to a frame. Without one its value is set directly, for example
// index 1 of three choices becomes 1 / 2 = 0.5.
void TonvaleQR5172AudioProcessorEditor::setTypeSwitchIndex (int index)
{
    if (typeKnob_->getNumPositions() >= 2)
        typeKnob_->setSwitchPosition (index);
    else
        typeKnob_->setValue (index / (double) (typeSwitchPositions() - 1), juce::dontSendNotification);
}

// Reads back on the same scale: with 3 positions a value of 0.5 gives roundToInt (2 × 0.5) = 1,
// and 0.8 gives roundToInt (1.6) = 2.
void TonvaleQR5172AudioProcessorEditor::typeSwitchChanged()
{
    *pluginProcessor->chorusTypeParam = juce::roundToInt ((typeSwitchPositions() - 1) * typeKnob_->getValue());
}

// Writes the index straight to the choice parameter. The switch follows on a later tick through
// refreshControls once parametersChanged is raised.
void TonvaleQR5172AudioProcessorEditor::typeShortcutClicked (int type) { *pluginProcessor->chorusTypeParam = type; }

namespace
{
// Notifies the host only when the button and the parameter disagree. A toggle state that already
// matches sends nothing.
void setBoolFromToggle (juce::AudioProcessorParameter* param, const juce::Button& button)
{
    const bool t = button.getToggleState();
    if (isOn (param) != t)
        param->setValueNotifyingHost (t ? 1.0f : 0.0f);
}
} // namespace

// Each button's toggle state is written into its matching boolean parameter as 1 or 0.
void TonvaleQR5172AudioProcessorEditor::bypassButtonClicked() { setBoolFromToggle (pluginProcessor->onBypassParam, *bypassButton_); }
void TonvaleQR5172AudioProcessorEditor::stereoSpreadButtonClicked() { setBoolFromToggle (pluginProcessor->stereoParam, *stereoSpreadButton_); }
void TonvaleQR5172AudioProcessorEditor::syncButtonClicked() { setBoolFromToggle (pluginProcessor->syncParam, *syncButton_); }

//==============================================================================
// Refresh timer.

void TonvaleQR5172AudioProcessorEditor::showRateKnobForSync (bool syncOn)
{
    rateKnob_->setVisible (! syncOn);
    rateSyncKnob_->setVisible (syncOn);
}

void TonvaleQR5172AudioProcessorEditor::setCopyImageForChannel (int channel)
{
    // Channel 1 shows the B-to-A picture and channel 0 the A-to-B one, matching copyAbChannel's
    // direction from the active channel.
    abCopyButton_->setImage (channel != 0 ? abCopyBtoAImage : abCopyAtoBImage);
}

// Pushes every parameter into its control without notification, so a refresh never feeds back into
// the processor or the host.
void TonvaleQR5172AudioProcessorEditor::refreshControls()
{
    auto& proc = *pluginProcessor;
    bypassButton_->setToggleState (isOn (proc.onBypassParam), juce::dontSendNotification);
    setTypeSwitchIndex (choiceIndex (proc.chorusTypeParam));
    rateKnob_->setValue (proc.rateParam->get(), juce::dontSendNotification);
    rateSyncKnob_->setValue (choiceIndex (proc.rateSyncParam) / (float) numRateSyncSteps, juce::dontSendNotification);
    // Also swaps which rate knob is visible, because the sync parameter may have changed through
    // automation or a preset.
    showRateKnobForSync (isOn (proc.syncParam));
    depthKnob_->setValue (proc.depthParam->get(), juce::dontSendNotification);
    mixKnob_->setValue (proc.mixParam->get(), juce::dontSendNotification);
    levelKnob_->setValue (proc.levelParam->get(), juce::dontSendNotification);
    stereoSpreadButton_->setToggleState (isOn (proc.stereoParam), juce::dontSendNotification);
    syncButton_->setToggleState (isOn (proc.syncParam), juce::dontSendNotification);
}

void TonvaleQR5172AudioProcessorEditor::refreshAbDisplay()
{
    auto& proc = *pluginProcessor;
    // Reads the channel from the program table, because a host program change or state restore can
    // move it without any click.
    abButton_->setToggleState (proc.programs[proc.currentProgram.load()].activeChannel.load() != 0,
                               juce::dontSendNotification);
    setCopyImageForChannel (abButton_->getToggleState() ? 1 : 0);
}

void TonvaleQR5172AudioProcessorEditor::refreshPresetName()
{
    const auto path = pluginProcessor->getCurrentPresetPath();
    presetMenu_->setCurrentFile (path);
    // The parsed preset may be reused only on the first refresh after a load this editor applied.
    // Every other refresh rereads it to judge whether it was modified.
    presetMenu_->checkModified (pluginProcessor, presetRefreshesFollowLoad ? MorvelPresetMenu::ParsedPreset::mayReuse
                                                                           : MorvelPresetMenu::ParsedPreset::reread);

    // A preset that did not load is not shown as if it had.
    if (failedPresetPath.isNotEmpty())
    {
        // The failed mark holds only while both the path and the program stay the same. Any other
        // preset or program drops it for good.
        if (path == failedPresetPath && pluginProcessor->currentProgram.load() == failedPresetProgram)
            presetMenu_->markModified();
        else
            failedPresetPath.clear();
    }
}

void TonvaleQR5172AudioProcessorEditor::timerCallback()
{
    auto& proc = *pluginProcessor;

    // exchange reads and clears in one step. A flag raised by the processor after this read stays
    // set for the next tick rather than being lost.
    if (proc.parametersChanged.exchange (false))
    {
        refreshControls();

        // The channel and preset flags are looked at only when parametersChanged was raised, so
        // anything raising them must raise it too.
        if (proc.channelChanged.exchange (false))
            refreshAbDisplay();

        if (proc.presetChanged.exchange (false))
        {
            // Consumes the load mark, so only the first name refresh after an applied load may
            // reuse the parsed preset.
            presetRefreshesFollowLoad = std::exchange (presetLoadedSinceRefresh, false);
            refreshPresetName();
            presetRefreshPending = true;
            presetRefreshCount = 0;
        }
        else
        {
            // The parameters moved without a preset change, for example from a knob or from
            // automation, so the name is shown as modified.
            presetMenu_->markModified();
        }
    }

    // After each preset change the name is refreshed on up to three more ticks. The count restarts
    // at 0 with every new preset change.
    if (presetRefreshPending && presetRefreshCount < 3)
    {
        refreshPresetName();
        ++presetRefreshCount;
    }

#if JUCE_WINDOWS
    // Last, so that what this tick changed is on screen with it.
    if (ticksWithoutVBlank < ticksBeforeRepaintingHere)
        ++ticksWithoutVBlank;
    else if (fallbackEnabled.load() && isShowing())
        // Every window of the module, the popup menus shown in a nested loop
        // over the editor among them: none of them would get a blank either.
        // Only those that were asked to repaint since the last tick: JUCE
        // paints a translucent window (a menu, its shadows) in full whenever
        // it is told to paint what is pending, even when nothing is.
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && PendingRepaints::takeFrom (*peer))
                peer->performAnyPendingRepaintsNow();
#endif
}

#if JUCE_WINDOWS
// Lets tests turn the Windows repaint fallback off. It only stops the timer's forced repaints;
// watches already installed stay in place.
void EditorRepaints::enableFallbackForTesting (bool enabled) noexcept { fallbackEnabled = enabled; }
#endif

//==============================================================================
// Presets, A/B and copy.

void TonvaleQR5172AudioProcessorEditor::loadPreviousPreset()
{
    // The menu's selection moves first, and loadSelectedPreset then loads whatever the menu now
    // points at.
    presetMenu_->selectPrevious();
    loadSelectedPreset();
}

void TonvaleQR5172AudioProcessorEditor::loadNextPreset()
{
    presetMenu_->selectNext();
    loadSelectedPreset();
}

void TonvaleQR5172AudioProcessorEditor::loadChosenPreset() { loadSelectedPreset(); }

void TonvaleQR5172AudioProcessorEditor::loadSelectedPreset()
{
    auto& proc = *pluginProcessor;
    juce::Component::SafePointer<TonvaleQR5172AudioProcessorEditor> safeThis (this);

    // The load uses the path as the processor stores it, the same form that refreshPresetName
    // later compares with failedPresetPath.
    proc.setCurrentPresetPath (presetMenu_->getCurrentFile());
    const auto path = proc.getCurrentPresetPath();
    const int status = presetMenu_->loadPreset (pluginProcessor, path);

    // Host notifications ran inside the load; a host may have closed the window.
    if (safeThis == nullptr)
        return;

    // A preset from a newer version still counts as applied. Any other status marks this path and
    // program as failed, so the name keeps showing as modified.
    const bool applied = status == PatchLoadResult::loaded || status == PatchLoadResult::newerVersion;
    failedPresetPath = applied ? juce::String() : path;
    failedPresetProgram = proc.currentProgram.load();

    if (status == PatchLoadResult::newerVersion)
    {
        alert_->setAlertText ("\"" + path + "\"\nwas made using a newer version of " + juce::String (ProjectSettings::pluginName)
                              + ".\nTo use this preset correctly, please install the newest version from: "
                              + juce::String (ProjectSettings::downloadsAddress));
        alert_->showAlert (1, 1);
    }

    // Raising both flags makes the next tick refresh the controls and the name, reusing the parsed
    // preset only when the load applied.
    presetLoadedSinceRefresh = applied;
    proc.parametersChanged = true;
    proc.presetChanged = true;
    proc.updateHostDisplay();
}

void TonvaleQR5172AudioProcessorEditor::switchAbChannel()
{
    auto& proc = *pluginProcessor;
    juce::Component::SafePointer<TonvaleQR5172AudioProcessorEditor> safeThis (this);
    // The button's toggle state names the target channel: on gives channel 1, off gives channel 0.
    const int ch = abButton_->getToggleState() ? 1 : 0;

    // Sets the active channel and pushes its values inside one suspended section.
    proc.switchChannel (ch);
    if (safeThis == nullptr)
        return;

    // The menu shows the preset path stored for the new channel, since each channel keeps its own.
    presetMenu_->setCurrentFile (proc.getPresetPath (ch));
    setCopyImageForChannel (ch);

    proc.parametersChanged = true;
    proc.presetChanged = true;
    proc.updateHostDisplay();
}

void TonvaleQR5172AudioProcessorEditor::copyAbChannel()
{
    // The direction follows the program table, not the switch's picture: a host
    // program change or state restore may have moved the channel since the last
    // tick, and copying into the live channel would part the table from the
    // parameters. Only the inactive channel is written, so the host's automation
    // (which stores into the active one) never meets the copy.
    auto& proc = *pluginProcessor;
    auto& slot = proc.programs[proc.currentProgram.load()];
    // For example, with active channel 1: from = 1, to = 0, and each parameter value of channel 1
    // is stored into channel 0.
    const int from = slot.activeChannel.load() != 0 ? 1 : 0;
    const int to = 1 - from;
    // Values are copied one atomic at a time, not as one set.
    for (int i = 0; i < proc.paramInfos.size(); ++i)
        slot.values[to][i].store (slot.values[from][i].load());
}

//==============================================================================
// Options menu and about screen.

void TonvaleQR5172AudioProcessorEditor::showOptionsMenu()
{
    // The item ids are the editor's own values, which handleOptionsMenuResult switches on. A
    // dismissed menu returns 0, which falls to the default case.
    juce::PopupMenu menu;
    menu.addItem (savePreset, "Save Preset");
    menu.addItem (savePresetAs, "Save Preset As...");
    menu.addSeparator();
    menu.addItem (goToPresetFolder, "Go to Preset Folder...");
    menu.addSeparator();
    menu.addItem (userManual, "User Manual");
    menu.addSeparator();
    menu.addItem (website, "Morvel Website");

    juce::Component::SafePointer<TonvaleQR5172AudioProcessorEditor> safeThis (this);
    // showMenu runs a modal loop and returns only once an item is chosen or the menu is dismissed.
    const int id = menu.showMenu (juce::PopupMenu::Options()
                                      .withTargetComponent (fileButton_.get())
                                      .withStandardItemHeight (20));

    // The host may have closed the editor from inside the menu's modal loop.
    if (safeThis == nullptr)
        return;

    handleOptionsMenuResult (id);
}

void TonvaleQR5172AudioProcessorEditor::handleOptionsMenuResult (int id)
{
    const auto presetsFolder = MakerFolders::presetsFolder();

    // Without a documents folder there is nowhere to save: the browser would
    // only offer the working directory.
    const auto saveNeedsDocuments = [this, &presetsFolder]
    {
        // True means the alert has been shown and the save must stop there.
        if (presetsFolder != juce::File())
            return false;
        alert_->setAlertText (MorvelPresetBrowser::noDocumentsFolderText);
        alert_->showAlert (1, 1);
        return true;
    };

    switch (id)
    {
        case savePreset:
        {
            if (saveNeedsDocuments())
                break;
            // An existing file at the current preset's path asks before overwriting it. A preset
            // without such a file goes to the browser instead.
            const auto target = PresetPaths::toFile (pluginProcessor->getCurrentPresetPath(), presetsFolder);
            if (target != juce::File() && target.existsAsFile())
            {
                overwritePresetComponent_->targetFile = target;
                overwritePresetComponent_->setAlertText ("Are you sure you want to overwrite this preset?\n\n\""
                                                         + PresetPaths::toRelative (target, presetsFolder) + "\"");
                overwritePresetComponent_->showAlert (2, 1);
            }
            else
            {
                // The folder is made first, so the browser's root exists when it opens.
                createPresetFolder();
                savePresetBrowser_->showBrowser();
            }
            break;
        }

        case savePresetAs:
            if (saveNeedsDocuments())
                break;
            createPresetFolder();
            savePresetBrowser_->showBrowser();
            break;

        case goToPresetFolder:
            // When the folder does not exist, nothing opens and no alert is shown.
            if (presetsFolder.isDirectory())
                DesktopOpener::openFile (presetsFolder);
            break;

        case userManual:
        {
            const auto manuals = MakerFolders::userManualsFolder();
            // A missing manuals folder gives an empty file, which fails the check below and leads
            // to the alert.
            const auto manual = manuals == juce::File() ? juce::File() : manuals.getChildFile ("TonvaleQR5172 Manual.pdf");
            if (manual.existsAsFile())
            {
                DesktopOpener::openFile (manual);
            }
            else
            {
                alert_->setAlertText ("User manual on: \"" + manual.getFullPathName() + "\" is not available.");
                alert_->showAlert (1, 4);
            }
            break;
        }

        case website:
            DesktopOpener::openUrl (juce::URL (ProjectSettings::websiteAddress));
            break;

        default:
            break;
    }
}

void TonvaleQR5172AudioProcessorEditor::showAboutScreen()
{
    // The version text is set on every show, just before the splash appears.
    aboutContainer_->setVersionText (juce::String (ProjectSettings::pluginVersion) + " (64bit)");
    aboutContainer_->showSplash();
}

//==============================================================================
// Settings file and factory presets.

void TonvaleQR5172AudioProcessorEditor::readSettingsFile()
{
    v100Copied = SettingsFile::readFactoryPresetsCopied (SettingsFile::location());
}

void TonvaleQR5172AudioProcessorEditor::installDefaultPresets()
{
    // The returned flag replaces the stored one. It turns true only once the current set has been
    // copied, and then stays true.
    v100Copied = FactoryPresets::install (v100Copied, FactoryPresets::currentSet(), FactoryPresets::fullSet(),
                                          MakerFolders::presetsFolder());
}

void TonvaleQR5172AudioProcessorEditor::createPresetFolder()
{
    const auto folder = MakerFolders::presetsFolder();
    // Nothing is made without a documents folder. An existing folder is left alone, and a failed
    // create is ignored.
    if (folder != juce::File() && ! folder.isDirectory())
        (void) folder.createDirectory();
}

// Records v100Copied in the same file that readSettingsFile reads at the next opening; the write's
// result is not checked.
void TonvaleQR5172AudioProcessorEditor::writeSettingsFile()
{
    (void) SettingsFile::write (SettingsFile::location(), v100Copied);
}
