#pragma once

#include <juce_core/juce_core.h>

// Checks made on outside XML text (host state, preset files, the settings
// file) before JUCE's parser sees it. JUCE 7.0.5's parser loops for ever on a
// processing instruction followed by text inside an element, and expands the
// entities of a document type; nothing we write has either, so such a text is
// refused whole.
namespace XmlTextChecks
{
inline bool hasNoProcessingInstructionBeyondTheDeclaration (const juce::String& text)
{
    const int first = text.indexOf ("<?");
    if (first < 0)
        return true;
    if (text.substring (0, first).trim().isNotEmpty())
        return false;
    return text.indexOf (first + 2, "<?") < 0;
}

inline bool isAcceptable (const juce::String& text)
{
    return ! text.containsIgnoreCase ("<!DOCTYPE") && hasNoProcessingInstructionBeyondTheDeclaration (text);
}

// A preset file's XML from its bytes alone (UTF-8, with or without a byte
// order mark, or UTF-16 by its mark), or nothing when the bytes are not text
// JUCE can parse safely. Parsed from text, so the parser has no source to
// open a DTD or an external entity from.
std::unique_ptr<juce::XmlElement> parsePresetBytes (const void* data, size_t size);
} // namespace XmlTextChecks
