// The settings file and the factory install, without any window.
#include "EditorTestSupport.h"

#include "FactoryPresets.h"
#include "MakerFolders.h"
#include "SettingsFile.h"

namespace
{
// Wraps one element in the XML declaration and the morvelPluginProperty root, with a two-space
// indent. For example, settingsText ("<A/>") gives four lines: the declaration, the opening root
// tag, "  <A/>" and the closing root tag. Each ends in a single LF.
juce::String settingsText (const juce::String& element)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<morvelPluginProperty>\n  " + element
           + "\n</morvelPluginProperty>\n";
}

// One row of the read table. name becomes the generated test's name, text is written verbatim as
// the whole settings file, and expected is what readFactoryPresetsCopied must return for that
// text.
struct ReadCase
{
    const char* name;
    juce::String text;
    bool expected;
};

// Lets GoogleTest show a failing parameter by its case name rather than dumping the struct's
// bytes.
void PrintTo (const ReadCase& c, std::ostream* os) { *os << c.name; }

class SettingsReadTest : public ::testing::TestWithParam<ReadCase>
{
};
} // namespace

// Each case writes its text as the settings file inside fresh temporary folders, then reads the
// flag back.
TEST_P (SettingsReadTest, ReadsInstalledFlag)
{
    // Created before location() is asked, so the path falls inside this test's folders and every
    // case starts with no settings file.
    TempMakerFolders folders;
    const auto file = SettingsFile::location();
    TempMakerFolders::writeText (file, GetParam().text);
    // The file text goes into the failure message, so a wrong result shows exactly what was read.
    EXPECT_EQ (SettingsFile::readFactoryPresetsCopied (file), GetParam().expected) << GetParam().text;
}

// Together the rows pin down the reader. The first PresetProperties child of the root decides. Its
// tag matches in any letter case, but the attribute name only exactly, and the root's own tag is
// not checked. Leading blanks are skipped, and forms such as true, yes, 1, y or t in any case read
// true. A malformed or empty document, a bare element with no root, or an entity declared outside
// a document type all read false. The last argument names each test after its case, so names must
// be unique letters and digits.
INSTANTIATE_TEST_SUITE_P (
    Values, SettingsReadTest,
    ::testing::Values (
        ReadCase { "True", settingsText ("<PresetProperties v100Copied=\"true\"/>"), true },
        ReadCase { "BlanksThenYes", settingsText ("<PresetProperties v100Copied=\"  yes\"/>"), true },
        ReadCase { "One", settingsText ("<PresetProperties v100Copied=\"1\"/>"), true },
        ReadCase { "UpperT", settingsText ("<PresetProperties v100Copied=\"TRUE\"/>"), true },
        ReadCase { "UpperY", settingsText ("<PresetProperties v100Copied=\"Y\"/>"), true },
        ReadCase { "False", settingsText ("<PresetProperties v100Copied=\"false\"/>"), false },
        ReadCase { "Empty", settingsText ("<PresetProperties v100Copied=\"\"/>"), false },
        ReadCase { "Zero", settingsText ("<PresetProperties v100Copied=\"0\"/>"), false },
        ReadCase { "No", settingsText ("<PresetProperties v100Copied=\"no\"/>"), false },
        ReadCase { "AttributeMissing", settingsText ("<PresetProperties/>"), false },
        ReadCase { "AttributeOtherCase", settingsText ("<PresetProperties V100COPIED=\"true\"/>"), false },
        ReadCase { "TagInOtherCase", settingsText ("<presetPROPERTIES v100Copied=\"true\"/>"), true },
        ReadCase { "OtherRootTag",
                   "<?xml version=\"1.0\"?><somethingElse><PresetProperties v100Copied=\"t\"/></somethingElse>",
                   true },
        ReadCase { "FirstElementOnly",
                   settingsText ("<PresetProperties v100Copied=\"false\"/><PresetProperties v100Copied=\"true\"/>"),
                   false },
        ReadCase { "OtherChildrenFirst",
                   settingsText ("<Other v100Copied=\"false\"/><PresetProperties v100Copied=\"true\"/>"), true },
        ReadCase { "NotNested", "<PresetProperties v100Copied=\"true\"/>", false },
        ReadCase { "Malformed", "<morvelPluginProperty><PresetProperties v100Copied=\"true\"", false },
        ReadCase { "EmptyFile", "", false },
        ReadCase { "NotXml", "v100Copied=true", false },
        ReadCase { "EntityWithoutDocumentType",
                   "<?xml version=\"1.0\"?><!ENTITY y \"true\"><morvelPluginProperty><PresetProperties v100Copied=\"&y;\"/></morvelPluginProperty>",
                   false }),
    [] (const auto& info) { return std::string (info.param.name); });

namespace
{
// The settings file as a Windows editor may save it: CR LF line ends, a byte
// order mark, in UTF-8 or UTF-16 of either byte order.
enum class Encoding
{
    utf8,
    utf16LittleEndian,
    utf16BigEndian
};

// Produces the exact bytes of text as a Windows editor would save it: every LF becomes CR LF, a
// byte order mark comes first, then the characters in the chosen encoding. The bytes go to
// replaceWithData, so nothing between here and the file can alter them.
juce::MemoryBlock savedAs (const juce::String& text, Encoding encoding)
{
    // Done before encoding, so both paths carry CR LF. The four LFs that settingsText puts in its
    // output become four CR LF pairs.
    const auto windowsText = text.replace ("\n", "\r\n");
    juce::MemoryOutputStream out;
    if (encoding == Encoding::utf8)
    {
        // UTF-8 needs only its three mark bytes ahead of the text; the stream then writes the
        // string itself as UTF-8.
        out.write ("\xef\xbb\xbf", 3);
        out << windowsText;
        return out.getMemoryBlock();
    }
    // Fixes the byte order that unit uses for every 16-bit value below, the mark included.
    const bool little = encoding == Encoding::utf16LittleEndian;
    // Writes one UTF-16 code unit as two bytes. For 0xfeff, little-endian order emits 0xff then
    // 0xfe, and big-endian order emits 0xfe then 0xff.
    const auto unit = [&] (juce::uint16 u) {
        out.writeByte ((char) (little ? u & 0xff : u >> 8));
        out.writeByte ((char) (little ? u >> 8 : u & 0xff));
    };
    unit (0xfeff);
    // toUTF16 gives a zero-terminated sequence, so the loop stops at the terminator without
    // writing it.
    for (const auto* u = windowsText.toUTF16().getAddress(); *u != 0; ++u)
        unit ((juce::uint16) *u);
    return out.getMemoryBlock();
}
} // namespace

// Three encodings times two flag values give six runs, each in its own temporary folders, so no
// run sees another's file.
TEST (SettingsFile, ReadsAFileThatStartsWithAByteOrderMark)
{
    for (const auto encoding : { Encoding::utf8, Encoding::utf16LittleEndian, Encoding::utf16BigEndian })
        for (const bool copied : { true, false })
        {
            // Only the encoding is traced; which flag value ran shows in the failed assertion's
            // expected value.
            SCOPED_TRACE ((int) encoding);
            TempMakerFolders folders;
            const auto file = SettingsFile::location();
            // The parent folder is made here so that the raw bytes written by replaceWithData
            // below have a folder to land in.
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            const auto text = settingsText ("<PresetProperties v100Copied=\"" + juce::String (copied ? "true" : "false") + "\"/>");
            const auto bytes = savedAs (text, encoding);
            ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

            // A non-null document shows that the parse itself got past the mark, so a false flag
            // below cannot hide a failed parse.
            EXPECT_NE (SettingsFile::parseLocalXml (file), nullptr);
            EXPECT_EQ (SettingsFile::readFactoryPresetsCopied (file), copied);
        }
}

namespace
{
class SettingsAtOpening : public EditorFixture
{
};
} // namespace

// The byte-order-marked file must still read true at opening, so the editor skips the factory
// copy. The presets folder then keeps only the person's own file.
TEST_F (SettingsAtOpening, AFileWithAByteOrderMarkStopsASecondFactoryCopy)
{
    // The factory presets were copied once; the person has deleted one since,
    // and edited the settings file in a Windows editor, which saved it with a
    // byte order mark.
    TempMakerFolders::writeText (FactoryPresets::currentSet().getChildFile ("Init.qlpt"), "factory");
    // The person's own preset also makes the presets folder exist before the editor opens.
    TempMakerFolders::writeText (MakerFolders::presetsFolder().getChildFile ("Mine.qlpt"), "mine");
    const auto file = SettingsFile::location();
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    const auto bytes = savedAs (settingsText ("<PresetProperties v100Copied=\"true\"/>"), Encoding::utf8);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    openEditor (false);
    EXPECT_TRUE (editor->factoryPresetsInstalled());
    // Init.qlpt exists only in the factory set, so finding it among the presets means the install
    // ran again.
    EXPECT_FALSE (MakerFolders::presetsFolder().getChildFile ("Init.qlpt").exists()) << "the factory presets were copied again";
    closeEditor();
    // Closing rewrites the setting, and it must still read true afterwards.
    EXPECT_TRUE (SettingsFile::readFactoryPresetsCopied (file));
}

// Both a missing settings file and a folder standing at the file's path must read as not copied.
TEST (SettingsFile, MissingFileOrFolderInItsPlaceReadsFalse)
{
    TempMakerFolders folders;
    const auto file = SettingsFile::location();
    EXPECT_FALSE (SettingsFile::readFactoryPresetsCopied (file));
    ASSERT_TRUE (file.createDirectory().wasOk());
    EXPECT_FALSE (SettingsFile::readFactoryPresetsCopied (file));
}

// The document declares an external entity naming a file whose content would turn the flag true.
// The reader must not pull that content in.
TEST (SettingsFile, DoesNotResolveExternalEntities)
{
    TempMakerFolders folders;
    // The entity names a file whose content would read as true.
    const auto secret = folders.root.getChildFile ("secret.txt");
    TempMakerFolders::writeText (secret, "true");
    const auto file = SettingsFile::location();
    TempMakerFolders::writeText (file, "<?xml version=\"1.0\"?>\n<!DOCTYPE m [ <!ENTITY x SYSTEM \"file://"
                                           + secret.getFullPathName()
                                           + "\"> ]>\n<morvelPluginProperty><PresetProperties v100Copied=\"&x;\"/>"
                                             "</morvelPluginProperty>");
    EXPECT_FALSE (SettingsFile::readFactoryPresetsCopied (file));
    // nullptr here means a document carrying this document type is rejected whole, not parsed with
    // the entity left unexpanded.
    EXPECT_EQ (SettingsFile::parseLocalXml (file), nullptr);
}

// The padding is 8000 copies of a 16-character comment, 128000 characters. It follows a document
// that alone would read true, so a false result can come only from the file's size.
TEST (SettingsFile, RefusesOversizedFile)
{
    TempMakerFolders folders;
    const auto file = SettingsFile::location();
    TempMakerFolders::writeText (file, settingsText ("<PresetProperties v100Copied=\"true\"/>")
                                           + juce::String::repeatedString ("<!-- padding -->", 8000));
    EXPECT_FALSE (SettingsFile::readFactoryPresetsCopied (file));
}

TEST (SettingsFile, WritesTheDocumentAndCreatesItsFolders)
{
    TempMakerFolders folders;
    const auto file = SettingsFile::location();
    // The settings folder is absent at the start, so write must create it.
    ASSERT_FALSE (file.getParentDirectory().exists());

    ASSERT_TRUE (SettingsFile::write (file, true));
    // The saved text is pinned byte for byte: CR LF line ends, a blank line after the declaration
    // and a two-space indent.
    EXPECT_EQ (file.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<morvelPluginProperty>\r\n"
               "  <PresetProperties v100Copied=\"true\"/>\r\n</morvelPluginProperty>\r\n");
    EXPECT_TRUE (SettingsFile::readFactoryPresetsCopied (file));
}

// write (file, false) must leave a stored true in place, because another editor may have finished
// the install while this one still holds false.
TEST (SettingsFile, FalseNeverOverwritesTrue)
{
    TempMakerFolders folders;
    const auto file = SettingsFile::location();

    ASSERT_TRUE (SettingsFile::write (file, false));
    EXPECT_TRUE (file.loadFileAsString().contains ("v100Copied=\"false\""));

    // Another editor finished the install meanwhile; this one still holds false.
    ASSERT_TRUE (SettingsFile::write (file, true));
    ASSERT_TRUE (SettingsFile::write (file, false));
    // The last write passed false, yet the stored true survives it.
    EXPECT_TRUE (SettingsFile::readFactoryPresetsCopied (file));
}

// A file that is not XML must not block the write; it is replaced by a document that parses.
TEST (SettingsFile, RewritesAMalformedFile)
{
    TempMakerFolders folders;
    const auto file = SettingsFile::location();
    TempMakerFolders::writeText (file, "garbage");
    ASSERT_TRUE (SettingsFile::write (file, false));
    EXPECT_NE (SettingsFile::parseLocalXml (file), nullptr);
}

namespace
{
// Runs FactoryPresets::install against the real current set, full set and presets folder paths,
// all inside temporary folders.
class FactoryInstallTest : public ::testing::Test
{
protected:
    // Each file's content is "factory " plus its relative path, so a copied file can be told apart
    // from one the person wrote.
    void makeSet (const juce::File& set, const juce::StringArray& relativeFiles)
    {
        for (const auto& rel : relativeFiles)
            TempMakerFolders::writeText (set.getChildFile (rel), "factory " + rel);
    }

    // The first argument says whether the install already happened. The result tells whether the
    // current set now counts as installed.
    bool install (bool already = false)
    {
        return FactoryPresets::install (already, FactoryPresets::currentSet(), FactoryPresets::fullSet(),
                                        MakerFolders::presetsFolder());
    }

    TempMakerFolders folders;
    // Declared after folders, so by member order it is computed only once the temporary folders
    // exist.
    juce::File presets = MakerFolders::presetsFolder();
};
} // namespace

TEST_F (FactoryInstallTest, CopiesCurrentSetWithSubfolders)
{
    makeSet (FactoryPresets::currentSet(), { "Warm.qlpt", "Ensemble/Lush.qlpt", "Ensemble/Deep/Slow.qlpt" });
    EXPECT_TRUE (install());
    EXPECT_EQ (presets.getChildFile ("Warm.qlpt").loadFileAsString(), "factory Warm.qlpt");
    EXPECT_TRUE (presets.getChildFile ("Ensemble/Lush.qlpt").existsAsFile());
    EXPECT_TRUE (presets.getChildFile ("Ensemble/Deep/Slow.qlpt").existsAsFile());
}

TEST_F (FactoryInstallTest, NeverReplacesThePersonsFiles)
{
    makeSet (FactoryPresets::currentSet(), { "Warm.qlpt", "Ensemble/Lush.qlpt" });
    TempMakerFolders::writeText (presets.getChildFile ("Warm.qlpt"), "my edit");
    TempMakerFolders::writeText (presets.getChildFile ("Ensemble/Lush.qlpt"), "my other edit");
    // The install still reports success although it skipped both files that were already present.
    EXPECT_TRUE (install());
    EXPECT_EQ (presets.getChildFile ("Warm.qlpt").loadFileAsString(), "my edit");
    EXPECT_EQ (presets.getChildFile ("Ensemble/Lush.qlpt").loadFileAsString(), "my other edit");
}

TEST_F (FactoryInstallTest, AlreadyInstalledCopiesNothing)
{
    makeSet (FactoryPresets::currentSet(), { "Warm.qlpt" });
    EXPECT_TRUE (install (true));
    // With the already-installed flag set, not even the presets folder is created.
    EXPECT_FALSE (presets.exists());
}

TEST_F (FactoryInstallTest, NoFactorySetsCreateNoFolder)
{
    // With neither set present there is nothing to install, so the result is false.
    EXPECT_FALSE (install());
    EXPECT_FALSE (presets.exists());
}

TEST_F (FactoryInstallTest, FullSetOnlyWhileThereIsNoPresetsFolder)
{
    makeSet (FactoryPresets::fullSet(), { "A.qlpt", "Sub/B.qlpt" });
    EXPECT_FALSE (install()); // the "All" set never counts as installed
    EXPECT_TRUE (presets.getChildFile ("A.qlpt").existsAsFile());
    EXPECT_TRUE (presets.getChildFile ("Sub/B.qlpt").existsAsFile());

    // The person deletes one; the folder exists now, so nothing comes back.
    ASSERT_TRUE (presets.getChildFile ("A.qlpt").deleteFile());
    // The presets folder exists now, so the full set is not copied again and the result stays
    // false.
    EXPECT_FALSE (install());
    EXPECT_FALSE (presets.getChildFile ("A.qlpt").exists());

    // A later install of the current set is still copied.
    makeSet (FactoryPresets::currentSet(), { "New.qlpt" });
    // The current set is copied even into an existing folder, and its copy counts as installed.
    EXPECT_TRUE (install());
    EXPECT_TRUE (presets.getChildFile ("New.qlpt").existsAsFile());
}

TEST_F (FactoryInstallTest, CurrentSetPresentSkipsTheFullSet)
{
    makeSet (FactoryPresets::currentSet(), { "Current.qlpt" });
    makeSet (FactoryPresets::fullSet(), { "Full.qlpt" });
    EXPECT_TRUE (install());
    EXPECT_TRUE (presets.getChildFile ("Current.qlpt").existsAsFile());
    // When the current set exists, the full set is ignored, even for files the current set lacks.
    EXPECT_FALSE (presets.getChildFile ("Full.qlpt").exists());
}

TEST_F (FactoryInstallTest, PartialCopyIsRetriedAndKeepsWhatWasCopied)
{
    makeSet (FactoryPresets::currentSet(), { "A.qlpt", "B.qlpt" });
    // A folder where a factory file belongs makes the copy fail.
    ASSERT_TRUE (presets.getChildFile ("B.qlpt").createDirectory().wasOk());
    // The copy fails on B.qlpt, so the install reports false and would be tried again.
    EXPECT_FALSE (install());
    // A.qlpt, copied before the failure, is kept rather than rolled back.
    EXPECT_TRUE (presets.getChildFile ("A.qlpt").existsAsFile());

    ASSERT_TRUE (presets.getChildFile ("B.qlpt").deleteRecursively());
    // With the blocking folder gone, the retry copies B.qlpt and succeeds.
    EXPECT_TRUE (install());
    EXPECT_TRUE (presets.getChildFile ("B.qlpt").existsAsFile());
}

TEST_F (FactoryInstallTest, DoesNotFollowFolderLinks)
{
    makeSet (FactoryPresets::currentSet(), { "A.qlpt" });
    // A link back to the set itself would recurse for ever.
    ASSERT_TRUE (FactoryPresets::currentSet().createSymbolicLink (FactoryPresets::currentSet().getChildFile ("Loop"), true));
    // The link is skipped, not walked, so the install finishes and still copies the real file.
    EXPECT_TRUE (install());
    EXPECT_TRUE (presets.getChildFile ("A.qlpt").existsAsFile());
    EXPECT_FALSE (presets.getChildFile ("Loop").exists());
}
