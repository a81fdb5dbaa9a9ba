// The window's canvas on a QImage.
#include "QtCanvas.h"

#include "textcodec/TextCodec.h"
#include "model/Failure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace tw {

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

bool QtCanvas::beginPainting(QPainter& painter)
{
    if (m_image.isNull() || !painter.begin(&m_image))
        return false;
    // The image's device pixel ratio is already in the painter; this makes its unit a twip.
    painter.scale(1.0 / twipsPerPixel(), 1.0 / twipsPerPixel());
    // Printing in white must take away every pixel that black put there.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(paletteColour(m_colour));
    return true;
}

void QtCanvas::painted()
{
    if (m_changed)
        m_changed();
}

void QtCanvas::print(int x, int y, const std::string& text)
{
    if (text.empty())
        return;
    QPainter painter;
    if (!beginPainting(painter))
        return;
    switch (m_font) {
    case CanvasFont::Music:
        printMusic(painter, x, y, text, Staff::Treble);
        break;
    case CanvasFont::Lyric:
        printText(painter, m_fonts.lyricFont(), x, y, text);
        break;
    case CanvasFont::BarNumber:
        printText(painter, m_fonts.barNumberFont(), x, y, text);
        break;
    }
    painter.end();
    painted();
}

void QtCanvas::printStaff(int x, int y, const std::string& text, Staff staff)
{
    // Staves and clefs are music whatever font was set last.
    QPainter painter;
    if (text.empty() || !beginPainting(painter))
        return;
    printMusic(painter, x, y, text, staff);
    painter.end();
    painted();
}

void QtCanvas::printBelow(int x, int y, const std::string& text, int top)
{
    QPainter painter;
    if (text.empty() || !beginPainting(painter))
        return;
    // In twips, like the painter's unit: everything from `top` down, however far.
    constexpr qreal kFar = 1e9;
    painter.setClipRect(QRectF(-kFar, top, 2 * kFar, 2 * kFar));
    if (m_font == CanvasFont::Music)
        printMusic(painter, x, y, text, Staff::Treble);
    else
        printText(painter, m_font == CanvasFont::Lyric ? m_fonts.lyricFont() : m_fonts.barNumberFont(), x, y, text);
    painter.end();
    painted();
}

void QtCanvas::line(int x1, int y1, int x2, int y2)
{
    QPainter painter;
    if (!beginPainting(painter))
        return;
    // A cosmetic pen: one pixel whatever the zoom.
    QPen pen(paletteColour(m_colour), 0);
    painter.setPen(pen);
    painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    painter.end();
    painted();
}

void QtCanvas::printMusic(QPainter& painter, int x, int y, const std::string& text, Staff staff) const
{
    if (!m_fonts.rawFont().isValid())
        return;
    // One glyph at a time: the table, not the font, says how far the pen moves. Glyphs are
    // filled as outlines: text drawing would antialias them whatever the render hints say.
    const QColor colour = paletteColour(m_colour);
    double pen = x;
    for (char c : text) {
        const std::optional<MusicFont::Glyph> g = m_fonts.glyph(c);
        if (!g)
            continue;
        if (g->codePoint != 0)
            painter.fillPath(g->outline.translated(pen + g->dx, m_fonts.baselineY(c, y, staff)), colour);
        pen += g->advance;
    }
}

void QtCanvas::printText(QPainter& painter, const QFont& font, int x, int y, const std::string& text) const
{
    painter.setFont(font);
    painter.drawText(QPointF(x, y + QFontMetricsF(font).ascent()), textcodec::forDisplay(text, m_encoding));
}

int QtCanvas::textWidth(const std::string& text) const
{
    double width = 0;
    if (m_font == CanvasFont::Music) {
        for (char c : text)
            if (const std::optional<MusicFont::Glyph> g = m_fonts.glyph(c))
                width += g->advance;
    } else {
        const QFont& font = m_font == CanvasFont::Lyric ? m_fonts.lyricFont() : m_fonts.barNumberFont();
        width = QFontMetricsF(font).horizontalAdvance(textcodec::forDisplay(text, m_encoding));
    }
    return static_cast<int>(std::lround(width));
}

} // namespace tw
