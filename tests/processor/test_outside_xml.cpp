// Outside XML (host state, preset files, the settings file) against the one
// gate every reader passes it through: nesting without bound, texts cut short,
// text nodes where values are read; and host values no parameter can hold,
// which must be saved as they play.
#include "PatchTestSupport.h"
#include "SettingsFile.h"
#include "UniqueTempFolder.h"
#include "XmlTextChecks.h"

#include <functional>
#include <limits>

using namespace ProcessorTest;
using P = TonvaleQR5172AudioProcessor;

namespace
{
// Resolves fixtures from the source tree that TONVALE_SOURCE_DIR names, so the tests do not depend
// on the working directory.
juce::File fixture (const char* name)
{
    return juce::File (TONVALE_SOURCE_DIR).getChildFile ("tests/processor/fixtures").getChildFile (name);
}

// Runs work on a thread whose stack is as small as some hosts give their
// workers: a parser that recursed once per level would overflow it.
class SmallStackThread : public juce::Thread
{
public:
    // The second argument to juce::Thread is the stack size in bytes: 256 * 1024, that is 256 KB.
    explicit SmallStackThread (std::function<void()> w) : juce::Thread ("small stack", 256 * 1024), work (std::move (w)) {}
    void run() override { work(); }

private:
    std::function<void()> work;
};

// Runs work to the end on a SmallStackThread and waits up to 60 seconds. A failed ASSERT here
// returns only from this helper, but gtest still records the failure for the calling test.
void runOnSmallStack (std::function<void()> work)
{
    SmallStackThread thread (std::move (work));
    ASSERT_TRUE (thread.startThread());
    ASSERT_TRUE (thread.waitForThreadToExit (60000));
}

// Joins times copies of text. A count of zero gives an empty string.
juce::String repeated (const char* text, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << text;
    return out.toString();
}

// inner wrapped in levels elements of its own.
juce::String nested (int levels, const juce::String& inner)
{
    // Example: nested (3, "v") gives "<x><x><x>v</x></x></x>", which is three more element levels
    // around inner.
    return repeated ("<x>", levels) + inner + repeated ("</x>", levels);
}

const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Leaves the Properties start tag open, so each caller appends its own attributes or the closing
// '>'.
const juce::String properties = "<Properties deviceProductID=\"example.morvel.TonvaleQR5172\" deviceVersion=\"1.1.0\" presetVersion=\"1.0\"";

// A whole state of depth levels: its one mix value sits that deep.
juce::String deepStateText (int depth)
{
    // Depth counts every element level, root included. morvelPatch, Properties, Preset, Channel
    // and Value make five, so for depth 33 the nesting adds 28 levels of x around the text.
    return header + "<morvelPatch version=\"1.0\">" + properties + " activePreset=\"0\"><Preset preset=\"0\" activeChannel=\"0\">"
           + "<Channel channel=\"0\" presetPath=\"Deep.qlpt\"><Value property=\"mix\" type=\"number\">"
           + nested (depth - 5, "0.90000") + "</Value></Channel></Preset></Properties></morvelPatch>";
}

juce::String deepPresetText (int depth)
{
    // Here morvelPatch, Properties and Value are the three outer levels, so the nesting adds depth
    // - 3.
    return header + "<morvelPatch version=\"1.0\">" + properties + "><Value property=\"mix\" type=\"number\">"
           + nested (depth - 3, "0.90000") + "</Value></Properties></morvelPatch>";
}

juce::String deepSettingsText (int depth)
{
    // The settings file has two outer levels, morvelPluginProperty and PresetProperties, and the
    // innermost x is left empty.
    return header + "<morvelPluginProperty><PresetProperties v100Copied=\"true\">" + nested (depth - 2, {})
           + "</PresetProperties></morvelPluginProperty>";
}

// One nesting depth and whether the gate must accept a document that deep.
struct DepthCase
{
    int depth;
    bool accepted;
};

// Depth 10 is within the gate's limit and 33 is one past it (compare nested 32 and 33 at the end
// of this file). 5000 and 100000 are deep enough that a parser recursing once per level would
// exhaust the small stack.
const DepthCase depthCases[] = { { 10, true }, { 33, false }, { 5000, false }, { 100000, false } };
} // namespace

TEST (OutsideXml, DeepHostStateIsRefusedWithNothingChanged)
{
    // Each case uses a fresh processor with distinct programs, so a refused load can be checked
    // against a known, non-default state.
    for (const auto& c : depthCases)
    {
        auto p = makePrepared();
        fillDistinctPrograms (*p);
        p->setCurrentProgram (4);
        const auto before = stateOf (*p);
        const auto blob = xmlContainerAround (deepStateText (c.depth));

        // Both results start as invalidPatch, so an accepted case passes only if restoreState
        // really returns stateLoaded.
        PatchLoadResult result = invalidPatch, currentResult = invalidPatch;
        runOnSmallStack ([&]
        {
            // restoreCurrentProgramState is tried only on refused depths; it must refuse them too.
            result = p->restoreState (blob.getData(), (int) blob.getSize());
            if (! c.accepted)
                currentResult = p->restoreCurrentProgramState (blob.getData(), (int) blob.getSize());
        });

        if (c.accepted)
        {
            EXPECT_EQ (result, stateLoaded) << c.depth;
            // An accepted state switches to its activePreset 0 and takes its path and its mix of
            // 0.9.
            EXPECT_EQ (p->getCurrentProgram(), 0);
            EXPECT_EQ (p->getCurrentPresetPath(), "Deep.qlpt");
            EXPECT_FLOAT_EQ (p->mixParam->get(), 0.9f);
        }
        else
        {
            EXPECT_EQ (result, invalidPatch) << c.depth;
            EXPECT_EQ (currentResult, invalidPatch) << c.depth;
            // A refused state must leave the saved state byte for byte as it was, including the
            // current program 4.
            EXPECT_EQ (stateOf (*p), before) << c.depth;
            EXPECT_EQ (p->getCurrentProgram(), 4);
        }
    }
}

TEST (OutsideXml, DeepPresetBytesAreRefusedWithNothingChanged)
{
    for (const auto& c : depthCases)
    {
        auto p = makePrepared();
        fillDistinctPrograms (*p);
        p->setCurrentProgram (2);
        const auto before = stateOf (*p);
        const auto beforeValues = parameterValues (*p);
        const auto text = deepPresetText (c.depth);

        // Starts from the outcome a refused case must not end with, so the refused checks cannot
        // pass unless the calls really ran.
        PatchLoadResult result = loaded;
        bool modified = true;
        runOnSmallStack ([&]
        {
            const auto xml = XmlTextChecks::parsePresetBytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
            // isPresetModified is asked before the load, on the same parsed result that
            // loadPatchXml then receives.
            modified = p->isPresetModified (xml.get());
            result = p->loadPatchXml (xml.get(), true);
        });

        if (c.accepted)
        {
            EXPECT_EQ (result, loaded) << c.depth;
            EXPECT_TRUE (modified);
            EXPECT_FLOAT_EQ (p->mixParam->get(), 0.9f);
        }
        else
        {
            EXPECT_EQ (result, invalidPatch) << c.depth;
            EXPECT_FALSE (modified);
            // The parameters must read as before, and so must the program table held in the saved
            // state.
            EXPECT_EQ (parameterValues (*p), beforeValues) << c.depth;
            EXPECT_EQ (stateOf (*p), before) << c.depth;
        }
    }
}

TEST (OutsideXml, DeepSettingsFileReadsAsAbsent)
{
    for (const auto& c : depthCases)
    {
        UniqueTempFolder folder;
        ASSERT_TRUE (folder.isValid());
        // Each case writes its own settings file into a fresh temporary folder, so no case sees
        // another's file.
        const auto file = folder.get().getChildFile (SettingsFile::fileName);
        ASSERT_TRUE (file.replaceWithText (deepSettingsText (c.depth)));

        // Starts at the opposite of the expected answer, so the check passes only if the read on
        // the small stack returned it.
        bool copied = ! c.accepted;
        runOnSmallStack ([&] { copied = SettingsFile::readFactoryPresetsCopied (file); });
        EXPECT_EQ (copied, c.accepted) << c.depth;
    }
}

TEST (OutsideXml, HostStateCutAtAnyLengthLoadsWholeOrNotAtAll)
{
    P source;
    // The source and the target get different seeds and path prefixes, so their tables differ in
    // every path; the ASSERT_NE below confirms that the two states differ.
    fillDistinctPrograms (source, 7, "Saved ");
    source.setCurrentProgram (6);
    const auto full = stateOf (source);
    // Raw bytes of the saved state, which the loop cuts at every length.
    const auto* bytes = static_cast<const char*> (full.getData());

    auto p = makePrepared();
    fillDistinctPrograms (*p, 8, "Mine ");
    p->setCurrentProgram (9);
    const auto beforeState = stateOf (*p);
    const ProgramTable before (*p);
    ASSERT_NE (beforeState, full);

    // What the whole state gives, loaded over the same start.
    ASSERT_EQ (p->restoreState (full.getData(), (int) full.getSize()), stateLoaded);
    const ProgramTable whole (*p);
    EXPECT_EQ (stateOf (*p), full);
    // Restoring the saved before-state must reproduce the earlier table exactly. The loop relies
    // on this to reset after each cut that loads.
    ASSERT_EQ (p->restoreState (beforeState.getData(), (int) beforeState.getSize()), stateLoaded);
    ASSERT_EQ (ProgramTable (*p), before);

    // The text is complete from the end of the root's closing tag on.
    const auto text = juce::String::fromUTF8 (bytes + 8, (int) full.getSize() - 8);
    // The offset 8 skips the binary header that copyXmlToBinary writes before the text. Adding 14,
    // the length of "</morvelPatch>", makes complete the byte count up to and including the root's
    // closing tag.
    const int complete = 8 + (int) text.substring (0, text.lastIndexOf ("</morvelPatch>") + 14).getNumBytesAsUTF8();

    int numLoaded = 0;
    // Tries every cut length from 0 bytes to the whole state, both ends included.
    for (int n = 0; n <= (int) full.getSize(); ++n)
    {
        const juce::MemoryBlock cut (bytes, (size_t) n);
        const auto result = p->restoreState (cut.getData(), n);
        const ProgramTable after (*p);
        // An unchanged table counts as a refusal: the call must report invalidPatch, and only cuts
        // shorter than complete may be refused.
        if (after == before)
        {
            EXPECT_EQ (result, invalidPatch) << n;
            EXPECT_LT (n, complete);
            continue;
        }
        ++numLoaded;
        EXPECT_EQ (result, stateLoaded) << n;
        // Any change must equal the whole state's table, since a load that applied only part of
        // the state would fail here.
        ASSERT_TRUE (after == whole) << "cut at " << n << " loaded in part";
        ASSERT_EQ (p->restoreState (beforeState.getData(), (int) beforeState.getSize()), stateLoaded);
    }
    // Exactly the cuts of length complete through full size load. Example: a 1000-byte state with
    // complete 990 gives 11 loads.
    EXPECT_EQ (numLoaded, (int) full.getSize() + 1 - complete);
    // After the last reset the target must be back to its starting state.
    EXPECT_EQ (stateOf (*p), beforeState);
}

TEST (OutsideXml, PresetFileCutAtAnyLengthLoadsWholeOrNotAtAll)
{
    // Every value of the preset differs from the defaults it is loaded over.
    P source;
    setParam (source, P::onBypassIndex, 0.0f);
    setChoice (source, P::chorusTypeIndex, 2, 3);
    setParam (source, P::rateIndex, 0.7f);
    setChoice (source, P::rateSyncIndex, 5, 19);
    setParam (source, P::depthIndex, 0.9f);
    setParam (source, P::mixIndex, 0.1f);
    setParam (source, P::levelIndex, 0.8f);
    setParam (source, P::stereoIndex, 1.0f);
    setParam (source, P::syncIndex, 1.0f);
    // createPatchXml (true) gives the preset form that presetFileText writes as the menu does.
    const auto text = presetFileText (*source.createPatchXml (true));
    const auto utf8 = text.toStdString();

    auto p = makePrepared();
    const auto before = stateOf (*p);
    const auto defaults = parameterValues (*p);
    // Every default differs from the source, so a load that set only some parameters would show in
    // the comparison.
    for (int i = 0; i < 9; ++i)
        ASSERT_NE (defaults[(size_t) i], parameterValues (source)[(size_t) i]) << i;

    // Preset text has no binary header, so no offset of 8 is added here.
    const int complete = (int) text.substring (0, text.lastIndexOf ("</morvelPatch>") + 14).getNumBytesAsUTF8();
    int numLoaded = 0;
    for (int n = 0; n <= (int) utf8.size(); ++n)
    {
        // Each cut goes through the same gate the preset menu uses before loadPatchXml sees it.
        const auto xml = XmlTextChecks::parsePresetBytes (utf8.data(), (size_t) n);
        const auto result = p->loadPatchXml (xml.get(), true);
        if (result == invalidPatch)
        {
            EXPECT_LT (n, complete);
            // A refused cut must leave the whole state untouched, not just the parameters.
            ASSERT_EQ (stateOf (*p), before) << "cut at " << n << " changed the state";
            continue;
        }
        ++numLoaded;
        EXPECT_EQ (result, loaded) << n;
        ASSERT_EQ (parameterValues (*p), parameterValues (source)) << "cut at " << n << " loaded in part";
        // Resets to the default state before the next cut length.
        ASSERT_EQ (p->restoreState (before.getData(), (int) before.getSize()), stateLoaded);
    }
    EXPECT_EQ (numLoaded, (int) utf8.size() + 1 - complete);
}

TEST (OutsideXml, NonFiniteHostValuesAreSavedAsTheyPlay)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // -0.0f is included so that a sign can be checked in the written text.
    const float specials[] = { nan, inf, -inf, -0.0f };
    // The text written for each special value: what the parameter plays. A
    // value JUCE brings into range plays so (a choice reads NaN as its first
    // index); one that stays no number plays as the default.
    const struct
    {
        int index;
        // The texts line up with specials: NaN, +inf, -inf, then -0.0f.
        const char* texts[4];
    } rows[] = {
        { P::onBypassIndex, { "true", "true", "true", "false" } },
        { P::chorusTypeIndex, { "0", "2", "0", "0" } },
        { P::rateIndex, { "0.20000", "1.00000", "0.00000", "0.00000" } },
        { P::rateSyncIndex, { "0", "18", "0", "0" } },
        { P::depthIndex, { "0.20000", "1.00000", "0.00000", "0.00000" } },
        { P::mixIndex, { "0.50000", "1.00000", "0.00000", "0.00000" } },
        { P::levelIndex, { "0.50000", "1.00000", "0.00000", "0.00000" } },
        { P::stereoIndex, { "false", "false", "false", "false" } },
        { P::syncIndex, { "false", "false", "false", "false" } },
    };

    for (const auto& row : rows)
        for (int k = 0; k < 4; ++k)
        {
            const auto label = juce::String (row.index) + " set to " + juce::String (specials[k]);
            P played;
            // The value is set before prepareToPlay, so preparation and playback both start from
            // the special value.
            played.setPlayConfigDetails (2, 2, 44100.0, 512);
            setParam (played, row.index, specials[k]);
            played.prepareToPlay (44100.0, 512);
            Signal s1;
            const auto heard = render (played, s1, 8, 512, 2);
            // Whatever the parameter holds, the eight rendered blocks must contain only finite
            // samples.
            ASSERT_TRUE (allFinite (heard)) << label;

            const auto state = stateOf (played);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            ASSERT_NE (xml, nullptr);
            // Follows the state's structure Properties, first Preset, first Channel, then the
            // Value child at the parameter's index.
            const auto* value = xml->getChildByName ("Properties")->getChildElement (0)->getChildElement (0)->getChildElement (row.index);
            EXPECT_EQ (value->getAllSubText(), row.texts[k]) << label;
            // No text may carry a minus sign, so -0.0f must be written as a plain zero or as
            // false.
            EXPECT_FALSE (value->getAllSubText().startsWithChar ('-')) << label;

            P reloaded;
            reloaded.setPlayConfigDetails (2, 2, 44100.0, 512);
            reloaded.setStateInformation (state.getData(), (int) state.getSize());
            reloaded.prepareToPlay (44100.0, 512);
            Signal s2;
            // A reload of the saved state must play the same samples and save the same bytes,
            // which shows the state holds what was played.
            EXPECT_EQ (render (reloaded, s2, 8, 512, 2), heard) << label;
            EXPECT_EQ (stateOf (reloaded), state) << label;
        }
}

TEST (OutsideXml, TextNodesAreNoValues)
{
    {
        // <Value property="mix">0.9</Value>mix: the text "mix" is no Value.
        P p;
        // The fixture is read as bytes and passed with its file size, as a preset file would be.
        const auto xml = XmlTextChecks::parsePresetBytes (fixture ("text_between_values.qlpt").loadFileAsString().toRawUTF8(),
                                                          (size_t) fixture ("text_between_values.qlpt").getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (p.loadPatchXml (xml.get(), true), loaded);
        EXPECT_FLOAT_EQ (p.mixParam->get(), 0.9f);
        EXPECT_TRUE (p.stereoParam->get());
        // Returns false because the stray text adds nothing beyond the values already loaded.
        EXPECT_FALSE (p.isPresetModified (xml.get()));
    }
    {
        P p;
        const auto xml = juce::parseXML (fixture ("state_text_between_values.xml"));
        ASSERT_NE (xml, nullptr);
        // Passing false reads the state form, which reports stateLoaded rather than loaded.
        EXPECT_EQ (p.loadPatchXml (xml.get(), false), stateLoaded);
        EXPECT_FLOAT_EQ (p.programs[0].values[0][P::depthIndex].load(), 0.3f);
        EXPECT_EQ (p.programs[0].values[0][P::syncIndex].load(), 1.0f);
        EXPECT_EQ (p.getCurrentPresetPath(), "Text.qlpt");
        EXPECT_TRUE (p.syncParam->get());
    }
    {
        // Text alone, naming a parameter and reading as a number, sets nothing.
        P p;
        setParam (p, P::mixIndex, 0.25f);
        // Properties holds only the text "mix", which names a parameter but is not a Value
        // element.
        const auto xml = juce::parseXML ("<morvelPatch>" + properties + ">mix</Properties></morvelPatch>");
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (p.loadPatchXml (xml.get(), true), loaded);
        EXPECT_FLOAT_EQ (p.mixParam->get(), 0.25f);
        EXPECT_FALSE (p.isPresetModified (xml.get()));

        // The only Channel holds just text, so the state loads but the mix stays at 0.25.
        const auto state = juce::parseXML ("<morvelPatch>" + properties
                                           + " activePreset=\"0\"><Preset a=\"0\" activeChannel=\"0\"><Channel channel=\"0\" "
                                             "presetPath=\"x\">mix</Channel></Preset></Properties></morvelPatch>");
        EXPECT_EQ (p.loadPatchXml (state.get(), false), stateLoaded);
        EXPECT_FLOAT_EQ (p.mixParam->get(), 0.25f);
    }
}

TEST (OutsideXml, GateAcceptsOnlyCompleteShallowDocuments)
{
    const struct
    {
        const char* text;
        bool complete;
    } cases[] = {
        { "<a/>", true },
        { "<?xml version=\"1.0\"?>\r\n<!-- c --><a b=\"1\" c='2'><b/>text<!-- </a> --><![CDATA[</a>]]></a>\r\n\r\n", true },
        { "<a b=\"&lt;/a&gt; &AMP; &#60;&#x3C;\" c='\"&apos;'>&quot;x&gt;</a>", true },
        { "<a b=\"</a>\" c='>'>></a>", true },
        { "<A><b></B></a >", true }, // tags are compared ignoring case, as the readers do
        { "", false },
        { "   ", false },
        { "text", false },
        { "<a>", false },
        { "<a><b></b></", false },
        { "<a><b></b></a", false },
        { "<a><b></b", false },
        { "<a><b></a></b>", false },
        { "<a></b>", false },
        { "<a><b></b></ab>", false },
        { "<a/>x", false },
        { "<a/><b/>", false },
        { "<a/><!-- after -->", false },
        { "<a><!-- open </a>", false },
        { "<a><![CDATA[ open </a>", false },
        { "<a b=\"open></a>", false },
        { "<a b=1></a>", false },
        { "<a b></a>", false },
        { "< a></a>", false },
        { "<a>< b/></a>", false },
        { "<a>&unknown;</a>", false },
        { "<a>& </a>", false },
        { "<a>&#;</a>", false },
        { "<a>&#x;</a>", false },
        { "<a>&#xZ;</a>", false },
        { "<a>&#0;</a>", false },
        { "<a>&#x110000;</a>", false },
        { "<a>&#1234567890123;</a>", false },
        // An entity JUCE would look up by the next ';', past the quote.
        { "<r a=\"&q\" b='x;' c=\"><x></x>\"></r>", false },
        { "<a><?pi x?></a>", false },
        { "<a><!DOCTYPE a></a>", false },
        { "<a>\xef\xbf\xbf</a", false },
    };
    // Each text is passed as a juce::String built from its UTF-8 bytes, just as the readers pass
    // it.
    for (const auto& c : cases)
        EXPECT_EQ (XmlTextChecks::isCompleteShallowDocument (juce::String::fromUTF8 (c.text)), c.complete) << c.text;

    for (const auto& c : depthCases)
    {
        // The text "v" sits at the given depth, and the gate must accept it exactly when the depth
        // is at most maxElementDepth.
        const auto text = nested (c.depth, "v");
        EXPECT_EQ (XmlTextChecks::isCompleteShallowDocument (text), c.depth <= XmlTextChecks::maxElementDepth) << c.depth;
    }
    // With the default limit, 32 levels pass and 33 do not. A limit of 33 passed as the second
    // argument accepts the same 33-level text.
    EXPECT_TRUE (XmlTextChecks::isCompleteShallowDocument (nested (32, {})));
    EXPECT_FALSE (XmlTextChecks::isCompleteShallowDocument (nested (33, {})));
    EXPECT_TRUE (XmlTextChecks::isCompleteShallowDocument (nested (33, {}), 33));
}
