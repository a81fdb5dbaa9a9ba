// The main window's docks that show the song as it will be sung: the karaoke preview.
#include "ui/MainWindow.h"

#include "ui/EditHistory.h"
#include "ui/KaraokePreview.h"
#include "ui/LyricEntry.h"
#include "ui/LyricsPanel.h"

#include <QAction>
#include <QUndoStack>

namespace tw::ui {

void MainWindow::buildReviewPanels()
{
    m_preview = new KaraokePreview(m_song, m_player, [this](Slot s) { chooseSlot(s); }, this);
    addDockWidget(Qt::BottomDockWidgetArea, m_preview);
    m_preview->hide();
    QAction* previewItem = menuItem("KaraokePreview");
    previewItem->setCheckable(true);
    connect(previewItem, &QAction::toggled, m_preview, &QWidget::setVisible);
    // Only the item is touched here: the window may be going away as the dock hides.
    connect(m_preview, &QDockWidget::visibilityChanged, previewItem, &QAction::setChecked);

    // Every edit, undo and redo moves the stack's index.
    connect(&m_history->stack(), &QUndoStack::indexChanged, this, [this] { songReviewed(); });
}

void MainWindow::songReviewed()
{
    m_preview->songChanged();
}

void MainWindow::chooseSlot(Slot s)
{
    m_entry->makeCurrent(s);
    m_lyricsPanel->updateCount();
    showPosition();
}

} // namespace tw::ui
