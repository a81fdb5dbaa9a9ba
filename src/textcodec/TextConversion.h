// A song's text bytes to UTF-8 and back, in any encoding the converters know. The window and
// the render helper have these from the converters themselves (TextCodec.cpp); the
// command-line tool has them from the converter module, loaded the first time it converts a
// text (LoadedConverters.cpp), so that a command that converts nothing starts without them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tw::textcodec {

// The bytes as UTF-8. A byte sequence the encoding does not define shows as U+FFFD. An
// encoding the converters do not know is a RuntimeFailure.
std::string toUtf8(std::string_view bytes, std::string_view encoding);

// UTF-8 text as the song's bytes; nothing when the text is not valid UTF-8 or the encoding
// cannot hold it. Unknown encoding: RuntimeFailure.
std::optional<std::string> fromUtf8(std::string_view utf8, std::string_view encoding);

// True when the bytes are a whole text in the encoding: every byte sequence defined there, so
// that the text reads back to the same bytes. Unknown encoding: RuntimeFailure.
bool isWholeText(std::string_view bytes, std::string_view encoding);

} // namespace tw::textcodec
