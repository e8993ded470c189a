#pragma once

#include "PluginProcessor.h"

namespace Fuzz
{
// A preset file's bytes as the preset menu parses them, refused when they are
// not valid UTF-8 (JUCE's parser reads past a truncated sequence at the end).
std::unique_ptr<juce::XmlElement> parsePresetBytes (const uint8_t* data, size_t size);

// One prepared processor for all inputs, as a host keeps its instance.
TonvaleQR5172AudioProcessor& processor();

// Traps unless the program table, the parameters and a rendered block are all
// within what the rest of the system may assume.
void checkInvariants (TonvaleQR5172AudioProcessor& p);

// Traps unless the state the processor writes now reads back into the same.
void checkStateRoundTrip (TonvaleQR5172AudioProcessor& p);
} // namespace Fuzz
