// The File menu's exports: Export MP3+G writes the song as an MP3 with CD+G graphics beside
// it, for karaoke hosts; Export Video writes it as an MP4 video in the size the user picks.
// The work runs on a thread of its own behind a progress dialog with Cancel; the files appear
// only when complete.
#pragma once

#include "model/Failure.h"
#include "model/Song.h"
#include "screens/KaraokeExport.h"
#include "ui/FileDialog.h"

#include <QFont>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QProgressDialog;
class QWidget;

namespace tw::ui {

class ExportCommands final : public QObject {
    Q_OBJECT
public:
    // `playback` tells how the session plays the song now, `lyricFont` the font the preview
    // draws its lyrics in; `notice` puts a line in the status bar.
    ExportCommands(const Song& song, FileDialog& dialog, MessageSink& messages, QWidget& window,
        std::function<screens::ExportPlayback()> playback, std::function<QFont()> lyricFont,
        std::function<void(const QString&)> notice);

    void setFileDialog(FileDialog& dialog) { m_dialog = &dialog; }
    void setMessages(MessageSink& messages) { m_messages = &messages; }

    // True when the files were written.
    bool exportMp3g();
    bool exportVideo();

    // Asks for the video's size before its name; nothing when the user cancels. By default a
    // dialog offers 1280 x 720 and 1920 x 1080.
    using FormatQuestion = std::function<std::optional<screens::VideoFormat>()>;
    void setFormatQuestion(FormatQuestion question) { m_askFormat = std::move(question); }

    // The dialog of the export under way (for tests); null between exports.
    QProgressDialog* progressDialog() const { return m_progress; }

private:
    using Job = std::function<screens::ExportResult(const Song&, const screens::ExportPlayback&, const QFont&,
        const screens::ExportProgress&)>;
    // Runs `job` on its own thread behind the progress dialog, then says how it ended.
    bool run(const QString& target, const Job& job);
    QString suggestedName(const char* suffix) const;
    void showMessage(const QString& text, MessageIcon icon);

    const Song& m_song;
    FileDialog* m_dialog;
    MessageSink* m_messages;
    QWidget& m_window;
    std::function<screens::ExportPlayback()> m_playback;
    std::function<QFont()> m_lyricFont;
    std::function<void(const QString&)> m_notice;
    FormatQuestion m_askFormat;
    QProgressDialog* m_progress = nullptr;
};

} // namespace tw::ui
