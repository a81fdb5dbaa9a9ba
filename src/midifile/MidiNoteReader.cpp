// The MIDI note reader: fills the note grid of every music track from a format-1 file.
#include "MidiNoteReader.h"

#include "ByteCursor.h"
#include "EventWalk.h"
#include "HeaderFields.h"
#include "model/Texts.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <stdexcept>

namespace tw {

namespace {

// A sounding note takes at least three bytes of the track (a one-byte delta and two data
// bytes under running status), so the track's length bounds its notes. Reserving that much
// saves copying the grid as it grows; the pages never written to cost no memory.
void reserveRoom(TrackRec& track, std::uint64_t trackBytes)
{
    // Without the address space for the bound, the track grows as it goes instead.
    try {
        track.reserveNotes(static_cast<std::size_t>(trackBytes / 3));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

// Collects one track's notes. A note-off closes the most recent note of its pitch and
// channel in the track: every stored status is a note-on 0x9n, so matching a note-off's
// channel and matching a velocity-0 note-on's whole status byte both come down to the
// channel, and the slot-by-slot search backwards always lands on the latest such note.
// An index of that note per (channel, pitch) makes closing O(1).
class NoteCollector {
public:
    NoteCollector(TrackRec& track, int division, Slot songLength, std::uint64_t trackBytes, ByteCursor& cursor)
        : m_track(track), m_division(division), m_songLength(songLength), m_trackBytes(trackBytes), m_cursor(cursor)
    {
        restart();
    }

    // An empty grid, for the first reading of the track and for a second one.
    void restart()
    {
        m_track = TrackRec{};
        m_track.createSlots(m_songLength);
        reserveRoom(m_track, m_trackBytes);
        m_latest.fill(kNone);
        m_tick = -1;
        m_named = false;
    }

    void add(Tick w, std::uint8_t status, std::uint8_t pitch)
    {
        NoteRec note;
        note.Time = w;
        note.Status = status;
        note.Pitch = pitch;
        std::size_t index = m_track.addNote(slotAt(w), note);
        m_latest[key(status, pitch)] = static_cast<std::uint32_t>(index);
    }

    void close(Tick w, std::uint8_t status, std::uint8_t pitch)
    {
        Slot s = slotAt(w);
        if (!m_track.holdsSlot(s))
            throw RuntimeFailure("a note-off at slot " + std::to_string(s) + " lies beyond the song's length");
        std::uint32_t index = m_latest[key(status, pitch)];
        if (index == kNone)
            return;
        NoteRec& note = m_track.noteAt(index);
        // Whether open or already closed: an extra note-off re-closes the note.
        note.Time = w - note.Time;
    }

    void meta(const walk::MetaEvent& e)
    {
        if (e.type != 0x03 || m_named)
            return;
        m_named = true;
        m_track.Name = m_cursor.text(e.data, std::min<std::uint64_t>(e.length, TrackRec::kTrackNameMaxBytes));
    }

    void program(Tick, std::uint8_t status, std::uint8_t number)
    {
        if (!m_track.FirstProgram)
            m_track.FirstProgram = ProgramChange{static_cast<std::uint8_t>(status & 0x0F), number};
    }

private:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    static std::size_t key(std::uint8_t status, std::uint8_t pitch) { return (status & 0x0Fu) * 256u + pitch; }

    // Many events share a tick (chords), so the division is done once per tick.
    Slot slotAt(Tick w)
    {
        if (w != m_tick) {
            m_slot = slotOfTick(w, m_division);
            m_tick = w;
        }
        return m_slot;
    }

    TrackRec& m_track;
    int m_division;
    Slot m_songLength;
    std::uint64_t m_trackBytes;
    ByteCursor& m_cursor;
    bool m_named = false; // a later track-name event (a marker of some tools) is not the name
    Tick m_tick = -1;
    Slot m_slot = 0;
    std::array<std::uint32_t, 16 * 256> m_latest; // note index by (channel, pitch)
};

} // namespace

bool ReadMidiNotes(Song& song, const std::string& path, ByteSource& file, Slot songLength, MessageSink& messages)
{
    auto fault = [&](const std::string& text) {
        messages.show(std::string(texts::kProgramTitle), text, MessageIcon::Exclamation);
        return false;
    };

    song.SourcePath = path;
    song.DroppedEvents.clear(); // they name bytes of the file read before
    ByteCursor c(file);
    if (!c.tagAt(0, "MThd"))
        return fault(texts::missingHeader(path, texts::kMidiKind));
    const std::uint64_t headerLength = c.bigEndian32(4);
    if (header::field16(c, 8, "format") != 1)
        return fault(std::string(texts::kNotType1));
    song.TrackCount = header::field16(c, 10, "track count");
    song.Division = header::field16(c, 12, "division");

    std::uint64_t chunk = 8 + headerLength;
    if (!c.tagAt(chunk, "MTrk"))
        return fault(texts::missingTrack(path, 0, texts::kMidiKind));
    chunk += 8 + std::uint64_t{c.bigEndian32(chunk + 4)};
    song.TrackCount -= 1; // the first track is never shown
    if (song.SourceIsKar) {
        // The information and words tracks; their "MTrk" marks are not checked.
        for (int k = 0; k < 2; ++k)
            chunk += 8 + std::uint64_t{c.bigEndian32(chunk + 4)};
        song.TrackCount -= 2;
    }
    if (song.TrackCount < 1)
        throw RuntimeFailure("the file has no music track");

    song.TrackList.assign(static_cast<std::size_t>(song.TrackCount), TrackRec{});
    std::uint8_t status = 0; // running status, carried from one track to the next
    for (int i = 1; i <= song.TrackCount; ++i) {
        TrackRec& track = song.Tracks(i);
        track.createSlots(songLength);
        if (!c.tagAt(chunk, "MTrk"))
            return fault(texts::missingTrack(path, i, texts::kMidiKind));
        const std::uint64_t events = chunk + 8;
        const std::uint64_t end = events + c.bigEndian32(chunk + 4);
        c.limitTo(end, "music track " + std::to_string(i) + " has no end-of-track event within its chunk");
        slotOfTick(0, song.Division); // a division of 0 fails here, before the first event
        NoteCollector notes(track, song.Division, songLength, c.limit() > events ? c.limit() - events : 0, c);
        chunk = walk::walkChunk(c, events, end, status, notes).next;
        c.limitToFile();
    }

    song.TrackVisibilityList.resize(static_cast<std::size_t>(song.TrackCount), kTrackShown);
    return true;
}

} // namespace tw
