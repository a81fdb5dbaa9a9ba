// The window's canvas: paints the score into a backing image in twips, 15 to the
// device-independent pixel, at the image's device pixel ratio.
#pragma once

#include "MusicFont.h"
#include "score/Canvas.h"

#include <QColor>
#include <QImage>

#include <functional>

namespace tw {

constexpr double kTwipsPerPixel = 15.0; // 96 dpi

class QtCanvas : public Canvas {
public:
    // Paints into `image` (which must outlive the canvas; it may be replaced by assignment)
    // and calls `changed` after every change so that the widget showing it can update.
    QtCanvas(QImage& image, const MusicFont& fonts, std::function<void()> changed = {});

    void clear() override;
    void setForeColor(int colour) override;
    int foreColor() const override { return m_colour; }
    void setFont(CanvasFont font) override { m_font = font; }
    CanvasFont font() const override { return m_font; }
    // y is the top of the character cell: a lyric's baseline is y plus the font's ascent;
    // the music glyphs go where the music font's table puts them.
    void print(int x, int y, const std::string& text) override;
    int textWidth(const std::string& text) const override;

    // The 16 colours of the palette the drawing numbers its colours in; a number outside
    // 0..15 is a run-time failure.
    static QColor paletteColour(int colour);

private:
    void printMusic(QPainter& painter, int x, int y, const std::string& text) const;
    void printLyric(QPainter& painter, int x, int y, const std::string& text) const;

    QImage& m_image;
    const MusicFont& m_fonts;
    std::function<void()> m_changed;
    int m_colour = kBlack;
    CanvasFont m_font = CanvasFont::Music;
};

} // namespace tw
