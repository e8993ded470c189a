// The patch XML: the preset-file text, the reading rules on hand-written files,
// host-state round trips and outside input that is not ours.
#include "PatchTestSupport.h"
#include "MakerFolders.h"
#include "PresetPaths.h"
#include "UniqueTempFolder.h"

using namespace ProcessorTest;
using P = TonvaleQR5172AudioProcessor;

namespace
{
// Looks up a fixture under tests/processor/fixtures, starting from the directory that
// TONVALE_SOURCE_DIR names, so the result does not depend on where the test binary runs.
juce::File fixture (const char* name)
{
    return juce::File (TONVALE_SOURCE_DIR).getChildFile ("tests/processor/fixtures").getChildFile (name);
}

// The result is null when the file cannot be read or parsed, and a null result then goes straight
// into loadPatchXml or wrapped.
std::unique_ptr<juce::XmlElement> readFixture (const char* name)
{
    return juce::XmlDocument::parse (fixture (name));
}

// Values are compared within 1e-6 rather than exactly, while the live parameter values from
// parameterValues must be exactly equal. Each of the 12 programs is checked on both channels and
// all nine values.
void expectSameTable (P& a, P& b)
{
    EXPECT_EQ (a.getCurrentProgram(), b.getCurrentProgram());
    for (int prog = 0; prog < 12; ++prog)
    {
        EXPECT_EQ (a.programs[prog].activeChannel.load(), b.programs[prog].activeChannel.load()) << prog;
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (a.programs[prog].presetPath[c], b.programs[prog].presetPath[c]);
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR (a.programs[prog].values[c][i].load(), b.programs[prog].values[c][i].load(), 1e-6f)
                    << prog << " " << c << " " << i;
        }
    }
    EXPECT_EQ (parameterValues (a), parameterValues (b));
}
} // namespace

// The full preset text must match golden_preset.qlpt byte for byte, so any change in number
// format, element order, whitespace or line ending breaks this test. The text must also contain
// CRLF line ends.
TEST (PatchXml, PresetFileTextIsFixed)
{
    P p;
    setChoice (p, P::chorusTypeIndex, 2, 3);
    setParam (p, P::rateIndex, 0.123456f);
    setChoice (p, P::rateSyncIndex, 15, 19);
    setParam (p, P::depthIndex, 1.0f);
    setParam (p, P::mixIndex, 0.0f);
    setParam (p, P::stereoIndex, 1.0f);
    const auto text = presetFileText (*p.createPatchXml (true));
    const auto golden = fixture ("golden_preset.qlpt").loadFileAsString();
    EXPECT_EQ (text, golden);
    EXPECT_TRUE (text.contains ("\r\n"));
}

// Values are stored straight into program 0, channel 0 of the table, not through the parameters,
// so the test sees what the writer makes of raw stored numbers, including values outside 0 to 1.
TEST (PatchXml, NumberFormatsOfTheWriter)
{
    P p;
    auto& values = p.programs[0].values[0];
    // A choice is written as the index stored times (count - 1), rounded half to even. Chorus type
    // 0.5 gives 0.5 * 2 = 1, 0.25 gives 0.5 and rounds to 0, and 0.75 gives 1.5 and rounds to 2.
    // Rate sync 3 / 18.000001 times 18 gives about 2.9999998, which is written as 3.
    const struct
    {
        int index;
        float stored;
        const char* text;
    } rows[] = {
        { P::rateIndex, 0.2f, "0.20000" },    { P::depthIndex, 1.0f, "1.00000" },   { P::mixIndex, 0.0f, "0.00000" },
        { P::chorusTypeIndex, 0.5f, "1" },    { P::chorusTypeIndex, 0.25f, "0" }, // 0.5 goes to even
        { P::chorusTypeIndex, 0.75f, "2" },   { P::rateSyncIndex, 3.0f / 18.000001f, "3" },
        { P::stereoIndex, 1.0f, "true" },     { P::stereoIndex, 0.5f, "true" },   { P::stereoIndex, 0.3f, "false" },
        { P::syncIndex, 0.0f, "false" },      { P::mixIndex, -0.0f, "0.00000" }, // zero has no sign
        // Outside values are written as the parameter would hold them.
        { P::levelIndex, 7.0f, "1.00000" },   { P::levelIndex, std::numeric_limits<float>::quiet_NaN(), "0.50000" },
    };
    for (const auto& r : rows)
    {
        // Each row overwrites its slot and builds new XML, so a row depends only on the rows
        // before it that used the same index.
        values[r.index] = r.stored;
        const auto xml = p.createPatchXml (true);
        // Relies on the children of Properties being in parameter index order, one for each
        // parameter.
        const auto* value = xml->getChildByName ("Properties")->getChildElement (r.index);
        EXPECT_EQ (value->getAllSubText(), r.text) << r.index << " " << r.stored;
        EXPECT_EQ (value->getStringAttribute ("type"), p.paramInfos[r.index]->isBool() ? "boolean" : "number");
    }
}

// The second restore uses setStateInformation on a processor that was never prepared. Saving that
// processor again must give exactly the original block, so writing stays stable across a round
// trip.
TEST (PatchXml, WholeStateRoundTripsIntoAFreshProcessor)
{
    P saved;
    fillDistinctPrograms (saved);
    saved.setCurrentProgram (6);
    // fillDistinctPrograms leaves program 6 on channel 1, so this round trip also covers the
    // second channel.
    EXPECT_EQ (saved.programs[6].activeChannel.load(), 1);
    const auto block = stateOf (saved);

    auto restored = makePrepared();
    EXPECT_EQ (restored->restoreState (block.getData(), (int) block.getSize()), stateLoaded);
    expectSameTable (saved, *restored);
    EXPECT_EQ (restored->getProgramName (6), "Sound 1");

    // And through the plain override, into another fresh one, twice over.
    P again;
    again.setStateInformation (block.getData(), (int) block.getSize());
    expectSameTable (saved, again);
    EXPECT_EQ (stateOf (again), block);
}

// A current-program state carries one program only. It is written into whichever program is
// current when it is loaded (here 8), and the current program number itself is not restored.
TEST (PatchXml, CurrentProgramRoundTrips)
{
    P saved;
    fillDistinctPrograms (saved);
    saved.setCurrentProgram (3);
    juce::MemoryBlock block;
    saved.getCurrentProgramStateInformation (block);

    P restored;
    restored.setCurrentProgram (8);
    restored.setCurrentProgramStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (restored.getCurrentProgram(), 8);
    EXPECT_EQ (restored.programs[8].activeChannel.load(), saved.programs[3].activeChannel.load());
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (restored.programs[8].presetPath[c], saved.programs[3].presetPath[c]);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR (restored.programs[8].values[c][i].load(), saved.programs[3].values[c][i].load(), 1e-6f);
    }
    // The live parameters follow the loaded program, because program 8 is current.
    EXPECT_EQ (parameterValues (restored), parameterValues (saved));
    // Other programs are untouched.
    EXPECT_EQ (restored.programs[3].presetPath[0], "Init.qlpt");
}

// Program 1 stores stereo as 0.3. The writer turns this into false, so stereo is checked as off on
// its own and left out of the value-by-value comparison.
TEST (PatchXml, PresetFileSavedAndLoadedGivesTheSameSoundAndIsNotModified)
{
    P saved;
    fillDistinctPrograms (saved);
    saved.programs[1].values[0][P::stereoIndex] = 0.3f; // counts as off
    saved.setCurrentProgram (1);
    const auto text = presetFileText (*saved.createPatchXml (true));
    const auto xml = juce::XmlDocument::parse (text);
    // The text is compared with the processor that wrote it, after a full parse, so formatting and
    // rounding must not count as a change.
    EXPECT_FALSE (saved.isPresetModified (xml.get()));

    P loader;
    EXPECT_EQ (loader.loadPatchXml (xml.get(), true), loaded);
    EXPECT_FALSE (loader.isPresetModified (xml.get()));
    EXPECT_FALSE (loader.stereoParam->get());
    for (int i = 0; i < 9; ++i)
    {
        if (i != P::stereoIndex)
        {
            EXPECT_EQ (loader.getParameters()[i]->getValue(), saved.getParameters()[i]->getValue()) << i;
        }
    }
    // The preset load leaves paths and the current program alone.
    EXPECT_EQ (loader.getCurrentProgram(), 0);
    EXPECT_EQ (loader.getCurrentPresetPath(), "Init.qlpt");

    // A change of 0.01 in mix is already enough for isPresetModified to report true.
    setParam (loader, P::mixIndex, param (loader, P::mixIndex).getValue() + 0.01f);
    EXPECT_TRUE (loader.isPresetModified (xml.get()));
}

TEST (PatchXml, PresetReadingRules)
{
    {
        auto p = makePrepared();
        // A newer version is still applied. The result code tells the caller, and the model is set
        // to the loaded type at once instead of being crossfaded.
        EXPECT_EQ (p->loadPatchXml (readFixture ("newer_version.qlpt").get(), true), newerVersion);
        EXPECT_FLOAT_EQ (p->rateParam->get(), 0.7f);
        EXPECT_EQ (p->chorusTypeParam->getIndex(), 2);
        EXPECT_EQ (p->getAudioPathState().currentModel, 2); // resynchronised, no crossfade
        EXPECT_FALSE (p->getAudioPathState().switchingModels);
        EXPECT_FLOAT_EQ (p->programs[0].values[0][P::rateIndex].load(), 0.7f);
    }
    // Each refused file must leave every parameter as it was and must leave the processor not
    // suspended.
    for (const char* name : { "other_product.qlpt", "foreign_root.qlpt", "missing_properties.qlpt" })
    {
        P p;
        const auto before = parameterValues (p);
        const auto result = p.loadPatchXml (readFixture (name).get(), true);
        // Only a file from another product gives wrongProduct. A foreign root element or a missing
        // Properties element gives invalidPatch.
        EXPECT_EQ (result, juce::String (name) == "other_product.qlpt" ? wrongProduct : invalidPatch) << name;
        EXPECT_EQ (parameterValues (p), before) << name;
        EXPECT_FALSE (p.isSuspended());
    }
    {
        P p;
        EXPECT_EQ (p.loadPatchXml (nullptr, true), invalidPatch);
        // Parameter names and the boolean text "true" are matched case-sensitively, but the text
        // is trimmed before it is compared.
        EXPECT_EQ (p.loadPatchXml (readFixture ("letter_case.qlpt").get(), true), loaded);
        EXPECT_FLOAT_EQ (p.depthParam->get(), 0.3f);
        EXPECT_FLOAT_EQ (p.rateParam->get(), 0.2f); // "Rate" names no parameter
        EXPECT_FALSE (p.stereoParam->get());        // "True" is not "true"
        EXPECT_TRUE (p.syncParam->get());           // white space around "true" is fine
    }
    {
        P p;
        EXPECT_EQ (p.loadPatchXml (readFixture ("missing_and_extra_values.qlpt").get(), true), loaded);
        EXPECT_FLOAT_EQ (p.mixParam->get(), 0.3f);   // the later of two wins
        EXPECT_FLOAT_EQ (p.levelParam->get(), 0.6f); // the tag plays no part
        EXPECT_FLOAT_EQ (p.depthParam->get(), 0.2f); // property must be the first attribute
        EXPECT_FLOAT_EQ (p.rateParam->get(), 0.2f);  // only the first Properties counts
        // The stored value must equal the number in the file exactly, with no snapping to a choice
        // step, while the choice parameter rounds it to index 3.
        EXPECT_EQ (p.programs[0].values[0][P::rateSyncIndex].load(), 3.0f / (18.0f + 1e-6f));
        EXPECT_EQ (p.rateSyncParam->getIndex(), 3);
    }
}

// Rate and depth are set first so that a refused number shows up as an unchanged value rather than
// as a default.
TEST (PatchXml, BadNumbersAreClampedOrRefused)
{
    P p;
    setParam (p, P::rateIndex, 0.4f);
    setParam (p, P::depthIndex, 0.6f);
    EXPECT_EQ (p.loadPatchXml (readFixture ("bad_numbers.qlpt").get(), true), loaded);
    EXPECT_FLOAT_EQ (p.rateParam->get(), 0.4f);  // "nan" refused
    EXPECT_FLOAT_EQ (p.depthParam->get(), 0.6f); // "inf" refused
    // Out-of-range numbers are clamped into the parameter range: mix to the top, level to the
    // bottom, rate sync to its last index, 18, and chorus type to 0.
    EXPECT_FLOAT_EQ (p.mixParam->get(), 1.0f);
    EXPECT_FLOAT_EQ (p.levelParam->get(), 0.0f);
    EXPECT_EQ (p.rateSyncParam->getIndex(), 18);
    EXPECT_EQ (p.chorusTypeParam->getIndex(), 0);
    EXPECT_FALSE (p.stereoParam->get()); // "1" is not "true"
    // Whatever the file held, every stored value ends finite and within 0 to 1.
    for (int i = 0; i < 9; ++i)
    {
        const float v = p.programs[0].values[0][i].load();
        EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << i;
    }
    // What was clamped on loading is not shown as modified afterwards.
    EXPECT_FALSE (p.isPresetModified (readFixture ("bad_numbers.qlpt").get()));
}

TEST (PatchXml, StateReadingRules)
{
    {
        P p;
        // wrapped puts the XML into the binary container that restoreState expects.
        const auto block = wrapped (*readFixture ("state_thirteen_presets.xml"));
        EXPECT_EQ (p.restoreState (block.getData(), (int) block.getSize()), stateLoaded);
        // Program 2 is current with channel 1 active, so the live rate, 0.52, comes from P2B.
        EXPECT_EQ (p.getCurrentProgram(), 2);
        EXPECT_EQ (p.programs[2].activeChannel.load(), 1);
        EXPECT_FLOAT_EQ (p.rateParam->get(), 0.52f);
        EXPECT_EQ (p.getProgramName (2), "P2B");
        EXPECT_EQ (p.programs[11].presetPath[0], "Bank\\P11A.qlpt");
        EXPECT_FLOAT_EQ (p.programs[11].values[0][P::rateIndex].load(), 0.11f);
        EXPECT_EQ (p.programs[4].presetPath[1], "Bank\\P4B.qlpt"); // the third channel is ignored
        EXPECT_FLOAT_EQ (p.programs[4].values[1][P::rateIndex].load(), 0.54f);
    }
    {
        P p;
        // Program 5 is made current beforehand, so the fall back to program 0 shows as a change.
        p.setCurrentProgram (5);
        const auto block = wrapped (*readFixture ("state_active_preset_out_of_range.xml"));
        EXPECT_EQ (p.restoreState (block.getData(), (int) block.getSize()), stateLoaded);
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_EQ (p.programs[0].activeChannel.load(), 0);
        EXPECT_FLOAT_EQ (p.depthParam->get(), 0.11f);
        // A channel number outside 0 to 1 falls back to channel 0, and the program's second
        // channel keeps the Init.qlpt path.
        EXPECT_EQ (p.programs[1].activeChannel.load(), 0); // "7" is no channel
        EXPECT_EQ (p.programs[1].presetPath[1], "Init.qlpt");
    }
}

// Maker folders point into a fresh temporary folder, so presetsFolder gives a location that the
// test controls.
TEST (PatchXml, PresetPathsFromHostStateStayDataAndNeverResolveOutside)
{
    const UniqueTempFolder temp ("tonvale-makerfolders");
    const auto base = temp.get();
    MakerFolders::overrideRootsForTesting (base.getChildFile ("user"), base.getChildFile ("common"));
    const auto folder = MakerFolders::presetsFolder();

    P p;
    const auto block = wrapped (*readFixture ("state_hostile_paths.xml"));
    EXPECT_EQ (p.restoreState (block.getData(), (int) block.getSize()), stateLoaded);
    EXPECT_EQ (p.getCurrentProgram(), 1); // " +1xyz" reads as 1
    EXPECT_FLOAT_EQ (p.levelParam->get(), 0.25f);
    // Program names come from the last path component without its extension, even when the path
    // leads out of the folder.
    EXPECT_EQ (p.getProgramName (1), "x");
    EXPECT_EQ (p.getProgramName (0), "passwd");
    // None of the paths from the state, whether relative escapes or absolute forms, resolves to a
    // file.
    for (int prog = 0; prog < 2; ++prog)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (PresetPaths::toFile (p.programs[prog].presetPath[c], folder), juce::File())
                << p.programs[prog].presetPath[c];
    // Kept as data: they go back into the next state unchanged.
    P again;
    const auto resaved = stateOf (p);
    again.setStateInformation (resaved.getData(), (int) resaved.getSize());
    EXPECT_EQ (again.programs[0].presetPath[0], "..\\..\\..\\etc\\passwd");

    // EXPECT failures do not return from the test, so the roots are always reset for the tests
    // that follow.
    MakerFolders::overrideRootsForTesting ({}, {});
}

// Every malformed blob must be refused by restoreState with invalidPatch and ignored by both
// setState overloads. The whole state is compared with the state before, so no partial load may
// stay behind.
TEST (PatchXml, HostStateThatIsNotOursChangesNothing)
{
    P saved;
    fillDistinctPrograms (saved);
    saved.setCurrentProgram (4);
    const auto good = stateOf (saved);

    P p;
    fillDistinctPrograms (p);
    p.programs[0].presetPath[0] = "Mine.qlpt";
    p.setCurrentProgram (9);
    const auto before = stateOf (p);

    std::vector<juce::MemoryBlock> blobs;
    // The container holds a 4-byte magic number, a 4-byte text length and then the text. Eight
    // bytes is the header with no text, and three bytes is less than the magic number.
    blobs.emplace_back (good.getData(), good.getSize() / 2); // truncated: the text does not parse
    blobs.emplace_back (good.getData(), 8);
    blobs.emplace_back (good.getData(), 3);
    {
        juce::MemoryBlock wrongMagic (good);
        // Changing the first byte changes the magic number.
        static_cast<char*> (wrongMagic.getData())[0] ^= 0x55;
        blobs.push_back (wrongMagic);
    }
    {
        juce::MemoryBlock hugeLength (good);
        // writeInt writes little-endian, so byte 7 is the top byte of the length. Setting it to
        // 0x7f claims about two billion bytes, and the block is then cut to a third of its size.
        static_cast<unsigned char*> (hugeLength.getData())[7] = 0x7f; // claims far more text than there is
        hugeLength.setSize (good.getSize() / 3);
        blobs.push_back (hugeLength);
    }
    // The fixed seed gives the same 20 noise blocks, of 1 to 400 bytes each, on every run.
    juce::Random random (5);
    for (int k = 0; k < 20; ++k)
    {
        juce::MemoryBlock noise ((size_t) random.nextInt (400) + 1);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        blobs.push_back (noise);
    }
    {
        // A text ending in a truncated UTF-8 sequence (JUCE's parser would read
        // past it), and a document type (whose entities JUCE would expand).
        for (const char* text : { "<morvelPatch><Properties a=\"\xca", "<!DOCTYPE x [<!ENTITY a \"b\">]><morvelPatch><Properties/></morvelPatch>" })
        {
            // Builds the container by hand, with the correct magic number and length, so only the
            // text inside it is wrong.
            juce::MemoryBlock container;
            juce::MemoryOutputStream out (container, false);
            out.writeInt (0x21324356);
            out.writeInt ((int) strlen (text));
            out.write (text, strlen (text));
            out.flush();
            blobs.push_back (container);
        }
    }
    blobs.push_back (wrapped (*readFixture ("foreign_root.qlpt")));
    blobs.push_back (wrapped (*readFixture ("missing_properties.qlpt")));
    // A morvelPatch root with no Properties child at all.
    blobs.push_back (wrapped (juce::XmlElement ("morvelPatch")));

    for (const auto& blob : blobs)
    {
        EXPECT_EQ (p.restoreState (blob.getData(), (int) blob.getSize()), invalidPatch) << blob.getSize();
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        p.setCurrentProgramStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (stateOf (p), before);
    }
    // A null pointer, a zero size and a negative size are all refused before any data is read.
    EXPECT_EQ (p.restoreState (nullptr, 100), invalidPatch);
    EXPECT_EQ (p.restoreState (good.getData(), 0), invalidPatch);
    EXPECT_EQ (p.restoreState (good.getData(), -4), invalidPatch);
    EXPECT_EQ (stateOf (p), before);
}

TEST (PatchXml, BadNumbersInHostStateNeverReachTheTable)
{
    P p;
    // Host state, unlike the preset file, nests preset, channel and value elements under
    // Properties. The loops below reach every numeric value in all programs and channels.
    auto xml = p.createPatchXml (false);
    int k = 0;
    const char* bad[] = { "nan", "inf", "-inf", "1e39", "-7", "123456789012345678901234567890", "", "  0x10" };
    for (auto* preset : xml->getChildByName ("Properties")->getChildIterator())
        for (auto* channel : preset->getChildIterator())
            for (auto* value : channel->getChildIterator())
                if (value->getStringAttribute ("type") == "number")
                {
                    value->deleteAllTextElements();
                    // The eight bad texts are used in turn, so each kind lands on many different
                    // parameters.
                    value->addTextElement (bad[k++ % 8]);
                }
    const auto block = wrapped (*xml);
    EXPECT_EQ (p.restoreState (block.getData(), (int) block.getSize()), stateLoaded);
    for (int prog = 0; prog < 12; ++prog)
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 9; ++i)
            {
                const float v = p.programs[prog].values[c][i].load();
                // ASSERT stops at the first bad value rather than reporting all 216 of them.
                ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << prog << c << i << " " << v;
            }
    for (float v : parameterValues (p))
        EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f);
}
