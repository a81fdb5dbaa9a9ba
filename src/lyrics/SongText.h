// The one place where lyrics text (UTF-8) meets the song's text bytes, in the song's encoding.
// The core converts UTF-8 and Windows-1252 itself; the other encodings a song may have go
// through the window's and the tool's converters, so here a text cannot be put into them and
// their bytes read as Windows-1252 until then.
#pragma once

#include "model/Encodings.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tw::lyrics {

// The song's bytes for a UTF-8 text in `encoding`; nothing when a character cannot be held
// there (or converted here), or the text is not valid UTF-8.
std::optional<std::string> encodeSongText(std::string_view utf8, std::string_view encoding = kDefaultEncoding);

// A song text as UTF-8; every byte decodes.
std::string decodeSongText(std::string_view bytes, std::string_view encoding = kDefaultEncoding);

// True when the bytes are a whole text in `encoding` as far as the core can tell: valid UTF-8,
// or Windows-1252 without the five bytes it leaves undefined (which the converters pass on as
// control characters that players show as nothing or as garbage). Texts in the other
// encodings pass here; the text converters judge them.
bool isWholeSongText(std::string_view bytes, std::string_view encoding = kDefaultEncoding);

// A song text (the song's bytes) as UTF-8. The window and the tool give the text
// converters'; without one the core's own conversion serves (decodeSongText).
using SongTextDecoder = std::function<std::string(std::string_view bytes)>;

} // namespace tw::lyrics
