// The score view widget.
#include "ScoreView.h"

#include "score/ScoreDrawer.h"

#include <QMouseEvent>
#include <QPainter>

namespace tw {

namespace {
constexpr int kWidthPixels = static_cast<int>(score::kViewWidth / kTwipsPerPixel);   // 505
constexpr int kHeightPixels = static_cast<int>(score::kViewHeight / kTwipsPerPixel); // 281
static_assert(kWidthPixels * kTwipsPerPixel == score::kViewWidth);
static_assert(kHeightPixels * kTwipsPerPixel == score::kViewHeight);
} // namespace

ScoreView::ScoreView(QWidget* parent) : QWidget(parent), m_canvas(m_image, m_fonts, [this] { update(); })
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedSize(kWidthPixels, kHeightPixels);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    makeImage(devicePixelRatioF());
}

void ScoreView::makeImage(double devicePixelRatio)
{
    const QSize pixels(qRound(kWidthPixels * devicePixelRatio), qRound(kHeightPixels * devicePixelRatio));
    m_image = QImage(pixels, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(devicePixelRatio);
    m_image.fill(Qt::white);
}

void ScoreView::paintEvent(QPaintEvent* event)
{
    // Moved to a screen of another pixel ratio: a new, sharp image, drawn again by the owner.
    if (!qFuzzyCompare(devicePixelRatioF(), m_image.devicePixelRatio())) {
        makeImage(devicePixelRatioF());
        emit surfaceReset();
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), m_image, QRectF(QPointF(event->rect().topLeft()) * m_image.devicePixelRatio(),
                                                     QSizeF(event->rect().size()) * m_image.devicePixelRatio()));
}

void ScoreView::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position() * kTwipsPerPixel;
    // Taken here: the window acts on the signal, and the press goes no further.
    event->accept();
    emit mousePressed(event->button(), at.x(), at.y());
}

} // namespace tw
