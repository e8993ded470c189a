#pragma once

#include "PresetFolderCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A one-line file chooser: a label that shows the current file's name and, when
// pressed, pops up every file under a root folder (one submenu per folder) with
// the current file ticked. It also steps through the files in the same fixed
// order and hands file positions in and out as paths relative to the root, with
// '\' as separator. It reads folders only; it never opens a file.
//
// Item ids are depth-first: every file below a folder comes before the folder's
// own files, subfolder by subfolder in natural order, ids 1 .. getNextId() - 1.
class MorvelOptionMenuTree : public juce::Label
{
public:
    explicit MorvelOptionMenuTree (const juce::String& componentName);
    ~MorvelOptionMenuTree() override;

    void mouseDown (const juce::MouseEvent& event) override;

    virtual void setRootFolder (const juce::String& path);
    virtual void setCurrentFile (const juce::String& relativePath);
    virtual void selectItem (int id);
    virtual void setIncludeSubfolders (bool on);
    virtual void setWildcard (const juce::String& pattern);
    virtual juce::String getCurrentFile();
    virtual int getCurrentId();
    virtual juce::String getItemPath (int index);
    virtual juce::String getItemName (int index);
    virtual int getNextId();
    virtual void selectNext();
    virtual void selectPrevious();

    // Brings the menus and lists in step with the disk; true when the current
    // file was found. Only folders that changed since the last scan are read
    // again, and the menus are rebuilt only when some folder's listing changed.
    bool rescan();
    // Puts one folder's listing, as the last walk kept it, into its menu
    // (subfolders first, depth-first) and returns the menu's index; topLevel
    // starts the menus afresh from the root.
    int scanFolder (const juce::File& folder, bool topLevel, bool& found, int depth = 0);

    // Folders deeper than this below the root are not listed.
    static constexpr int maxFolderDepth = 16;

protected:
    // Shows the popup synchronously and returns the chosen id, 0 when dismissed.
    // Tests drive the choice through this, without a display.
    virtual int showPopupMenu (juce::PopupMenu& menu);

    // The steps behind setCurrentFile and mouseDown; true when the file was found,
    // or a choice was taken. Derived classes build their overrides on them.
    bool makeCurrent (const juce::String& relativePath);
    bool runPopup();

    juce::File rootFile() const;
    juce::String relativePathOf (const juce::String& fullPath) const;

    // One menu per folder, in the order the scan finished the folders; each
    // folder's menu is moved into its parent's, so the last one (the root's)
    // holds the whole tree.
    juce::OwnedArray<juce::PopupMenu> menus;
    int menuCount = 0;
    int nextId = 1;
    juce::StringArray itemPaths;
    juce::StringArray itemNames;
    juce::String rootFolder;
    juce::String lastChosenFile;
    juce::String currentFile;
    int currentId = 0;
    juce::String wildcard { "*" };
    bool includeSubfolders = true;

    // How many folders the last scan had to read (the others had not changed).
    int foldersReadByLastScan() const noexcept { return folderCache.foldersListedByLastRefresh(); }

private:
    // The listing of one folder kept by the last walk into its menu, after its
    // subfolders' menus; returns the menu's index.
    int addToMenus (PresetFolderCache::Folder& folder, bool& found, int depth);
    // Moves the tick in the menus to item id (0: none), as a scan that built
    // them would have set it.
    void tickItem (int id);

    PresetFolderCache folderCache;
    bool menusBuilt = false; // menus and lists show the folders' listings
    int tickedId = 0;        // the item ticked in menus
    int foundId = 0;         // the current file's item at the last scan, 0 when not found
    juce::File scanTarget;   // the current file, for the length of one scan
    const PresetFolderCache::Folder* scanTargetFolder = nullptr; // the folder that holds it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvelOptionMenuTree)
};
