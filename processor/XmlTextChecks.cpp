/*
 * Refuses outside XML text unless JUCE's parser would see the same elements that this scan counts,
 * and only then hands it to juce::XmlDocument. DocumentScanner keeps one character pointer that
 * every helper moves forward. scan skips the prolog, then alternates between reading a start tag
 * and skipping the content up to the next start tag, holding the open element names in a fixed
 * array. parsePresetBytes checks UTF-8 bytes before they become text, and parseOutsideText runs
 * the header's text checks and this scan before parsing.
 */
#include "XmlTextChecks.h"

#include <array>

namespace XmlTextChecks
{
namespace
{
using Char = juce::String::CharPointerType;

// The characters JUCE's parser takes into a tag or attribute name.
bool isNameChar (juce::juce_wchar c) noexcept
{
    static const juce::uint32 legalChars[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };
    const auto u = (juce::uint32) c;
    // Code points below 32 times the table's word count are looked up bit by bit: u >> 5 picks the
    // word and u & 31 the bit, so u = 65 reads bit 1 of word 2. Any higher character is taken when
    // it is a letter or digit or one of the listed marks.
    if (u < (juce::uint32) juce::numElementsInArray (legalChars) * 32)
        return (legalChars[u >> 5] & (juce::uint32) (1u << (u & 31))) != 0;
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

// A view into the scanned string, not a copy: it stays valid only while that string lives.
struct Name
{
    Char start { nullptr };
    int length = 0;
};

class DocumentScanner
{
public:
    // p points into text's own buffer, so text must outlive the scanner.
    explicit DocumentScanner (const juce::String& text) : p (text.getCharPointer()) {}

    bool scan (int maxDepth)
    {
        // maxDepth is clamped to 1..64 to fit the array, so 0 becomes 1 and 100 becomes 64.
        std::array<Name, 64> open {};
        maxDepth = juce::jlimit (1, (int) open.size(), maxDepth);

        // The prolog must be followed by a start tag, a '<' with a name character after it.
        if (! skipProlog() || ! (*p == '<' && isNameChar (p[1])))
            return false;

        int depth = 0;
        for (;;)
        {
            // At the '<' of a start tag.
            ++p;
            const auto name = readName();
            bool isEmpty = false;
            if (! skipAttributes (isEmpty))
                return false;
            if (! isEmpty)
            {
                // Only elements that stay open are counted, so with maxDepth 32 a 33rd nested open
                // element refuses the text while an empty element at that level does not.
                if (depth == maxDepth)
                    return false;
                open[(size_t) depth++] = name;
            }
            // Depth can be 0 here only when the root itself is an empty element such as "<a/>".
            if (depth == 0)
                break; // an empty root
            if (! skipContentToNextStartTag (open.data(), depth))
                return false;
            if (depth == 0)
                break;
        }

        // After the root only white space may follow; a comment or any other text refuses the
        // document.
        p.incrementToEndOfWhitespace();
        return *p == 0;
    }

private:
    Char p;

    bool startsWith (const char* ascii) const noexcept
    {
        auto q = p;
        for (; *ascii != 0; ++ascii, ++q)
            if (*q != (juce::juce_wchar) (unsigned char) *ascii)
                return false;
        return true;
    }

    // Moves past the next occurrence of terminator; false when there is none.
    bool skipPast (const char* terminator)
    {
        const int at = p.indexOf (juce::CharPointer_ASCII (terminator));
        if (at < 0)
            return false;
        p += at + (int) strlen (terminator);
        return true;
    }

    bool skipProlog()
    {
        for (;;)
        {
            p.incrementToEndOfWhitespace();
            if (startsWith ("<?"))
            {
                p += 2;
                // An unterminated declaration or comment refuses the text.
                if (! skipPast ("?>"))
                    return false;
            }
            else if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    Name readName()
    {
        Name n { p, 0 };
        // Stops at the first character that is not a name character and may return a name of
        // length 0.
        while (isNameChar (*p))
        {
            ++p;
            ++n.length;
        }
        return n;
    }

    static bool sameName (const Name& a, const Name& b) noexcept
    {
        if (a.length != b.length)
            return false;
        auto x = a.start, y = b.start;
        // Characters are compared ignoring case, so "<A></a>" passes.
        for (int i = 0; i < a.length; ++i)
            if (juce::CharacterFunctions::toLowerCase (x.getAndAdvance()) != juce::CharacterFunctions::toLowerCase (y.getAndAdvance()))
                return false;
        return true;
    }

    // After a start tag's name: its attributes up to "/>" or ">".
    bool skipAttributes (bool& isEmpty)
    {
        for (;;)
        {
            p.incrementToEndOfWhitespace();
            const auto c = *p;
            if (c == '/' && p[1] == '>')
            {
                p += 2;
                isEmpty = true;
                return true;
            }
            if (c == '>')
            {
                ++p;
                return true;
            }
            // A tag may hold only attributes; any other character inside it refuses the text.
            if (! isNameChar (c))
                return false;
            readName();
            p.incrementToEndOfWhitespace();
            // Every attribute needs '=' and a quoted value; a bare attribute name is refused.
            if (*p != '=')
                return false;
            ++p;
            p.incrementToEndOfWhitespace();
            if (! skipQuoted())
                return false;
        }
    }

    bool skipQuoted()
    {
        // A value ends only at its own kind of quote, so the other kind may appear inside it.
        const auto quote = *p;
        if (quote != '"' && quote != '\'')
            return false;
        ++p;
        for (;;)
        {
            const auto c = *p;
            // Reaching the end of the text inside a value refuses it.
            if (c == 0)
                return false;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '&')
            {
                if (! skipEntity())
                    return false;
            }
            else
            {
                ++p;
            }
        }
    }

    // JUCE looks for the ';' of any other entity anywhere further on, past
    // quotes and tags, and steps over a character after a bad reference: either
    // would make it see other elements than this scan.
    bool skipEntity()
    {
        ++p; // '&'
        // Named entities match ignoring case, so "&AMP;" is accepted.
        for (const char* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (named), (int) strlen (named)) == 0)
            {
                p += (int) strlen (named);
                return true;
            }

        // Anything else after '&', such as "&nbsp;" or a bare '&', refuses the text.
        if (*p != '#')
            return false;
        ++p;
        const bool hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;
        juce::int64 code = 0;
        int digits = 0;
        // The terminator is no digit in either base, so the loop returns false at the end of the
        // text instead of reading past it.
        for (; *p != ';'; ++p)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                                  : (juce::CharacterFunctions::isDigit (*p) ? (int) (*p - '0') : -1);
            // The digit limits keep code inside juce::int64, at most 999999999999 in decimal or
            // 0xffffffff in hex, before the range test below.
            if (digit < 0 || ++digits > (hex ? 8 : 12))
                return false;
            code = code * (hex ? 16 : 10) + digit;
        }
        ++p; // ';'
        // "&#;" has no digits, "&#0;" has code 0 and "&#x110000;" lies beyond Unicode, and all
        // three are refused.
        return digits > 0 && code > 0 && code <= 0x10ffff;
    }

    // Text, comments, character data and closing tags, until the next start tag
    // (left at its '<') or the root's end (depth 0).
    bool skipContentToNextStartTag (const Name* open, int& depth)
    {
        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return false;
            if (c == '&')
            {
                if (! skipEntity())
                    return false;
                continue;
            }
            if (c != '<')
            {
                ++p;
                continue;
            }
            if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
                continue;
            }
            if (startsWith ("<![CDATA["))
            {
                p += 9;
                if (! skipPast ("]]>"))
                    return false;
                continue;
            }
            // A closing tag must name the innermost open element, so "<a><b></a>" fails at "</a>".
            // depth is at least 1 here because the function returns as soon as it reaches 0.
            if (p[1] == '/')
            {
                p += 2;
                if (! sameName (readName(), open[depth - 1]))
                    return false;
                p.incrementToEndOfWhitespace();
                if (*p != '>')
                    return false;
                ++p;
                if (--depth == 0)
                    return true;
                continue;
            }
            // A processing instruction, a document type or a stray '<' is none
            // of ours.
            return isNameChar (p[1]);
        }
    }
};
} // namespace

bool isCompleteShallowDocument (const juce::String& text, int maxDepth)
{
    return DocumentScanner (text).scan (maxDepth);
}

std::unique_ptr<juce::XmlElement> parseOutsideText (const juce::String& text)
{
    // The cheaper header checks for a document type and extra processing instructions run before
    // the scan.
    if (! isAcceptable (text) || ! isCompleteShallowDocument (text))
        return nullptr;
    juce::XmlDocument document (text);
    document.setEmptyTextElementsIgnored (true);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parsePresetBytes (const void* data, size_t numBytes)
{
    // JUCE's parser steps over the terminator after a truncated UTF-8 sequence
    // and reads past the text, so UTF-8 bytes are checked before they become
    // text (UTF-16, known by its mark, is converted whole).
    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto size = (int) numBytes;
    // A size that does not survive the cast to int is refused, as are null data and zero bytes.
    if (bytes == nullptr || size <= 0 || (size_t) size != numBytes)
        return nullptr;
    const bool utf16 = size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));
    if (! utf16)
    {
        // A UTF-8 byte order mark is left out of the validity check, which covers only the bytes
        // after it.
        const int bom = (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf) ? 3 : 0;
        if (! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (bytes) + bom, size - bom))
            return nullptr;
    }

    // Skips a UTF-8 byte order mark (and reads UTF-16 by its mark).
    return parseOutsideText (juce::String::createStringFromData (data, size));
}
} // namespace XmlTextChecks
