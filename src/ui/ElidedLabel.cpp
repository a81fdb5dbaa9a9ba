// The label that elides its text to the width it is given.
#include "ui/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace tw::ui {

// Shortens only what is painted: each paint works out the elided text from the current width. The
// tooltip depends on both text and width, so setFullText and a resize each refresh it.
ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

void ElidedLabel::setFullText(const QString& text)
{
    setText(text);
    updateToolTip();
}

bool ElidedLabel::elided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    // One ellipsis plus the margins is the least width, so a layout can squeeze the label that
    // far.
    return {fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + margins.left() + margins.right(),
        hint.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, static_cast<int>(alignment() | Qt::TextSingleLine), palette(), isEnabled(),
        shown, foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::updateToolTip()
{
    // An empty tooltip shows nothing, so a text that fits gets none.
    setToolTip(elided() ? text() : QString());
}

} // namespace tw::ui
