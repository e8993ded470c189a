#pragma once

// Shared by the option menu tree and preset menu tests: a temporary presets
// tree, a press without a real mouse, and a look into popup menus.
#include <juce_gui_basics/juce_gui_basics.h>

#include "UniqueTempFolder.h"

#include <functional>
#include <vector>

#ifdef _WIN32
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <fcntl.h>
 #include <sys/stat.h>
#endif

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

// An entry's access and modification times, to the unit the file system keeps
// them in.
struct EntryTimes
{
#ifdef _WIN32
    FILETIME access {}, modified {};
#else
    timespec access {}, modified {};
#endif
};

inline EntryTimes timesOf (const juce::File& entry)
{
    EntryTimes times;
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (GetFileAttributesExW (entry.getFullPathName().toWideCharPointer(), GetFileExInfoStandard, &data))
    {
        times.access = data.ftLastAccessTime;
        times.modified = data.ftLastWriteTime;
    }
#else
    struct stat info {};
    if (::lstat (entry.getFullPathName().toRawUTF8(), &info) == 0)
    {
        times.access = info.st_atim;
        times.modified = info.st_mtim;
    }
#endif
    return times;
}

// Puts an entry's access and modification times back to those given, as
// `touch -r`, `cp -p`, `rsync -a` and `tar x` do with what they write. The
// time of its last change, which nothing can set, moves to now.
inline bool putTimesBack (const juce::File& entry, const EntryTimes& times)
{
#ifdef _WIN32
    // Folders open only with backup semantics.
    const HANDLE h = CreateFileW (entry.getFullPathName().toWideCharPointer(), FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = SetFileTime (h, nullptr, &times.access, &times.modified) != 0;
    CloseHandle (h);
    return ok;
#else
    const timespec both[2] = { times.access, times.modified };
    return ::utimensat (AT_FDCWD, entry.getFullPathName().toRawUTF8(), both, AT_SYMLINK_NOFOLLOW) == 0;
#endif
}

// Writes text over a file in place, as an editor that keeps the file does:
// the same file (file id, folder), its old bytes gone.
inline bool rewriteInPlace (const juce::File& file, const juce::String& text)
{
    juce::FileOutputStream out (file);
    if (! (out.openedOk() && out.setPosition (0) && out.truncate().wasOk() && out.writeText (text, false, false, nullptr)))
        return false;
    out.flush();
    return out.getStatus().wasOk();
}

// `cp -p source target` onto an existing target: target's own bytes replaced
// in place, then source's times given to it.
inline bool copyKeepingTimes (const juce::File& source, const juce::File& target)
{
    return rewriteInPlace (target, source.loadFileAsString()) && putTimesBack (target, timesOf (source));
}

// `rsync -a` of a file with the given times: written under a temporary name
// beside target, given the times, renamed over target, and the folder's times
// put back as they were (rsync gives folders their source's times).
inline bool replaceLikeRsync (const juce::File& target, const juce::String& text, const EntryTimes& times)
{
    const auto folder = target.getParentDirectory();
    const auto folderTimes = timesOf (folder);
    const auto temp = folder.getChildFile ("." + target.getFileName() + ".Xq81Lz");
    return temp.replaceWithText (text) && putTimesBack (temp, times) && temp.replaceFileIn (target)
           && putTimesBack (folder, folderTimes);
}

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
