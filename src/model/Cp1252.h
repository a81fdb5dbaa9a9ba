// Conversion between the song's text bytes (Windows-1252, one byte per character, as the
// files hold them) and UTF-8, for the window and the command-line tool at their edges.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

// Decodes Windows-1252 bytes to UTF-8. Every byte decodes: the five that 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 control characters of the same
// number (U+0081...), as Windows itself maps them, so no byte of a file is lost.
std::string cp1252ToUtf8(std::string_view bytes);

struct Cp1252Encoding {
    std::string bytes;        // the text in Windows-1252; '?' in place of what could not be encoded
    std::size_t unmappable = 0; // characters that Windows-1252 cannot hold
    std::size_t invalid = 0;    // malformed UTF-8 sequences
    bool exact() const { return unmappable == 0 && invalid == 0; }
};

// Encodes UTF-8 text to Windows-1252. U+0081, U+008D, U+008F, U+0090 and U+009D encode to
// their own byte, so decoding then encoding gives back the original bytes. Callers decide
// whether a text that is not exact() is refused or shown with its '?'.
Cp1252Encoding utf8ToCp1252(std::string_view utf8);

// The byte of Windows-1252 that encodes the Unicode code point, or -1 when there is none.
int cp1252ByteOf(char32_t codePoint);

// The Unicode code point of a Windows-1252 byte (the undefined five map to themselves).
char32_t cp1252CodePoint(unsigned char byte);

} // namespace tw
