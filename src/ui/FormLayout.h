// The main window's layout: each control at its place in twips on the form's starting
// size, and what it does as the window grows: the score view takes the room, the scroll
// bar stays under it at its full width, the row of lyric box, buttons and transport stays
// at the bottom.
#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

namespace tw::ui {

class FormLayout final : public QLayout {
public:
    enum class Anchor {
        Fill,       // grows with the window both ways
        BottomWide, // keeps its distance from the bottom and grows with the width
        Bottom,     // keeps its distance from the bottom and its size
    };

    // The form is `formTwips` large at the start, which is also the least it may be.
    FormLayout(QWidget* parent, QSize formTwips);
    ~FormLayout() override;

    void addControl(QWidget* control, QRect twips, Anchor anchor);

    // Anything added the plain way stays where it is and keeps its distance from the bottom.
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Placed {
        QLayoutItem* item;
        QRect start; // pixels, on the starting size
        Anchor anchor;
    };
    QList<Placed> m_items;
    QSize m_start;
};

} // namespace tw::ui
