// The open song as the window's parts share it: its edit history, and the signals that tell
// every view what changed (another song, an edit, the encoding, the tracks, the current
// slot), so that no part has to know which others to update.
#pragma once

#include "model/Song.h"

#include <QObject>

#include <string>

namespace tw::ui {

class EditHistory;

class SongDocument final : public QObject {
    Q_OBJECT
public:
    // The song outlives the document.
    explicit SongDocument(Song& song, QObject* parent = nullptr);
    ~SongDocument() override;

    Song& song() { return m_song; }
    const Song& song() const { return m_song; }
    // Where every edit is recorded; each step it takes or gives back is announced below.
    EditHistory& history() { return *m_history; }

    // The file commands have put another song in place (its history cleared).
    void replaced();
    // Reads the song's texts in another encoding: the bytes stay as they are.
    void readAs(const std::string& encoding);
    // Something outside the history has set the song's encoding (a song without texts taking
    // UTF-8 for the words placed on it): announced if it differs.
    void encodingMayHaveChanged();
    // The melody or the shown tracks were chosen anew.
    void tracksEdited();
    // The current slot moved (a click, a key, a jump, an entry).
    void currentMoved();

signals:
    void songReplaced();
    // Every step: an edit recorded or applied, an undo, a redo.
    void edited();
    // The history itself changed the song (an edit applied, undone or redone); `focus` is
    // the slot the edit is about, or -1. The encoding's notice, if it changed, comes first.
    void changedAt(Slot focus);
    void encodingChanged();
    void tracksChanged();
    void currentChanged();
    void modifiedChanged(bool modified);

private:
    Song& m_song;
    EditHistory* m_history = nullptr;
    std::string m_encoding; // as the views last heard of it
};

} // namespace tw::ui
