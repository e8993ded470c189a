#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "MakerFolders.h"
#include "UniqueTempFolder.h"

// A private pair of maker folders for one test: the person's documents folder
// and the common program-data folder both point into a folder of the test's
// own, so nothing of the real ~/Documents or /opt is read or written.
class TempMakerFolders
{
public:
    TempMakerFolders() { MakerFolders::overrideRootsForTesting (user, common); }
    ~TempMakerFolders() { MakerFolders::overrideRootsForTesting ({}, {}); }

    static void writeText (const juce::File& f, const juce::String& text)
    {
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE (f.replaceWithText (text));
    }

private:
    UniqueTempFolder owned { "tonvale-editor-test" };

public:
    const juce::File root = owned.get();
    const juce::File user = root.getChildFile ("Documents").getChildFile ("Morvel");
    const juce::File common = root.getChildFile ("opt").getChildFile ("Morvel");
};

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <functional>

using Editor = TonvaleQR5172AudioProcessorEditor;

// The child of parent whose component name is name, as T (null when missing
// or of another class).
template <typename T = juce::Component>
T* childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* c : parent.getChildren())
        if (c->getName() == name)
            return dynamic_cast<T*> (c);
    return nullptr;
}

// Runs the message loop until done() holds or maxMs have passed.
inline bool pumpUntil (const std::function<bool()>& done, int maxMs = 2000)
{
    for (int waited = 0; waited < maxMs; waited += 10)
    {
        if (done())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return done();
}

// Mouse input through the window's peer, as the window system delivers it:
// the event goes to whatever component lies on top at that point.
class SyntheticMouse
{
public:
    explicit SyntheticMouse (juce::Component& w) : window (&w) {}

    void move (juce::Point<int> p, juce::ModifierKeys mods = {}) { send (p, mods); }
    void down (juce::Point<int> p, juce::ModifierKeys mods = {}) { send (p, mods.withFlags (juce::ModifierKeys::leftButtonModifier)); }
    void drag (juce::Point<int> p, juce::ModifierKeys mods = {}) { send (p, mods.withFlags (juce::ModifierKeys::leftButtonModifier)); }
    void up (juce::Point<int> p, juce::ModifierKeys mods = {}) { send (p, mods.withoutMouseButtons()); }

    void click (juce::Point<int> p, juce::ModifierKeys mods = {})
    {
        move (p, mods);
        down (p, mods);
        up (p, mods);
        time += 400; // keeps two clicks apart from a double-click
    }

    void doubleClick (juce::Point<int> p)
    {
        move (p);
        down (p);
        up (p);
        down (p);
        up (p);
        time += 400;
    }

    void dragBy (juce::Point<int> from, juce::Point<int> delta, int steps = 10)
    {
        move (from);
        down (from);
        for (int i = 1; i <= steps; ++i)
            drag (from + delta * i / steps);
        up (from + delta);
        time += 400;
    }

private:
    void send (juce::Point<int> p, juce::ModifierKeys mods)
    {
        time += 20;
        // The window may be gone: a click can close it from inside a menu.
        auto* peer = window != nullptr ? window->getPeer() : nullptr;
        if (peer == nullptr)
            return;
        // Keys held come from the global state, as the window system keeps it.
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time);
    }

    juce::Component::SafePointer<juce::Component> window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// A processor and its editor on a private pair of maker folders; the editor is
// put in a real window so that mouse input reaches it.
class EditorFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        closeEditor();
        processor.reset();
    }

    Editor& openEditor (bool onDesktop = true)
    {
        editor.reset (dynamic_cast<Editor*> (processor->createEditorIfNeeded()));
        EXPECT_NE (editor, nullptr);
        if (onDesktop)
        {
            editor->setTopLeftPosition (40, 40);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
        }
        return *editor;
    }

    void closeEditor() { editor.reset(); }

    template <typename T = juce::Component>
    T* child (const juce::String& name)
    {
        return childNamed<T> (*editor, name);
    }

    juce::Point<int> centreOf (const juce::String& name) { return child (name)->getBounds().getCentre(); }

    // Writes a preset file with the values given (index, normalised) on top of
    // the defaults, through the processor's own patch functions.
    juce::File writePreset (const juce::String& relativePath, std::initializer_list<std::pair<int, float>> values)
    {
        TonvaleQR5172AudioProcessor source;
        for (auto [index, value] : values)
            source.getParameters()[index]->setValueNotifyingHost (value);
        auto file = MakerFolders::presetsFolder().getChildFile (relativePath.replaceCharacter ('\\', '/'));
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (source.createPatchXml (true)->writeTo (file));
        return file;
    }

    float param (int index) const { return processor->getParameters()[index]->getValue(); }
    void setParam (int index, float v) { processor->getParameters()[index]->setValueNotifyingHost (v); }
    float stored (int channel, int index) const
    {
        return processor->programs[processor->currentProgram.load()].values[channel][index].load();
    }
    int activeChannel() const { return processor->programs[processor->currentProgram.load()].activeChannel.load(); }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            editor->timerCallback();
    }

    TempMakerFolders folders;
    std::unique_ptr<TonvaleQR5172AudioProcessor> processor = std::make_unique<TonvaleQR5172AudioProcessor>();
    std::unique_ptr<Editor> editor;
};
