#pragma once

// JUCE's binary XML container (what copyXmlToBinary writes: a magic number, the
// text's length, the text and its terminator) around any text, well-formed or
// not, as a host may hand one back.

#include <juce_core/juce_core.h>

#include <cstring>

inline juce::MemoryBlock xmlContainerAround (const juce::String& text)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        const auto* utf8 = text.toRawUTF8();
        const auto numBytes = std::strlen (utf8);
        out.writeInt (0x21324356);
        out.writeInt ((int) numBytes);
        out.write (utf8, numBytes);
        out.writeByte (0);
    }
    return block;
}
