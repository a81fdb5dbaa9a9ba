// Conversion between a song's text bytes and Unicode, in the song's encoding, through Qt's
// converters (ICU on Debian). For the window and the command-line tool, at their edges.
#pragma once

#include "TextConversion.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

namespace tw::textcodec {

// True when the converters know the encoding (every offered one does).
bool isAvailable(std::string_view encoding);

// The bytes as text. A byte sequence the encoding does not define shows as U+FFFD. An
// encoding the converters do not know is a RuntimeFailure.
QString decode(std::string_view bytes, std::string_view encoding);

// The bytes as drawn: decoded, with each control character a decoder passes on (Windows-1252's
// five undefined bytes come through as C1 controls) shown as U+FFFD, so that what the
// encoding cannot read shows as a mark, never as nothing. Line breaks and tabs stay.
QString forDisplay(std::string_view bytes, std::string_view encoding);

struct Encoded {
    std::string bytes; // the text in the encoding, with a substitute for what it cannot hold
    bool exact = true; // false when some character could not be held
};

// The text in the encoding. A character the encoding cannot hold makes it not exact (the
// window's boxes refuse it; the tool reports it). Unknown encoding: RuntimeFailure.
Encoded encode(QStringView text, std::string_view encoding);

// Whether the encoding holds every character of the text, and how many bytes it takes
// there: the limits of 253 and 255 bytes count these.
bool canHold(QStringView text, std::string_view encoding);
std::size_t encodedSize(QStringView text, std::string_view encoding);

// toUtf8, fromUtf8 and isWholeText: see TextConversion.h.

} // namespace tw::textcodec
