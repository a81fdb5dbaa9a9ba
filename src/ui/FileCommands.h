// The File menu's commands: Load MID File, Load KAR File, Save As and Save. The loads reset
// the song, open the file in the player, run the readers and show the first page; the
// saves hand a path to the karaoke writer.
#pragma once

#include "model/Failure.h"
#include "model/Song.h"
#include "playback/SequencerPlayer.h"
#include "ui/FileDialog.h"

#include <QString>

#include <functional>
#include <string>

namespace tw::ui {

class PageView;

class FileCommands {
public:
    // The dialog and the message boxes may be replaced later (the tests script them).
    FileCommands(Song& song, SequencerPlayer& player, PageView& page, FileDialog& dialog, MessageSink& messages);

    void setFileDialog(FileDialog& dialog) { m_dialog = &dialog; }
    void setMessages(MessageSink& messages) { m_messages = &messages; }
    // Where a load puts a line in the status bar: that a karaoke file's layout was converted,
    // and an empty line to take that back at the next load.
    void setNotice(std::function<void(const QString&)> notice) { m_notice = std::move(notice); }

    void LoadMID();
    void LoadKAR();
    void SaveKAR(); // Save As
    void Save();

    // Loads a file named at start (the command line, a desktop's "Open with") as the loads
    // do once their dialog has given a name: as Load KAR File when the name ends in .kar in
    // any letter case, as Load MID File otherwise. The dialogs then offer this name.
    void openAtStart(const QString& path);

    // The name every file dialog opens with: the one chosen last in any of them.
    const QString& dialogFileName() const { return m_dialogFileName; }

private:
    void load(FileKind kind);
    void loadChosen(const QString& name, FileKind kind);
    void showFirstPage(bool withLyrics);
    void loadFailed(const QString& name);
    // Shows the converted-layout line, or takes it back once a load is not of such a file.
    void showLayoutNotice(bool converted);
    // Shows the dialog; the chosen name, or an empty one when the user cancelled.
    QString askName(bool save, FileKind kind);
    // Writes the karaoke file to target; a failure is shown with the path and its reason.
    void write(const std::string& target);

    Song& m_song;
    SequencerPlayer& m_player;
    PageView& m_page;
    FileDialog* m_dialog;
    MessageSink* m_messages;
    QString m_dialogFileName;
    std::function<void(const QString&)> m_notice;
    bool m_layoutNoticeShown = false;
};

} // namespace tw::ui
