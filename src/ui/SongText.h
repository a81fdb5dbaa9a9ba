// The song's texts are Windows-1252 bytes; the controls show Unicode. The one place where
// the window converts between them.
#pragma once

#include "model/Cp1252.h"

#include <QString>
#include <string>
#include <string_view>

namespace tw::ui {

inline QString fromSongText(std::string_view bytes)
{
    return QString::fromStdString(cp1252ToUtf8(bytes));
}

// Characters that Windows-1252 cannot hold become '?', as the files could not keep them.
// One character gives one byte, so a box's character limit is the text's byte limit.
inline std::string toSongText(const QString& text)
{
    return utf8ToCp1252(text.toStdString()).bytes;
}

} // namespace tw::ui
