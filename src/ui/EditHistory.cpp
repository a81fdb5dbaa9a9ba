// The edit history on Qt's undo stack.
#include "ui/EditHistory.h"

#include <QUndoCommand>

namespace tw::ui {

namespace {

class SongEditCommand final : public QUndoCommand {
public:
    SongEditCommand(Song& song, const QString& name, SongEdit edit, std::function<void(Slot)> shown, bool applied)
        : QUndoCommand(name), m_song(song), m_edit(std::move(edit)), m_shown(std::move(shown)), m_skipRedo(applied)
    {
    }

    void undo() override { step(false); }
    void redo() override
    {
        // The command that made the edit has already changed the song and shown it.
        if (m_skipRedo) {
            m_skipRedo = false;
            return;
        }
        step(true);
    }

private:
    void step(bool forward)
    {
        m_edit.apply(m_song, forward);
        m_shown(m_edit.focus);
    }

    Song& m_song;
    SongEdit m_edit;
    std::function<void(Slot)> m_shown;
    bool m_skipRedo;
};

} // namespace

EditHistory::EditHistory(Song& song, std::function<void(Slot)> shown, QObject* parent)
    : QObject(parent), m_song(song), m_shown(std::move(shown))
{
    connect(&m_stack, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

EditHistory::~EditHistory()
{
    // The stack says it is clean and moves its index as it goes; nobody is listening any more
    // (the window's docks follow the index, and the window is being taken down).
    m_stack.disconnect();
}

void EditHistory::record(const QString& name, SongEdit edit)
{
    if (edit.empty())
        return;
    m_stack.push(new SongEditCommand(m_song, name, std::move(edit), m_shown, true));
}

void EditHistory::apply(const QString& name, SongEdit edit)
{
    if (edit.empty())
        return;
    m_stack.push(new SongEditCommand(m_song, name, std::move(edit), m_shown, false));
}

void EditHistory::clear()
{
    m_stack.clear(); // also makes the stack clean
}

void EditHistory::markSaved()
{
    m_stack.setClean();
}

} // namespace tw::ui
