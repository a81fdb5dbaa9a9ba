// The lyric font families by language.
#include "ui/ScriptFonts.h"

#include "lyrics/Language.h"

namespace tw::ui {

// Chooses the fonts for a song's lyrics: glyphLanguage finds the language code, and lyricFamilies
// turns a code into an ordered list of families, the preferred one first.
QStringList lyricFamilies(const QString& family, std::string_view languageCode)
{
    // Debian's fonts-noto-cjk holds all four.
    const QString japanese = QStringLiteral("Noto Sans CJK JP"), simplified = QStringLiteral("Noto Sans CJK SC"),
                  traditional = QStringLiteral("Noto Sans CJK TC"), korean = QStringLiteral("Noto Sans CJK KR");
    QStringList cjk{japanese, simplified, traditional, korean};
    // "zh_TW" must be tested before "zh", which it also starts with.
    const QString wanted = languageCode.starts_with("zh_TW") ? traditional
        : languageCode.starts_with("zh")                      ? simplified
        : languageCode.starts_with("ko")                      ? korean
                                                              : japanese;
    // Keeps the wanted family from being listed twice: "zh_CN" gives family, SC, JP, TC, KR.
    cjk.removeAll(wanted);
    return QStringList{family, wanted} + cjk;
}

std::string_view glyphLanguage(const Song& song)
{
    // The first line that names a known language wins.
    for (const std::string& line : {song.LanguageLine, song.ChosenLanguageLine})
        if (const lyrics::Language* l = lyrics::languageOfTagLine(line))
            return l->code;
    return {};
}

} // namespace tw::ui
