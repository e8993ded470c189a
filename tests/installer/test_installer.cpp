// The Windows installer as a person runs it, silently (/S), on a Windows of
// its own (a fresh Wine prefix, see CMakeLists.txt): the files land where the
// plug-in looks for them, the editor of the installed VST3 module copies the
// factory presets into the documents folder at its first opening, and the
// uninstaller removes exactly what was installed and the folders the
// installations made, and leaves the person's presets and settings and every
// folder that was there before. An upgrade or an uninstallation that cannot
// finish (a host has a module loaded, before the run or during it; a file
// cannot be written) changes nothing, and says why; the registered uninstall
// commands report their result to whoever waits for them.
#include "UniqueTempFolder.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <functional>
#include <map>
#include <optional>

namespace
{
juce::File commonFiles()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("CommonProgramW6432",
                                                                  juce::SystemStats::getEnvironmentVariable ("CommonProgramFiles", {})));
}

juce::File programFiles()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("ProgramW6432",
                                                                  juce::SystemStats::getEnvironmentVariable ("ProgramFiles", {})));
}

const juce::File commonData = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
const juce::File documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

juce::File vst3Bundle() { return commonFiles().getChildFile ("VST3/TonvaleQR5172.vst3"); }
juce::File vst3Module() { return vst3Bundle().getChildFile ("Contents/x86_64-win/TonvaleQR5172.vst3"); }
juce::File vst2Module() { return programFiles().getChildFile ("Steinberg/VstPlugins/TonvaleQR5172.dll"); }
juce::File factoryPresets() { return commonData.getChildFile ("Morvel/Default Presets/TonvaleQR5172"); }
juce::File manual() { return commonData.getChildFile ("Morvel/User Manuals/TonvaleQR5172 Manual.pdf"); }
juce::File uninstaller() { return programFiles().getChildFile ("Morvel/TonvaleQR5172/Uninstall TonvaleQR5172.exe"); }
juce::File librariesText() { return commonData.getChildFile ("Morvel/User Manuals/TonvaleQR5172 Image Libraries.txt"); }
juce::File userPresets() { return documents.getChildFile ("Morvel/Presets/TonvaleQR5172"); }
juce::File settingsFile() { return documents.getChildFile ("Morvel/Settings/TonvaleQR5172.setting"); }

// Relative paths ('/') of every file below a folder, sorted.
juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*"))
        names.add (f.getRelativePathFrom (folder).replaceCharacter ('\\', '/'));
    names.sort (false);
    return names;
}

// A command line as Windows takes it (NSIS wants its /D= folder unquoted).
bool run (const juce::String& commandLine, int& exitCode)
{
    juce::ChildProcess process;
    if (! process.start (commandLine, 0))
        return false;
    if (! process.waitForProcessToFinish (120000))
        return false;
    exitCode = (int) process.getExitCode();
    return true;
}

// The uninstaller runs from a copy of itself in the temporary folder and
// returns at once; its work is done when it has removed its own folder.
bool waitUntilGone (const juce::File& f)
{
    for (int waited = 0; waited < 120000 && f.exists(); waited += 200)
        juce::Thread::sleep (200);
    juce::Thread::sleep (500);
    return ! f.exists();
}

const juce::String uninstallKey = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TonvaleQR5172\\";
const juce::String settingsKey = "HKEY_LOCAL_MACHINE\\Software\\Morvel\\TonvaleQR5172\\";

juce::String registryValue (const juce::String& path)
{
    return juce::WindowsRegistry::getValue (path, "(none)", juce::WindowsRegistry::WoW64_64bit);
}

juce::File setupLog() { return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("TonvaleQR5172 Setup.log"); }
juce::File uninstallLog() { return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("TonvaleQR5172 Uninstall.log"); }

int runSetup (const juce::String& arguments = {})
{
    int code = -1;
    // NSIS takes the folder (/D=) as the command line's last argument, unquoted.
    if (! run (juce::File (TONVALE_INSTALLER).getFullPathName().quoted() + " /S" + arguments, code))
        return -1;
    return code;
}

// The uninstaller in place (_?=): the process waited for is the one that
// works, and its exit code is the uninstallation's.
int runUninstallerInPlace()
{
    int code = -1;
    if (! run (uninstaller().getFullPathName().quoted() + " /S _?=" + uninstaller().getParentDirectory().getFullPathName(), code))
        return -1;
    return code;
}

// The uninstaller as Windows' list of programs starts it: it returns at once
// and a copy of it works on; done when its log has its last line.
bool runUninstallerAndWaitForItsLog (const juce::String& lastLine)
{
    uninstallLog().deleteFile();
    int code = -1;
    if (! run (uninstaller().getFullPathName().quoted() + " /S", code))
        return false;
    for (int waited = 0; waited < 120000; waited += 200)
    {
        juce::Thread::sleep (200);
        if (uninstallLog().loadFileAsString().contains (lastLine))
        {
            juce::Thread::sleep (500); // the copy ends
            return true;
        }
    }
    return false;
}

// The folder records the installations keep for the uninstaller.
juce::StringArray recordedFolders()
{
    juce::StringArray folders;
    const int count = registryValue (settingsKey + "Created Folders\\Count").getIntValue();
    for (int i = 1; i <= count; ++i)
    {
        const auto folder = registryValue (settingsKey + "Created Folders\\" + juce::String (i));
        if (folder != "(none)")
            folders.add (folder);
    }
    return folders;
}

// A file's bytes in short: its size and their FNV-1a hash.
juce::String fingerprint (const juce::File& f)
{
    juce::MemoryBlock bytes;
    if (! f.loadFileAsData (bytes))
        return "unreadable";
    juce::uint64 hash = 14695981039346656037ull;
    for (size_t i = 0; i < bytes.getSize(); ++i)
        hash = (hash ^ (juce::uint8) bytes[i]) * 1099511628211ull;
    return juce::String ((juce::int64) bytes.getSize()) + ":" + juce::String::toHexString ((juce::int64) hash);
}

// Every value below a registry key and its subkeys (64-bit view), as
// "registry <path>\<name>" -> "<type>:<data>".
void addRegistryTree (std::map<juce::String, juce::String>& state, const juce::String& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW (HKEY_LOCAL_MACHINE, path.toWideCharPointer(), 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i)
    {
        wchar_t name[16384];
        DWORD nameLength = 16384, type = 0;
        BYTE data[65536];
        DWORD dataLength = sizeof (data);
        if (RegEnumValueW (key, i, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS)
            break;
        juce::String value;
        if (type == REG_SZ || type == REG_EXPAND_SZ)
            value = juce::String ((const wchar_t*) data, dataLength / sizeof (wchar_t)).trimCharactersAtEnd (juce::String::charToString (0));
        else if (type == REG_DWORD)
            value = juce::String ((juce::uint64) *(const DWORD*) data);
        else
            value = juce::String::toHexString (data, (int) dataLength);
        state["registry " + path + "\\" + juce::String (name)] = juce::String ((int) type) + ":" + value;
    }
    for (DWORD i = 0;; ++i)
    {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW (key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        addRegistryTree (state, path + "\\" + juce::String (name));
    }
    RegCloseKey (key);
}

juce::String fileState (const juce::File& f)
{
    if (f.isDirectory())
        return "folder";
    if (! f.exists())
        return "absent";
    return fingerprint (f) + ((GetFileAttributesW (f.getFullPathName().toWideCharPointer()) & FILE_ATTRIBUTE_READONLY) != 0 ? " read-only" : "");
}

bool isFileEntry (const std::pair<const juce::String, juce::String>& entry)
{
    return ! entry.first.startsWith ("registry ") && entry.second != "folder" && entry.second != "absent";
}

// Everything an installation consists of, and everything it could leave
// behind: every file (its bytes, as their fingerprint, and whether it is
// read-only) and folder under the folders an installation writes into (and
// under MORE), and every registry value of the maker's and of the plug-in's
// entry in Windows' list of programs.
std::map<juce::String, juce::String> installState (const juce::Array<juce::File>& more = {})
{
    std::map<juce::String, juce::String> state;
    auto roots = more;
    roots.addArray ({ vst3Bundle().getParentDirectory(), commonData.getChildFile ("Morvel"), programFiles().getChildFile ("Morvel"),
                      programFiles().getChildFile ("Steinberg") });
    for (const auto& root : roots)
    {
        state[root.getFullPathName()] = fileState (root);
        for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            state[f.getFullPathName()] = fileState (f);
    }
    addRegistryTree (state, "Software\\Morvel");
    addRegistryTree (state, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TonvaleQR5172");
    return state;
}

// The lines of two states that differ, for a failure's message.
juce::String differences (const std::map<juce::String, juce::String>& before, const std::map<juce::String, juce::String>& after)
{
    juce::String text;
    for (const auto& [key, value] : before)
        if (after.count (key) == 0 || after.at (key) != value)
            text << "\n  " << key << ": " << value << " -> " << (after.count (key) == 0 ? juce::String ("(gone)") : after.at (key));
    for (const auto& [key, value] : after)
        if (before.count (key) == 0)
            text << "\n  " << key << ": (new) " << value;
    return text;
}

// A version text of a program's version resource (English, Unicode).
juce::String versionText (const juce::File& program, const char* name)
{
    const auto path = program.getFullPathName();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW (path.toWideCharPointer(), &ignored);
    if (size == 0)
        return {};
    juce::HeapBlock<char> data (size);
    if (! GetFileVersionInfoW (path.toWideCharPointer(), 0, size, data.get()))
        return {};
    wchar_t* text = nullptr;
    UINT length = 0;
    const auto key = juce::String ("\\StringFileInfo\\040904b0\\") + name;
    if (! VerQueryValueW (data.get(), key.toWideCharPointer(), (void**) &text, &length) || text == nullptr)
        return {};
    return juce::String (text);
}

// The installer run with its pages, as a person runs it: Next on the welcome
// page, Install on the folder page; when a message box with Retry comes, its
// text is taken and Cancel chosen, then the installer is closed. Returns the
// installer's exit code.
struct Windows
{
    static HWND find (const std::function<bool (HWND)>& wanted)
    {
        struct Search
        {
            const std::function<bool (HWND)>* wanted;
            HWND found;
        } search { &wanted, nullptr };
        EnumWindows (
            [] (HWND w, LPARAM p) -> BOOL {
                auto& s = *reinterpret_cast<Search*> (p);
                if (IsWindowVisible (w) && (*s.wanted) (w))
                {
                    s.found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM> (&search));
        return search.found;
    }
    static HWND waitFor (const std::function<bool (HWND)>& wanted, int milliseconds = 30000)
    {
        for (int waited = 0; waited < milliseconds; waited += 100)
        {
            if (auto w = find (wanted))
                return w;
            juce::Thread::sleep (100);
        }
        return nullptr;
    }
    static juce::String text (HWND w)
    {
        wchar_t buffer[2048] = {};
        GetWindowTextW (w, buffer, 2047);
        return juce::String (buffer);
    }
    static void press (HWND dialog, int id) { PostMessageW (dialog, WM_COMMAND, MAKEWPARAM (id, BN_CLICKED), (LPARAM) GetDlgItem (dialog, id)); }
};

// A program with its pages, as a person runs it: PRESSES are the buttons
// clicked, one a page (Next, Install; Uninstall); when a message box with
// Retry comes, its text is taken and Cancel chosen, then the program is
// closed. Returns its exit code.
int runWithItsPagesAndCancel (const juce::String& commandLine, const juce::String& caption, int presses, juce::String& message)
{
    juce::ChildProcess program;
    if (! program.start (commandLine, 0))
        return -1;
    const auto isPage = [&] (HWND w) { return Windows::text (w).trim() == caption && GetDlgItem (w, IDRETRY) == nullptr; };
    const auto isRetryBox = [] (HWND w) { return GetDlgItem (w, IDRETRY) != nullptr && GetDlgItem (w, IDCANCEL) != nullptr; };
    if (HWND page = Windows::waitFor (isPage))
    {
        for (int i = 0; i < presses; ++i)
        {
            juce::Thread::sleep (i == 0 ? 1000 : 1500);
            Windows::press (page, 1);
        }
        if (HWND box = Windows::waitFor (isRetryBox))
        {
            message = Windows::text (GetDlgItem (box, 0xffff));
            Windows::press (box, IDCANCEL);
        }
        // The run has stopped: the page is closed (Cancel, and Yes when
        // asked whether to quit; Close where Cancel is greyed).
        for (int tries = 0; tries < 80 && program.isRunning(); ++tries)
        {
            juce::Thread::sleep (250);
            if (HWND ask = Windows::find ([] (HWND w) { return GetDlgItem (w, IDYES) != nullptr; }))
                Windows::press (ask, IDYES);
            else
                Windows::press (page, (tries % 2) == 0 ? IDCANCEL : 1);
        }
    }
    if (! program.waitForProcessToFinish (30000))
    {
        program.kill();
        return -1;
    }
    return (int) program.getExitCode();
}

int runSetupWithItsPagesAndCancel (juce::String& message)
{
    return runWithItsPagesAndCancel (juce::File (TONVALE_INSTALLER).getFullPathName().quoted(), "Tonvale QR5172 Setup", 2, message);
}

// The registered uninstall command as Windows' list of programs starts it,
// with its pages: Uninstall on the confirmation page, Close when it is done.
// Returns its exit code, which the process started reports.
int runUninstallStringWithItsPages()
{
    juce::ChildProcess program;
    if (! program.start (registryValue (uninstallKey + "UninstallString"), 0))
        return -1;
    if (HWND page = Windows::waitFor ([] (HWND w) { return Windows::text (w).trim() == "Tonvale QR5172 Uninstall"; }))
    {
        juce::Thread::sleep (1000);
        Windows::press (page, 1);
        for (int waited = 0; waited < 60000 && program.isRunning(); waited += 500)
        {
            juce::Thread::sleep (500);
            HWND button = GetDlgItem (page, 1);
            if (Windows::text (button) == "&Close" && IsWindowEnabled (button))
                Windows::press (page, 1);
        }
    }
    if (! program.waitForProcessToFinish (30000))
    {
        program.kill();
        return -1;
    }
    return (int) program.getExitCode();
}

// A registered uninstall command run as Windows' list of programs or a
// deployment tool runs it: the command line as the registry has it, the
// process it starts waited for.
int runRegistered (const char* name)
{
    const auto commandLine = registryValue (uninstallKey + name);
    if (commandLine == "(none)")
        return -1;
    int code = -1;
    return run (commandLine, code) ? code : -1;
}

// How a host holds a file: loads it as a module, or opens it for reading
// and lets others share it as given (FILE_SHARE_* bits).
struct Hold
{
    static constexpr int load = -1;
    int share = load;
};

juce::StringArray holderArguments (const juce::File& file, Hold how)
{
    if (how.share == Hold::load)
        return { file.getFullPathName() };
    return { "--open", juce::String (how.share), file.getFullPathName() };
}

// A host process that has a module loaded (or a file open), until it is told
// to end.
class Host
{
public:
    explicit Host (const juce::File& module, Hold how = {})
    {
        auto arguments = holderArguments (module, how);
        arguments.insert (0, juce::File (TONVALE_MODULE_HOLDER).getFullPathName());
        arguments.addArray ({ ready().getFullPathName(), stop().getFullPathName() });
        started = process.start (arguments);
        for (int waited = 0; started && waited < 60000 && ! ready().exists() && process.isRunning(); waited += 50)
            juce::Thread::sleep (50);
    }
    ~Host() { end(); }

    bool holdsTheModule() { return started && ready().exists() && process.isRunning(); }
    void end()
    {
        if (! started)
            return;
        stop().create();
        process.waitForProcessToFinish (60000);
        started = false;
    }

private:
    juce::File ready() const { return folder.get().getChildFile ("ready"); }
    juce::File stop() const { return folder.get().getChildFile ("stop"); }
    UniqueTempFolder folder { "tonvale-host" };
    juce::ChildProcess process;
    bool started = false;
};

// The tests' build of the installer (made with TEST_SEAM), copied into a
// folder of its own: it runs the command line in seam.txt beside it after
// its last in-use check, just before it moves the files into place. There
// a host is started that loads a module or opens a file, as a host that
// rescans its folders may do at that moment, and holds it until the end of
// this object; or the installer is ended at once, as a power cut would.
class SetupWithASeam
{
public:
    static SetupWithASeam withAHostHolding (const juce::File& file, Hold how)
    {
        auto arguments = holderArguments (file, how);
        arguments.insert (0, "--start");
        return SetupWithASeam (arguments);
    }
    static SetupWithASeam endedThere() { return SetupWithASeam ({ "--end-caller" }); }

    SetupWithASeam (SetupWithASeam&&) = default;
    ~SetupWithASeam() { endTheHost(); }

    // The installer's exit code.
    int run (const juce::String& arguments = {})
    {
        int code = -1;
        if (! copied || ! seamWritten || ! ::run (setup().getFullPathName().quoted() + " /S" + arguments, code))
            return -1;
        return code;
    }
    bool hostStarted() const { return ready().exists(); }
    void endTheHost()
    {
        if (folder == nullptr || ! ready().exists())
            return;
        stop().create();
        for (int waited = 0; waited < 60000 && ready().exists(); waited += 50)
            juce::Thread::sleep (50);
    }

private:
    explicit SetupWithASeam (juce::StringArray arguments)
    {
        copied = juce::File (TONVALE_INSTALLER_WITH_SEAM).copyFileTo (setup());
        if (arguments[0] == "--start")
            arguments.addArray ({ ready().getFullPathName(), stop().getFullPathName() });
        juce::String commandLine = juce::File (TONVALE_MODULE_HOLDER).getFullPathName().quoted();
        for (const auto& argument : arguments)
            commandLine << " " << argument.quoted();
        seamWritten = folder->get().getChildFile ("seam.txt").replaceWithText (commandLine, false, false, "\r\n");
    }
    juce::File setup() const { return folder->get().getChildFile ("Setup.exe"); }
    juce::File ready() const { return folder->get().getChildFile ("ready"); }
    juce::File stop() const { return folder->get().getChildFile ("stop"); }
    std::unique_ptr<UniqueTempFolder> folder = std::make_unique<UniqueTempFolder> ("tonvale-seam");
    bool copied = false;
    bool seamWritten = false;
};

void openAndCloseEditor (const juce::File& module)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, module.getFullPathName());
    ASSERT_EQ (types.size(), 1) << module.getFullPathName();
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 325);
    EXPECT_EQ (editor->getHeight(), 454);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    editor.reset(); // closing writes the settings file
    instance.reset();
}
} // namespace

// Three steps, each its own process in one Wine (run-installer-steps.sh): the
// host process that opened the editor holds the module loaded, as any host
// does, and Windows does not remove a loaded module, so it has ended before
// the uninstaller runs.
juce::File settingsCopy() { return commonData.getParentDirectory().getChildFile ("settings-after-first-opening.txt"); }

TEST (InstallerSteps, SilentInstallPlacesEveryFileWhereItIsLookedFor)
{
    const juce::File setup (TONVALE_INSTALLER);
    ASSERT_TRUE (setup.existsAsFile()) << setup.getFullPathName();
    ASSERT_FALSE (vst3Bundle().exists()) << "not a fresh Windows";
    ASSERT_FALSE (userPresets().exists()) << "not a fresh Windows";

    int code = -1;
    ASSERT_TRUE (run (setup.getFullPathName().quoted() + " /S", code));
    ASSERT_EQ (code, 0);

    EXPECT_TRUE (vst3Module().existsAsFile());
    EXPECT_EQ (filesBelow (vst3Bundle()), juce::StringArray { "Contents/x86_64-win/TonvaleQR5172.vst3" });
    EXPECT_TRUE (vst2Module().existsAsFile());
    EXPECT_TRUE (manual().existsAsFile());
    EXPECT_GT (manual().getSize(), 10000);
    const auto sources = juce::File (TONVALE_SOURCE_DIR).getChildFile ("resources/presets");
    const auto installed = filesBelow (factoryPresets());
    EXPECT_EQ (installed, filesBelow (sources));
    EXPECT_TRUE (installed.contains ("Ver.1.0.0/Init.qlpt"));
    for (const auto& rel : installed)
        EXPECT_EQ (factoryPresets().getChildFile (rel).loadFileAsString(), sources.getChildFile (rel).loadFileAsString()) << rel;
    EXPECT_TRUE (uninstaller().existsAsFile());
    EXPECT_FALSE (userPresets().exists()) << "the installer writes nothing into the documents folder";

    // Which image libraries the modules contain, beside the manual.
    EXPECT_EQ (librariesText().loadFileAsString(), juce::File (TONVALE_LIBRARIES_TEXT).loadFileAsString());
    EXPECT_TRUE (librariesText().loadFileAsString().contains ("libpng1.6 "));

    // Windows' list of programs: the icon, and the size of every installed file.
    EXPECT_EQ (registryValue (uninstallKey + "DisplayIcon"), uninstaller().getFullPathName());
    juce::int64 bytes = vst3Module().getSize() + vst2Module().getSize() + manual().getSize() + librariesText().getSize()
                        + uninstaller().getSize();
    for (const auto& rel : installed)
        bytes += factoryPresets().getChildFile (rel).getSize();
    EXPECT_EQ (registryValue (uninstallKey + "EstimatedSize"), juce::String ((bytes + 1023) / 1024));
    // The name Windows shows in its prompts for each program.
    EXPECT_EQ (versionText (setup, "FileDescription"), "Tonvale QR5172 1.1.0 Setup");
    EXPECT_EQ (versionText (uninstaller(), "FileDescription"), "Uninstall Tonvale QR5172");
    EXPECT_EQ (versionText (uninstaller(), "FileVersion"), "1.1.0");
    EXPECT_TRUE (setupLog().loadFileAsString().contains ("Done: Tonvale QR5172 1.1.0 is installed")) << setupLog().loadFileAsString();
}

TEST (InstallerSteps, TheFirstEditorOpeningCopiesTheFactoryPresets)
{
    {
        juce::VSTPluginFormat vst2;
        juce::OwnedArray<juce::PluginDescription> types;
        vst2.findAllTypesForFile (types, vst2Module().getFullPathName());
        ASSERT_EQ (types.size(), 1);
        EXPECT_EQ (types[0]->manufacturerName, "Morvel");
    }
    openAndCloseEditor (vst3Module());
    const auto sources = juce::File (TONVALE_SOURCE_DIR).getChildFile ("resources/presets");
    EXPECT_EQ (filesBelow (userPresets()), filesBelow (sources.getChildFile ("Ver.1.0.0")));
    ASSERT_TRUE (settingsFile().existsAsFile());
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("v100Copied=\"true\""));

    // A preset of the person's own, and what the settings file says now.
    ASSERT_TRUE (userPresets().getChildFile ("Mine.qlpt").replaceWithText (userPresets().getChildFile ("Init.qlpt").loadFileAsString()));
    ASSERT_TRUE (settingsFile().copyFileTo (settingsCopy()));
}

TEST (InstallerSteps, UninstallRemovesWhatWasInstalledAndLeavesThePersonsFiles)
{
    ASSERT_TRUE (settingsCopy().existsAsFile()) << "the earlier steps ran";
    const auto copied = filesBelow (userPresets());
    ASSERT_TRUE (copied.contains ("Mine.qlpt"));

    int code = -1;
    ASSERT_TRUE (run (uninstaller().getFullPathName().quoted() + " /S", code));
    EXPECT_EQ (code, 0);
    ASSERT_TRUE (waitUntilGone (uninstaller().getParentDirectory()));

    EXPECT_FALSE (vst3Bundle().exists());
    EXPECT_FALSE (vst2Module().exists());
    EXPECT_FALSE (commonData.getChildFile ("Morvel").exists()) << "the factory presets and the manual are removed with their folders";
    EXPECT_FALSE (programFiles().getChildFile ("Morvel").exists());
    // A fresh Windows has none of these: the installation made them, with
    // their parents, and they go when nothing else is left in them.
    EXPECT_FALSE (vst3Bundle().getParentDirectory().exists()) << "Common Files\\VST3";
    EXPECT_FALSE (programFiles().getChildFile ("Steinberg").exists());
    EXPECT_EQ (registryValue (uninstallKey + "DisplayName"), "(none)");
    EXPECT_EQ (recordedFolders(), juce::StringArray());

    EXPECT_EQ (filesBelow (userPresets()), copied);
    EXPECT_EQ (settingsFile().loadFileAsString(), settingsCopy().loadFileAsString());
}

TEST (Installer, TheChosenVst2FolderIsUsedAndFolderContentsThatAreNotOursStay)
{
    const juce::File setup (TONVALE_INSTALLER);
    ASSERT_TRUE (setup.existsAsFile());
    const auto chosen = commonData.getParentDirectory().getChildFile ("Audio/My VST Folder");
    ASSERT_TRUE (chosen.createDirectory().wasOk());
    ASSERT_TRUE (chosen.getChildFile ("Other.dll").replaceWithText ("another plug-in"));
    ASSERT_TRUE (vst3Bundle().getParentDirectory().getChildFile ("Other.vst3/Contents/x86_64-win/Other.vst3").create().wasOk());

    int code = -1;
    // NSIS takes the folder as the command line's last argument, unquoted.
    ASSERT_TRUE (run (setup.getFullPathName().quoted() + " /S /D=" + chosen.getFullPathName(), code));
    ASSERT_EQ (code, 0);
    EXPECT_TRUE (chosen.getChildFile ("TonvaleQR5172.dll").existsAsFile());
    EXPECT_FALSE (vst2Module().exists());

    // Removed as Windows' list of programs removes it; once the process it
    // starts has ended, its own folder is gone too.
    EXPECT_EQ (runUninstallStringWithItsPages(), 0);
    EXPECT_FALSE (uninstaller().getParentDirectory().exists());
    EXPECT_FALSE (chosen.getChildFile ("TonvaleQR5172.dll").exists());
    EXPECT_EQ (chosen.getChildFile ("Other.dll").loadFileAsString(), "another plug-in");
    EXPECT_TRUE (vst3Bundle().getParentDirectory().getChildFile ("Other.vst3/Contents/x86_64-win/Other.vst3").existsAsFile());
    EXPECT_FALSE (vst3Bundle().exists());
}

// Where the VST 2.4 module goes, installation after installation, and what the
// uninstaller leaves: the folders that were there before stay, the folders the
// installations made go with their parents when nothing else is in them.
TEST (Installer, FoldersTheInstallationsMadeGoAndFoldersThatWereThereStay)
{
    const auto before = programFiles().getChildFile ("Steinberg/VstPlugins");
    ASSERT_FALSE (before.exists()) << "not a fresh Windows";
    ASSERT_TRUE (before.createDirectory().wasOk()); // a host may be set to scan it
    const juce::File plugins ("C:\\Audio Plug-ins");
    ASSERT_FALSE (plugins.exists());
    const auto second = plugins.getChildFile ("VST 2.4");
    const auto third = plugins.getChildFile ("More VST");
    const auto ours = [] (const juce::File& folder) { return folder.getChildFile ("TonvaleQR5172.dll"); };

    ASSERT_EQ (runSetup(), 0);
    EXPECT_TRUE (ours (before).existsAsFile());

    // Moved: the folder chosen before keeps no module of ours, and stays.
    ASSERT_EQ (runSetup (" /D=" + second.getFullPathName()), 0);
    EXPECT_TRUE (ours (second).existsAsFile());
    EXPECT_FALSE (ours (before).exists());
    EXPECT_TRUE (before.isDirectory());

    // Moved again: the folder the installation before made goes, its parent
    // (holding the new folder) stays.
    ASSERT_EQ (runSetup (" /D=" + third.getFullPathName()), 0);
    EXPECT_TRUE (ours (third).existsAsFile());
    EXPECT_FALSE (second.exists());
    EXPECT_FALSE (ours (before).exists());

    // Back into the folder that was there before: the folders the
    // installations made for the others go, with their parent.
    ASSERT_EQ (runSetup (" /D=" + before.getFullPathName()), 0);
    EXPECT_TRUE (ours (before).existsAsFile());
    EXPECT_FALSE (plugins.exists());

    // The same folder under other names (a drive letter given to a folder,
    // as subst gives one; a symbolic link, as people make to move their
    // plug-in folders; its short 8.3 name): the module stays installed.
    // run-with-folder-aliases.sh made the drive and the link.
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_GT (GetShortPathNameW (before.getFullPathName().toWideCharPointer(), shortName, MAX_PATH), 0u);
    const struct
    {
        const char* name;
        juce::String folder;
    } otherNames[] = {
        { "a drive letter", "M:\\VstPlugins" },
        { "a symbolic link", "C:\\VST Link" },
        { "the short name", juce::String (shortName) },
    };
    for (const auto& other : otherNames)
    {
        SCOPED_TRACE (other.name);
        ASSERT_TRUE (juce::File (other.folder).isDirectory()) << other.folder;
        ASSERT_NE (other.folder, before.getFullPathName());
        ASSERT_EQ (runSetup (" /D=" + other.folder), 0) << setupLog().loadFileAsString();
        EXPECT_EQ (fingerprint (ours (before)), fingerprint (juce::File (TONVALE_VST2_DLL))) << setupLog().loadFileAsString();
        EXPECT_EQ (filesBelow (before), juce::StringArray { "TonvaleQR5172.dll" });
    }

    // The person's own preset and settings, as the editor leaves them.
    ASSERT_TRUE (userPresets().getChildFile ("Mine.qlpt").create().wasOk());
    ASSERT_TRUE (userPresets().getChildFile ("Mine.qlpt").replaceWithText ("<mine/>"));
    ASSERT_TRUE (settingsFile().create().wasOk());
    ASSERT_TRUE (settingsFile().replaceWithText ("<settings/>"));

    ASSERT_TRUE (runUninstallerAndWaitForItsLog ("Done")) << uninstallLog().loadFileAsString();
    EXPECT_FALSE (uninstaller().getParentDirectory().exists());
    EXPECT_TRUE (before.isDirectory()) << "there before the installations";
    EXPECT_TRUE (before.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
    EXPECT_FALSE (vst3Bundle().getParentDirectory().exists());
    EXPECT_FALSE (commonData.getChildFile ("Morvel").exists());
    EXPECT_FALSE (programFiles().getChildFile ("Morvel").exists());
    EXPECT_EQ (userPresets().getChildFile ("Mine.qlpt").loadFileAsString(), "<mine/>");
    EXPECT_EQ (settingsFile().loadFileAsString(), "<settings/>");
    EXPECT_EQ (recordedFolders(), juce::StringArray());
}

// An older installation (this installer's, with bytes appended to every
// installed file but the uninstaller, an older version in the registry and
// one factory preset read-only) and an upgrade or an uninstallation that
// cannot finish: a host has a module loaded when it starts, a host loads a
// module or opens a file after the installer's last check (between the
// check and the moves), a file cannot be written. Each ends with its exit
// code and its reason in the log, and every file, folder and registry value
// is as before the run, with nothing in a new VST 2.4 folder. Then, while a
// reader that lets others write has a preset open, the upgrade succeeds (the
// read-only preset replaced too); and after an upgrade that ends dead half
// way, the registered quiet uninstall command, waited for as a deployment
// tool waits, removes everything, what that upgrade left and the
// uninstaller's own file and folder included.
TEST (Installer, NothingChangesWhenAnUpgradeOrUninstallCannotFinish)
{
    ASSERT_FALSE (vst3Bundle().exists()) << "not a fresh Windows";
    ASSERT_EQ (runSetup(), 0);
    for (const auto& entry : installState())
    {
        const juce::File f (entry.first);
        if (isFileEntry (entry) && f != uninstaller())
        {
            juce::FileOutputStream out (f);
            ASSERT_TRUE (out.openedOk()) << entry.first;
            out.writeText ("older", false, false, nullptr);
        }
    }
    ASSERT_TRUE (juce::WindowsRegistry::setValue (uninstallKey + "DisplayVersion", "1.0.0", juce::WindowsRegistry::WoW64_64bit));
    const auto readOnlyPreset = factoryPresets().getChildFile ("Ver.1.0.0/Init.qlpt");
    ASSERT_TRUE (SetFileAttributesW (readOnlyPreset.getFullPathName().toWideCharPointer(), FILE_ATTRIBUTE_READONLY));
    // The attribute holds: Windows refuses to delete the file (and to open it
    // for writing, which Wine run as root lets through).
    ASSERT_FALSE (DeleteFileW (readOnlyPreset.getFullPathName().toWideCharPointer()));
    ASSERT_EQ (GetLastError(), (DWORD) ERROR_ACCESS_DENIED);
    const juce::File newVst2Folder ("C:\\Audio\\New VST 2.4");
    const juce::Array<juce::File> moreFolders { newVst2Folder.getParentDirectory() };
    const auto older = installState (moreFolders);
    ASSERT_GT (older.size(), 40u);
    ASSERT_EQ (older.at (newVst2Folder.getParentDirectory().getFullPathName()), "absent");
    const auto heldPreset = factoryPresets().getChildFile ("All/Tempo").findChildFiles (juce::File::findFiles, false, "*.qlpt")[0];
    ASSERT_TRUE (heldPreset.existsAsFile());
    const juce::File stagedManual (manual().getFullPathName() + ".setup-new");

    enum class Action { upgrade, upgradeIntoANewFolder, upgradeWithItsPages, uninstallInPlace, uninstallFromTheList, quietUninstallString,
                        uninstallStringWithItsPages };
    // nobodyHoldsIt: a folder is made where the file named goes.
    enum class When { beforeTheRun, afterTheLastCheck, nobodyHoldsIt };
    const struct
    {
        const char* name;
        juce::File held;
        Hold how;
        When when;
        Action action;
        int exitCode;
        juce::String logged;
    } cases[] = {
        { "upgrade, the VST3 module loaded", vst3Module(), {}, When::beforeTheRun, Action::upgrade, 3, "In use (Windows error 32): " + vst3Module().getFullPathName() },
        { "upgrade, the VST 2.4 module loaded", vst2Module(), {}, When::beforeTheRun, Action::upgrade, 3, "In use (Windows error 32): " + vst2Module().getFullPathName() },
        { "upgrade with its pages, Cancel chosen, the VST3 module loaded", vst3Module(), {}, When::beforeTheRun, Action::upgradeWithItsPages, 3,
          "In use (Windows error 32): " + vst3Module().getFullPathName() },
        { "uninstall, the VST3 module loaded", vst3Module(), {}, When::beforeTheRun, Action::uninstallInPlace, 3, "In use (Windows error 32): " + vst3Module().getFullPathName() },
        { "uninstall, the VST 2.4 module loaded", vst2Module(), {}, When::beforeTheRun, Action::uninstallInPlace, 3, "In use (Windows error 32): " + vst2Module().getFullPathName() },
        { "uninstall as the uninstaller started without _?= starts it, the VST3 module loaded", vst3Module(), {}, When::beforeTheRun, Action::uninstallFromTheList, 0,
          "In use (Windows error 32): " + vst3Module().getFullPathName() },
        { "the registered quiet uninstall command, the VST3 module loaded", vst3Module(), {}, When::beforeTheRun, Action::quietUninstallString, 3,
          "In use (Windows error 32): " + vst3Module().getFullPathName() },
        { "the registered uninstall command with its pages, Cancel chosen, the VST 2.4 module loaded", vst2Module(), {}, When::beforeTheRun,
          Action::uninstallStringWithItsPages, 3, "In use (Windows error 32): " + vst2Module().getFullPathName() },
        { "upgrade, the VST3 module loaded after the last check", vst3Module(), {}, When::afterTheLastCheck, Action::upgrade, 3,
          "In use (Windows error 32): " + vst3Module().getFullPathName() },
        { "upgrade, the manual opened after the last check by a program that shares it with nobody", manual(), { 0 }, When::afterTheLastCheck, Action::upgrade, 3,
          "In use (Windows error 32): " + manual().getFullPathName() },
        { "upgrade, a preset opened after the last check by a reader that lets nobody write", heldPreset, { FILE_SHARE_READ }, When::afterTheLastCheck,
          Action::upgrade, 3, "In use (Windows error 32): " + heldPreset.getFullPathName() },
        { "upgrade into a new folder, the old VST 2.4 module loaded after the last check", vst2Module(), {}, When::afterTheLastCheck,
          Action::upgradeIntoANewFolder, 3, "In use (Windows error 32): " + vst2Module().getFullPathName() },
        { "upgrade into a new folder, the manual cannot be unpacked (a folder where its staged copy goes)", stagedManual, {}, When::nobodyHoldsIt,
          Action::upgradeIntoANewFolder, 2, manual().getFullPathName() + " could not be written" },
        { "upgrade into a new folder, the manual cannot be replaced (a folder where it goes)", manual(), {}, When::nobodyHoldsIt,
          Action::upgradeIntoANewFolder, 2, manual().getFullPathName() + " is a folder" },
    };
    UniqueTempFolder keptAside { "tonvale-kept" };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = installState (moreFolders);
        ASSERT_TRUE (before == older) << differences (older, before);
        std::unique_ptr<Host> host;
        std::optional<SetupWithASeam> setupWithAHost;
        if (c.when == When::beforeTheRun)
        {
            host = std::make_unique<Host> (c.held, c.how);
            ASSERT_TRUE (host->holdsTheModule());
        }
        else if (c.when == When::afterTheLastCheck)
            setupWithAHost.emplace (SetupWithASeam::withAHostHolding (c.held, c.how));
        else
        {
            if (c.held.existsAsFile())
            {
                ASSERT_TRUE (c.held.moveFileTo (keptAside.get().getChildFile (c.held.getFileName())));
            }
            ASSERT_TRUE (c.held.createDirectory().wasOk());
        }
        const auto setupArguments = c.action == Action::upgradeIntoANewFolder ? " /D=" + newVst2Folder.getFullPathName() : juce::String();
        int exitCode = -1;
        juce::String message;
        juce::File log = setupLog();
        switch (c.action)
        {
            case Action::upgrade:
            case Action::upgradeIntoANewFolder:
                exitCode = setupWithAHost ? setupWithAHost->run (setupArguments) : runSetup (setupArguments);
                break;
            case Action::upgradeWithItsPages:
                exitCode = runSetupWithItsPagesAndCancel (message);
                break;
            case Action::uninstallInPlace:
                exitCode = runUninstallerInPlace();
                log = uninstallLog();
                break;
            case Action::uninstallFromTheList:
                // Its first process returns 0 at once; its copy's log tells.
                exitCode = runUninstallerAndWaitForItsLog ("Nothing was changed") ? 0 : -1;
                log = uninstallLog();
                break;
            case Action::quietUninstallString:
                exitCode = runRegistered ("QuietUninstallString");
                log = uninstallLog();
                break;
            case Action::uninstallStringWithItsPages:
                exitCode = runWithItsPagesAndCancel (registryValue (uninstallKey + "UninstallString"), "Tonvale QR5172 Uninstall", 1, message);
                log = uninstallLog();
                break;
        }
        EXPECT_EQ (exitCode, c.exitCode);
        if (setupWithAHost)
        {
            EXPECT_TRUE (setupWithAHost->hostStarted()) << "the seam ran";
        }
        host.reset();
        setupWithAHost.reset();
        if (c.when == When::nobodyHoldsIt)
        {
            ASSERT_TRUE (c.held.deleteRecursively());
            const auto kept = keptAside.get().getChildFile (c.held.getFileName());
            if (kept.existsAsFile())
            {
                ASSERT_TRUE (kept.moveFileTo (c.held));
            }
        }
        const auto after = installState (moreFolders);
        EXPECT_TRUE (after == before) << differences (before, after);
        const auto logText = log.loadFileAsString();
        EXPECT_TRUE (logText.contains (c.logged)) << logText;
        EXPECT_TRUE (logText.contains (c.exitCode == 2 ? "The installation before is as it was" : "Nothing was changed")) << logText;
        if (message.isNotEmpty() || c.action == Action::upgradeWithItsPages || c.action == Action::uninstallStringWithItsPages)
        {
            // The message names the file and what to do.
            EXPECT_TRUE (message.contains (c.held.getFullPathName())) << message;
            EXPECT_TRUE (message.contains ("Close that program")) << message;
        }
    }

    // A reader that lets others write, an indexer or a host reading a preset,
    // does not hold the preset: the upgrade replaces every file, that preset
    // in place and the read-only one too.
    {
        Host reader (heldPreset, { FILE_SHARE_READ | FILE_SHARE_WRITE });
        ASSERT_TRUE (reader.holdsTheModule());
        ASSERT_EQ (runSetup(), 0) << setupLog().loadFileAsString();
        EXPECT_FALSE (setupLog().loadFileAsString().contains ("In use")) << setupLog().loadFileAsString();
        EXPECT_TRUE (setupLog().loadFileAsString().contains ("Installed " + heldPreset.getFullPathName() + " (written in place"))
            << setupLog().loadFileAsString();
    }
    const auto sources = juce::File (TONVALE_SOURCE_DIR).getChildFile ("resources/presets");
    EXPECT_EQ (fingerprint (heldPreset), fingerprint (sources.getChildFile (heldPreset.getRelativePathFrom (factoryPresets()))));
    EXPECT_EQ (fingerprint (readOnlyPreset), fingerprint (sources.getChildFile ("Ver.1.0.0/Init.qlpt")));
    EXPECT_EQ (fingerprint (vst3Module()), fingerprint (juce::File (TONVALE_VST3_DLL)));
    EXPECT_EQ (fingerprint (vst2Module()), fingerprint (juce::File (TONVALE_VST2_DLL)));
    EXPECT_EQ (manual().getSize(), juce::File (TONVALE_MANUAL).getSize());
    EXPECT_EQ (registryValue (uninstallKey + "DisplayVersion"), "1.1.0");
    const auto upgraded = installState (moreFolders);
    EXPECT_EQ (upgraded.size(), older.size()) << differences (older, upgraded);
    for (const auto& entry : upgraded)
    {
        if (isFileEntry (entry) && juce::File (entry.first) != uninstaller())
        {
            EXPECT_NE (older.at (entry.first), entry.second) << entry.first << " was not replaced";
        }
    }

    // An upgrade into a new folder that ends dead once it has unpacked every
    // file: what it wrote, in folders it made, was recorded first.
    {
        auto endedSetup = SetupWithASeam::endedThere();
        EXPECT_EQ (endedSetup.run (" /D=" + newVst2Folder.getFullPathName()), 99);
    }
    ASSERT_TRUE (newVst2Folder.getChildFile ("TonvaleQR5172.dll.setup-new").existsAsFile());

    // The registered quiet uninstall command, waited for as a deployment tool
    // waits: when it has ended, everything is gone, a read-only preset, the
    // uninstaller's own file and its folder too, and what the ended upgrade
    // left.
    ASSERT_TRUE (SetFileAttributesW (readOnlyPreset.getFullPathName().toWideCharPointer(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ (runRegistered ("QuietUninstallString"), 0) << uninstallLog().loadFileAsString();
    EXPECT_FALSE (newVst2Folder.getParentDirectory().exists());
    EXPECT_FALSE (uninstaller().existsAsFile());
    EXPECT_FALSE (programFiles().getChildFile ("Morvel").exists());
    EXPECT_FALSE (vst3Bundle().exists());
    EXPECT_FALSE (vst2Module().exists());
    EXPECT_FALSE (commonData.getChildFile ("Morvel").exists());
    std::map<juce::String, juce::String> records;
    addRegistryTree (records, "Software\\Morvel");
    addRegistryTree (records, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TonvaleQR5172");
    EXPECT_TRUE (records.empty()) << differences ({}, records);
    EXPECT_TRUE (uninstallLog().loadFileAsString().contains ("Done: Tonvale QR5172 is removed.")) << uninstallLog().loadFileAsString();
}
