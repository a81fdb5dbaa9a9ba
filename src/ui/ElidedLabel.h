// A status-bar label that gives way: when its room is too narrow it shows its text cut
// short with "…" instead of pushing its neighbours, and the whole text is its tooltip.
#pragma once

#include <QLabel>

namespace tw::ui {

class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // text() stays the whole text; only the painting is cut short.
    void setFullText(const QString& text);
    bool elided() const;

    // Asks for room for the whole text but takes as little as an ellipsis.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();
};

} // namespace tw::ui
