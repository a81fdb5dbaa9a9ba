// The score view `Picture1`: 7575 x 4215 twips (one row of the score) at the start and as
// large as the window makes it, showing a backing image the score is drawn into at its zoom; it reports mouse
// presses in twips and wheel turns in notches.
#pragma once

#include "MusicFont.h"
#include "QtCanvas.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

namespace tw {

class ScoreView : public QWidget {
    Q_OBJECT
public:
    explicit ScoreView(QWidget* parent = nullptr);

    // Draws into the backing image and updates the view; hand it to a ScoreDrawer.
    Canvas& canvas() { return m_canvas; }
    // The picture as drawn, at the screen's device pixel ratio.
    const QImage& image() const { return m_image; }
    const MusicFont& fonts() const { return m_fonts; }
    // Empty when the fonts are in place; otherwise the message to show at start.
    QString fontProblem() const { return m_fonts.problem(); }

    // The song's text encoding, for the lyrics it shows.
    void setTextEncoding(const std::string& encoding) { m_canvas.setTextEncoding(encoding); }
    void setLyricFamilies(const QStringList& families) { m_fonts.setLyricFamilies(families); }

    // 1.0 at actual size. A new zoom makes the image anew (see surfaceReset).
    void setZoom(double zoom);
    double zoom() const { return m_canvas.zoom(); }
    // The view's width and height in twips at its zoom, and the slot columns and the rows of
    // them that fit in it.
    std::int64_t widthTwips() const;
    std::int64_t heightTwips() const;
    int columns() const;
    int rows() const;

    QSize sizeHint() const override;

signals:
    // A mouse button went down at (x, y) twips from the view's top-left corner, unrounded.
    void mousePressed(Qt::MouseButton button, double xTwips, double yTwips);
    // The wheel turned whole notches over the view: positive towards later slots (down or
    // right), negative towards earlier ones.
    void wheelTurned(int notches);
    // The backing image was made anew (a new size, zoom or device pixel ratio) and is
    // blank: the page needs drawing again, perhaps with another number of columns.
    void surfaceReset();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void makeImage();

    MusicFont m_fonts;
    QImage m_image;
    QtCanvas m_canvas;
    int m_wheelEighths = 0; // turned but not yet a whole notch (fine-grained wheels and pads)
};

} // namespace tw
