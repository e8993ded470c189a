#pragma once

// Shared helpers of the panel tests (headless ones in tests_kit, window ones in
// tests_editor).

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "MakerFolders.h"
#include "UniqueTempFolder.h"

namespace panels_test
{
// The maker folders of one test in a folder of its own, with the presets
// folder created; nothing of the person's own folders is touched.
struct Folders
{
    Folders()
    {
        MakerFolders::overrideRootsForTesting (user, common);
        presets = MakerFolders::presetsFolder();
        presets.createDirectory();
    }

    ~Folders() { MakerFolders::overrideRootsForTesting ({}, {}); }

private:
    UniqueTempFolder owned { "tonvale-panels-test" };

public:
    const juce::File root = owned.get();
    const juce::File user = root.getChildFile ("Documents").getChildFile ("Morvel");
    const juce::File common = root.getChildFile ("opt").getChildFile ("Morvel");
    juce::File presets;
};

// A direct child by component name and type; null when there is none.
template <typename T>
T* child (juce::Component& parent, const juce::String& name)
{
    for (auto* c : parent.getChildren())
        if (c->getName() == name)
            if (auto* t = dynamic_cast<T*> (c))
                return t;
    return nullptr;
}

template <typename T>
T* firstChildOfType (juce::Component& parent)
{
    for (auto* c : parent.getChildren())
        if (auto* t = dynamic_cast<T*> (c))
            return t;
    return nullptr;
}

// Runs the message loop until cond holds (clicks, Return and Escape reach
// their handlers as posted messages); false if it never does.
inline bool pumpUntil (const std::function<bool()>& cond, int rounds = 400)
{
    for (int i = 0; i < rounds; ++i)
    {
        if (cond())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return cond();
}

inline void pump (int rounds = 4)
{
    for (int i = 0; i < rounds; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

// Gives a new window the keyboard focus. The window manager maps a window a
// little after it is created, and a window that is not yet mapped cannot take
// the focus, so this asks again until it has it.
inline bool focusWindow (juce::ComponentPeer& peer)
{
    return pumpUntil ([&]
    {
        if (peer.isFocused())
            return true;
        peer.grabFocus();
        return false;
    }, 1000);
}

// A press and release at a point of a component, sent through its window's
// peer as the window system sends them. Each click of a window is a second
// after the one before, so two clicks never make a double click.
struct WindowClicker
{
    juce::Component& window;
    juce::ComponentPeer*& peer;
    int64_t clicks = 0;

    void click (juce::Component& target, juce::Point<int> local,
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        const auto at = window.getLocalPoint (&target, local).toFloat();
        const auto t = juce::Time::currentTimeMillis() + (clicks++) * 1000;
        using Type = juce::MouseInputSource::InputSourceType;
        peer->handleMouseEvent (Type::mouse, at, {}, 0.0f, 0.0f, t);
        peer->handleMouseEvent (Type::mouse, at, button, 1.0f, 0.0f, t + 10);
        peer->handleMouseEvent (Type::mouse, at, {}, 0.0f, 0.0f, t + 20);
        pump();
    }

    void clickCentre (juce::Component& target) { click (target, target.getLocalBounds().getCentre()); }
};

inline juce::FileBrowserComponent* innerBrowser (juce::Component& panel)
{
    return firstChildOfType<juce::FileBrowserComponent> (panel);
}

inline juce::TextEditor* fileNameBox (juce::FileBrowserComponent& browser)
{
    return firstChildOfType<juce::TextEditor> (browser);
}

// Waits until the browser's background scan of its folder has finished.
inline bool waitForListing (juce::FileBrowserComponent& browser)
{
    auto& list = browser.getDisplayComponent()->directoryContentsList;
    return pumpUntil ([&] { return ! list.isStillLoading(); });
}

inline juce::StringArray listedNames (juce::FileBrowserComponent& browser)
{
    auto& list = browser.getDisplayComponent()->directoryContentsList;
    juce::StringArray names;
    for (int i = 0; i < list.getNumFiles(); ++i)
        names.add (list.getFile (i).getFileName());
    names.sort (true);
    return names;
}

// The colour family that dominates the saturated pixels of an area of a
// picture: 'r' red, 'g' green, 'y' yellow, '-' none.
inline char dominantHue (const juce::Image& image, juce::Rectangle<int> area)
{
    int red = 0, green = 0, yellow = 0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = data.getPixelColour (x, y);
            if (c.getAlpha() < 128 || c.getSaturation() < 0.4f || c.getBrightness() < 0.3f)
                continue;
            const float hue = c.getHue() * 360.0f;
            if (hue < 20.0f || hue > 340.0f)
                ++red;
            else if (hue >= 35.0f && hue <= 70.0f)
                ++yellow;
            else if (hue >= 80.0f && hue <= 160.0f)
                ++green;
        }
    const int best = juce::jmax (red, green, yellow);
    if (best < 20)
        return '-';
    return best == red ? 'r' : best == green ? 'g' : 'y';
}

inline juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}
} // namespace panels_test
