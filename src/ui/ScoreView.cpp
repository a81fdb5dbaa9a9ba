// The score view widget.
#include "ScoreView.h"

#include "score/ScoreDrawer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace tw {

namespace {
constexpr int kWidthPixels = static_cast<int>(score::kViewWidth / kTwipsPerPixel);   // 505
constexpr int kHeightPixels = static_cast<int>(score::kViewHeight / kTwipsPerPixel); // 281
static_assert(kWidthPixels * kTwipsPerPixel == score::kViewWidth);
static_assert(kHeightPixels * kTwipsPerPixel == score::kViewHeight);
// One notch of a wheel, in the eighths of a degree Qt reports.
constexpr int kNotch = 120;
} // namespace

ScoreView::ScoreView(QWidget* parent) : QWidget(parent), m_canvas(m_image, m_fonts, [this] { update(); })
{
    setObjectName(QStringLiteral("Picture1"));
    setMinimumSize(kWidthPixels, kHeightPixels);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    resize(kWidthPixels, kHeightPixels);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    makeImage();
}

QSize ScoreView::sizeHint() const
{
    return {kWidthPixels, kHeightPixels};
}

void ScoreView::setZoom(double zoom)
{
    if (zoom == m_canvas.zoom())
        return;
    m_canvas.setZoom(zoom);
    makeImage();
    emit surfaceReset();
}

std::int64_t ScoreView::widthTwips() const
{
    return std::llround(width() * m_canvas.twipsPerPixel());
}

std::int64_t ScoreView::heightTwips() const
{
    return std::llround(height() * m_canvas.twipsPerPixel());
}

int ScoreView::columns() const
{
    return score::ColumnsThatFit(widthTwips());
}

int ScoreView::rows() const
{
    return score::RowsThatFit(heightTwips());
}

void ScoreView::makeImage()
{
    const double ratio = devicePixelRatioF();
    m_image = QImage(QSize(qRound(width() * ratio), qRound(height() * ratio)), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::white);
}

void ScoreView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A widget shown for the first time is told of the size it already had.
    const double ratio = m_image.devicePixelRatio();
    if (m_image.size() == QSize(qRound(width() * ratio), qRound(height() * ratio)))
        return;
    makeImage();
    emit surfaceReset();
}

void ScoreView::paintEvent(QPaintEvent* event)
{
    // Moved to a screen of another pixel ratio: a new, sharp image, drawn again by the owner.
    if (!qFuzzyCompare(devicePixelRatioF(), m_image.devicePixelRatio())) {
        makeImage();
        emit surfaceReset();
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), m_image, QRectF(QPointF(event->rect().topLeft()) * m_image.devicePixelRatio(),
                                                     QSizeF(event->rect().size()) * m_image.devicePixelRatio()));
}

void ScoreView::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position() * m_canvas.twipsPerPixel();
    // Taken here: the window acts on the signal, and the press goes no further.
    event->accept();
    emit mousePressed(event->button(), at.x(), at.y());
}

void ScoreView::wheelEvent(QWheelEvent* event)
{
    // Either wheel moves through the song: down and right go later. A wheel turned away
    // from the user reports positive angles, and so does one pushed to the left.
    const QPoint angle = event->angleDelta();
    const int eighths = angle.y() != 0 ? angle.y() : angle.x();
    event->accept();
    m_wheelEighths -= eighths;
    const int notches = m_wheelEighths / kNotch;
    if (notches == 0)
        return;
    m_wheelEighths -= notches * kNotch;
    emit wheelTurned(notches);
}

} // namespace tw
