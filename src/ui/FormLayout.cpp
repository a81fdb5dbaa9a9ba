// Placing the main window's controls as it is resized.
#include "ui/FormLayout.h"

#include "ui/Twips.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace tw::ui {

// Works out every control's place from the pixel rectangle it was added with and how far the
// window has outgrown the starting size. Each resize begins again from those stored rectangles, so
// rounding or an earlier size never builds up. addControl and addItem fill the list that
// setGeometry walks, and both size hints answer the starting size.
FormLayout::FormLayout(QWidget* parent, QSize formTwips)
    : QLayout(parent), m_start(twipsSize(formTwips.width(), formTwips.height()))
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items but not the controls in them: deleting a QWidgetItem leaves its widget
// to the widget's parent.
FormLayout::~FormLayout()
{
    for (const Placed& placed : m_items)
        delete placed.item;
}

void FormLayout::addControl(QWidget* control, QRect twips, Anchor anchor)
{
    addChildWidget(control);
    const QRect start = twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
    control->setGeometry(start);
    m_items.append({new QWidgetItem(control), start, anchor});
    invalidate();
}

void FormLayout::addItem(QLayoutItem* item)
{
    // The geometry the item has at this moment becomes its start, so it must be set before adding.
    m_items.append({item, item->geometry(), Anchor::Bottom});
    invalidate();
}

QLayoutItem* FormLayout::itemAt(int index) const
{
    // Qt walks a layout by asking for rising indexes until it gets null, so an index past the end
    // is an ordinary call.
    return index >= 0 && index < m_items.size() ? m_items[index].item : nullptr;
}

QLayoutItem* FormLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Ownership passes to the caller; the destructor no longer sees this item.
    QLayoutItem* item = m_items.takeAt(index).item;
    invalidate();
    return item;
}

int FormLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QSize FormLayout::sizeHint() const
{
    return m_start;
}

QSize FormLayout::minimumSize() const
{
    return m_start;
}

void FormLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Smaller than the start it is never made; if it is all the same, nothing shrinks.
    const int grownX = std::max(0, rect.width() - m_start.width());
    const int grownY = std::max(0, rect.height() - m_start.height());
    for (const Placed& placed : m_items) {
        // With a start of 600 by 400 and a window of 700 by 450, a Fill control of 600 by 300
        // becomes 700 by 350, and a BottomWide one at y 300 moves to 350 and gains 100 in width.
        QRect r = placed.start.translated(rect.topLeft());
        switch (placed.anchor) {
        case Anchor::Fill:
            r.setSize(r.size() + QSize(grownX, grownY));
            break;
        case Anchor::BottomWide:
            r.translate(0, grownY);
            r.setWidth(r.width() + grownX);
            break;
        case Anchor::Bottom:
            r.translate(0, grownY);
            break;
        }
        // Straight to the widget: an item would shrink a line edit to its hinted height.
        if (QWidget* widget = placed.item->widget())
            widget->setGeometry(r);
        else
            placed.item->setGeometry(r);
    }
}

} // namespace tw::ui
