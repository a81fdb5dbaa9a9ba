// The fonts lyrics are drawn in for the song's language: Chinese, Japanese and Korean share
// many characters but draw them in forms of their own, so the CJK family that follows the
// lyric font is the one of the song's language.
#pragma once

#include "model/Song.h"

#include <QStringList>

#include <string_view>

namespace tw::ui {

// The family first, then the CJK family of the language ("ja_JP" Japanese forms, "zh_CN"
// Simplified Chinese, "zh_TW" Traditional, "ko_KR" Korean; Japanese for any other, the most
// common in karaoke files), then the others.
QStringList lyricFamilies(const QString& family, std::string_view languageCode);

// The language whose glyph forms the song's lyrics take: the one its "@L" line names, else
// the one the lyrics panel chose for it (from its words' script), else none.
std::string_view glyphLanguage(const Song& song);

} // namespace tw::ui
