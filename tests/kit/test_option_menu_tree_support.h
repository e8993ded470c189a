#pragma once

// Shared by the option menu tree and preset menu tests: a temporary presets
// tree, a press without a real mouse, and a look into popup menus.
#include <juce_gui_basics/juce_gui_basics.h>

#include "UniqueTempFolder.h"

#include <functional>
#include <vector>

namespace menutest
{
// A folder of the test's own that holds the root "TonvaleQR5172" and whatever
// a test puts beside it; removed with everything in it.
struct TempTree
{
private:
    UniqueTempFolder owned { "tonvale-menutree" };

public:
    const juce::File base = owned.get();
    const juce::File root = base.getChildFile ("TonvaleQR5172");

    TempTree() { root.createDirectory(); }

    // Creates a file below root from a path with '/' separators.
    juce::File file (const juce::String& relative, const juce::String& text = "x") const
    {
        auto f = root.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }
    juce::File folder (const juce::String& relative) const
    {
        auto f = root.getChildFile (relative);
        f.createDirectory();
        return f;
    }
};

inline juce::MouseEvent pressOn (juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &c, &c, now, {}, now, 1, false);
}

// One line per entry, nested submenus indented by two spaces:
// "[A]" a submenu (greyed: "[A] disabled"), "r1.qlpt #4" an item with its id
// ("r1.qlpt #4 ticked").
inline void describe (const juce::PopupMenu& menu, juce::StringArray& lines, int depth = 0)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        juce::String line = juce::String::repeatedString (" ", depth * 2);
        if (item.subMenu != nullptr)
            line << "[" << item.text << "]";
        else
            line << item.text << " #" << item.itemID;
        if (! item.isEnabled)
            line << " disabled";
        if (item.isTicked)
            line << " ticked";
        lines.add (line);
        if (item.subMenu != nullptr)
            describe (*item.subMenu, lines, depth + 1);
    }
}

inline juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describe (menu, lines);
    return lines;
}

// The popup seam for a menu class: records what the popup was shown and
// answers with a scripted choice, optionally doing something while "open".
template <typename Menu>
struct ScriptedPopup : public Menu
{
    using Menu::Menu;

    int choice = 0;
    std::function<void()> whileOpen;
    int timesShown = 0;
    juce::StringArray lastShown;

    int showPopupMenu (juce::PopupMenu& menu) override
    {
        ++timesShown;
        lastShown = describe (menu);
        // Locals: the action may delete this menu, as an owner may during a popup.
        const auto action = whileOpen;
        const int result = choice;
        if (action)
            action();
        return result;
    }

    // Protected state, for the checks that have no public accessor.
    int menuCountForTest() const { return this->menuCount; }
    int menusForTest() const { return this->menus.size(); }
};
} // namespace menutest
