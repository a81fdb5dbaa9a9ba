// Song texts are Windows-1252 bytes.
#include "SongText.h"

#include "model/Cp1252.h"

namespace tw::lyrics {

std::optional<std::string> encodeSongText(std::string_view utf8)
{
    Cp1252Encoding encoded = utf8ToCp1252(utf8);
    if (!encoded.exact())
        return std::nullopt;
    return std::move(encoded.bytes);
}

std::string decodeSongText(std::string_view bytes) { return cp1252ToUtf8(bytes); }

} // namespace tw::lyrics
