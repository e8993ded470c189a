// The Windows installer as a person runs it, silently (/S), on a Windows of
// its own (a fresh Wine prefix, see CMakeLists.txt): the files land where the
// plug-in looks for them, the editor of the installed VST3 module copies the
// factory presets into the documents folder at its first opening, and the
// uninstaller removes exactly what was installed and leaves the person's
// presets and settings.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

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
    // The VST folder goes too when nothing else is left in it.
    EXPECT_FALSE (vst2Module().getParentDirectory().exists());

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
