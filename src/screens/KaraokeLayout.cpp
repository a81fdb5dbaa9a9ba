// Laying out and painting a karaoke screen.
#include "screens/KaraokeLayout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tw::screens {

namespace {

// Fonts are measured at this size and scaled to fit: glyph widths grow in proportion.
constexpr int kMeasuredPixels = 100;

QFont fittedFont(const lyrics::KaraokeScreen& screen, const QFont& base, QSizeF area, int largest)
{
    QFont font = base;
    // Bold is set before measuring because it changes the advances the scale is worked out from.
    font.setBold(true);
    font.setPixelSize(kMeasuredPixels);
    const QFontMetricsF measured(font);
    // Starting at 1 keeps the division by the widest line defined when no line has any text.
    double widest = 1;
    for (const lyrics::KaraokeLine& line : screen.lines) {
        double width = 0;
        // Summed syllable by syllable, as layOutScreen places them, so the fitted width is the
        // width that gets laid out.
        for (const lyrics::KaraokeSyllable& syllable : line.syllables)
            width += measured.horizontalAdvance(QString::fromStdString(syllable.text));
        widest = std::max(widest, width);
    }
    const double tall = measured.lineSpacing() * static_cast<double>(screen.lines.size());
    // The tighter of the two directions decides. A screen without lines has a height of 0, which
    // makes the second quotient infinite and leaves the choice to the width.
    const double scale = std::min(kFill * area.width() / widest, kFill * area.height() / tall);
    // Rounded down so the text does not outgrow its fit, yet at least 1, since a pixel size must
    // be positive: a scale of 0.309 gives 30 pixels, which a largest of 24 then cuts to 24. A
    // largest of 0 or less sets no cap.
    int pixels = std::max(1, static_cast<int>(std::floor(kMeasuredPixels * scale)));
    if (largest > 0)
        pixels = std::min(pixels, largest);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

ScreenLayout layOutScreen(const lyrics::KaraokeScreen& screen, const QFont& base, QSizeF area, int largest)
{
    ScreenLayout layout;
    layout.font = fittedFont(screen, base, area, largest);
    const QFontMetricsF metrics(layout.font);
    layout.ascent = metrics.ascent();
    const double lineHeight = metrics.lineSpacing();
    // Centres the block of lines: three lines of 40 in a height of 200 start at (200 - 120) / 2 =
    // 40. Boxes are relative to the area's corner; paintScreen adds the origin.
    double top = (area.height() - lineHeight * static_cast<double>(screen.lines.size())) / 2;
    for (const lyrics::KaraokeLine& line : screen.lines) {
        // Each syllable measured on its own, so that a song without marks, one long line,
        // takes a measure per syllable and not one per syllable of everything before it.
        std::vector<std::pair<QString, double>> measured;
        double width = 0;
        for (const lyrics::KaraokeSyllable& syllable : line.syllables) {
            QString text = QString::fromStdString(syllable.text);
            const double advance = metrics.horizontalAdvance(text);
            measured.emplace_back(std::move(text), advance);
            width += advance;
        }
        double x = (area.width() - width) / 2;
        for (std::size_t i = 0; i < measured.size(); ++i) {
            layout.syllables.push_back({line.syllables[i].slot, line.syllables[i].tick, measured[i].first,
                QRectF(x, top, measured[i].second, lineHeight)});
            x += measured[i].second;
        }
        top += lineHeight;
    }
    return layout;
}

void paintScreen(QPainter& painter, const ScreenLayout& layout, QPointF origin,
    const std::function<bool(const LaidSyllable&)>& sung)
{
    painter.setFont(layout.font);
    for (const LaidSyllable& syllable : layout.syllables) {
        painter.setPen(sung(syllable) ? kSung : kUnsung);
        // drawText takes the baseline, not the top of the box, hence the added ascent.
        painter.drawText(origin + QPointF(syllable.box.left(), syllable.box.top() + layout.ascent), syllable.text);
    }
}

} // namespace tw::screens
