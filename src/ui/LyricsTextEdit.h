// The lyrics panel's text box: plain text with a narrow column beside it that shows, line by
// line, the line's syllables against the notes of the phrase it lies on ("7 / 8"), marked
// where they disagree.
#pragma once

#include "lyrics/LineFit.h"

#include <QPlainTextEdit>

#include <vector>

namespace tw::ui {

class LyricsTextEdit final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LyricsTextEdit(QWidget* parent);

    void setFits(std::vector<lyrics::LineFit> fits);
    // What the column shows beside a line of the text ("7 / 8"), empty for none.
    QString fitText(int line) const;
    // The line's syllables and notes disagree.
    bool fitMarked(int line) const;
    QWidget* fitColumn() const { return m_column; } // LyricsFit

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class FitColumn;
    const lyrics::LineFit* fitOf(int line) const;
    int columnWidth() const;
    void paintColumn(QPaintEvent* event);
    QString toolTipAt(int y) const;
    int lineAt(int y) const;

    QWidget* m_column = nullptr;
    std::vector<lyrics::LineFit> m_fits; // in line order
};

} // namespace tw::ui
