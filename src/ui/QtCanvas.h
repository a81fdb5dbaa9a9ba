// The window's canvas: paints the score into a backing image in twips, 15 to the
// device-independent pixel at actual size and fewer as the view is zoomed in, at the
// image's device pixel ratio.
#pragma once

#include "model/Encodings.h"
#include "MusicFont.h"
#include "score/Canvas.h"

#include <QColor>
#include <QImage>

#include <functional>

namespace tw {

constexpr double kTwipsPerPixel = 15.0; // 96 dpi, at actual size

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
    void printStaff(int x, int y, const std::string& text, Staff staff) override;
    void printBelow(int x, int y, const std::string& text, int top) override;
    void line(int x1, int y1, int x2, int y2) override;
    int textWidth(const std::string& text) const override;

    // 1.0 at actual size, 2.0 with everything drawn twice as large. The twips the drawing
    // uses stay as they are; only their size on the screen changes.
    void setZoom(double zoom) { m_zoom = zoom; }
    double zoom() const { return m_zoom; }
    double twipsPerPixel() const { return kTwipsPerPixel / m_zoom; }

    // The song's text encoding, in which the lyrics printed are bytes (Windows-1252 at start).
    void setTextEncoding(std::string encoding) { m_encoding = std::move(encoding); }

    // The 16 colours of the palette the drawing numbers its colours in; a number outside
    // 0..15 is a run-time failure.
    static QColor paletteColour(int colour);

private:
    void printMusic(QPainter& painter, int x, int y, const std::string& text, Staff staff) const;
    void printText(QPainter& painter, const QFont& font, int x, int y, const std::string& text) const;
    // A painter on the image whose unit is a twip, or nothing when there is no image.
    bool beginPainting(QPainter& painter);
    void painted();

    QImage& m_image;
    const MusicFont& m_fonts;
    std::function<void()> m_changed;
    int m_colour = kBlack;
    CanvasFont m_font = CanvasFont::Music;
    double m_zoom = 1.0;
    std::string m_encoding = std::string(kDefaultEncoding);
};

} // namespace tw
