// The main window's docks that show the song as it will be sung (the karaoke preview and the
// Problems pane) and the File menu's LRC items.
#include "ui/MainWindow.h"

#include "ui/EditHistory.h"
#include "ui/ExportCommands.h"
#include "ui/FileDialog.h"
#include "ui/KaraokePreview.h"
#include "ui/LrcCommands.h"
#include "ui/LyricEntry.h"
#include "ui/LyricsPanel.h"
#include "ui/MessageBoxes.h"
#include "ui/PageView.h"
#include "ui/ProblemsPanel.h"
#include "ui/PlaybackSpeed.h"
#include "ui/SingAlong.h"
#include "ui/SongDocument.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QUndoStack>

#include <algorithm>

namespace tw::ui {

namespace {

// The View menu's item shows and hides the dock, and follows it when its close box hides it.
void toggleWith(QAction& item, QDockWidget& dock)
{
    item.setCheckable(true);
    dock.hide();
    QObject::connect(&item, &QAction::toggled, &dock, &QWidget::setVisible);
    // Only the item is touched here: the window may be going away as the dock hides.
    QObject::connect(&dock, &QDockWidget::visibilityChanged, &item, &QAction::setChecked);
}

} // namespace

void MainWindow::buildReviewPanels()
{
    const auto choose = [this](Slot s) { chooseSlot(s); };
    m_preview = new KaraokePreview(m_song, m_player, choose, this);
    addDockWidget(Qt::BottomDockWidgetArea, m_preview);
    toggleWith(*menuItem("KaraokePreview"), *m_preview);
    m_problems = new ProblemsPanel(
        m_song,
        [this](Slot s, std::size_t part) { chooseSlot(s, part); },
        this);
    // The lines a placement was unsure of come first in the pane.
    connect(m_lyricsPanel, &LyricsPanel::placed, this,
        [this](const lyrics::PlacementReport& report) { m_problems->setUncertainLines(report.uncertain); });
    connect(m_lyricsPanel, &LyricsPanel::languageChosen, this, [this] { applyLyricFonts(true); });
    connect(m_lyricsPanel, &LyricsPanel::encodingChanged, m_document, &SongDocument::encodingMayHaveChanged);
    // Below the score too, where its explanations have room.
    addDockWidget(Qt::BottomDockWidgetArea, m_problems);
    toggleWith(*menuItem("Problems"), *m_problems);
    for (QDockWidget* dock : {static_cast<QDockWidget*>(m_preview), static_cast<QDockWidget*>(m_problems)})
        connect(dock, &QDockWidget::visibilityChanged, this, [this, dock](bool shown) {
            if (shown)
                makeRoomBelow(*dock);
        });
    // A dock's least width or height may grow the window past the screen's edge: it comes
    // back onto the screen at once, not at the next layout.
    for (QDockWidget* dock : {static_cast<QDockWidget*>(m_preview), static_cast<QDockWidget*>(m_problems),
             static_cast<QDockWidget*>(m_lyricsPanel)})
        connect(dock, &QDockWidget::visibilityChanged, this, [this](bool shown) {
            if (!shown || !isVisible() || isMaximized() || isFullScreen())
                return;
            layout()->activate();
            resizeWithinScreen(size());
        });
    // Beside the preview the list starts with a third of the width, room for its explanations.
    connect(menuItem("Problems"), &QAction::toggled, this, [this](bool shown) {
        if (shown && m_preview->isVisible() && !m_preview->isFloating() && !m_problems->isFloating())
            resizeDocks({m_preview, m_problems}, {2 * width() / 3, width() / 3}, Qt::Horizontal);
    });

    m_lrc = std::make_unique<LrcCommands>(m_song, m_document->history(), *m_fileDialog, *m_messageBoxes,
        [this](const QString& text) { showNotice(text); });
    QAction* enhanced = menuItem("EnhancedLrc");
    enhanced->setCheckable(true);
    connect(enhanced, &QAction::toggled, this, [this](bool on) { m_memory.setEnhancedLrc(on); });
    connect(menuItem("ExportLrc"), &QAction::triggered, this,
        [this, enhanced] { runMenuCommand([&] { m_lrc->exportLrc(enhanced->isChecked()); }); });
    connect(menuItem("ImportLrc"), &QAction::triggered, this, [this] { runMenuCommand([&] { m_lrc->importLrc(); }); });
    m_exports = new ExportCommands(m_song, *m_fileDialog, *m_messageBoxes, *this,
        [this] {
            screens::ExportPlayback playback;
            playback.speed = m_speed->percent() / 100.0;
            playback.key = m_singAlong->key() + m_song.SoundTranspose;
            playback.silenced = silencedTracks(m_song, m_singAlong->mix());
            return playback;
        },
        [this] { return m_preview->lyricFont(); }, [this](const QString& text) { showNotice(text); });
    connect(menuItem("ExportMp3g"), &QAction::triggered, this, [this] { runMenuCommand([&] { m_exports->exportMp3g(); }); });
    connect(menuItem("ExportVideo"), &QAction::triggered, this, [this] { runMenuCommand([&] { m_exports->exportVideo(); }); });
    connect(menuBar()->findChild<QMenu*>(QStringLiteral("FileMenu")), &QMenu::aboutToShow, this,
        [this] { enableLrcItems(); });
    songReviewed();
}

void MainWindow::songReviewed()
{
    m_preview->songChanged();
    m_problems->refresh();
    enableLrcItems();
}

void MainWindow::enableLrcItems()
{
    // The LRC items and the exports work on an open song's lyrics.
    for (const char* item : {"ExportLrc", "ImportLrc", "ExportMp3g", "ExportVideo"})
        menuItem(item)->setEnabled(m_song.Lyrics().created());
}

void MainWindow::makeRoomBelow(QDockWidget& dock)
{
    // Big enough for a four-line screen of the preview, or a few rows of problems.
    constexpr int kWantedHeight = 180;
    if (dock.isFloating() || dockWidgetArea(&dock) != Qt::BottomDockWidgetArea || isMaximized() || isFullScreen())
        return;
    const int missing = kWantedHeight - dock.height();
    if (missing <= 0)
        return;
    if (const QScreen* screen = this->screen()) {
        const int room = screen->availableGeometry().bottom() - frameGeometry().bottom();
        resize(width(), height() + std::clamp(missing, 0, std::max(room, 0)));
    }
    resizeDocks({&dock}, {kWantedHeight}, Qt::Vertical);
}

void MainWindow::chooseSlot(Slot s, std::size_t part)
{
    m_entry->makeCurrent(s, part);
    m_document->currentMoved();
}

} // namespace tw::ui
