// The score view `Picture1`: a fixed 7575 x 4215 twip area that shows a backing image the
// score is drawn into, and reports mouse presses in twips.
#pragma once

#include "MusicFont.h"
#include "QtCanvas.h"

#include <QImage>
#include <QWidget>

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

signals:
    // A mouse button went down at (x, y) twips from the view's top-left corner, unrounded.
    void mousePressed(Qt::MouseButton button, double xTwips, double yTwips);
    // The backing image was made anew (the device pixel ratio changed) and is blank: the
    // page needs drawing again.
    void surfaceReset();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void makeImage(double devicePixelRatio);

    MusicFont m_fonts;
    QImage m_image;
    QtCanvas m_canvas;
};

} // namespace tw
