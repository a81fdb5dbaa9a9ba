// Helpers for the reader tests: a sink that records messages, reading in-memory bytes as the
// load commands do, and the note grid turned into plain rows to compare.
#pragma once

#include "midifile/ByteSource.h"
#include "midifile/KarTextReader.h"
#include "midifile/MidiNoteReader.h"
#include "midifile/SongLength.h"
#include "model/Failure.h"
#include "model/Song.h"
#include "support/MidiBuilder.h"

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace tw::test {

struct ShownMessage {
    std::string title;
    std::string text;
    MessageIcon icon;
    bool operator==(const ShownMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ShownMessage& m)
{
    return os << "[" << m.title << "] " << m.text << (m.icon == MessageIcon::Exclamation ? " (!)" : "");
}

class RecordingSink : public MessageSink {
public:
    void show(const std::string& title, const std::string& text, MessageIcon icon) override
    {
        shown.push_back({title, text, icon});
    }
    std::vector<ShownMessage> shown;
};

// One note as the grid holds it.
struct NoteRow {
    Slot slot;
    int status;
    int pitch;
    Tick time;
    bool operator==(const NoteRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const NoteRow& n)
{
    return os << "{slot " << n.slot << ", 0x" << std::hex << n.status << std::dec << ", pitch " << n.pitch << ", time "
              << n.time << "}";
}

// Every note of music track i, in slot order then file order.
inline std::vector<NoteRow> notesOf(const Song& song, int i)
{
    std::vector<NoteRow> rows;
    song.Tracks(i).forEachSlot([&](Slot s, std::span<const NoteRec> notes) {
        for (const NoteRec& n : notes)
            rows.push_back({s, n.Status, n.Pitch, static_cast<Tick>(n.Time)});
    });
    return rows;
}

inline Slot songLengthOf(const Bytes& bytes)
{
    MemorySource source(bytes);
    return ComputeSongLength(source);
}

// The note read of a load: the lyric array re-created to the song length, SourceIsKar set,
// then ReadMidiNotes. The song length is the file's own unless given.
inline bool loadNotes(Song& song, const Bytes& bytes, MessageSink& sink, bool asKar = false, Slot songLength = -1,
    const std::string& path = "songs/My Song.mid")
{
    if (songLength < 0)
        songLength = songLengthOf(bytes);
    song.SourceIsKar = asKar;
    song.Lyrics().recreate(songLength, bytes.size() >= 14 ? bytes[12] << 8 | bytes[13] : song.Division);
    MemorySource source(bytes);
    return ReadMidiNotes(song, path, source, songLength, sink);
}

// A karaoke load: the note read, then the text read of the same bytes.
inline bool loadKar(Song& song, const Bytes& bytes, MessageSink& sink, const std::string& path = "songs/My Song.kar")
{
    if (!loadNotes(song, bytes, sink, true, -1, path))
        return false;
    MemorySource source(bytes);
    return ReadKarText(song, path, source, sink);
}

// A first track as most files have one: a tempo and its end.
inline MidiTrack conductorTrack()
{
    MidiTrack t;
    t.tempo(0, 500000).endOfTrack(0);
    return t;
}

} // namespace tw::test
