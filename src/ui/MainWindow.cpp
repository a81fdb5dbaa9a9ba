// The main window: its controls in twips, its menus, its start and end, and the handlers
// that redraw or change the view.
#include "ui/MainWindow.h"

#include "playback/PlaybackFollower.h"
#include "ui/TransportControl.h"
#include "model/Encodings.h"
#include "model/Texts.h"
#include "ui/EditCommands.h"
#include "ui/EditHistory.h"
#include "ui/ElidedLabel.h"
#include "ui/FileCommands.h"
#include "ui/FileDialog.h"
#include "ui/FollowedPage.h"
#include "ui/FormLayout.h"
#include "ui/InfoTextsDialog.h"
#include "ui/KaraokePreview.h"
#include "ui/LrcCommands.h"
#include "ui/ProblemsPanel.h"
#include "ui/LyricEntry.h"
#include "ui/LyricsPanel.h"
#include "ui/MenuBar.h"
#include "ui/MenuShortcutGuard.h"
#include "ui/MessageBoxes.h"
#include "ui/PageView.h"
#include "ui/PlayFrom.h"
#include "ui/PlaybackSpeed.h"
#include "ui/SingAlong.h"
#include "ui/RecentFiles.h"
#include "ui/ScoreNavigation.h"
#include "ui/ScriptFonts.h"
#include "ui/ScoreView.h"
#include "ui/SongDocument.h"
#include "ui/SongDrop.h"
#include "ui/SongPosition.h"
#include "ui/SongTextValidator.h"
#include "ui/TapMode.h"
#include "ui/TracksDialog.h"
#include "ui/Twips.h"
#include "ui/UiTexts.h"
#include "ui/ZoomLevels.h"

#include <QAbstractButton>
#include <QAction>
#include <QInputDialog>
#include <QMessageBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QActionGroup>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include <cmath>
#include <utility>

namespace tw::ui {

namespace {

// The form as it was first laid out, in twips: its size, which the window starts at and
// never goes below, and its place on the screen.
constexpr QSize kFormSize(7575, 5265);
constexpr QPoint kFormPlace(2280, 2325);
// Raised when the docks change, so that an older remembered layout is not taken.
constexpr int kDockStateVersion = 1;

template <typename Widget>
Widget* place(FormLayout& layout, Widget* widget, const char* name, QRect twips, FormLayout::Anchor anchor)
{
    widget->setObjectName(QString::fromLatin1(name));
    layout.addControl(widget, twips, anchor);
    return widget;
}

} // namespace

MainWindow::MainWindow(Song& song, SequencerPlayer& player, Canvas* canvas, QWidget* parent)
    : QMainWindow(parent), m_song(song), m_player(player)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(titleOfSong(QString()));
    buildControls();
    m_page = std::make_unique<PageView>(m_song, m_player, *m_scrollBar, canvas ? *canvas : m_picture->canvas());

    const BuiltMenus menus = buildMenus(*menuBar());
    m_menuItems = menus.actions;
    connectMenus();
    (new MenuShortcutGuard(menus.shortcuts, this))->guard(*centralWidget());

    buildStatusBar();
    placeAsTheForm();

    m_followed = std::make_unique<FollowedPage>(*m_page, *m_scrollBar, *m_lyricBox);
    m_follower = std::make_unique<PlaybackFollower>(m_song, m_player, *m_followed);
    connectPlayer();
    m_page->drawer().DrawStaff();
    // Loaded hidden, to be shown from the menus.
    m_tracks = new TracksDialog(m_song, *m_page, this);
    m_tracks->setMelodyChanged([this] {
        showNotice(melodyNotice(m_song));
        if (m_singAlong)
            m_singAlong->apply(); // a silent guide follows the melody
    });
    m_fileInfo = new FileInfoDialog(m_song, this);
    m_songInfo = new SongInfoDialog(m_song, this);

    m_document = new SongDocument(m_song, this);
    m_fileDialog = std::make_unique<QtFileDialog>(this);
    m_messageBoxes = std::make_unique<QtMessageBoxes>(this);
    m_files = std::make_unique<FileCommands>(m_song, m_player, *m_page, m_document->history(), *m_fileDialog, *m_messageBoxes,
        *m_messageBoxes);
    m_files->setNotice([this](const QString& text) { showNotice(text); });
    m_entry = std::make_unique<LyricEntry>(m_song, m_player, *m_page, *m_scrollBar, *m_lyricBox, m_document->history(),
        [this] { return jumpToNextNote(); });
    m_files->setBeforeFileWork([this] { m_entry->stopAudition(); });
    m_lyricsPanel = new LyricsPanel(m_song, m_document->history(), [this](const QString& text) { showNotice(text); }, this);
    addDockWidget(Qt::RightDockWidgetArea, m_lyricsPanel);
    m_lyricsPanel->hide();
    auto* options = menuBar()->findChild<QMenu*>(QStringLiteral("OptionsMenu"));
    m_edits = new EditCommands(*m_document, *m_page, {*m_tracks, *m_fileInfo, *m_songInfo},
        [this](std::string_view name) { return menuItem(name); }, *options,
        [this](const std::function<void()>& command) { runCommand(command); },
        [this](const QString& text) { showNotice(text); }, *this);
    for (auto item = m_edits->items().cbegin(); item != m_edits->items().cend(); ++item)
        m_menuItems.insert(item.key(), item.value());
    m_lyricsPanel->setOfferUtf8([this](const QString& question) {
        const bool yes = m_askYesNo ? m_askYesNo(question)
                                    : QMessageBox::question(this, qs(kOfferUtf8Title), question) == QMessageBox::Yes;
        if (yes)
            m_edits->convertTexts(std::string(kUtf8));
        return m_song.Encoding == kUtf8;
    });
    m_files->setPaintNow([this] { m_picture->repaint(); });
    m_files->setLoaded([this] { m_document->replaced(); });
    m_navigation = new ScoreNavigation(m_song, m_player, *m_page, *m_scrollBar, *m_entry,
        [this] { m_document->currentMoved(); }, this);
    m_navigation->watch(*m_picture);
    m_recent = new RecentFiles(m_memory, *menuItem("OpenRecent")->menu(),
        [this](const QString& path) { runCommand([&] { m_files->openFile(path); }); }, this);
    m_files->setLoadTried([this](const QString& name, bool loaded) { m_recent->loadTried(name, loaded); });
    m_files->setWritten([this](const QString& name) { m_recent->written(name); });
    setAcceptDrops(true);
    connectEditMenu();
    connectRehearsal();
    buildReviewPanels();
    followDocument();
    // The boxes whose text goes into the file take only what the song's encoding holds.
    auto* refusals = new RefusalNotice(*statusBar());
    const auto encoding = [&song = m_song] { return song.Encoding; }; // the song outlives the window
    checkSongText(*m_lyricBox, *refusals, encoding, kLyricMaxBytes);
    for (int i = 1; i <= 2; ++i)
        checkSongText(*m_fileInfo->textBox(i), *refusals, encoding, kInfoMaxChars);
    for (int i = 1; i <= 3; ++i)
        checkSongText(*m_songInfo->textBox(i), *refusals, encoding, kInfoMaxChars);

    if (!m_picture->fontProblem().isEmpty())
        showNotice(m_picture->fontProblem());
}

MainWindow::~MainWindow() = default;

EditHistory& MainWindow::history()
{
    return m_document->history();
}

void MainWindow::buildControls()
{
    using Anchor = FormLayout::Anchor;
    auto* client = new QWidget(this);
    auto* form = new FormLayout(client, kFormSize);
    setCentralWidget(client);

    m_picture = place(*form, new ScoreView(client), "Picture1", {0, 0, 7575, 4215}, Anchor::Fill);
    m_scrollBar =
        place(*form, new QScrollBar(Qt::Horizontal, client), "HScroll1", {0, 4200, 7575, 255}, Anchor::BottomWide);
    // A dragged thumb shows each page it passes, not only the one where it is let go.
    m_scrollBar->setTracking(true);
    // Right arrow and the right of the trough move to later slots whatever the platform's
    // style says about its scroll bars' keys.
    m_scrollBar->setInvertedControls(false);
    m_scrollBar->setInvertedAppearance(false);
    m_scrollBar->setFocusPolicy(Qt::StrongFocus);

    m_lyricBox = place(*form, new QLineEdit(client), "Text1", {120, 4680, 2175, 480}, Anchor::Bottom);
    QFont lyricFont(QStringLiteral("Arial"));
    lyricFont.setPointSizeF(15.75);
    m_lyricBox->setFont(lyricFont);
    // A lyric's length is one byte in the file.
    m_lyricBox->setMaxLength(static_cast<int>(kLyricMaxBytes));

    m_addLyric =
        place(*form, new QPushButton(qs(kAddLyric), client), "Command1", {2400, 4680, 1215, 495}, Anchor::Bottom);
    m_addLyric->setDefault(true); // pressed by Enter, see keyPressEvent
    m_clearLyric =
        place(*form, new QPushButton(qs(kClearLyric), client), "Command2", {3600, 4680, 1215, 495}, Anchor::Bottom);
    m_transport =
        place(*form, new TransportControl(m_player, client), "MMControl1", {6000, 4680, 1440, 495}, Anchor::Bottom);

    // The transport takes the focus on its buttons, in their order.
    QList<QWidget*> tabOrder{m_picture, m_scrollBar, m_lyricBox};
    for (QWidget* inside : m_transport->findChildren<QWidget*>())
        if (inside->focusPolicy() & Qt::TabFocus)
            tabOrder.append(inside);
    tabOrder << m_addLyric << m_clearLyric;
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    m_picture->setFocus();

    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this] { m_page->scrolled(); });
    connect(m_addLyric, &QPushButton::clicked, this, &MainWindow::addLyric);
    connect(m_clearLyric, &QPushButton::clicked, this, &MainWindow::clearLyric);
    connect(m_picture, &ScoreView::mousePressed, this,
        [this](Qt::MouseButton button, double xTwips, double yTwips) { pictureMousePressed(button, xTwips, yTwips); });
    connect(m_picture, &ScoreView::surfaceReset, this, &MainWindow::surfaceReset);
}

void MainWindow::buildStatusBar()
{
    // The bar's own message is shown in the notice label, which takes the room the
    // position leaves and cuts the message short there; the position keeps its whole
    // text while the window has room for it.
    m_notice = new ElidedLabel(this);
    m_notice->setObjectName(QStringLiteral("Notice"));
    m_notice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addPermanentWidget(m_notice, 1);
    connect(statusBar(), &QStatusBar::messageChanged, m_notice, &ElidedLabel::setFullText);
    m_position = new ElidedLabel(this);
    m_position->setObjectName(QStringLiteral("CurrentPosition"));
    statusBar()->addPermanentWidget(m_position);
}

void MainWindow::placeAsTheForm()
{
    layout()->activate();
    resize(layout()->sizeHint());
    move(twipsPoint(kFormPlace.x(), kFormPlace.y()));
    // Laid out now, so that the controls are where they belong before the window shows.
    layout()->invalidate();
    layout()->activate();
    setZoom(kActualSize, false);
}

void MainWindow::remember()
{
    m_memory.switchOn();
    m_recent->fillMenu();
    m_tap->recall();
    const QByteArray geometry = m_memory.geometry();
    if (!geometry.isEmpty() && restoreGeometry(geometry)) {
        layout()->invalidate();
        layout()->activate();
    }
    // The docks where they were and shown as they were; a state from another version of
    // the window is refused by Qt and leaves them hidden.
    if (const QByteArray docks = m_memory.dockState(); !docks.isEmpty())
        restoreState(docks, kDockStateVersion);
    // A value that is no zoom of the View menu's range is not taken.
    if (const std::optional<double> zoom = m_memory.zoom(); zoom && zoomWithinRange(*zoom))
        setZoom(*zoom, false);
    menuItem("EnhancedLrc")->setChecked(m_memory.enhancedLrc());
}

void MainWindow::surfaceReset()
{
    m_page->setPageSlots(m_picture->columns(), m_picture->rows());
    m_page->setViewWidth(m_picture->widthTwips());
    m_page->redrawPage();
}

double MainWindow::zoom() const
{
    return m_picture->zoom();
}

void MainWindow::zoomIn()
{
    if (const std::optional<double> z = zoomedIn(zoom()))
        setZoom(*z, true);
}

void MainWindow::zoomOut()
{
    if (const std::optional<double> z = zoomedOut(zoom()))
        setZoom(*z, true);
}

void MainWindow::actualSize()
{
    const std::optional<ZoomedSize> zoomed = std::exchange(m_zoomedSize, std::nullopt);
    setZoom(kActualSize, true);
    m_zoomedSize.reset();
    if (zoomed && size() == zoomed->after && !isMaximized() && !isFullScreen())
        resizeWithinScreen(zoomed->before);
}

void MainWindow::setZoom(double zoom, bool chosen)
{
    m_picture->setZoom(zoom);
    if (chosen) {
        m_memory.setZoom(zoom);
        // The first zoom, or the first since the user sized the window, keeps the size to go back to.
        if (!m_zoomedSize || size() != m_zoomedSize->after)
            m_zoomedSize = ZoomedSize{size(), size()};
        // Zoomed in, the page's lyric line would fall below the view: the window grows to
        // show the whole page as far as the screen has room, unless the user has given it
        // the screen. Where the room ends the page is cut short rather than the window
        // leaving the screen.
        const int pageHeight = static_cast<int>(std::ceil(score::kViewHeight * zoom / kTwipsPerPixel));
        if (!isMaximized() && !isFullScreen() && m_picture->height() < pageHeight)
            resizeWithinScreen(QSize(width(), height() + pageHeight - m_picture->height()));
        m_zoomedSize->after = size();
    }
    menuItem("ZoomIn")->setEnabled(zoomedIn(zoom).has_value());
    menuItem("ZoomOut")->setEnabled(zoomedOut(zoom).has_value());
}

void MainWindow::resizeWithinScreen(QSize wanted)
{
    const QScreen* screen = this->screen();
    if (!screen) {
        resize(wanted);
        return;
    }
    const QRect room = screen->availableGeometry();
    // The frame's title bar and edges take room of the screen too. Only growth is held to
    // the screen: a size the user gave the window stays.
    const QSize most = room.size() - (frameGeometry().size() - size());
    resize(std::min(wanted.width(), std::max(width(), most.width())),
        std::min(wanted.height(), std::max(height(), most.height())));
    const QRect now = frameGeometry();
    QPoint to = now.topLeft();
    if (now.bottom() > room.bottom() && now.height() <= room.height())
        to.setY(std::max(room.top(), room.bottom() + 1 - now.height()));
    if (now.right() > room.right() && now.width() <= room.width())
        to.setX(std::max(room.left(), room.right() + 1 - now.width()));
    if (to != now.topLeft())
        move(to);
}

void MainWindow::connectMenus()
{
    const struct {
        const char* item;
        void (MainWindow::*handler)();
    } handlers[] = {
        {"Open", &MainWindow::open},
        {"LoadMID", &MainWindow::loadMid},
        {"LoadKAR", &MainWindow::loadKar},
        {"SaveKAR", &MainWindow::saveAs},
        {"Save", &MainWindow::save},
        {"Exit", &MainWindow::exitProgram},
        {"TransposeUp", &MainWindow::transposeUp},
        {"TransposeDown", &MainWindow::transposeDown},
        {"RefreshWindow", &MainWindow::refreshWindow},
        {"ZoomIn", &MainWindow::zoomIn},
        {"ZoomOut", &MainWindow::zoomOut},
        {"ActualSize", &MainWindow::actualSize},
    };
    for (const auto& h : handlers)
        connect(menuItem(h.item), &QAction::triggered, this, [this, handler = h.handler] { runCommand([&] { (this->*handler)(); }); });
    for (const bool forward : {true, false})
        connect(menuItem(forward ? "NextSyllable" : "PreviousSyllable"), &QAction::triggered, this, [this, forward] {
            runCommand([&] {
                m_entry->stepSyllable(forward);
                m_document->currentMoved();
            });
        });
    // Qt flips the check mark itself.
    menuItem("JumpOption")->setCheckable(true);
    menuItem("JumpOption")->setChecked(true);
    // A file that had its lyrics as lyric events keeps them; for other songs the choice is
    // remembered.
    QAction* lyricEvents = menuItem("LyricEvents");
    lyricEvents->setCheckable(true);
    lyricEvents->setChecked(m_memory.lyricEvents());
    connect(lyricEvents, &QAction::triggered, this, [this](bool on) {
        m_song.WriteLyricCopy = on;
        if (m_song.LyricCopyChunk == 0)
            m_memory.setLyricEvents(on);
    });
}

void MainWindow::connectEditMenu()
{
    QAction* panelItem = menuItem("LyricsText");
    panelItem->setCheckable(true);
    connect(panelItem, &QAction::toggled, m_lyricsPanel, [panel = m_lyricsPanel](bool shown) {
        panel->setVisible(shown);
        if (shown) // ready for the words to be typed or pasted
            panel->textBox()->setFocus();
    });
    // Only the item is touched here: the window may be going away as the panel hides.
    connect(m_lyricsPanel, &QDockWidget::visibilityChanged, panelItem, &QAction::setChecked);
    connect(menuItem("GoToBar"), &QAction::triggered, this,
        [this] { runCommand([this] { m_navigation->askBar(this); }); });
    connect(menuItem("PlaceLyrics"), &QAction::triggered, this, [this] { runCommand([this] { m_lyricsPanel->placeLyrics(); }); });
    connect(menuItem("PlaceRestFromHere"), &QAction::triggered, this,
        [this] { runCommand([this] { m_lyricsPanel->placeRestFromHere(); }); });
    connect(menuItem("ClearLyricsFromHere"), &QAction::triggered, this,
        [this] { runCommand([this] { m_lyricsPanel->clearLyricsFromHere(); }); });
}

template <typename Command> void MainWindow::runCommand(Command&& command)
{
    if (m_commandRunning)
        return;
    m_commandRunning = true;
    // The last command's notice is about that command.
    statusBar()->clearMessage();
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{m_commandRunning};
    command();
}

void MainWindow::connectRehearsal()
{
    const auto playFrom = [this](Slot s) { playFromSlot(m_player, *m_page, *m_scrollBar, *m_entry, s); };
    m_tap = new TapMode(m_song, m_player, *m_page, *m_lyricsPanel, m_document->history(), m_memory, *this, *m_picture, playFrom,
        [this](const QString& text) { showNotice(text); }, this);
    QAction* tapItem = menuItem("TapLyrics");
    tapItem->setCheckable(true);
    connect(tapItem, &QAction::toggled, m_tap, &TapMode::setOn);
    connect(m_lyricsPanel->tapButton(), &QPushButton::toggled, m_tap, &TapMode::setOn);
    connect(m_tap, &TapMode::switched, this, [this, tapItem](bool on) {
        tapItem->setChecked(on);
        m_lyricsPanel->tapButton()->setChecked(on);
    });
    m_edits->setBeforeUndo([this] { m_tap->endPass(); }); // a pass under way is a step of its own
    connect(menuItem("TapOffset"), &QAction::triggered, this, [this] { runCommand([this] { m_tap->askOffset(this); }); });

    const auto playFromCurrent = [this, playFrom] { playFrom(m_song.Current()); };
    connect(menuItem("PlayFromCurrent"), &QAction::triggered, this, playFromCurrent);
    connect(static_cast<TransportControl*>(m_transport), &TransportControl::playFromCurrentPressed, this, playFromCurrent);

    m_speed = new PlaybackSpeed(m_player, *menuItem("Speed")->menu(), *statusBar(), this);
    for (auto item = m_speed->items().cbegin(); item != m_speed->items().cend(); ++item)
        m_menuItems.insert(item.key(), item.value());

    auto* options = menuBar()->findChild<QMenu*>(QStringLiteral("OptionsMenu"));
    m_singAlong = new SingAlong(m_song, m_player, *options, menuItem("TapOffset"), *statusBar(), this);
    for (auto item = m_singAlong->items().cbegin(); item != m_singAlong->items().cend(); ++item)
        m_menuItems.insert(item.key(), item.value());
    m_tracks->setSingAlong(m_singAlong);
}

void MainWindow::runMenuCommand(const std::function<void()>& command)
{
    runCommand(command);
}

void MainWindow::applyLyricFonts(bool redraw)
{
    const std::string_view language = glyphLanguage(m_song);
    m_picture->setLyricFamilies(lyricFamilies(QStringLiteral("Arial"), language));
    for (QWidget* box : {static_cast<QWidget*>(m_lyricBox), static_cast<QWidget*>(m_lyricsPanel->lyricsEditor())}) {
        QFont font = box->font();
        font.setFamilies(lyricFamilies(box == m_lyricBox ? QStringLiteral("Arial") : font.family(), language));
        box->setFont(font);
    }
    if (m_preview)
        m_preview->setLyricFamilies(lyricFamilies(m_preview->font().family(), language));
    if (redraw)
        m_page->redrawPage();
}

void MainWindow::followDocument()
{
    connect(m_document, &SongDocument::songReplaced, this, [this] {
        if (m_song.LyricCopyChunk == 0)
            m_song.WriteLyricCopy = m_memory.lyricEvents();
        menuItem("LyricEvents")->setChecked(m_song.WriteLyricCopy);
        m_picture->setTextEncoding(m_song.Encoding);
        m_entry->showCurrentLyric();
        m_lyricsPanel->songLoaded();
        if (m_singAlong)
            m_singAlong->songLoaded();
        applyLyricFonts(false); // the load draws its first page next
        m_problems->setUncertainLines({});
        songReviewed();
        updateTitle();
        showPosition();
    });
    connect(m_document, &SongDocument::edited, this, [this] {
        songReviewed();
        m_lyricsPanel->updateCount();
    });
    connect(m_document, &SongDocument::changedAt, this, [this](Slot focus) {
        if (m_singAlong)
            m_singAlong->apply(); // the notes may have moved: the player moves with them
        if (focus >= 0)
            m_entry->makeCurrent(focus);
        else
            m_page->redrawPage();
        showPosition();
    });
    // The bytes stay as they are: they are read in another encoding.
    connect(m_document, &SongDocument::encodingChanged, this, [this] {
        m_picture->setTextEncoding(m_song.Encoding);
        m_page->redrawPage();
        m_entry->showCurrentLyric();
        m_lyricsPanel->textsReread();
        songReviewed();
    });
    connect(m_document, &SongDocument::tracksChanged, this, [this] {
        m_lyricsPanel->updateCount();
        songReviewed();
    });
    connect(m_document, &SongDocument::currentChanged, this, &MainWindow::showPosition);
    connect(m_document, &SongDocument::modifiedChanged, this, [this](bool modified) {
        updateTitle();
        // "Saved x.kar" no longer holds once an edit leaves the song unsaved. A command
        // cleared the notice as it started, and may have shown one of its own since.
        if (modified && !m_commandRunning)
            statusBar()->clearMessage();
    });
    m_picture->setTextEncoding(m_song.Encoding);
}

void MainWindow::updateTitle()
{
    setWindowTitle(titleOfSong(m_files->songName()));
    setWindowModified(m_document->history().modified());
}

void MainWindow::connectPlayer()
{
    connect(&m_player, &SequencerPlayer::RewindPressed, this, &MainWindow::rewindPressed);
    connect(&m_player, &SequencerPlayer::PlayPressed, this, &MainWindow::playPressed);
    connect(&m_player, &SequencerPlayer::StopPressed, this, &MainWindow::stopPressed);
    connect(&m_player, &SequencerPlayer::StatusTick, this, &MainWindow::statusTick);
    connect(&m_player, &SequencerPlayer::PlayerResync, this, &MainWindow::playerResync);
}

QAction* MainWindow::menuItem(std::string_view name) const
{
    return m_menuItems.value(qs(name), nullptr);
}

bool MainWindow::jumpToNextNote() const
{
    return menuItem("JumpOption")->isChecked();
}

void MainWindow::showNotice(const QString& text)
{
    statusBar()->showMessage(text);
}

void MainWindow::showPosition()
{
    m_position->setFullText(songPosition(m_song));
    m_lyricsPanel->currentMoved();
    if (m_preview) // shows the current slot's screen
        m_preview->currentChanged();
}

void MainWindow::exitProgram()
{
    close();
}

void MainWindow::refreshWindow()
{
    m_page->redrawPage();
}

void MainWindow::transposeUp()
{
    m_page->transpose(-1);
}

void MainWindow::transposeDown()
{
    m_page->transpose(+1);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_files->settleUnsavedWork()) {
        event->ignore();
        return;
    }
    m_entry->stopAudition();
    m_player.Close();
    m_memory.setGeometry(saveGeometry());
    m_memory.setDockState(saveState(kDockStateVersion));
    m_tracks->hide();
    m_fileInfo->hide();
    m_songInfo->hide();
    event->accept();
}

void MainWindow::focusInEvent(QFocusEvent* event)
{
    // The window's own focus, not its controls'.
    QMainWindow::focusInEvent(event);
    m_page->redrawPage();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the button that has the focus, and anywhere else the default button
    // "Add Lyric" (the lyric box passes Enter on to the window).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
        (focused ? focused : m_addLyric)->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The window's paint: each time the window system shows it anew the page is drawn
    // again. The score view keeps its picture between paints of its own.
    if (!m_watchingExposure && windowHandle()) {
        windowHandle()->installEventFilter(this);
        m_watchingExposure = true;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        m_page->redrawPage();
    return QMainWindow::eventFilter(watched, event);
}

// ---- Hooks, taken over by the classes that build these commands. ----

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && droppedSongFile(*event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const std::optional<QString> file = event->mimeData() ? droppedSongFile(*event->mimeData()) : std::nullopt;
    if (!file)
        return;
    event->acceptProposedAction();
    // Once the drop is over: the question about unsaved work must not hold up the program
    // the file came from.
    QTimer::singleShot(0, this, [this, path = *file] { runCommand([&] { m_files->openFile(path); }); });
}

void MainWindow::open() { m_files->Open(); }
void MainWindow::loadMid() { m_files->LoadMID(); }
void MainWindow::loadKar() { m_files->LoadKAR(); }
void MainWindow::saveAs()
{
    if (m_files->SaveKAR())
        updateTitle();
}
void MainWindow::save()
{
    if (m_files->Save())
        updateTitle();
}
void MainWindow::addLyric()
{
    m_entry->addLyric();
    m_document->currentMoved();
}
void MainWindow::clearLyric() { m_entry->clearLyric(); }
void MainWindow::pictureMousePressed(Qt::MouseButton button, double xTwips, double yTwips)
{
    m_entry->mousePressed(button, xTwips, yTwips);
    m_document->currentMoved();
}
void MainWindow::rewindPressed(bool& cancel) { m_follower->RewindPressed(cancel); }
void MainWindow::playPressed()
{
    // The transport plays from the first visible slot, not the audition's two slots.
    m_entry->stopAudition();
    m_follower->PlayPressed();
}
void MainWindow::stopPressed()
{
    m_follower->StopPressed();
    m_position->setFullText(songPosition(m_song));
}
void MainWindow::statusTick()
{
    m_follower->StatusTick();
    const bool playing = m_player.DeviceMode() == kModePlaying;
    m_position->setFullText(playing ? songPosition(m_song, m_player.PlayPosition()) : songPosition(m_song));
}
void MainWindow::playerResync()
{
    m_follower->PlayerResync();
    m_position->setFullText(songPosition(m_song)); // a play that reached its end
}

} // namespace tw::ui
