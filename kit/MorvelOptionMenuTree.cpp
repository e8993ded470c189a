#include "MorvelOptionMenuTree.h"

#include "PresetPaths.h"

#include <algorithm>
#include <vector>

int FileNameNaturalComparator::compareElements (const juce::File& first, const juce::File& second)
{
    return compareNames (first.getFileName(), second.getFileName());
}

int FileNameNaturalComparator::compareNames (const juce::String& first, const juce::String& second)
{
    const int natural = first.compareNatural (second);
    return natural != 0 ? natural : first.compare (second);
}

namespace
{
// A folder entry with its name taken once, not at every comparison of the sort.
struct NamedEntry
{
    juce::File file;
    juce::String name;
};

void sortByName (std::vector<NamedEntry>& entries)
{
    if (entries.size() > 1)
        std::sort (entries.begin(), entries.end(), [] (const NamedEntry& a, const NamedEntry& b) {
            return FileNameNaturalComparator::compareNames (a.name, b.name) < 0;
        });
}
} // namespace

MorvelOptionMenuTree::MorvelOptionMenuTree (const juce::String& componentName)
    : juce::Label (componentName, {}),
      rootFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName())
{
    setText ({}, juce::dontSendNotification);
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    setEditable (false, false, false);
}

MorvelOptionMenuTree::~MorvelOptionMenuTree()
{
    // A popup still open on our menu ends with 0; runPopup then touches nothing.
    juce::PopupMenu::dismissAllActiveMenus();
}

void MorvelOptionMenuTree::setRootFolder (const juce::String& path)
{
    // Kept in the platform's own form: on this side of the file system '\' is
    // part of a name, not a separator. Stored relative paths are what use '\'.
    rootFolder = path;
}

void MorvelOptionMenuTree::setIncludeSubfolders (bool on) { includeSubfolders = on; }
void MorvelOptionMenuTree::setWildcard (const juce::String& pattern) { wildcard = pattern; }
juce::String MorvelOptionMenuTree::getCurrentFile() { return currentFile; }
int MorvelOptionMenuTree::getCurrentId() { return currentId; }
juce::String MorvelOptionMenuTree::getItemPath (int index) { return itemPaths[index]; }
juce::String MorvelOptionMenuTree::getItemName (int index) { return itemNames[index]; }
int MorvelOptionMenuTree::getNextId() { return nextId; }

juce::File MorvelOptionMenuTree::rootFile() const
{
    return juce::File::isAbsolutePath (rootFolder) ? juce::File (rootFolder) : juce::File();
}

juce::String MorvelOptionMenuTree::relativePathOf (const juce::String& fullPath) const
{
    return PresetPaths::toRelative (juce::File (fullPath), rootFile());
}

bool MorvelOptionMenuTree::rescan()
{
    bool found = false;
    scanFolder (rootFile(), true, found);
    return found;
}

int MorvelOptionMenuTree::scanFolder (const juce::File& folder, bool topLevel, bool& found, int depth)
{
    if (topLevel)
    {
        itemPaths.clearQuick();
        itemNames.clearQuick();
        menuCount = 0;
        nextId = 1;
        menus.clear();

        scanRoot = folder;
        scanTarget = PresetPaths::toFile (currentFile, rootFile());
        scanPatterns.clearQuick();
        scanPatterns.addTokens (wildcard, ";,", "\"'");
        scanPatterns.trim();
        scanPatterns.removeEmptyStrings();
    }

    // One listing per folder. Folder links are not followed, so the walk ends
    // even on a tree with a link cycle; only real folders and regular files
    // (or links to files inside the root) count. A name holding '\' cannot be
    // written as a stored path and would name another file, so it is left out.
    std::vector<NamedEntry> subfolders, files;
    if (folder != juce::File())
    {
        juce::Array<juce::File> folderEntries, fileEntries;
        PresetPaths::listFolder (folder, scanRoot, folderEntries, fileEntries);

        if (includeSubfolders && depth < maxFolderDepth)
        {
            for (const auto& sub : folderEntries)
            {
                auto name = sub.getFileName();
                if (! name.containsChar ('\\'))
                    subfolders.push_back ({ sub, std::move (name) });
            }
        }

        for (const auto& file : fileEntries)
        {
            auto name = file.getFileName();
            if (name.containsChar ('\\'))
                continue;
            for (const auto& pattern : scanPatterns)
            {
                if (name.matchesWildcard (pattern, true))
                {
                    files.push_back ({ file, std::move (name) });
                    break;
                }
            }
        }
    }

    sortByName (subfolders);
    sortByName (files);

    juce::Array<int> subMenuIndices;
    for (const auto& sub : subfolders)
        subMenuIndices.add (scanFolder (sub.file, false, found, depth + 1));

    while (menus.size() <= menuCount)
        menus.add (new juce::PopupMenu());
    auto& menu = *menus.getUnchecked (menuCount);

    // An empty submenu comes out greyed: PopupMenu disables submenus without items.
    for (size_t i = 0; i < subfolders.size(); ++i)
        menu.addSubMenu (subfolders[i].name, *menus.getUnchecked (subMenuIndices[(int) i]), true);

    for (const auto& entry : files)
    {
        const int id = nextId;
        const bool ticked = entry.file == scanTarget;
        if (ticked)
        {
            found = true;
            currentId = id;
        }
        menu.addItem (id, entry.name, true, ticked);
        itemPaths.add (entry.file.getFullPathName());
        itemNames.add (PresetPaths::nameWithoutExtension (entry.name));
        ++nextId;
    }

    return menuCount++;
}

bool MorvelOptionMenuTree::makeCurrent (const juce::String& relativePath)
{
    currentFile = relativePath.replaceCharacter ('/', '\\');
    if (rescan())
    {
        setText (itemNames[currentId - 1], juce::dontSendNotification);
        return true;
    }
    // Not on disk: the name the path gives; currentId stays, so stepping goes
    // on from the item that was current before.
    setText (PresetPaths::nameWithoutExtension (currentFile), juce::dontSendNotification);
    return false;
}

void MorvelOptionMenuTree::setCurrentFile (const juce::String& relativePath)
{
    makeCurrent (relativePath);
}

void MorvelOptionMenuTree::selectItem (int id)
{
    if (id < 1 || id > nextId - 1 || itemPaths[0].isEmpty())
        return;

    currentId = id;
    currentFile = relativePathOf (itemPaths[id - 1]);
    setText (itemNames[id - 1], juce::dontSendNotification);
}

void MorvelOptionMenuTree::selectNext()
{
    selectItem (currentId < nextId - 1 ? currentId + 1 : 1);
}

void MorvelOptionMenuTree::selectPrevious()
{
    selectItem (currentId > 1 ? currentId - 1 : nextId - 1);
}

int MorvelOptionMenuTree::showPopupMenu (juce::PopupMenu& menu)
{
    return menu.showMenu (juce::PopupMenu::Options().withTargetComponent (this).withStandardItemHeight (20));
}

bool MorvelOptionMenuTree::runPopup()
{
    rescan();
    if (menus.isEmpty() || menuCount < 1)
        return false;

    // The popup shows this copy, and its ids mean these paths: the modal loop
    // lets the refresh timer rescan, which rebuilds menus and lists under it.
    juce::PopupMenu shown (*menus.getLast());
    if (shown.getNumItems() == 0)
        return false; // an empty menu shows nothing
    const auto shownPaths = itemPaths;

    juce::Component::SafePointer<MorvelOptionMenuTree> self (this);
    const int id = showPopupMenu (shown);
    if (self == nullptr || id <= 0 || id > shownPaths.size())
        return false;

    // The file that was clicked, at its place in the lists as they are now; a
    // file that a rescan no longer lists is not chosen at all.
    const int index = itemPaths.indexOf (shownPaths[id - 1]);
    if (index < 0)
        return false;

    currentId = index + 1;
    currentFile = relativePathOf (itemPaths[index]);
    const auto chosen = currentFile;
    const auto name = itemNames[index];

    if (chosen != lastChosenFile)
    {
        // Listeners see the old text still shown.
        callChangeListeners();
        if (self == nullptr)
            return false;
        lastChosenFile = chosen;
        setText (name, juce::dontSendNotification);
    }
    else
    {
        // Notifies only when the text changes: re-choosing the file shown
        // unchanged does nothing, re-choosing it under another text reloads it.
        setText (name, juce::sendNotification);
        if (self == nullptr)
            return false;
    }
    return true;
}

void MorvelOptionMenuTree::mouseDown (const juce::MouseEvent&)
{
    runPopup();
}
