// The Problems pane: the song's checks as a list.
#include "ui/ProblemsPanel.h"

#include "lyrics/SongText.h"
#include "textcodec/SongConverters.h"
#include "ui/UiTexts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

namespace tw::ui {

namespace {

// Checks the song only while the pane is visible and lists what it finds. refresh marks the list
// stale and stops there if the pane is hidden; showEvent then catches up. A check rebuilds
// m_problems, and fill turns it into rows whose slot column also carries the slot and part as
// data. Activating a row reaches goTo, which reads them back and passes them to m_choose.
enum Column { kSlot, kKind, kExplanation };
constexpr int kSlotRole = Qt::UserRole;
constexpr int kPartRole = Qt::UserRole + 1;

} // namespace

ProblemsPanel::ProblemsPanel(const Song& song, std::function<void(Slot, std::size_t)> choose, QWidget* parent)
    : QDockWidget(qs(kProblemsCaption), parent), m_song(song), m_choose(std::move(choose))
{
    setObjectName(QStringLiteral("ProblemsPanel"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ProblemsList"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({qs(kSlotColumn), qs(kProblemKindColumn), qs(kExplanationColumn)});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->header()->setSectionResizeMode(kSlot, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(kKind, QHeaderView::ResizeToContents);
    setWidget(m_list);
    connect(m_list, &QTreeWidget::itemActivated, this, &ProblemsPanel::goTo);
    m_list->installEventFilter(this);
}

void ProblemsPanel::goTo(QTreeWidgetItem* row)
{
    // The placeholder row carries no slot.
    const QVariant slot = row ? row->data(kSlot, kSlotRole) : QVariant();
    // isValid asks whether a value was stored, not whether it is nonzero, so a problem at slot 0
    // still works, while a null row and the placeholder are passed over.
    if (slot.isValid())
        m_choose(slot.value<Slot>(), row->data(kSlot, kPartRole).value<std::size_t>());
}

bool ProblemsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The list would pass Enter on after activating its row, and the window would then press
    // Add Lyric: Enter ends here.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            goTo(m_list->currentItem());
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

void ProblemsPanel::refresh()
{
    m_stale = true;
    if (!isVisible())
        return;
    m_problems = lyrics::uncertainPlacementProblems(m_song, m_uncertain);
    const std::vector<lyrics::Problem> checked =
        lyrics::checkSong(m_song, textcodec::songTextCheck(m_song.Encoding), textcodec::songDecoder(m_song.Encoding));
    m_problems.insert(m_problems.end(), checked.begin(), checked.end());
    m_stale = false;
    fill();
}

void ProblemsPanel::setUncertainLines(std::vector<lyrics::UncertainLine> lines)
{
    m_uncertain = std::move(lines);
    refresh();
}

void ProblemsPanel::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // The pane already counts as visible here, so refresh gets past its own test. Showing it again
    // with nothing changed keeps the list and its current row.
    if (m_stale)
        refresh();
}

void ProblemsPanel::fill()
{
    m_list->clear();
    if (m_problems.empty()) {
        auto* none = new QTreeWidgetItem(m_list, {qs(kNoProblems)});
        none->setFlags(Qt::ItemIsEnabled);
        // Spanning works only on an item already in a tree, which is why this one is built with
        // m_list as its parent.
        none->setFirstColumnSpanned(true);
        return;
    }
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(m_problems.size()));
    for (const lyrics::Problem& problem : m_problems) {
        auto* row = new QTreeWidgetItem(
            {QString::number(problem.slot), qs(problem.kind), qs(lyrics::problemMessage(problem))});
        row->setData(kSlot, kSlotRole, QVariant::fromValue<Slot>(problem.slot));
        row->setData(kSlot, kPartRole, QVariant::fromValue<std::size_t>(problem.part));
        row->setTextAlignment(kSlot, Qt::AlignRight | Qt::AlignVCenter);
        rows.append(row);
    }
    // The rows were made without a parent; the list takes ownership here and deletes them at its
    // next clear.
    m_list->addTopLevelItems(rows);
    // The empty case returned above, so there is a first row. Making it current does not activate
    // it, so m_choose is not called.
    m_list->setCurrentItem(rows.front());
}

} // namespace tw::ui
