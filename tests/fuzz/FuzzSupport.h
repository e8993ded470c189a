#pragma once

#include "PluginProcessor.h"

#include <functional>

namespace Fuzz
{
using Processor = TonvaleQR5172AudioProcessor;

// A preset file's bytes as the preset menu parses them, refused when they are
// not valid UTF-8 (JUCE's parser reads past a truncated sequence at the end).
std::unique_ptr<juce::XmlElement> parsePresetBytes (const uint8_t* data, size_t size);

// The text a reader sees: inside JUCE's binary XML container (empty when the
// data is no container), or a preset file's bytes. Empty as well when the
// bytes are no valid text.
juce::String containerText (const uint8_t* data, size_t size);
juce::String presetText (const uint8_t* data, size_t size);

// One prepared processor for all inputs, as a host keeps its instance.
Processor& processor();

// Traps unless the program table, the parameters and a rendered block are all
// within what the rest of the system may assume.
void checkInvariants (Processor& p);

// Traps unless the state the processor writes now reads back into the same.
void checkStateRoundTrip (Processor& p);

// The processor's whole state: what it saves for the host, and what its
// parameters read.
struct Snapshot
{
    juce::MemoryBlock state, parameters;
    bool operator== (const Snapshot& other) const { return state == other.state && parameters == other.parameters; }
    bool operator!= (const Snapshot& other) const { return ! operator== (other); }
};
Snapshot snapshot (Processor& p);

// A load is all or nothing. p has just run load on an input (text is what
// its reader sees of it) and returned result. Traps unless:
// - a result that says nothing was applied left p byte-identical to before;
// - a text that cannot be a whole document (cut short: its last character
//   other than white space is no '>') was not applied, whatever the code under
//   test thinks of it;
// - a fresh processor running the same load on the same input gives the same
//   result (whether a load applies depends on the input alone);
// - p is byte-identical to before, or saves the same state as a fresh
//   processor that starts from the same state and runs the same load on the
//   same input in one piece.
void checkAllOrNothing (Processor& p, const Snapshot& before, int result, const juce::String& text,
                        const std::function<int (Processor&)>& load);

// When TONVALE_FUZZ_GENERATED_SEEDS names a folder: writes seeds that follow
// the writer of this build into it (kind "state" or "preset"): a real state or
// preset cut inside each of its closing tags, and documents nested up to and
// beyond the depth the readers take.
void writeGeneratedSeeds (const char* kind);
} // namespace Fuzz
