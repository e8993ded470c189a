#include "PresetPaths.h"

#include <atomic>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <cerrno>
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
 #define TONVALE_POSIX_FILES 1
#else
 #define TONVALE_POSIX_FILES 0
#endif

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#endif

namespace
{
juce::StringArray componentsOf (const juce::String& path)
{
    juce::StringArray parts;
    parts.addTokens (path, "\\/", {});
    parts.removeEmptyStrings();
    return parts;
}

// Resolves "." and ".." textually and every symbolic link on the way, so that
// containment is decided on where the path really leads. False for a path that
// does not resolve within the link budget (a loop of links, also one through a
// parent such as "l" -> "l/x"), which then counts as outside everything.
bool resolve (const juce::File& file, juce::File& result, int& linkBudget)
{
    juce::File f (file.getFullPathName()); // JUCE already folds "." and ".."
    while (f.isSymbolicLink())
    {
        if (--linkBudget < 0)
            return false;
        f = f.getLinkedTarget();
    }

    const auto parent = f.getParentDirectory();
    if (parent == f)
    {
        result = f;
        return true;
    }
    juce::File resolvedParent;
    if (! resolve (parent, resolvedParent, linkBudget))
        return false;
    result = resolvedParent.getChildFile (f.getFileName());
    return true;
}

// The kernel gives up after 40 links on one lookup; so do we.
constexpr int linkBudgetPerPath = 40;

bool canonical (const juce::File& file, juce::StringArray& parts)
{
    int budget = linkBudgetPerPath;
    juce::File resolved;
    if (! resolve (file, resolved, budget))
        return false;
    parts = componentsOf (resolved.getFullPathName());
    return true;
}

#if TONVALE_POSIX_FILES
juce::int64 nanosOf (const struct timespec& t) noexcept { return (juce::int64) t.tv_sec * 1000000000 + (juce::int64) t.tv_nsec; }

PresetPaths::FileStamp stampFrom (const struct stat& info) noexcept
{
    PresetPaths::FileStamp s;
    s.exists = true;
    s.mode = (juce::uint32) info.st_mode;
    s.size = (juce::int64) info.st_size;
  #if JUCE_MAC
    s.modifiedNs = nanosOf (info.st_mtimespec);
    s.changedNs = nanosOf (info.st_ctimespec);
  #else
    s.modifiedNs = nanosOf (info.st_mtim);
    s.changedNs = nanosOf (info.st_ctim);
  #endif
    s.device = (juce::uint64) info.st_dev;
    s.fileId = (juce::uint64) info.st_ino;
    return s;
}
#endif

#if JUCE_WINDOWS
std::atomic<PresetPaths::WindowsTimesFilter> windowsTimesFilter { nullptr };
#endif

bool startsWith (const juce::StringArray& parts, const juce::StringArray& prefix)
{
    if (parts.size() < prefix.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i)
        if (parts[i] != prefix[i])
            return false;
    return true;
}
} // namespace

namespace PresetPaths
{
juce::String fileNameOf (const juce::String& storedPath)
{
    // The last component that is not empty: separators at the end do not count.
    const auto trimmed = storedPath.trimCharactersAtEnd ("\\/");
    return trimmed.substring (trimmed.lastIndexOfAnyOf ("\\/") + 1);
}

juce::String nameWithoutExtension (const juce::String& storedPath)
{
    const auto name = fileNameOf (storedPath);
    const int dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}

bool isInside (const juce::File& file, const juce::File& root)
{
    if (file == juce::File() || root == juce::File())
        return false;

    juce::StringArray fileParts, rootParts;
    if (! canonical (file, fileParts) || ! canonical (root, rootParts))
        return false;
    return fileParts.size() > rootParts.size() && startsWith (fileParts, rootParts);
}

juce::String toRelative (const juce::File& file, const juce::File& root)
{
    if (! isInside (file, root))
        return {};

    // The path as named when it lies under root as named; otherwise (root or a
    // folder on the way reached through a link) where it really is.
    auto fileParts = componentsOf (file.getFullPathName());
    auto rootParts = componentsOf (root.getFullPathName());
    if (! startsWith (fileParts, rootParts) && ! (canonical (file, fileParts) && canonical (root, rootParts)))
        return {};

    juce::StringArray rel;
    for (int i = rootParts.size(); i < fileParts.size(); ++i)
        rel.add (fileParts[i]);
    return rel.joinIntoString ("\\");
}

juce::File toFile (const juce::String& storedPath, const juce::File& root)
{
    if (storedPath.isEmpty() || root == juce::File())
        return {};
    if (storedPath.startsWithChar ('/') || storedPath.startsWithChar ('\\')
        || (storedPath.length() > 1 && storedPath[1] == ':'))
        return {};

    // Component by component: JUCE's getChildFile would take a component such
    // as "~x" for an absolute path.
    auto f = root;
    for (const auto& part : componentsOf (storedPath))
    {
        if (part == ".")
            continue;
        if (part == "..")
            f = f.getParentDirectory();
        else
            f = juce::File::createFileWithoutCheckingPath (juce::File::addTrailingSeparator (f.getFullPathName()) + part);
    }

    return isInside (f, root) ? f : juce::File();
}

EntryKind kindOf (const juce::File& entry, const juce::File& root)
{
#if TONVALE_POSIX_FILES
    const auto path = entry.getFullPathName();
    struct stat info;
    if (::lstat (path.toRawUTF8(), &info) != 0)
        return EntryKind::other;
    if (S_ISDIR (info.st_mode))
        return EntryKind::folder;
    if (S_ISREG (info.st_mode))
        return EntryKind::presetFile;
    if (S_ISLNK (info.st_mode) && ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode)
        && isInside (entry, root))
        return EntryKind::presetFile;
    return EntryKind::other;
#else
    if (entry.isSymbolicLink())
        return (! entry.isDirectory() && entry.existsAsFile() && isInside (entry, root)) ? EntryKind::presetFile
                                                                                          : EntryKind::other;
    if (entry.isDirectory())
        return EntryKind::folder;
    return entry.existsAsFile() ? EntryKind::presetFile : EntryKind::other;
#endif
}

void setTimesFromWindows (FileStamp& stamp, juce::int64 creationTicks, juce::int64 lastWriteTicks,
                          juce::int64 changeTicks) noexcept
{
    constexpr juce::int64 ticksAt1970 = 116444736000000000;
    // The ticks either side of 1970 that nanoseconds since then can hold; a
    // time not kept (0) lies far before the earliest.
    constexpr juce::int64 reach = std::numeric_limits<juce::int64>::max() / 100;
    const auto nanos = [] (juce::int64 ticks) {
        return ticks < ticksAt1970 - reach || ticks > ticksAt1970 + reach ? unknownTimeNs : (ticks - ticksAt1970) * 100;
    };
    stamp.modifiedNs = nanos (lastWriteTicks);
    // The later of the two, compared as ticks: a time not kept loses to the other.
    stamp.changedNs = nanos (juce::jmax (changeTicks, creationTicks));
}

#if JUCE_WINDOWS
void setWindowsTimesFilterForTesting (WindowsTimesFilter filter) noexcept { windowsTimesFilter = filter; }
#endif

bool FileStamp::operator== (const FileStamp& other) const noexcept
{
    return exists == other.exists && mode == other.mode && size == other.size && modifiedNs == other.modifiedNs
           && changedNs == other.changedNs && device == other.device && fileId == other.fileId;
}

FileStamp stampOf (const juce::File& entry)
{
#if TONVALE_POSIX_FILES
    struct stat info;
    if (entry == juce::File() || ::stat (entry.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return stampFrom (info);
#elif JUCE_WINDOWS
    FileStamp s;
    if (entry == juce::File())
        return s;
    // Opened for its attributes alone (a folder too, with backup semantics),
    // following links as opening the file does. The change time moves with
    // every write and every change of its times, which tools that keep a
    // file's modification time (and its size) leave as it was.
    const HANDLE h = CreateFileW (entry.getFullPathName().toWideCharPointer(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return s;
    BY_HANDLE_FILE_INFORMATION info {};
    FILE_BASIC_INFO basic {};
    const bool ok = GetFileInformationByHandle (h, &info) != 0
                    && GetFileInformationByHandleEx (h, FileBasicInfo, &basic, sizeof (basic)) != 0;
    CloseHandle (h);
    if (! ok)
        return s;

    juce::int64 creation = basic.CreationTime.QuadPart, lastWrite = basic.LastWriteTime.QuadPart,
                change = basic.ChangeTime.QuadPart;
    if (const auto filter = windowsTimesFilter.load())
        filter (creation, lastWrite, change);
    const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    s.exists = true;
    s.mode = folder ? 1u : 0u;
    s.size = folder ? 0 : (juce::int64) (((juce::uint64) info.nFileSizeHigh << 32) | info.nFileSizeLow);
    setTimesFromWindows (s, creation, lastWrite, change);
    s.device = (juce::uint64) info.dwVolumeSerialNumber;
    s.fileId = ((juce::uint64) info.nFileIndexHigh << 32) | info.nFileIndexLow;
    return s;
#else
    FileStamp s;
    if (entry == juce::File() || ! entry.exists())
        return s;
    s.exists = true;
    s.mode = entry.isDirectory() ? 1u : 0u;
    s.size = entry.isDirectory() ? 0 : entry.getSize();
    s.modifiedNs = entry.getLastModificationTime().toMilliseconds() * 1000000;
    // No change time here; the creation time is new for a file copied or
    // moved in with an old modification time.
    s.changedNs = entry.getCreationTime().toMilliseconds() * 1000000;
    return s;
#endif
}

void listFolder (const juce::File& folder, const juce::File& root, juce::Array<juce::File>& folders,
                 juce::Array<juce::File>& presetFiles, bool* sawLinks)
{
    if (sawLinks != nullptr)
        *sawLinks = false;
    const auto add = [&] (const juce::File& entry, EntryKind kind) {
        if (kind == EntryKind::folder)
            folders.add (entry);
        else if (kind == EntryKind::presetFile)
            presetFiles.add (entry);
    };

#if TONVALE_POSIX_FILES
    DIR* dir = ::opendir (folder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return;
    const auto prefix = juce::File::addTrailingSeparator (folder.getFullPathName());
    while (const auto* e = ::readdir (dir))
    {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;

        const auto entry = juce::File::createFileWithoutCheckingPath (prefix + juce::String::fromUTF8 (name));
        switch (e->d_type)
        {
            case DT_DIR: add (entry, EntryKind::folder); break;
            case DT_REG: add (entry, EntryKind::presetFile); break;
            case DT_LNK:
                if (sawLinks != nullptr)
                    *sawLinks = true;
                add (entry, kindOf (entry, root));
                break;
            case DT_UNKNOWN:
                if (sawLinks != nullptr && entry.isSymbolicLink())
                    *sawLinks = true;
                add (entry, kindOf (entry, root));
                break;
            default: break; // devices, FIFOs, sockets
        }
    }
    ::closedir (dir);
#else
    for (const auto& e : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories,
                                                       juce::File::FollowSymlinks::no))
    {
        if (sawLinks != nullptr && e.getFile().isSymbolicLink())
            *sawLinks = true;
        add (e.getFile(), kindOf (e.getFile(), root));
    }
#endif
}

bool readPresetFile (const juce::File& file, juce::MemoryBlock& data, FileStamp* stamp)
{
    data.reset();
    if (file == juce::File())
        return false;

#if TONVALE_POSIX_FILES
    const auto path = file.getFullPathName();
    struct stat info;
    // Looked at before opening, so that a device is never opened at all.
    if (::stat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode)
        || info.st_size < 0 || (size_t) info.st_size > maxPresetFileSize)
        return false;

    // Non-blocking, so that a FIFO swapped in meanwhile cannot hang the open;
    // the descriptor is checked again, as that is what is actually read.
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;

    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size >= 0
              && (size_t) info.st_size <= maxPresetFileSize;
    if (ok && stamp != nullptr)
        *stamp = stampFrom (info); // before the read: a write during it changes the stamp again
    if (ok)
    {
        // One byte more than allowed tells a file that grew past the limit.
        data.setSize (maxPresetFileSize + 1);
        size_t total = 0;
        while (total < data.getSize())
        {
            const auto n = ::read (fd, static_cast<char*> (data.getData()) + total, data.getSize() - total);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                ok = n == 0;
                break;
            }
            total += (size_t) n;
        }
        ok = ok && total <= maxPresetFileSize;
        data.setSize (ok ? total : 0);
    }
    ::close (fd);
    return ok;
#else
    if (! file.existsAsFile() || file.getSize() > (juce::int64) maxPresetFileSize)
        return false;
    if (stamp != nullptr)
        *stamp = stampOf (file);
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    juce::MemoryOutputStream out (data, false);
    out.writeFromInputStream (in, (juce::int64) maxPresetFileSize + 1);
    out.flush();
    if (data.getSize() > maxPresetFileSize)
    {
        data.reset();
        return false;
    }
    return true;
#endif
}
} // namespace PresetPaths
