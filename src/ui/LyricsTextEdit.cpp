// The lyrics text box and its fit column.
#include "ui/LyricsTextEdit.h"

#include "ui/UiTexts.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QTextBlock>
#include <QToolTip>

#include <algorithm>

namespace tw::ui {

// The column beside the text; the text box paints it, since only it knows where its lines are.
class FitColumn final : public QWidget {
public:
    explicit FitColumn(LyricsTextEdit& edit) : QWidget(&edit), m_edit(edit) { setObjectName(QStringLiteral("LyricsFit")); }
    // The height is 0 because LyricsTextEdit::resizeEvent sets the column's geometry itself.
    QSize sizeHint() const override { return {m_edit.columnWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { m_edit.paintColumn(event); }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            // The column and the viewport start at the same top edge, so a y in the column can be
            // looked up among the text's lines as it is.
            const QString tip = m_edit.toolTipAt(help->pos().y());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
        return QWidget::event(event);
    }

private:
    LyricsTextEdit& m_edit;
};

LyricsTextEdit::LyricsTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    // Created first, since resizeEvent and the handler below use m_column without a check.
    m_column = new FitColumn(*this);
    setViewportMargins(columnWidth(), 0, 0, 0);
    // A vertical scroll comes with dy set and shifts the painted column by as much; otherwise only
    // the rows beside the changed text are repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0)
            m_column->scroll(0, dy);
        else
            m_column->update(0, rect.y(), m_column->width(), rect.height());
    });
}

int LyricsTextEdit::columnWidth() const
{
    // Room for three digits on each side, plus 8 pixels, 4 of which paintColumn leaves free at the
    // right.
    return fontMetrics().horizontalAdvance(QStringLiteral("000 / 000")) + 8;
}

void LyricsTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect inside = contentsRect();
    m_column->setGeometry(inside.left(), inside.top(), columnWidth(), inside.height());
}

void LyricsTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The panel's own commands on the text after the editor's.
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (!actions().isEmpty()) {
        menu->addSeparator();
        menu->addActions(actions());
    }
    // exec returns once the menu is closed, so the menu can be deleted then; the panel's actions
    // are not owned by it and stay.
    menu->exec(event->globalPos());
}

// The fits must be sorted by line, since fitOf searches them by halving.
void LyricsTextEdit::setFits(std::vector<lyrics::LineFit> fits)
{
    m_fits = std::move(fits);
    m_column->update();
}

const lyrics::LineFit* LyricsTextEdit::fitOf(int line) const
{
    auto it = std::lower_bound(m_fits.begin(), m_fits.end(), line,
        [](const lyrics::LineFit& f, int l) { return f.line < static_cast<std::size_t>(l); });
    return it != m_fits.end() && it->line == static_cast<std::size_t>(line) ? &*it : nullptr;
}

QString LyricsTextEdit::fitText(int line) const
{
    const lyrics::LineFit* fit = fitOf(line);
    if (!fit)
        return {};
    return fit->placed ? QStringLiteral("%1 / %2").arg(fit->needs).arg(fit->notes) : QStringLiteral("%1 / -").arg(fit->needs);
}

bool LyricsTextEdit::fitMarked(int line) const
{
    const lyrics::LineFit* fit = fitOf(line);
    return fit && !fit->fits();
}

// A line here is a text block, so a wrapped line counts once over its whole height. Below the last
// block the answer is -1.
int LyricsTextEdit::lineAt(int y) const
{
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (box.top() > y)
            break;
        if (y < box.bottom())
            return block.blockNumber();
    }
    return -1;
}

QString LyricsTextEdit::toolTipAt(int y) const
{
    const lyrics::LineFit* fit = fitOf(lineAt(y));
    if (!fit)
        return {};
    return fitToolTip(fit->needs, fit->notes, fit->placed);
}

void LyricsTextEdit::paintColumn(QPaintEvent* event)
{
    // Painting on the column is allowed here because its own paintEvent makes this call.
    QPainter painter(m_column);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    const QColor plain = palette().color(QPalette::PlaceholderText);
    const QColor marked(0xC0, 0x20, 0x20);
    QFont bold = font();
    bold.setBold(true);
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (box.top() > event->rect().bottom())
            break;
        const QString text = fitText(block.blockNumber());
        if (text.isEmpty())
            continue;
        const bool mark = fitMarked(block.blockNumber());
        painter.setPen(mark ? marked : plain);
        painter.setFont(mark ? bold : font());
        // The box spans the whole block, so the text of a wrapped line sits at its middle.
        painter.drawText(QRectF(0, box.top(), m_column->width() - 4, box.height()), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

} // namespace tw::ui
