// The song's document: its history and the notices of what changed.
#include "ui/SongDocument.h"

#include "ui/EditHistory.h"

namespace tw::ui {

SongDocument::SongDocument(Song& song, QObject* parent)
    : QObject(parent), m_song(song), m_encoding(song.Encoding)
{
    m_history = new EditHistory(
        m_song,
        [this](Slot focus) {
            encodingMayHaveChanged(); // a conversion undone brings the old encoding back
            emit changedAt(focus);
        },
        this);
    connect(m_history, &EditHistory::modifiedChanged, this, &SongDocument::modifiedChanged);
    connect(&m_history->stack(), &QUndoStack::indexChanged, this, [this] {
        encodingMayHaveChanged();
        emit edited();
    });
}

SongDocument::~SongDocument()
{
    // The window's views are being taken down with it: none hears the history's last notices.
    m_history->disconnect(this);
    m_history->stack().disconnect(this);
}

void SongDocument::replaced()
{
    m_encoding = m_song.Encoding;
    emit songReplaced();
}

void SongDocument::readAs(const std::string& encoding)
{
    m_song.Encoding = encoding;
    encodingMayHaveChanged();
}

void SongDocument::encodingMayHaveChanged()
{
    if (m_song.Encoding == m_encoding)
        return;
    m_encoding = m_song.Encoding;
    emit encodingChanged();
}

void SongDocument::tracksEdited()
{
    emit tracksChanged();
}

void SongDocument::currentMoved()
{
    emit currentChanged();
}

} // namespace tw::ui
