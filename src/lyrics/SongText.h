// The one place where lyrics text (UTF-8) meets the song's text bytes, so that the song's
// encoding can change in one place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tw::lyrics {

// The song's bytes for a UTF-8 text; nothing when a character cannot be held by the song's
// encoding (Windows-1252 today) or the text is not valid UTF-8.
std::optional<std::string> encodeSongText(std::string_view utf8);

// A song text as UTF-8; every byte decodes.
std::string decodeSongText(std::string_view bytes);

} // namespace tw::lyrics
