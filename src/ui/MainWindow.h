// Form1, the main window: the score view and its scroll bar, the lyric box with its two
// buttons, the player's transport and the menus, and the handlers that only redraw or
// change the view. The file commands, lyric entry and playback following connect at the
// hook slots marked below.
#pragma once

#include "model/Song.h"
#include "playback/SequencerPlayer.h"
#include "ui/WindowMemory.h"

#include <QDialog>
#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QLabel;
class QActionGroup;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tw {
class Canvas;
class PlaybackFollower;
class MessageSink;
class ScoreView;
} // namespace tw

namespace tw::ui {

class EditCommands;
class EditHistory;
class ElidedLabel;
class FileCommands;
class FileDialog;
class FollowedPage;
class LyricEntry;
class LyricsPanel;
class PageView;
class PlaybackSpeed;
class TapMode;
class TracksDialog;
class SingAlong;
class InfoTextsDialog;
class KaraokePreview;
class LrcCommands;
class ExportCommands;
class ProblemsPanel;
class FileInfoDialog;
class SongInfoDialog;
class QtMessageBoxes;
class RecentFiles;
class ScoreNavigation;
class SongDocument;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // The song and the player outlive the window. The page is drawn on `canvas` when one
    // is given (the tests record the drawing so), otherwise on the score view.
    MainWindow(Song& song, SequencerPlayer& player, Canvas* canvas = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    Song& song() { return m_song; }
    SequencerPlayer& player() { return m_player; }
    PageView& page() { return *m_page; }
    FileCommands& fileCommands() { return *m_files; } // the File menu's commands
    LyricEntry& lyricEntry() { return *m_entry; }
    SongDocument& document() { return *m_document; }
    EditHistory& history();
    EditCommands& editCommands() { return *m_edits; } // the Edit and Song menus' commands
    LyricsPanel& lyricsPanel() { return *m_lyricsPanel; }
    TapMode& tapMode() { return *m_tap; }
    PlaybackSpeed& playbackSpeed() { return *m_speed; }
    SingAlong& singAlong() { return *m_singAlong; }
    // The yes-or-no questions the window puts (a message box unless a test answers them).
    void setYesNoQuestion(std::function<bool(const QString&)> ask) { m_askYesNo = std::move(ask); }
    KaraokePreview& karaokePreview() { return *m_preview; }
    ProblemsPanel& problemsPanel() { return *m_problems; }
    LrcCommands& lrcCommands() { return *m_lrc; } // the File menu's LRC items
    ExportCommands& exportCommands() { return *m_exports; } // the File menu's exports

    ScoreView* picture() const { return m_picture; }         // Picture1
    QScrollBar* scrollBar() const { return m_scrollBar; }    // HScroll1
    QLineEdit* lyricBox() const { return m_lyricBox; }       // Text1
    QPushButton* addLyricButton() const { return m_addLyric; }     // Command1
    QPushButton* clearLyricButton() const { return m_clearLyric; } // Command2
    QWidget* transport() const { return m_transport; }       // MMControl1
    ElidedLabel* positionLabel() const { return m_position; } // the current slot, right in the status bar
    ElidedLabel* noticeLabel() const { return m_notice; }     // the status bar's notice, left of it
    ScoreNavigation& navigation() { return *m_navigation; }
    RecentFiles& recentFiles() { return *m_recent; }
    TracksDialog& tracksDialog() { return *m_tracks; }       // Form2
    FileInfoDialog& fileInfoDialog() { return *m_fileInfo; } // Form3
    SongInfoDialog& songInfoDialog() { return *m_songInfo; } // Form4

    // A menu item by its name ("LoadMID", "JumpOption"...); nullptr for no such item.
    QAction* menuItem(std::string_view name) const;
    // The check mark of Jump to Next Note, which lyric entry reads.
    bool jumpToNextNote() const;
    // A line in the status bar (the missing-font notice at start). It stays until the next
    // command runs or an edit leaves the song unsaved.
    void showNotice(const QString& text);
    // The score view's zoom, 1.0 at actual size.
    double zoom() const;
    // From now on the window remembers its size, place and zoom and the recent files in
    // the user's settings, and takes up what they hold from the last run; until then it
    // starts as the form and remembers nothing. The program's run calls it; a screenshot,
    // whose picture must not depend on the user, does not.
    void remember();
    // Shows where the current slot is in the status bar, or while the song plays where
    // the playing is.
    void showPosition();

public slots:
    void exitProgram(); // closes the window, which ends the program
    void refreshWindow();
    void transposeUp();
    void transposeDown();
    void zoomIn();
    void zoomOut();
    void actualSize();

    // ---- Hooks. The commands of the File menu, lyric entry and playback following are
    // built on this window by their own classes, which take over these slots: the File
    // menu goes to FileCommands, lyric entry to LyricEntry, the player's notifications to
    // PlaybackFollower. ----
    void open();
    void loadMid();
    void loadKar();
    void saveAs();
    void save();
    void addLyric();   // Command1, or Enter
    void clearLyric(); // Command2
    // A press with no height given is at the top of the first row.
    void pictureMousePressed(Qt::MouseButton button, double xTwips, double yTwips = 0);
    void rewindPressed(bool& cancel);
    void playPressed();
    void stopPressed();
    void statusTick();
    void playerResync();

protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    // The notice on the left of the status bar, the position on its right.
    void buildStatusBar();
    // The form's starting size and place.
    void placeAsTheForm();
    // Zooms the score view; a zoom the user chose is remembered.
    void setZoom(double zoom, bool chosen);
    // Resizes the window to `wanted`, or as near as the screen's free area allows, and moves
    // it back onto that area where it grew past an edge.
    void resizeWithinScreen(QSize wanted);
    // The score view has a new size or zoom: as many columns as fit, drawn again.
    void surfaceReset();
    void connectMenus();
    void connectEditMenu();
    // The docks that show the song as it will be sung (MainWindowPanels.cpp), and what they
    // follow: a new song, an edit, an undo, another encoding or melody.
    void buildReviewPanels();
    void songReviewed();
    void enableLrcItems();
    // Grows the window (within the screen) so that a dock shown below the score gets its height.
    void makeRoomBelow(QDockWidget& dock);
    // Makes a slot current from a dock, as a right-click on the score does.
    void chooseSlot(Slot s, std::size_t part = 0);
    void connectPlayer();
    // The views follow the document's notices: another song, an edit, the encoding, the
    // tracks, the current slot.
    void followDocument();
    // The title names the song and shows whether it has unsaved changes.
    void updateTitle();
    // The lyric fonts of the score, the lyric box, the preview and the panel take the CJK
    // forms of the song's language.
    void applyLyricFonts(bool redraw);
    // Tap mode, the speed and playing from the current slot.
    void connectRehearsal();
    // Runs a menu command unless another one is still running (a modal dialog's event
    // loop would otherwise let a second command start inside the first).
    template <typename Command> void runCommand(Command&& command);
    // The same for the commands built in other files.
    void runMenuCommand(const std::function<void()>& command);

    Song& m_song;
    SequencerPlayer& m_player;
    ScoreView* m_picture = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QLineEdit* m_lyricBox = nullptr;
    QPushButton* m_addLyric = nullptr;
    QPushButton* m_clearLyric = nullptr;
    QWidget* m_transport = nullptr;
    ElidedLabel* m_position = nullptr;
    ElidedLabel* m_notice = nullptr;
    ScoreNavigation* m_navigation = nullptr;
    RecentFiles* m_recent = nullptr;
    std::unique_ptr<PageView> m_page;
    std::unique_ptr<FileDialog> m_fileDialog;
    std::unique_ptr<QtMessageBoxes> m_messageBoxes;
    SongDocument* m_document = nullptr;
    EditCommands* m_edits = nullptr;
    LyricsPanel* m_lyricsPanel = nullptr;
    TapMode* m_tap = nullptr;
    PlaybackSpeed* m_speed = nullptr;
    SingAlong* m_singAlong = nullptr;
    std::function<bool(const QString&)> m_askYesNo;
    KaraokePreview* m_preview = nullptr;
    ProblemsPanel* m_problems = nullptr;
    std::unique_ptr<LrcCommands> m_lrc;
    ExportCommands* m_exports = nullptr;
    std::unique_ptr<FileCommands> m_files;
    std::unique_ptr<LyricEntry> m_entry;
    TracksDialog* m_tracks = nullptr;
    FileInfoDialog* m_fileInfo = nullptr;
    SongInfoDialog* m_songInfo = nullptr;
    std::unique_ptr<FollowedPage> m_followed;
    std::unique_ptr<PlaybackFollower> m_follower;
    QHash<QString, QAction*> m_menuItems;
    WindowMemory m_memory;
    bool m_watchingExposure = false;
    // The window's size before the user first zoomed, and the size the last zoom left it
    // at: Actual Size gives back the first unless the window was sized since.
    struct ZoomedSize {
        QSize before;
        QSize after;
    };
    std::optional<ZoomedSize> m_zoomedSize;
    bool m_commandRunning = false;
};

} // namespace tw::ui
