#include "MorvelPresetMenu.h"
#include "PluginProcessor.h"
#include "PresetPaths.h"
#include "test_option_menu_tree_support.h"

#include <gtest/gtest.h>

#include "SpecialFiles.h"

#include <csignal>
#ifndef _WIN32
 #include <sys/resource.h>
#endif

using menutest::TempTree;

namespace
{
struct TestMenu : public menutest::ScriptedPopup<MorvelPresetMenu>
{
    using ScriptedPopup::ScriptedPopup;
    bool isMarked() const { return modified; }
    const juce::XmlElement* lastXml() const { return lastPresetXml.get(); }
};

using Processor = TonvaleQR5172AudioProcessor;

// Nine values away from every default, each exactly representable in a preset
// file (floats with five decimals, choices and bools as such).
void setDistinctValues (Processor& p)
{
    auto& params = p.getParameters();
    const auto choice = [&] (int index, int choiceIndex) {
        auto* c = dynamic_cast<juce::AudioParameterChoice*> (params[index]);
        return c->convertTo0to1 ((float) choiceIndex);
    };
    const float values[] = { 0.0f, choice (1, 2), 0.73f, choice (3, 7), 0.41f, 0.9f, 0.33f, 1.0f, 1.0f };
    for (int i = 0; i < Processor::numParameters; ++i)
        params[i]->setValueNotifyingHost (values[i]);
}

std::vector<float> valuesOf (Processor& p)
{
    std::vector<float> v;
    for (auto* param : p.getParameters())
        v.push_back (param->getValue());
    return v;
}

void expectSameValues (const std::vector<float>& a, const std::vector<float>& b)
{
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i], b[i], 1e-5f) << "parameter " << i;
}

juce::String presetText (Processor& p)
{
    juce::MemoryOutputStream out;
    p.createPatchXml (true)->writeTo (out, {});
    return out.toString();
}

struct PresetMenu : public ::testing::Test
{
    TempTree t;
    TestMenu menu { "presetMenu_" };
    Processor processor;

    PresetMenu()
    {
        menu.setRootFolder (t.root.getFullPathName());
        menu.setWildcard ("*.qlpt");
    }

    // A preset file of processor with values other than the defaults.
    juce::File distinctPreset (const juce::String& relative)
    {
        Processor other;
        setDistinctValues (other);
        return t.file (relative, presetText (other));
    }

    // A preset of other's values in a folder beside the root, outside it.
    juce::File outsidePreset (Processor& other)
    {
        const auto folder = t.base.getChildFile ("outside");
        folder.createDirectory();
        const auto file = folder.getChildFile ("x.qlpt");
        file.replaceWithText (presetText (other));
        return file;
    }

    juce::StringArray filesIn (const juce::File& folder) const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }
};

// Lowers the file-size limit so that writes beyond it fail (as on a full disk),
// for the length of a scope; works for every user, unlike permissions. Windows
// has no such limit: there the scope fails its test, which the Windows run
// leaves out by name.
#ifdef _WIN32
struct FileSizeLimit
{
    explicit FileSizeLimit (long) { ADD_FAILURE() << "no file-size limit on Windows"; }
};
#else
struct FileSizeLimit
{
    rlimit old {};
    void (*oldHandler) (int) = nullptr;

    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &old);
        oldHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit lowered = old;
        lowered.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &old);
        std::signal (SIGXFSZ, oldHandler);
    }
};
#endif
} // namespace

TEST_F (PresetMenu, SavedPresetLoadsBackIntoAFreshProcessor)
{
    setDistinctValues (processor);
    ASSERT_TRUE (menu.savePreset (&processor, "Sub/My.qlpt"));

    const auto file = t.root.getChildFile ("Sub/My.qlpt");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<morvelPatch"));
    EXPECT_EQ (filesIn (file.getParentDirectory()), juce::StringArray { "My.qlpt" }); // no temporary left
    EXPECT_EQ (menu.getCurrentFile(), "Sub\\My.qlpt");
    EXPECT_EQ (menu.getText(), "My");
    EXPECT_FALSE (menu.isMarked());

    for (auto path : { juce::String ("Sub\\My.qlpt"), juce::String ("Sub/My.qlpt"), file.getFullPathName() })
    {
        Processor fresh;
        TestMenu reader ("reader");
        reader.setRootFolder (t.root.getFullPathName());
        EXPECT_EQ (reader.loadPreset (&fresh, path), PatchLoadResult::loaded) << path;
        expectSameValues (valuesOf (fresh), valuesOf (processor));
        // Loading leaves the current file and the label to the caller.
        EXPECT_EQ (reader.getCurrentFile(), "");
        EXPECT_EQ (reader.getText(), "");
    }

    // Saving again over it replaces the contents.
    processor.getParameters()[Processor::rateIndex]->setValueNotifyingHost (0.25f);
    ASSERT_TRUE (menu.savePreset (&processor, file.getFullPathName()));
    Processor fresh;
    EXPECT_EQ (menu.loadPreset (&fresh, "Sub\\My.qlpt"), PatchLoadResult::loaded);
    EXPECT_NEAR (fresh.getParameters()[Processor::rateIndex]->getValue(), 0.25f, 1e-5f);
    EXPECT_EQ (filesIn (file.getParentDirectory()), juce::StringArray { "My.qlpt" });
}

TEST_F (PresetMenu, SavingIntoANewSubfolderByFullPathMakesItsRelativePathCurrent)
{
    const auto target = t.root.getChildFile ("New Folder/Deeper/x.qlpt");
    ASSERT_TRUE (menu.savePreset (&processor, target.getFullPathName()));
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (menu.getCurrentFile(), "New Folder\\Deeper\\x.qlpt");
    EXPECT_EQ (menu.getText(), "x");
    menu.mouseDown (menutest::pressOn (menu));
    EXPECT_TRUE (menu.lastShown.contains ("    x.qlpt #1 ticked"));
}

TEST_F (PresetMenu, TheMarkComesWithChangesAndGoesOnlyWhenAFileIsMadeCurrent)
{
    t.file ("Init.qlpt", presetText (processor));
    t.file ("Other.qlpt", presetText (processor));
    menu.setCurrentFile ("Init.qlpt");
    EXPECT_EQ (menu.getText(), "Init");

    // The editor's timer after a parameter change alone: markModified.
    auto* rate = processor.getParameters()[Processor::rateIndex];
    const float original = rate->getValue();
    rate->setValueNotifyingHost (0.6f);
    menu.markModified();
    menu.markModified();
    EXPECT_EQ (menu.getText(), "Init*");
    EXPECT_TRUE (menu.isMarked());

    // A later change that restores the file's values keeps the mark.
    rate->setValueNotifyingHost (original);
    menu.markModified();
    menu.checkModified (&processor);
    EXPECT_EQ (menu.getText(), "Init*");

    // Made current again: unmarked; a check with equal values keeps it so.
    menu.setCurrentFile ("Init.qlpt");
    EXPECT_EQ (menu.getText(), "Init");
    EXPECT_FALSE (menu.isMarked());
    menu.checkModified (&processor);
    EXPECT_EQ (menu.getText(), "Init");

    // The values differ from the file by more than the tolerance: marked.
    rate->setValueNotifyingHost (original + 0.001f);
    menu.checkModified (&processor);
    EXPECT_EQ (menu.getText(), "Init*");
    menu.checkModified (nullptr);
    EXPECT_EQ (menu.getText(), "Init*");

    // selectItem: a valid id unmarks, one out of range changes nothing.
    menu.selectItem (0);
    EXPECT_EQ (menu.getText(), "Init*");
    EXPECT_TRUE (menu.isMarked());
    menu.selectItem (2);
    EXPECT_EQ (menu.getText(), "Other");
    EXPECT_FALSE (menu.isMarked());

    // A preset path whose file is missing is shown marked, once.
    menu.setCurrentFile ("Sub/Gone.qlpt");
    EXPECT_EQ (menu.getText(), "Gone*");
    EXPECT_TRUE (menu.isMarked());
    menu.markModified();
    EXPECT_EQ (menu.getText(), "Gone*");
    menu.checkModified (&processor); // nothing to read: nothing changes
    EXPECT_EQ (menu.getText(), "Gone*");

    // setModified sets the flag alone.
    menu.setCurrentFile ("Init.qlpt");
    menu.setModified (true);
    EXPECT_EQ (menu.getText(), "Init");
    menu.markModified();
    EXPECT_EQ (menu.getText(), "Init");
}

TEST_F (PresetMenu, ChoosingTheMarkedPresetInThePopupReloadsItAndClearsTheMark)
{
    distinctPreset ("A.qlpt");
    t.file ("B.qlpt", presetText (processor));
    int loads = 0;
    // What the editor's handler does with a choice.
    menu.onTextChange = [&] {
        ++loads;
        EXPECT_EQ (menu.loadPreset (&processor, menu.getCurrentFile()), PatchLoadResult::loaded);
    };
    menu.setCurrentFile ("B.qlpt");

    menu.choice = 1;
    menu.mouseDown (menutest::pressOn (menu));
    EXPECT_EQ (loads, 1);
    EXPECT_EQ (menu.getText(), "A");
    const auto loadedValues = valuesOf (processor);

    processor.getParameters()[Processor::depthIndex]->setValueNotifyingHost (0.05f);
    menu.markModified();
    EXPECT_EQ (menu.getText(), "A*");

    menu.mouseDown (menutest::pressOn (menu));
    EXPECT_EQ (loads, 2);
    EXPECT_EQ (menu.getText(), "A");
    EXPECT_FALSE (menu.isMarked());
    expectSameValues (valuesOf (processor), loadedValues);

    // Unmarked and the last choice: nothing.
    menu.mouseDown (menutest::pressOn (menu));
    EXPECT_EQ (loads, 2);

    // Dismissed while marked: the mark stays.
    menu.markModified();
    menu.choice = 0;
    menu.mouseDown (menutest::pressOn (menu));
    EXPECT_EQ (menu.getText(), "A*");
    EXPECT_TRUE (menu.isMarked());
}

TEST_F (PresetMenu, LoadResultsOfTheProcessorReachTheCaller)
{
    const auto good = presetText (processor);
    const struct
    {
        const char* name;
        juce::String text;
        int expected;
    } cases[] = {
        { "good", good, PatchLoadResult::loaded },
        { "bom", juce::String::fromUTF8 ("\xef\xbb\xbf") + good, PatchLoadResult::loaded },
        { "foreign product", good.replace (productIdentifier, "example.other.Product"), PatchLoadResult::wrongProduct },
        { "newer", good.replace ("presetVersion=\"1.0\"", "presetVersion=\"1.1\""), PatchLoadResult::newerVersion },
        { "not xml", "this is not a preset", PatchLoadResult::invalidPatch },
        { "foreign root", "<?xml version=\"1.0\"?><other/>", PatchLoadResult::invalidPatch },
        { "empty", "", PatchLoadResult::invalidPatch },
    };
    for (const auto& c : cases)
    {
        t.file (juce::String (c.name) + ".qlpt", c.text);
        EXPECT_EQ (menu.loadPreset (&processor, juce::String (c.name) + ".qlpt"), c.expected) << c.name;
    }

    t.folder ("Folder.qlpt");
    for (auto path : { "", "Folder.qlpt", "missing.qlpt" })
        EXPECT_EQ (menu.loadPreset (&processor, path), PatchLoadResult::invalidPatch) << path;
    EXPECT_EQ (menu.loadPreset (nullptr, "good.qlpt"), PatchLoadResult::invalidPatch);

    // Unreadable paths leave the last parsed XML as it was; a file that is not
    // XML replaces it with none.
    ASSERT_EQ (menu.loadPreset (&processor, "good.qlpt"), PatchLoadResult::loaded);
    const auto* parsed = menu.lastXml();
    ASSERT_NE (parsed, nullptr);
    menu.loadPreset (&processor, "missing.qlpt");
    EXPECT_EQ (menu.lastXml(), parsed);
    menu.loadPreset (&processor, "not xml.qlpt");
    EXPECT_EQ (menu.lastXml(), nullptr);
}

TEST_F (PresetMenu, AnIncompleteUtf8SequenceIsRefusedBeforeParsing)
{
    // JUCE's parser reads past a text that ends inside a UTF-8 sequence.
    const auto defaults = valuesOf (processor);
    const auto reproducer = juce::File (TONVALE_SOURCE_DIR).getChildFile ("tests/fuzz/corpus/preset/truncated_utf8_sequence.qlpt");
    ASSERT_TRUE (reproducer.existsAsFile());
    const auto file = t.file ("truncated.qlpt", "");
    ASSERT_TRUE (reproducer.copyFileTo (file));
    EXPECT_EQ (menu.loadPreset (&processor, "truncated.qlpt"), PatchLoadResult::invalidPatch);
    expectSameValues (valuesOf (processor), defaults);

    juce::MemoryBlock cut;
    const auto good = presetText (processor);
    cut.append (good.toRawUTF8(), good.getNumBytesAsUTF8());
    cut.append ("\xc3", 1); // the first byte of a two-byte sequence, and no more
    ASSERT_TRUE (file.replaceWithData (cut.getData(), cut.getSize()));
    EXPECT_EQ (menu.loadPreset (&processor, "truncated.qlpt"), PatchLoadResult::invalidPatch);
}

TEST_F (PresetMenu, AProcessingInstructionInsideTheDocumentIsRefused)
{
    // JUCE's parser loops for ever on a processing instruction followed by
    // text inside an element (found by fuzzing).
    const auto defaults = valuesOf (processor);
    const auto reproducer = juce::File (TONVALE_SOURCE_DIR).getChildFile ("tests/fuzz/corpus/preset/processing_instruction_in_element.qlpt");
    ASSERT_TRUE (reproducer.existsAsFile());
    ASSERT_TRUE (reproducer.copyFileTo (t.file ("instruction.qlpt", "")));
    EXPECT_EQ (menu.loadPreset (&processor, "instruction.qlpt"), PatchLoadResult::invalidPatch);
    expectSameValues (valuesOf (processor), defaults);

    // The declaration itself, with a byte order mark or leading space, is fine.
    const auto good = presetText (processor);
    t.file ("spaced.qlpt", "\n  " + good);
    EXPECT_EQ (menu.loadPreset (&processor, "spaced.qlpt"), PatchLoadResult::loaded);
}

TEST_F (PresetMenu, OnlyFilesInsideTheRootAndOfPresetSizeAreRead)
{
    const auto defaults = valuesOf (processor);

    // Presets that would change every value, were they read.
    Processor other;
    setDistinctValues (other);
    const auto outside = outsidePreset (other);
    const auto sibling = t.base.getChildFile ("TonvaleQR5172 Old/x.qlpt");
    sibling.getParentDirectory().createDirectory();
    sibling.replaceWithText (presetText (other));

    // At the size limit a preset is read; one byte more and it is not.
    auto padded = presetText (other);
    padded += juce::String::repeatedString (" ", (int) (PresetPaths::maxPresetFileSize - (size_t) padded.getNumBytesAsUTF8()));
    t.file ("big.qlpt", padded + " ");

    for (auto path : { juce::String ("..\\outside\\x.qlpt"), juce::String ("../outside/x.qlpt"), outside.getFullPathName(),
                       sibling.getFullPathName(), juce::String ("..\\TonvaleQR5172 Old\\x.qlpt"),
                       juce::String ("big.qlpt"), juce::String ("~\\x.qlpt") })
    {
        EXPECT_EQ (menu.loadPreset (&processor, path), PatchLoadResult::invalidPatch) << path;
        expectSameValues (valuesOf (processor), defaults);
    }

    t.file ("big.qlpt", padded);
    EXPECT_EQ (menu.loadPreset (&processor, "big.qlpt"), PatchLoadResult::loaded);
    expectSameValues (valuesOf (processor), valuesOf (other));
}

TEST_F (PresetMenu, LinksLeadingOutAndDevicesAreNotRead)
{
    const auto defaults = valuesOf (processor);
    Processor other;
    setDistinctValues (other);
    const auto outside = outsidePreset (other);

    ASSERT_TRUE (outside.createSymbolicLink (t.root.getChildFile ("escape.qlpt"), true));
    ASSERT_TRUE (outside.getParentDirectory().createSymbolicLink (t.root.getChildFile ("away"), true));
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (t.root.getChildFile ("zero.qlpt"), true));
    ASSERT_TRUE (makeFifo (t.root.getChildFile ("pipe.qlpt")));

    for (auto path : { juce::String ("escape.qlpt"), juce::String ("away\\x.qlpt"), juce::String ("zero.qlpt"),
                       juce::String ("pipe.qlpt") })
    {
        EXPECT_EQ (menu.loadPreset (&processor, path), PatchLoadResult::invalidPatch) << path;
        expectSameValues (valuesOf (processor), defaults);
    }
}

TEST_F (PresetMenu, ADocumentTypeNamingAnotherFileIsNotResolved)
{
    const auto defaults = valuesOf (processor);
    const auto dtd = t.base.getChildFile ("outside.dtd");
    dtd.replaceWithText ("<!ENTITY rate \"0.9\">");

    const auto body = presetText (processor).fromFirstOccurrenceOf ("?>", false, false);
    const auto withEntity = body.replace ("<Value property=\"rate\" type=\"number\">0.20000</Value>",
                                          "<Value property=\"rate\" type=\"number\">&rate;</Value>");
    ASSERT_NE (withEntity, body);

    const juce::String external = "<?xml version=\"1.0\"?>\n<!DOCTYPE morvelPatch SYSTEM \"" + dtd.getFullPathName()
                                  + "\">" + withEntity;
    const auto file = t.file ("external.qlpt", external);

    // The danger is real: JUCE's parser, given the file, reads the other one.
    const auto direct = juce::parseXML (file);
    ASSERT_NE (direct, nullptr);
    const auto* properties = direct->getChildByName ("Properties");
    ASSERT_NE (properties, nullptr);
    EXPECT_EQ (properties->getChildByAttribute ("property", "rate")->getAllSubText(), "0.9");

    EXPECT_EQ (menu.loadPreset (&processor, "external.qlpt"), PatchLoadResult::invalidPatch);
    expectSameValues (valuesOf (processor), defaults);

    // An internal document type is refused as well, and a check adds no mark.
    t.file ("internal.qlpt", "<?xml version=\"1.0\"?>\n<!DOCTYPE morvelPatch [<!ENTITY rate \"0.9\">]>" + withEntity);
    EXPECT_EQ (menu.loadPreset (&processor, "internal.qlpt"), PatchLoadResult::invalidPatch);
    expectSameValues (valuesOf (processor), defaults);
    menu.setCurrentFile ("internal.qlpt");
    menu.checkModified (&processor);
    EXPECT_EQ (menu.getText(), "internal");
}

// The state a failed save must leave: the menu still marked on its preset, the
// existing preset as it was, and nothing new in the folder, not even an empty or
// temporary file.
struct FailedSaveCheck
{
    PresetMenu& test;
    juce::File existing;
    juce::String before;

    explicit FailedSaveCheck (PresetMenu& owner) : test (owner)
    {
        test.t.file ("Init.qlpt", presetText (test.processor));
        existing = test.distinctPreset ("Keep.qlpt");
        before = existing.loadFileAsString();
        test.menu.setCurrentFile ("Init.qlpt");
        test.menu.markModified();
        test.t.file ("Sub", "a file where a folder would have to be");
    }

    void unchanged (const char* what) const
    {
        EXPECT_EQ (test.menu.getCurrentFile(), "Init.qlpt") << what;
        EXPECT_EQ (test.menu.getText(), "Init*") << what;
        EXPECT_TRUE (test.menu.isMarked()) << what;
        EXPECT_EQ (existing.loadFileAsString(), before) << what;
        EXPECT_EQ (test.filesIn (test.t.root), (juce::StringArray { "Init.qlpt", "Keep.qlpt", "Sub" })) << what;
    }
};

TEST_F (PresetMenu, AShortWriteChangesNothingAndSaysSo)
{
    const FailedSaveCheck check (*this);
    {
        // A write that cannot complete (as on a full disk), over an existing
        // preset and as a new one.
        FileSizeLimit limit (64);
        EXPECT_FALSE (menu.savePreset (&processor, "Keep.qlpt"));
        EXPECT_FALSE (menu.savePreset (&processor, "New.qlpt"));
    }
    check.unchanged ("short write");
}

TEST_F (PresetMenu, AFailedSaveChangesNothingAndSaysSo)
{
    const FailedSaveCheck check (*this);
    const auto unchanged = [&] (const char* what) { check.unchanged (what); };

    const auto outsideTarget = t.base.getChildFile ("escaped.qlpt");
    for (auto path : { juce::String ("Sub/x.qlpt"), juce::String ("..\\escaped.qlpt"), outsideTarget.getFullPathName(),
                       juce::String (""), juce::String ("Folder") })
    {
        if (path == "Folder")
            t.folder ("Folder");
        EXPECT_FALSE (menu.savePreset (&processor, path)) << path;
        unchanged (path.toRawUTF8());
    }
    EXPECT_FALSE (outsideTarget.exists());
    EXPECT_FALSE (menu.savePreset (nullptr, "New.qlpt"));
    EXPECT_FALSE (t.root.getChildFile ("New.qlpt").exists());
    unchanged ("no processor");
}
