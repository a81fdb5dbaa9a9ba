// Song texts in UTF-8 or Windows-1252 bytes.
#include "SongText.h"

#include "model/Cp1252.h"

#include <algorithm>

namespace tw::lyrics {

namespace {

bool isUtf8(std::string_view encoding)
{
    // The name is looked up among the offered encodings and the entry found is compared, not the
    // caller's spelling. An encoding that is not found counts as neither this one nor
    // Windows-1252.
    const OfferedEncoding* offered = findOfferedEncoding(encoding);
    return offered && offered->name == "UTF-8";
}

bool isWindows1252(std::string_view encoding)
{
    const OfferedEncoding* offered = findOfferedEncoding(encoding);
    return offered && offered->name == kDefaultEncoding;
}

} // namespace

std::optional<std::string> encodeSongText(std::string_view utf8, std::string_view encoding)
{
    if (!isValidUtf8(utf8))
        return std::nullopt;
    if (isUtf8(encoding))
        return std::string(utf8);
    if (!isWindows1252(encoding))
        return std::nullopt;
    Cp1252Encoding encoded = utf8ToCp1252(utf8);
    // One character that Windows-1252 cannot hold fails the whole text, so the caller never gets a
    // substitute.
    if (!encoded.exact())
        return std::nullopt;
    return std::move(encoded.bytes);
}

std::string decodeSongText(std::string_view bytes, std::string_view encoding)
{
    // Bytes that are not valid UTF-8 are read as Windows-1252 even in a UTF-8 song: a lone 0xE9
    // comes out as é.
    if (isUtf8(encoding) && isValidUtf8(bytes))
        return std::string(bytes);
    return cp1252ToUtf8(bytes);
}

bool isWholeSongText(std::string_view bytes, std::string_view encoding)
{
    if (isUtf8(encoding))
        return isValidUtf8(bytes);
    if (isWindows1252(encoding))
        return std::none_of(bytes.begin(), bytes.end(), [](char c) {
            // char may be signed, and 0x81 would then be negative and match none of the values
            // below.
            const auto b = static_cast<unsigned char>(c);
            return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        });
    return true;
}

} // namespace tw::lyrics
