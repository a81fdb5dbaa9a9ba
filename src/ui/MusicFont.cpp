// Finding the score's fonts, and the table that places Euterpe's glyphs where the drawing's
// numbers expect the score's characters.
#include "MusicFont.h"


#include <QFontInfo>

namespace tw {

namespace {

constexpr const char* kMusicFamily = "Euterpe";
constexpr const char* kLyricFamily = "Arial";

// Euterpe's design grid: 2048 units to the em, so one unit is this many twips at kPixelSize.
constexpr double kUnit = MusicFont::kPixelSize / 2048.0;

// Measured in Euterpe: the staff's bottom line is centred 23.5 units above the baseline,
// and note heads, the sharp and the augmentation dot are centred 222 units above it. The
// clefs share the staff's baseline (the G clef's spiral rings the second line, the F
// clef's dots the fourth).
constexpr double kStaffDy = 100.0 + 23.5 * kUnit; // bottom line 100 twips below the print's y
constexpr double kHeadDy = 222.0 * kUnit;          // head centre at the print's y

// The drawing's bass staff notes (G2 2060 ... A3 1360) are spaced for a staff whose bottom
// line lies between 2027.5 and 2042.5 twips if each is to fall within a fifth of a space of
// its line or space; a staff printed at 2000 would have it at 2100. So the bass staff and
// its clef go up by the middle of that range, and the worst note (G2, A3) is 25 twips
// (0.15 space) off.
constexpr double kBassRaise = 65.0;
// The drawing prints the F clef 15 twips below its staff, which suited the font its
// numbers were made for; Euterpe's clef shares the staff's baseline.
constexpr double kBassClefDrop = 15.0;

// Horizontal layout of a note string (" q", "#h." ...), in twips from the print's x: the
// head's centre in the middle of the 500-twip column, the sharp just left of the head, the
// dot just right of it. Euterpe's heads span 200..786 units of the glyph (about 239 twips)
// with the centre at 493 (whole note: 200..876, centre 538); the sharp's ink starts at 199
// and ends at 582; the dot's starts at -41.
constexpr double kHeadWidth = (786.0 - 200.0) * kUnit;
constexpr double kLead = 250.0 - kHeadWidth / 2;  // pen advance of the sharp or the space
constexpr double kSharpGap = 25.0;                // between the sharp's ink and the head
constexpr double kDotGap = 20.0;                  // between the head and the dot

struct Entry {
    char c;
    char32_t codePoint;
    double dx;
    double dy;
    double advance; // negative: the font's own advance
};

constexpr double kOwn = -1.0;

const Entry kTable[] = {
    {'=', 0x1D11A, 0, kStaffDy, kOwn},                 // five-line staff
    {'&', 0x1D11E, 0, kStaffDy, kOwn},                 // G clef
    {'?', 0x1D122, 0, kStaffDy - kBassClefDrop, kOwn}, // F clef
    {' ', 0, 0, 0, kLead},
    {'#', 0x266F, -(582.0 * kUnit) + kLead - kSharpGap, kHeadDy, kLead},
    {'x', 0x1D161, -200.0 * kUnit, kHeadDy, kHeadWidth + kDotGap},
    {'e', 0x1D160, -200.0 * kUnit, kHeadDy, kHeadWidth + kDotGap},
    {'q', 0x1D15F, -200.0 * kUnit, kHeadDy, kHeadWidth + kDotGap},
    {'h', 0x1D15E, -200.0 * kUnit, kHeadDy, kHeadWidth + kDotGap},
    {'w', 0x1D15D, -538.0 * kUnit + kHeadWidth / 2, kHeadDy, kHeadWidth + kDotGap},
    // The dot has no advance of its own in the font.
    {'.', 0x1D16D, 41.0 * kUnit, kHeadDy, (41.0 + 162.0) * kUnit},
};

} // namespace

MusicFont::MusicFont()
{
    QFont music(QString::fromLatin1(kMusicFamily));
    music.setPixelSize(static_cast<int>(kPixelSize));
    music.setStyleStrategy(QFont::NoFontMerging);
    m_raw = QRawFont::fromFont(music);
    m_raw.setPixelSize(kPixelSize);

    // Qt's font matching falls back to any font for a missing family, so ask which family
    // came and whether it holds every glyph.
    bool musicFound = QFontInfo(music).family() == QString::fromLatin1(kMusicFamily) && m_raw.isValid();
    for (const Entry& e : kTable) {
        Glyph g;
        g.codePoint = e.codePoint;
        g.dx = e.dx;
        g.dy = e.dy;
        g.advance = e.advance;
        if (e.codePoint != 0 && musicFound) {
            if (!m_raw.supportsCharacter(e.codePoint)) {
                musicFound = false;
            } else {
                const QList<quint32> indexes = m_raw.glyphIndexesForString(QString::fromUcs4(&e.codePoint, 1));
                g.index = indexes.value(0);
                g.outline = m_raw.pathForGlyph(g.index);
                if (e.advance == kOwn)
                    g.advance = m_raw.advancesForGlyphIndexes(indexes).value(0).x();
            }
        }
        if (g.advance < 0)
            g.advance = 0;
        m_glyphs[static_cast<unsigned char>(e.c)] = g;
    }

    m_lyric = QFont(QString::fromLatin1(kLyricFamily));
    m_lyric.setPixelSize(kLyricPixelSize);
    // Erasing prints the same text in white: with antialiasing its grey edge would stay.
    m_lyric.setStyleStrategy(QFont::NoAntialias);
    m_barNumber = m_lyric;
    m_barNumber.setPixelSize(kBarNumberPixelSize);
    const QString lyricFamily = QFontInfo(m_lyric).family();
    const bool lyricFound = lyricFamily == QLatin1String("Arial") || lyricFamily == QLatin1String("Liberation Sans");

    if (!musicFound) {
        m_problem = QStringLiteral(
            "The music font Euterpe is missing, so the score cannot show its notes. "
            "Please install fonts-oflb-euterpe.");
        m_raw = QRawFont();
    }
    if (!lyricFound) {
        if (!m_problem.isEmpty())
            m_problem += QLatin1Char('\n');
        m_problem += QStringLiteral(
            "The font Arial (Liberation Sans) is missing, so lyrics are shown in another font. "
            "Please install fonts-liberation2.");
    }
}

void MusicFont::setLyricFamilies(const QStringList& families)
{
    m_lyric.setFamilies(families);
    m_barNumber.setFamilies(families);
}

std::optional<MusicFont::Glyph> MusicFont::glyph(char c) const
{
    const auto i = static_cast<unsigned char>(c);
    if (i >= m_glyphs.size())
        return std::nullopt;
    return m_glyphs[i];
}

double MusicFont::baselineY(char c, int y, Staff staff) const
{
    const std::optional<Glyph> g = glyph(c);
    double baseline = y + (g ? g->dy : 0.0);
    const bool staffOrClef = c == '=' || c == '&' || c == '?';
    if (staffOrClef && staff == Staff::Bass)
        baseline -= kBassRaise;
    return baseline;
}

} // namespace tw
