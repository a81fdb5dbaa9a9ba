// The song's texts are bytes in the song's encoding; the controls show Unicode. The one place
// where the window converts between them, through the text converters.
#pragma once

#include "textcodec/TextCodec.h"

#include <QString>
#include <string>
#include <string_view>

namespace tw::ui {

inline QString fromSongText(std::string_view bytes, std::string_view encoding)
{
    return textcodec::decode(bytes, encoding);
}

// The window's boxes take only what the encoding holds, so the conversion is exact; a
// character it cannot hold becomes '?', as the file could not keep it.
inline std::string toSongText(const QString& text, std::string_view encoding)
{
    textcodec::Encoded encoded = textcodec::encode(text, encoding);
    if (encoded.exact)
        return std::move(encoded.bytes);
    QString held;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        held += textcodec::canHold(character, encoding) ? character : QStringLiteral("?");
        i += length - 1;
    }
    return textcodec::encode(held, encoding).bytes;
}

} // namespace tw::ui
