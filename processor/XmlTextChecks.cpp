#include "XmlTextChecks.h"

namespace XmlTextChecks
{
std::unique_ptr<juce::XmlElement> parsePresetBytes (const void* data, size_t numBytes)
{
    // JUCE's parser steps over the terminator after a truncated UTF-8 sequence
    // and reads past the text, so UTF-8 bytes are checked before they become
    // text (UTF-16, known by its mark, is converted whole).
    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto size = (int) numBytes;
    if (bytes == nullptr || size <= 0 || (size_t) size != numBytes)
        return nullptr;
    const bool utf16 = size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));
    if (! utf16)
    {
        const int bom = (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf) ? 3 : 0;
        if (! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (bytes) + bom, size - bom))
            return nullptr;
    }

    // Skips a UTF-8 byte order mark (and reads UTF-16 by its mark).
    const auto text = juce::String::createStringFromData (data, size);
    if (! isAcceptable (text))
        return nullptr;

    juce::XmlDocument document (text);
    document.setEmptyTextElementsIgnored (true);
    return document.getDocumentElement();
}
} // namespace XmlTextChecks
