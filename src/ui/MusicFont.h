// The fonts of the score view: the music font (Euterpe, its Unicode Musical Symbols standing
// in for the score's characters) with where each glyph goes, and the lyric font "Arial".
#pragma once

#include "score/Canvas.h"

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tw {

class MusicFont {
public:
    // The music font's size in twips (41.8 point): its five-line staff then spans 650 twips
    // from the bottom line to the top, so that E4 (1100) and F5 (450) lie on the treble
    // staff's outer lines.
    static constexpr double kPixelSize = 836.0;
    // "Arial" 14 point, in twips.
    static constexpr int kLyricPixelSize = 280;
    // The bar numbers' "Arial" 9 point, in twips.
    static constexpr int kBarNumberPixelSize = 180;

    // One score character as the canvas draws it. The pen starts at the print's x; a glyph
    // goes with its origin at (pen + dx, y + dy) and the pen moves on by `advance`.
    struct Glyph {
        char32_t codePoint = 0; // 0: nothing is drawn (the space before a natural note)
        quint32 index = 0;      // in the raw font
        double dx = 0;
        double dy = 0;
        double advance = 0;
        QPainterPath outline; // at the origin, in twips; filled rather than drawn as text so
                              // that it stays free of antialiasing
    };

    MusicFont();

    // The score characters ("=", "&", "?", "x", "e", "q", "h", "w", ".", "#", " "); nullopt
    // for any other.
    std::optional<Glyph> glyph(char c) const;
    // Where the baseline of `c` printed at y goes. The bass staff's segments and its clef
    // sit higher than their print positions say, so that the notes the drawing puts there
    // meet their lines and spaces; `staff` says which staff a segment or clef belongs to.
    double baselineY(char c, int y, Staff staff) const;

    const QRawFont& rawFont() const { return m_raw; }
    const QFont& lyricFont() const { return m_lyric; }
    // The lyric font's families, its own first (see lyricFamilies).
    void setLyricFamilies(const QStringList& families);
    const QFont& barNumberFont() const { return m_barNumber; }

    // Empty when both fonts were found; otherwise what to tell the user at start.
    const QString& problem() const { return m_problem; }

private:
    QRawFont m_raw;
    QFont m_lyric;
    QFont m_barNumber;
    QString m_problem;
    std::array<std::optional<Glyph>, 128> m_glyphs{};
};

} // namespace tw
