// The window's canvas on a QImage.
#include "QtCanvas.h"

#include "model/Failure.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>

#include <cmath>

namespace tw {

namespace {

// Lyrics are bytes in Windows-1252; Latin-1 except for 0x80..0x9F.
QString fromWindows1252(const std::string& bytes)
{
    static constexpr char16_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C,
        0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(b));
    }
    return text;
}

} // namespace

QtCanvas::QtCanvas(QImage& image, const MusicFont& fonts, std::function<void()> changed)
    : m_image(image), m_fonts(fonts), m_changed(std::move(changed))
{
}

QColor QtCanvas::paletteColour(int colour)
{
    static const QColor kPalette[16] = {
        {0, 0, 0}, {0, 0, 128}, {0, 128, 0}, {0, 128, 128}, {128, 0, 0}, {128, 0, 128}, {128, 128, 0},
        {192, 192, 192}, {128, 128, 128}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255}, {255, 0, 0},
        {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    if (colour < 0 || colour > 15)
        throw RuntimeFailure("colour " + std::to_string(colour) + " is not in the palette");
    return kPalette[colour];
}

void QtCanvas::clear()
{
    m_image.fill(Qt::white);
    if (m_changed)
        m_changed();
}

void QtCanvas::setForeColor(int colour)
{
    paletteColour(colour); // refuses a number outside the palette before it is kept
    m_colour = colour;
}

void QtCanvas::print(int x, int y, const std::string& text)
{
    if (text.empty() || m_image.isNull())
        return;
    QPainter painter(&m_image);
    // The image's device pixel ratio is already in the painter; this makes its unit a twip.
    painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    // Printing in white must take away every pixel that black put there.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(paletteColour(m_colour));
    if (m_font == CanvasFont::Music)
        printMusic(painter, x, y, text);
    else
        printLyric(painter, x, y, text);
    painter.end();
    if (m_changed)
        m_changed();
}

void QtCanvas::printMusic(QPainter& painter, int x, int y, const std::string& text) const
{
    if (!m_fonts.rawFont().isValid())
        return;
    // One glyph at a time: the table, not the font, says how far the pen moves.
    QList<quint32> indexes;
    QList<QPointF> positions;
    double pen = x;
    for (char c : text) {
        const std::optional<MusicFont::Glyph> g = m_fonts.glyph(c);
        if (!g)
            continue;
        if (g->codePoint != 0) {
            indexes.append(g->index);
            positions.append(QPointF(pen + g->dx, m_fonts.baselineY(c, y)));
        }
        pen += g->advance;
    }
    if (indexes.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_fonts.rawFont());
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
}

void QtCanvas::printLyric(QPainter& painter, int x, int y, const std::string& text) const
{
    const QFont& font = m_fonts.lyricFont();
    painter.setFont(font);
    painter.drawText(QPointF(x, y + QFontMetricsF(font).ascent()), fromWindows1252(text));
}

int QtCanvas::textWidth(const std::string& text) const
{
    double width = 0;
    if (m_font == CanvasFont::Music) {
        for (char c : text)
            if (const std::optional<MusicFont::Glyph> g = m_fonts.glyph(c))
                width += g->advance;
    } else {
        width = QFontMetricsF(m_fonts.lyricFont()).horizontalAdvance(fromWindows1252(text));
    }
    return static_cast<int>(std::lround(width));
}

} // namespace tw
