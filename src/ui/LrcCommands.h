// The File menu's LRC items: Export Lyrics as LRC writes the song's lyrics as timed text (with
// a stamp per syllable when Enhanced LRC is checked), Import LRC places an LRC file's lines
// and syllables on the song's slots as one step of the edit history.
#pragma once

#include "model/Failure.h"
#include "model/Song.h"
#include "ui/FileDialog.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tw::ui {

class EditHistory;

// An LRC file is text; one larger than this is refused rather than read whole.
constexpr std::uint64_t kLrcMaxBytes = 16 * 1024 * 1024;

// An LRC file's bytes as UTF-8: as they are when they are UTF-8, else in the encoding the
// system's character-set detector names, else Windows-1252.
std::string lrcFileText(std::string_view bytes);

class LrcCommands {
public:
    // `notice` puts a line in the status bar.
    LrcCommands(Song& song, EditHistory& history, FileDialog& dialog, MessageSink& messages,
        std::function<void(const QString&)> notice);

    void setFileDialog(FileDialog& dialog) { m_dialog = &dialog; }
    void setMessages(MessageSink& messages) { m_messages = &messages; }

    // True when the file was written.
    bool exportLrc(bool enhanced);
    // True when lyrics were placed.
    bool importLrc();

private:
    // The name the dialog opens with: the song's file with the ".lrc" suffix.
    QString suggestedName() const;
    void showFailure(const QString& text);

    Song& m_song;
    EditHistory& m_history;
    FileDialog* m_dialog;
    MessageSink* m_messages;
    std::function<void(const QString&)> m_notice;
};

} // namespace tw::ui
