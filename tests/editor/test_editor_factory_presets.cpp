// The factory preset sets kept in the repository and their installer.
#include "EditorTestSupport.h"

#include "FactoryPresets.h"
#include "MorvelPresetMenu.h"
#include "PresetPaths.h"
#include "UniqueTempFolder.h"

#include <sys/stat.h>

#include <set>

namespace
{
// The presets kept in the source tree, found through TONVALE_SOURCE_DIR, which the build has to
// define; every test below compares against these files.
const juce::File repoPresets = juce::File (TONVALE_SOURCE_DIR).getChildFile ("resources/presets");

// Every .qlpt file of one set, taken from all its subfolders and sorted, so two lists of the same
// set come in the same order; a missing set folder gives an empty array.
juce::Array<juce::File> presetsOf (const juce::String& set)
{
    auto files = repoPresets.getChildFile (set).findChildFiles (juce::File::findFiles, true, "*.qlpt");
    files.sort();
    return files;
}
} // namespace

TEST (FactoryPresetSets, EveryPresetLoadsIntoTheProcessor)
{
    for (const char* set : { FactoryPresets::currentSetName, FactoryPresets::fullSetName })
    {
        SCOPED_TRACE (set);
        const auto files = presetsOf (set);
        // Twelve at the least, so an empty or missing set fails here instead of passing a loop
        // that checked nothing.
        ASSERT_GE (files.size(), 12);

        // The chorus type index of each preset goes in here; the check after the loop wants all of
        // 0, 1 and 2.
        std::set<int> models;
        for (const auto& f : files)
        {
            SCOPED_TRACE (f.getFullPathName());
            // A fresh processor for each file, so no values of an earlier preset carry into this
            // one.
            TonvaleQR5172AudioProcessor p;
            juce::XmlDocument doc (f.loadFileAsString());
            const auto xml = doc.getDocumentElement();
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (p.loadPatchXml (xml.get(), true), loaded);
            // Right after its own load the preset must not count as modified, so the values the
            // processor keeps agree with what the file says.
            EXPECT_FALSE (p.isPresetModified (xml.get()));
            for (auto* param : p.getParameters())
                EXPECT_TRUE (param->getValue() >= 0.0f && param->getValue() <= 1.0f);
            EXPECT_EQ (p.onBypassParam->get(), true) << "a factory preset starts with the effect on";
            models.insert (p.chorusTypeParam->getIndex());

            // Written exactly as the processor writes a preset today.
            EXPECT_EQ (f.loadFileAsString(), p.createPatchXml (true)->toString());
        }
        EXPECT_EQ (models, (std::set<int> { 0, 1, 2 })) << "every chorus type has presets";
    }
}

TEST (FactoryPresetSets, TheCurrentSetIsPartOfTheFullSet)
{
    // Each file of the current set has to sit at the same relative path in the full set with the
    // same text; the full set may hold more files than that.
    for (const auto& f : presetsOf (FactoryPresets::currentSetName))
    {
        const auto rel = f.getRelativePathFrom (repoPresets.getChildFile (FactoryPresets::currentSetName));
        const auto inFull = repoPresets.getChildFile (FactoryPresets::fullSetName).getChildFile (rel);
        EXPECT_TRUE (inFull.existsAsFile()) << rel;
        EXPECT_EQ (inFull.loadFileAsString(), f.loadFileAsString()) << rel;
    }
    // The fresh-instance test below expects Init.qlpt to be the preset an editor starts on.
    EXPECT_TRUE (repoPresets.getChildFile (FactoryPresets::currentSetName).getChildFile ("Init.qlpt").existsAsFile());
}

TEST (FactoryPresetSets, InstallerPutsSetsAndManualWhereTheEditorReadsThem)
{
    TempMakerFolders folders;
    juce::ChildProcess installer;
    // The script runs under sh with the test's common folder as its one argument; its output is
    // printed only when the exit code is not 0.
    ASSERT_TRUE (installer.start (juce::StringArray { "sh", juce::String (TONVALE_SOURCE_DIR) + "/tools/install-factory.sh",
                                                      folders.common.getFullPathName() }));
    const auto output = installer.readAllProcessOutput();
    ASSERT_EQ (installer.getExitCode(), 0u) << output;

    // Both sets are counted beside the folder that currentSet() names under the overridden roots,
    // and each must hold as many presets as the repository does.
    for (const char* set : { FactoryPresets::currentSetName, FactoryPresets::fullSetName })
        EXPECT_EQ (FactoryPresets::currentSet().getParentDirectory().getChildFile (set)
                       .findChildFiles (juce::File::findFiles, true, "*.qlpt").size(),
                   presetsOf (set).size());

    const auto manual = MakerFolders::userManualsFolder().getChildFile ("TonvaleQR5172 Manual.pdf");
    ASSERT_TRUE (manual.existsAsFile());
    EXPECT_TRUE (manual.loadFileAsString().startsWith ("%PDF-"));
    // The desktop opener would run an executable file instead of showing it.
    struct stat st {};
    ASSERT_EQ (stat (manual.getFullPathName().toRawUTF8(), &st), 0);
    // 0111 masks the execute bits of owner, group and others, so all three have to be clear.
    EXPECT_EQ (st.st_mode & 0111, 0u);

    // An editor opening copies the current set into the person's folder.
    EXPECT_TRUE (FactoryPresets::install (false, FactoryPresets::currentSet(), FactoryPresets::fullSet(),
                                          MakerFolders::presetsFolder()));
    EXPECT_TRUE (MakerFolders::presetsFolder().getChildFile ("Init.qlpt").existsAsFile());
}

// What a person sees after installing the plug-in: a fresh instance whose
// editor has just copied a factory set shows its preset unmarked, and every
// factory preset it steps to loads and stays unmarked. The full set is what
// an editor copies when only that one is installed.
TEST (FactoryPresetSets, AFreshInstanceAndEveryLoadedFactoryPresetShowUnmarked)
{
    for (const char* set : { FactoryPresets::currentSetName, FactoryPresets::fullSetName })
    {
        SCOPED_TRACE (set);
        UniqueTempFolder temp;
        ASSERT_TRUE (temp.isValid());
        // The roots point into this pass's own temporary folder; the destructor of RestoreRoots
        // resets them when the pass ends, also when an ASSERT returns early.
        MakerFolders::overrideRootsForTesting (temp.get().getChildFile ("Documents/Morvel"),
                                               temp.get().getChildFile ("opt/Morvel"));
        struct RestoreRoots
        {
            ~RestoreRoots() { MakerFolders::overrideRootsForTesting ({}, {}); }
        } restoreRoots;

        // Only this one set is copied in, so in the full-set pass the editor finds nothing but the
        // full set.
        ASSERT_TRUE (repoPresets.getChildFile (set).copyDirectoryTo (
            FactoryPresets::currentSet().getParentDirectory().getChildFile (set)));
        const int count = presetsOf (set).size();

        TonvaleQR5172AudioProcessor processor;
        std::unique_ptr<Editor> editor (dynamic_cast<Editor*> (processor.createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        auto& menu = *childNamed<MorvelPresetMenu> (*editor, "presetMenu_");
        const auto ticks = [&] {
            for (int i = 0; i < 5; ++i)
                editor->timerCallback();
        };

        // Once the ticks have run, getNextId() minus one counts the menu's items, because ids
        // start at 1; it must equal the number of files.
        ticks();
        EXPECT_EQ (processor.getCurrentPresetPath(), "Init.qlpt");
        EXPECT_EQ (menu.getText(), "Init");
        ASSERT_EQ (menu.getNextId() - 1, count);

        auto* next = childNamed<juce::Button> (*editor, "presetIncButton_");
        ASSERT_NE (next, nullptr);
        juce::StringArray seen;
        for (int i = 0; i < count; ++i)
        {
            // Called directly, since this editor has no window for mouse input; count steps must
            // reach count distinct paths, which the size of seen checks after the loop.
            next->onClick();
            const auto path = processor.getCurrentPresetPath();
            SCOPED_TRACE (path);
            seen.addIfNotAlreadyThere (path);
            ticks();
            EXPECT_EQ (menu.getText(), PresetPaths::nameWithoutExtension (path));

            // Loaded as a preset of ours, and its values are the file's own.
            EXPECT_EQ (menu.loadPreset (&processor, path), (int) PatchLoadResult::loaded);
            menu.checkModified (&processor);
            EXPECT_EQ (menu.getText(), PresetPaths::nameWithoutExtension (path));
        }
        EXPECT_EQ (seen.size(), count);
    }
}
