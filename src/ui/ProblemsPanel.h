// The Problems pane, a dock beside the score: what will go wrong when the song is sung from a
// karaoke player, a row per problem with its slot and syllable. Activating a row selects the
// syllable.
#pragma once

#include "lyrics/Placement.h"
#include "lyrics/SongChecks.h"
#include "model/Song.h"

#include <QDockWidget>

#include <functional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace tw::ui {

class ProblemsPanel final : public QDockWidget {
    Q_OBJECT
public:
    // `choose` selects syllable `part` of a slot and brings it into view, as a right-click on
    // the score does.
    ProblemsPanel(const Song& song, std::function<void(Slot, std::size_t part)> choose, QWidget* parent);

    // The song changed (an edit, an undo, a load, the melody, the shown tracks, the
    // encoding): checked again when the pane is shown, or as soon as it is.
    void refresh();
    // The uncertain lines of the latest placement, listed first while the song holds them.
    void setUncertainLines(std::vector<lyrics::UncertainLine> lines);

    QTreeWidget* list() const { return m_list; } // ProblemsList
    const std::vector<lyrics::Problem>& problems() const { return m_problems; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    // A double-click or Enter on a row: its syllable selected.
    void goTo(QTreeWidgetItem* row);

    const Song& m_song;
    std::function<void(Slot, std::size_t)> m_choose;
    QTreeWidget* m_list = nullptr;
    std::vector<lyrics::Problem> m_problems;
    std::vector<lyrics::UncertainLine> m_uncertain;
    bool m_stale = true;
};

} // namespace tw::ui
