/*
 * Holds the helpers shared by the preset and state fuzzers. They keep one prepared processor for
 * all inputs and turn raw bytes into the text a reader sees, either inside a binary container or
 * as a preset file. After a load they trap when invariants break, when written state does not read
 * back the same, or when the load was not all or nothing. checkAllOrNothing needs a snapshot taken
 * just before the load, and it replays that load on a fresh processor. When an environment
 * variable names a folder, seed files cut from this build's own writer are written into it.
 */
#include "FuzzSupport.h"
#include "XmlContainer.h"
#include "XmlTextChecks.h"

#include <cmath>
#include <cstdlib>

// The fuzzers link the processor without the editor or the plug-in's entry
// points, so they give the processor an editor factory of their own; no editor
// is ever opened here.
juce::AudioProcessorEditor* TonvaleQR5172AudioProcessor::createEditor() { return nullptr; }

namespace Fuzz
{
namespace
{
// A trap ends the run as a crash the fuzzer reports, whatever the build type.
void require (bool condition)
{
    if (! condition)
        __builtin_trap();
}

// NaN and infinities fail isfinite; both ends of 0 to 1 are accepted.
bool isUnit (float v) { return std::isfinite (v) && v >= 0.0f && v <= 1.0f; }

constexpr double sampleRate = 22050.0;
constexpr int blockSize = 32;

std::unique_ptr<Processor> makeProcessor()
{
    auto p = std::make_unique<Processor>();
    // Two inputs and two outputs are declared before prepareToPlay, matching the two-channel
    // buffer checkInvariants renders.
    p->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    p->prepareToPlay (sampleRate, blockSize);
    return p;
}

// Every complete document ends with the '>' of its root's last tag.
bool mayBeWholeDocument (const juce::String& text)
{
    // trimEnd lets trailing white space pass: "<a/>\n" may be whole, "<a><b" may not.
    return text.trimEnd().endsWithChar ('>');
}

// Programs that all differ, in values, channels and paths.
void fillDistinctPrograms (Processor& p)
{
    // The fixed seed makes the generated seeds the same on every run.
    juce::Random random (42);
    for (int prog = 0; prog < Processor::numPrograms; ++prog)
    {
        // Alternating channels put both 0 and 1 into the table; bool parameters get exactly 0 or
        // 1.
        p.programs[prog].activeChannel = prog % 2;
        for (int c = 0; c < ProgramSlot::numChannels; ++c)
        {
            p.programs[prog].presetPath[c] = "Bank " + juce::String (prog) + "\\Sound " + juce::String (c) + ".qlpt";
            for (int i = 0; i < ProgramSlot::numValues; ++i)
                p.programs[prog].values[c][i] = p.paramInfos[i]->isBool() ? (float) random.nextInt (2) : random.nextFloat();
        }
    }
    p.setCurrentProgram (7);
}

// nested (2, "v") gives "<x><x>v</x></x>". Callers subtract the elements around it (5 in a state,
// 3 in a preset), so the total depth equals the requested one.
juce::String nested (int levels, const juce::String& inner)
{
    juce::String open, close;
    for (int i = 0; i < levels; ++i)
    {
        open << "<x>";
        close << "</x>";
    }
    return open + inner + close;
}

// Each text cut just before the '>' of one of its closing tags: the cut that
// JUCE's parser takes for a whole document.
juce::StringArray cutsInClosingTags (const juce::String& text)
{
    juce::StringArray cuts;
    // Each search resumes past the "</" just found. "<a><b/></a>" yields only "<a><b/></a",
    // because a self-closing tag has no "</".
    for (int at = text.indexOf ("</"); at >= 0; at = text.indexOf (at + 2, "</"))
        cuts.add (text.substring (0, text.indexOf (at, ">")));
    return cuts;
}
} // namespace

std::unique_ptr<juce::XmlElement> parsePresetBytes (const uint8_t* data, size_t size)
{
    // The preset menu's own reading of a file's bytes (files above 1 MiB never
    // reach it).
    return XmlTextChecks::parsePresetBytes (data, std::min (size, (size_t) 1 << 20));
}

juce::String containerText (const uint8_t* data, size_t size)
{
    // JUCE's container: a magic number, the text's length, the text.
    size = std::min (size, (size_t) 1 << 20);
    // The first four bytes, read little-endian, must match the container's magic number; 8 bytes
    // or fewer leave no text.
    if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
        return {};
    const auto length = (int) juce::ByteOrder::littleEndianInt (data + 4);
    if (length <= 0)
        return {};
    // The declared length is clamped to the bytes present: a header claiming 100 with 50 bytes
    // after it reads 50.
    const int numBytes = std::min ((int) size - 8, length);
    const auto* text = reinterpret_cast<const char*> (data + 8);
    // Invalid UTF-8 gives the same empty text as data that is no container.
    if (! juce::CharPointer_UTF8::isValidString (text, numBytes))
        return {};
    return juce::String::fromUTF8 (text, numBytes);
}

juce::String presetText (const uint8_t* data, size_t size)
{
    size = std::min (size, (size_t) 1 << 20);
    // A byte-order mark in either order means UTF-16, which skips the UTF-8 check;
    // createStringFromData then decodes by that mark.
    const bool utf16 = size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff));
    if (! utf16 && ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size))
        return {};
    return juce::String::createStringFromData (data, (int) size);
}

Processor& processor()
{
    // The initialiser is built before the processor. The processor is never deleted, so its
    // destructor never runs at exit.
    static juce::ScopedJuceInitialiser_GUI juce;
    static auto* p = makeProcessor().release();
    return *p;
}

void checkInvariants (Processor& p)
{
    const int current = p.getCurrentProgram();
    require (current >= 0 && current < Processor::numPrograms);
    require (! p.isSuspended());
    for (auto& slot : p.programs)
    {
        const int ch = slot.activeChannel.load();
        require (ch == 0 || ch == 1);
        for (auto& channel : slot.values)
            for (auto& v : channel)
                require (isUnit (v.load()));
    }
    for (auto* param : p.getParameters())
        require (isUnit (param->getValue()));
    // Every program name is fetched and discarded, only so that each index is read.
    for (int i = 0; i < Processor::numPrograms; ++i)
        (void) p.getProgramName (i);

    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        buffer.setSample (0, i, 0.25f);
        buffer.setSample (1, i, -0.25f);
    }
    juce::MidiBuffer midi;
    {
        // The callback lock is held around processBlock as an audio callback would hold it.
        const juce::ScopedLock sl (p.getCallbackLock());
        p.processBlock (buffer, midi);
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            require (std::isfinite (buffer.getSample (ch, i)));
}

void checkStateRoundTrip (Processor& p)
{
    juce::MemoryBlock first, second;
    p.getStateInformation (first);
    // Restoring the state just written must report stateLoaded, and writing again must give the
    // same bytes.
    require (p.restoreState (first.getData(), (int) first.getSize()) == stateLoaded);
    p.getStateInformation (second);
    require (first == second);
}

Snapshot snapshot (Processor& p)
{
    Snapshot s;
    p.getStateInformation (s.state);
    for (auto* param : p.getParameters())
    {
        const float v = param->getValue();
        // Raw float bytes in getParameters order, so equality compares exact bit patterns.
        s.parameters.append (&v, sizeof (v));
    }
    return s;
}

void checkAllOrNothing (Processor& p, const Snapshot& before, int result, const juce::String& text,
                        const std::function<int (Processor&)>& load)
{
    const auto after = snapshot (p);
    const bool applied = result == loaded || result == newerVersion || result == stateLoaded;
    // A refused load must leave state and parameters untouched.
    if (! applied)
        require (after == before);
    if (! mayBeWholeDocument (text))
        require (! applied);

    // Not prepared: what a load leaves in the state cannot depend on that either.
    Processor fresh;
    require (load (fresh) == result);
    // A load that changed nothing needs no replay.
    if (after == before)
        return;
    // The fresh processor first takes the state p had before, then runs the same load once.
    require (fresh.restoreState (before.state.getData(), (int) before.state.getSize()) == stateLoaded);
    require (load (fresh) == result);
    // The state alone: the table may hold more digits than a state carries, and
    // JUCE rounds those to the parameter's interval otherwise than the writer
    // rounds them to five decimals.
    require (snapshot (fresh).state == after.state);
}

void writeGeneratedSeeds (const char* kind)
{
    const auto* folderName = std::getenv ("TONVALE_FUZZ_GENERATED_SEEDS");
    // An unset or empty variable writes nothing; the folder path is resolved against the working
    // directory.
    if (folderName == nullptr || *folderName == 0)
        return;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (folderName));
    require (folder.createDirectory().wasOk());

    static juce::ScopedJuceInitialiser_GUI juce;
    Processor source;
    fillDistinctPrograms (source);
    const auto header = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    const auto properties = juce::String ("<Properties deviceProductID=\"") + productIdentifier
                            + "\" deviceVersion=\"1.1.0\" presetVersion=\"1.0\"";

    auto write = [&folder] (const juce::String& name, const void* data, size_t size)
    { require (folder.getChildFile (name).replaceWithData (data, size)); };

    // "state" writes binary containers; any other kind writes preset text files.
    if (juce::String (kind) == "state")
    {
        auto writeCuts = [&] (const juce::String& name, const juce::XmlElement& xml)
        {
            juce::MemoryBlock whole;
            juce::AudioProcessor::copyXmlToBinary (xml, whole);
            // The XML is wrapped as a host would receive it, then its text is read back so the
            // cuts fall in the same text.
            const auto text = containerText (static_cast<const uint8_t*> (whole.getData()), whole.getSize());
            int k = 0;
            for (const auto& cut : cutsInClosingTags (text))
            {
                const auto block = xmlContainerAround (cut);
                // The index is zero-padded to three digits, as in full_state_cut_007.bin.
                write (name + "_cut_" + juce::String (k++).paddedLeft ('0', 3) + ".bin", block.getData(), block.getSize());
            }
        };
        writeCuts ("full_state", *source.createPatchXml (false));
        writeCuts ("current_program", *source.createCurrentProgramXml());

        for (int depth : { 32, 33, 2000 })
        {
            const auto text = header + "<morvelPatch version=\"1.0\">" + properties
                              + " activePreset=\"0\"><Preset preset=\"0\" activeChannel=\"0\"><Channel channel=\"0\" presetPath=\"Deep.qlpt\">"
                              + "<Value property=\"mix\" type=\"number\">" + nested (depth - 5, "0.90000")
                              + "</Value></Channel></Preset></Properties></morvelPatch>";
            const auto block = xmlContainerAround (text);
            write ("deep_" + juce::String (depth) + ".bin", block.getData(), block.getSize());
        }
    }
    else
    {
        juce::MemoryOutputStream out;
        source.createPatchXml (true)->writeTo (out, {});
        int k = 0;
        for (const auto& cut : cutsInClosingTags (out.toString()))
        {
            const auto* utf8 = cut.toRawUTF8();
            // Only the UTF-8 bytes are written, without the terminating zero.
            write ("preset_cut_" + juce::String (k++).paddedLeft ('0', 3) + ".qlpt", utf8, strlen (utf8));
        }
        for (int depth : { 32, 33, 2000 })
        {
            const auto text = header + "<morvelPatch version=\"1.0\">" + properties + "><Value property=\"mix\" type=\"number\">"
                              + nested (depth - 3, "0.90000") + "</Value></Properties></morvelPatch>";
            const auto* utf8 = text.toRawUTF8();
            write ("deep_" + juce::String (depth) + ".qlpt", utf8, strlen (utf8));
        }
    }
}
} // namespace Fuzz
