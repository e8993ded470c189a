// The Windows installer as a person runs it, silently (/S), on a Windows of
// its own (a fresh Wine prefix, see CMakeLists.txt): the files land where the
// plug-in looks for them, the editor of the installed VST3 module copies the
// factory presets into the documents folder at its first opening, and the
// uninstaller removes exactly what was installed and the folders the
// installations made, and leaves the person's presets and settings and every
// folder that was there before. While a host has a module loaded, neither the
// installer nor the uninstaller changes anything, and both say so.
#include "UniqueTempFolder.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <functional>
#include <map>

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

// Everything an installation consists of: each installed file's bytes (as
// their fingerprint) under its path, and the registry records.
std::map<juce::String, juce::String> installState (const juce::File& vst2Folder)
{
    std::map<juce::String, juce::String> state;
    const auto addFile = [&] (const juce::File& f) { state[f.getFullPathName()] = fingerprint (f); };
    for (const auto& folder : { vst3Bundle(), commonData.getChildFile ("Morvel"), programFiles().getChildFile ("Morvel") })
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*"))
            addFile (f);
    for (const auto& f : vst2Folder.findChildFiles (juce::File::findFiles, false, "TonvaleQR5172*"))
        addFile (f);
    for (auto* name : { "DisplayName", "DisplayVersion", "Publisher", "DisplayIcon", "EstimatedSize", "InstallLocation",
                        "UninstallString", "QuietUninstallString" })
        state[juce::String ("registry ") + name] = registryValue (uninstallKey + name);
    state["registry VST2Folder"] = registryValue (settingsKey + "VST2Folder");
    state["registry folders"] = recordedFolders().joinIntoString ("|");
    return state;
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

int runSetupWithItsPagesAndCancel (juce::String& message)
{
    juce::ChildProcess setup;
    if (! setup.start (juce::File (TONVALE_INSTALLER).getFullPathName().quoted(), 0))
        return -1;
    const auto isSetupPage = [] (HWND w) { return Windows::text (w) == "Tonvale QR5172 Setup" && GetDlgItem (w, IDRETRY) == nullptr; };
    const auto isRetryBox = [] (HWND w) { return GetDlgItem (w, IDRETRY) != nullptr && GetDlgItem (w, IDCANCEL) != nullptr; };
    if (HWND page = Windows::waitFor (isSetupPage))
    {
        juce::Thread::sleep (1000);
        Windows::press (page, 1); // Next
        juce::Thread::sleep (1500);
        Windows::press (page, 1); // Install
        if (HWND box = Windows::waitFor (isRetryBox))
        {
            message = Windows::text (GetDlgItem (box, 0xffff));
            Windows::press (box, IDCANCEL);
        }
        // The installation has stopped: the page is closed (Cancel, and Yes
        // when asked whether to quit).
        for (int tries = 0; tries < 20 && setup.isRunning(); ++tries)
        {
            juce::Thread::sleep (1000);
            if (HWND ask = Windows::find ([] (HWND w) { return GetDlgItem (w, IDYES) != nullptr; }))
                Windows::press (ask, IDYES);
            else
                Windows::press (page, IDCANCEL);
        }
    }
    if (! setup.waitForProcessToFinish (30000))
    {
        setup.kill();
        return -1;
    }
    return (int) setup.getExitCode();
}

// A host process that has a module loaded, until it is told to end.
class Host
{
public:
    explicit Host (const juce::File& module)
    {
        started = process.start (juce::StringArray { juce::File (TONVALE_MODULE_HOLDER).getFullPathName(), module.getFullPathName(), ready().getFullPathName(),
                                                     stop().getFullPathName() });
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

    ASSERT_TRUE (run (uninstaller().getFullPathName().quoted() + " /S", code));
    ASSERT_TRUE (waitUntilGone (uninstaller().getParentDirectory()));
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
// installed file and an older version in the registry) while a host has one
// of its modules loaded: neither an upgrade nor the uninstaller changes
// anything, and each says which file is held. Once the host has ended, both
// succeed.
TEST (Installer, NothingChangesWhileAHostHasAModuleLoaded)
{
    ASSERT_FALSE (vst3Bundle().exists()) << "not a fresh Windows";
    ASSERT_EQ (runSetup(), 0);
    for (const auto& [path, bytes] : installState (vst2Module().getParentDirectory()))
    {
        if (path.startsWith ("registry "))
            continue;
        const juce::File f (path);
        if (f != uninstaller())
        {
            juce::FileOutputStream out (f);
            ASSERT_TRUE (out.openedOk()) << path;
            out.writeText ("older", false, false, nullptr);
        }
    }
    ASSERT_TRUE (juce::WindowsRegistry::setValue (uninstallKey + "DisplayVersion", "1.0.0", juce::WindowsRegistry::WoW64_64bit));
    const auto older = installState (vst2Module().getParentDirectory());
    ASSERT_GT (older.size(), 20u);

    enum class Action { upgrade, upgradeWithItsPages, uninstallInPlace, uninstallFromTheList };
    const struct
    {
        const char* name;
        juce::File module;
        Action action;
    } cases[] = {
        { "upgrade, the VST3 module loaded", vst3Module(), Action::upgrade },
        { "upgrade, the VST 2.4 module loaded", vst2Module(), Action::upgrade },
        { "upgrade with its pages, Cancel chosen, the VST3 module loaded", vst3Module(), Action::upgradeWithItsPages },
        { "uninstall, the VST3 module loaded", vst3Module(), Action::uninstallInPlace },
        { "uninstall, the VST 2.4 module loaded", vst2Module(), Action::uninstallInPlace },
        { "uninstall as the list of programs starts it, the VST3 module loaded", vst3Module(), Action::uninstallFromTheList },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Host host (c.module);
        ASSERT_TRUE (host.holdsTheModule());
        juce::File log;
        switch (c.action)
        {
            case Action::upgrade:
                EXPECT_EQ (runSetup(), 3);
                log = setupLog();
                break;
            case Action::upgradeWithItsPages:
            {
                juce::String message;
                EXPECT_EQ (runSetupWithItsPagesAndCancel (message), 3);
                // The message names the file and what to do.
                EXPECT_TRUE (message.contains (c.module.getFullPathName())) << message;
                EXPECT_TRUE (message.contains ("Close that program")) << message;
                log = setupLog();
                break;
            }
            case Action::uninstallInPlace:
                EXPECT_EQ (runUninstallerInPlace(), 3);
                log = uninstallLog();
                break;
            case Action::uninstallFromTheList:
                EXPECT_TRUE (runUninstallerAndWaitForItsLog ("Nothing was changed"));
                log = uninstallLog();
                break;
        }
        EXPECT_TRUE (installState (vst2Module().getParentDirectory()) == older);
        EXPECT_TRUE (log.loadFileAsString().contains ("In use (Windows error 32): " + c.module.getFullPathName()))
            << log.loadFileAsString();
        EXPECT_TRUE (log.loadFileAsString().contains ("Nothing was changed")) << log.loadFileAsString();
    }

    // The host has ended: the upgrade replaces every file.
    ASSERT_EQ (runSetup(), 0);
    EXPECT_EQ (fingerprint (vst3Module()), fingerprint (juce::File (TONVALE_VST3_DLL)));
    EXPECT_EQ (fingerprint (vst2Module()), fingerprint (juce::File (TONVALE_VST2_DLL)));
    EXPECT_EQ (manual().getSize(), juce::File (TONVALE_MANUAL).getSize());
    EXPECT_EQ (registryValue (uninstallKey + "DisplayVersion"), "1.1.0");
    const auto upgraded = installState (vst2Module().getParentDirectory());
    ASSERT_EQ (upgraded.size(), older.size());
    for (const auto& [path, bytes] : upgraded)
    {
        if (! path.startsWith ("registry ") && juce::File (path) != uninstaller())
        {
            EXPECT_NE (older.at (path), bytes) << path << " was not replaced";
        }
    }

    // And the uninstaller, waited for, removes everything but its own file.
    EXPECT_EQ (runUninstallerInPlace(), 0);
    EXPECT_FALSE (vst3Bundle().exists());
    EXPECT_FALSE (vst2Module().exists());
    EXPECT_FALSE (commonData.getChildFile ("Morvel").exists());
    EXPECT_EQ (registryValue (uninstallKey + "DisplayName"), "(none)");
    EXPECT_TRUE (uninstaller().existsAsFile()) << "run in place, it cannot remove itself";
}
