#pragma once

#include <juce_core/juce_core.h>

// Checks made on outside XML text (host state, preset files, the settings
// file) before JUCE's parser sees it. JUCE 7.0.5's parser loops for ever on a
// processing instruction followed by text inside an element, expands the
// entities of a document type, recurses once per level of nesting (a deep
// enough text overflows any stack), and takes a "</" without its ">" as the
// end of every open element (a text cut inside a closing tag parses as a whole
// document). Nothing we write has any of these, so such a text is refused whole.
namespace XmlTextChecks
{
// The formats nest five levels deep; anything far deeper is not ours.
constexpr int maxElementDepth = 32;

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

// One linear pass, without recursion: true only for a complete document whose
// elements nest at most maxDepth deep. Before the root only white space,
// comments and processing instructions; every element closed by its own
// closing tag (names compared ignoring case, as the readers compare tags), the
// root closed last and nothing but white space after it; attributes quoted;
// entities only those JUCE reads by themselves (the five named ones and
// character references), so that JUCE's parser sees exactly the elements
// counted here.
bool isCompleteShallowDocument (const juce::String& text, int maxDepth = maxElementDepth);

// The document element of outside XML text, or nothing when the text fails a
// check above. Parsed from text, so the parser has no source to open a DTD or
// an external entity from; text elements of white space alone are dropped.
std::unique_ptr<juce::XmlElement> parseOutsideText (const juce::String& text);

// A preset file's (or the settings file's) XML from its bytes alone (UTF-8,
// with or without a byte order mark, or UTF-16 by its mark), or nothing when
// the bytes are not text JUCE can parse safely.
std::unique_ptr<juce::XmlElement> parsePresetBytes (const void* data, size_t size);
} // namespace XmlTextChecks
