// The File menu's commands: Load MID File, Load KAR File, Save As and Save. A load reads the
// file into a new song with the core's load steps, and only a song that loaded replaces the
// open one; the player then opens it, and a song the player cannot play is still shown and
// edited. The saves hand a path to the karaoke writer.
#pragma once

#include "midifile/SongLoader.h"
#include "model/Failure.h"
#include "model/Song.h"
#include "playback/SequencerPlayer.h"
#include "ui/FileDialog.h"
#include "ui/MessageBoxes.h"

#include <QString>

#include <functional>
#include <string>

namespace tw::ui {

class EditHistory;
class PageView;

// "Melody: track 3, Lead Vocal": the track the lyrics are sung to, for the status bar.
QString melodyNotice(const Song& song);
// "Guessed: track 3, Lead Vocal (named for singing)": why the load took the melody, for the
// Tracks dialog; empty when it was not guessed (the user chose it, or there is none).
QString melodyGuessLine(const Song& song);

class FileCommands {
public:
    // The dialog, the message boxes and the question may be replaced later (the tests script them).
    FileCommands(Song& song, SequencerPlayer& player, PageView& page, EditHistory& history, FileDialog& dialog,
        MessageSink& messages, SaveQuestion& question);
    ~FileCommands();
    FileCommands(const FileCommands&) = delete;
    FileCommands& operator=(const FileCommands&) = delete;

    void setFileDialog(FileDialog& dialog) { m_dialog = &dialog; }
    void setMessages(MessageSink& messages) { m_messages = &messages; }
    void setQuestion(SaveQuestion& question) { m_question = &question; }
    // Where the commands put a line in the status bar (a converted layout, a song the player
    // cannot play, why a load failed, a save done).
    void setNotice(std::function<void(const QString&)> notice) { m_notice = std::move(notice); }
    // Runs before a load or a save touches anything: the window stops an audition there.
    void setBeforeFileWork(std::function<void()> before) { m_beforeFileWork = std::move(before); }
    // Paints the score at once: a loaded song's first page is on screen before the
    // synthesizer, which may still be loading its sounds, is given the song.
    void setPaintNow(std::function<void()> paint) { m_paintNow = std::move(paint); }
    // Runs after a load replaced the song, once its first page is shown.
    void setLoaded(std::function<void()> loaded) { m_loaded = std::move(loaded); }
    // Runs after every load of a named file, with whether it replaced the song (the
    // window keeps its recent files so).
    void setLoadTried(std::function<void(const QString& name, bool loaded)> tried) { m_loadTried = std::move(tried); }
    // Runs after Save As or Save wrote the song, with the file's name.
    void setWritten(std::function<void(const QString& name)> written) { m_written = std::move(written); }

    void LoadMID();
    void LoadKAR();
    // Open: asks about unsaved work, then for a MIDI or karaoke file, and loads it by its
    // name as openAtStart does.
    void Open();
    // Opens a file named without the dialog (Open Recent, a file dropped on the window):
    // asks about unsaved work first, then loads it by its name. False when nothing loaded.
    bool openFile(const QString& path);
    // Save As and Save; true when the song was written.
    bool SaveKAR();
    bool Save();

    // Loads a file named at start (the command line, a desktop's "Open with") as the loads
    // do once their dialog has given a name: as Load KAR File when the name ends in .kar in
    // any letter case, as Load MID File otherwise. The dialogs then offer this name.
    void openAtStart(const QString& path);

    // Before work would be lost (a load, Exit, the close box): with unsaved changes asks
    // "Save changes to NAME?". True to go on: the changes were saved or discarded, or there
    // were none.
    bool settleUnsavedWork();

    // The name the title and the question show: the save target's file name, else the
    // loaded file's; empty before any load.
    QString songName() const;

    // The name the load dialogs open with: the one chosen last in any dialog.
    const QString& dialogFileName() const { return m_dialogFileName; }
    // The name Save As opens with: the file the song is saved to, else the loaded file as a
    // karaoke file beside it (x.mid gives x.kar, so the MIDI file is never offered to be
    // written over); empty before any load.
    QString proposedSaveName() const;

private:
    void load(FileKind kind);
    // True when the file replaced the song.
    bool loadChosen(const QString& name, FileKind kind);
    // The new song replaces the open one: the player opens it, the first page is shown.
    void takeLoadedSong(Song&& loaded, const QString& name, bool asKar, const LoadResult& result);
    void openInPlayer(const QString& name);
    void showFirstPage(bool withLyrics);
    void notice(const QString& text);
    // Shows the dialog opening with `offered`; the chosen name, or an empty one when the
    // user cancelled.
    QString askName(bool save, FileKind kind, const QString& offered);
    // A save done: the title's name, the history's mark, the notice and the written hook.
    void saved(const std::string& target);
    // Writes the karaoke file to target; a failure is shown with the path and its reason.
    bool write(const std::string& target);

    Song& m_song;
    SequencerPlayer& m_player;
    PageView& m_page;
    EditHistory& m_history;
    FileDialog* m_dialog;
    MessageSink* m_messages;
    SaveQuestion* m_question;
    QString m_dialogFileName;
    std::function<void(const QString&)> m_notice;
    std::function<void()> m_beforeFileWork;
    std::function<void()> m_loaded;
    std::function<void()> m_paintNow;
    std::function<void(const QString&, bool)> m_loadTried;
    std::function<void(const QString&)> m_written;
    // The loaded file's bytes, kept aside by a save over it (KeptSource.h): the song copies its
    // music from them until another song loads; and those a save in progress has kept.
    std::string m_keptSource;
    std::string m_justKept;
};

} // namespace tw::ui
