#include "MorvelOptionMenuTree.h"

#include "PresetPaths.h"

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
    menusBuilt = false;
}

void MorvelOptionMenuTree::setIncludeSubfolders (bool on)
{
    includeSubfolders = on;
    menusBuilt = false;
}

void MorvelOptionMenuTree::setWildcard (const juce::String& pattern)
{
    wildcard = pattern;
    menusBuilt = false;
}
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
    const auto root = rootFile();
    juce::StringArray patterns;
    patterns.addTokens (wildcard, ";,", "\"'");
    patterns.trim();
    patterns.removeEmptyStrings();
    folderCache.configure (root, patterns);

    const bool treeChanged = folderCache.refresh (includeSubfolders ? maxFolderDepth : 0);
    bool found = false;
    if (treeChanged || ! menusBuilt)
    {
        scanFolder (root, true, found);
        menusBuilt = true;
        tickedId = found ? currentId : 0;
    }
    else
    {
        // The tree is as the menus show it: only the current file is looked up.
        const auto target = PresetPaths::toFile (currentFile, root);
        if (const auto* folder = folderCache.folderHolding (target))
        {
            for (size_t i = 0; i < folder->files.size(); ++i)
            {
                if (folder->files[i].file == target)
                {
                    found = true;
                    currentId = folder->firstFileId + (int) i;
                    break;
                }
            }
        }
    }
    foundId = found ? currentId : 0;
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
        scanTarget = PresetPaths::toFile (currentFile, rootFile());
        scanTargetFolder = folderCache.folderHolding (scanTarget);
    }

    if (topLevel || folder == rootFile())
        return addToMenus (folderCache.rootFolder(), found, depth);
    if (auto* listed = folderCache.find (folder))
        return addToMenus (*listed, found, depth);
    PresetFolderCache::Folder none;
    return addToMenus (none, found, depth);
}

int MorvelOptionMenuTree::addToMenus (PresetFolderCache::Folder& folder, bool& found, int depth)
{
    const bool withSubfolders = includeSubfolders && depth < maxFolderDepth;

    juce::Array<int> subMenuIndices;
    if (withSubfolders)
        for (size_t i = 0; i < folder.subfolders.size() && i < folder.children.size(); ++i)
            subMenuIndices.add (addToMenus (*folder.children[i], found, depth + 1));

    while (menus.size() <= menuCount)
        menus.add (new juce::PopupMenu());
    auto& menu = *menus.getUnchecked (menuCount);

    // An empty submenu comes out greyed: PopupMenu disables submenus without
    // items. Each folder's menu moves into its parent's, so that the items are
    // not copied once per level; the root's menu ends up holding them all.
    for (int i = 0; i < subMenuIndices.size(); ++i)
        menu.addSubMenu (folder.subfolders[(size_t) i].name, std::move (*menus.getUnchecked (subMenuIndices[i])), true);

    const bool holdsTarget = &folder == scanTargetFolder;
    folder.firstFileId = nextId;
    for (const auto& entry : folder.files)
    {
        const int id = nextId;
        const bool ticked = holdsTarget && entry.file == scanTarget;
        if (ticked)
        {
            found = true;
            currentId = id;
        }
        menu.addItem (id, entry.name, true, ticked);
        itemPaths.add (entry.file.getFullPathName());
        itemNames.add (entry.displayName);
        ++nextId;
    }

    return menuCount++;
}

void MorvelOptionMenuTree::tickItem (int id)
{
    if (id == tickedId)
        return;
    if (! menus.isEmpty())
    {
        for (juce::PopupMenu::MenuItemIterator it (*menus.getLast(), true); it.next();)
        {
            auto& item = it.getItem();
            if (item.subMenu == nullptr && item.itemID > 0)
                item.isTicked = item.itemID == id;
        }
    }
    tickedId = id;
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
    // The tick follows the current file, which may have moved since the menus were built.
    tickItem (foundId);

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
