// The song's edit history: every change to its lyrics and texts is one step that Undo and
// Redo take back and bring back, and the history knows whether the song differs from what
// was last loaded or saved.
#pragma once

#include "model/SongEdit.h"

#include <QObject>
#include <QUndoStack>

#include <functional>

namespace tw::ui {

class EditHistory final : public QObject {
    Q_OBJECT
public:
    // `shown` runs after an undo or redo has changed the song, with the edit's focus slot
    // (-1 for none), so that the window can bring it into view and redraw.
    EditHistory(Song& song, std::function<void(Slot focus)> shown, QObject* parent = nullptr);
    ~EditHistory() override;

    // Records an edit the command has already made to the song, named for the Edit menu
    // ("Add Lyric" gives "Undo Add Lyric"). An empty edit is not recorded.
    void record(const QString& name, SongEdit edit);
    // Applies an edit to the song and records it.
    void apply(const QString& name, SongEdit edit);

    // A load or a new song: no steps, and nothing unsaved.
    void clear();
    // A save: the song as it is now is what is on disk.
    void markSaved();
    bool modified() const { return !m_stack.isClean(); }

    QUndoStack& stack() { return m_stack; }

signals:
    void modifiedChanged(bool modified);

private:
    Song& m_song;
    std::function<void(Slot)> m_shown;
    QUndoStack m_stack;
};

} // namespace tw::ui
