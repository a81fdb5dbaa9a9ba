// The MIDI note reader: fills the note grid of every music track from the decoded chunks.
#include "MidiNoteReader.h"

#include "ByteCursor.h"
#include "model/GmInstruments.h"
#include "model/Texts.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace tw {

namespace {

// A track filled before the song's length is known; boundSlots sets it after the pass.
constexpr Slot kUnboundedSlots = std::numeric_limits<Slot>::max() / 2;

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

// The bytes the chunk's events take: a declared length may run far past its end of track.
std::uint64_t bytesOf(const DecodedChunk& chunk)
{
    const std::uint64_t end = chunk.endOfTrackEnd != 0 ? chunk.endOfTrackEnd
        : chunk.cutShortAt                          ? *chunk.cutShortAt
                                                    : chunk.declaredEnd;
    return std::min(end, chunk.declaredEnd) - chunk.first;
}

} // namespace

// Pairs note-offs with their note-ons. A note-off closes the most recent note of its pitch
// and channel in its track: every stored status is a note-on 0x9n, so matching a note-off's
// channel and matching a velocity-0 note-on's whole status byte both come down to the
// channel. An index of that note per (channel, pitch) makes closing O(1).
class NotePairing {
public:
    explicit NotePairing(int division) : m_division(division) { restart(); }

    void restart()
    {
        m_latest.fill(kNone);
        m_tick = -1;
    }

    [[gnu::always_inline]] void add(TrackRec& track, Tick w, std::uint8_t status, std::uint8_t pitch)
    {
        NoteRec note;
        note.Time = w;
        note.Status = status;
        note.Pitch = pitch;
        const Slot s = slotAt(w);
        std::size_t index = track.addNote(s, note, static_cast<std::uint16_t>(w - m_slotStart));
        m_latest[key(status, pitch)] = static_cast<std::uint32_t>(index);
    }

    [[gnu::always_inline]] void close(TrackRec& track, Tick w, std::uint8_t status, std::uint8_t pitch)
    {
        Slot s = slotAt(w);
        if (!track.holdsSlot(s))
            throw RuntimeFailure("a note-off at slot " + std::to_string(s) + " lies beyond the song's length");
        std::uint32_t index = m_latest[key(status, pitch)];
        if (index == kNone)
            return;
        NoteRec& note = track.noteAt(index);
        // Whether open or already closed: an extra note-off re-closes the note.
        note.Time = w - note.Time;
    }

    // The notes of a chunk into one track, with its name and first program.
    void collect(const DecodedChunk& chunk, ByteCursor& c, TrackRec& track)
    {
        restart();
        bool named = false; // a later track-name event (a marker of some tools) is not the name
        // The list walked by hand, the gaps' flags unread: a gap's status of 0 is no message.
        Tick w = 0;
        const DecodedEvent* const end = chunk.events.data() + chunk.events.size();
        for (const DecodedEvent* e = chunk.events.data(); e != end; ++e) {
            w += e->delta;
            if (e->isChannel()) {
                channelMessage(track, w, *e);
            } else if (e->isMeta() && e->a == 0x03 && !named) {
                named = true;
                track.Name = c.text(chunk.fileOffset(e->data), std::min<std::uint64_t>(e->length, TrackRec::kTrackNameMaxBytes));
            }
        }
    }

    // The notes of a format-0 chunk into the track of each channel; `used` marks the
    // channels that have any channel event, each of which becomes a track.
    void route(const DecodedChunk& chunk, std::array<TrackRec, 16>& tracks, std::array<bool, 16>& used)
    {
        restart();
        chunk.forEach([&](Tick w, const DecodedEvent& e, std::size_t) {
            if (!e.isChannel())
                return;
            const std::size_t channel = e.status & 0x0F;
            used[channel] = true;
            channelMessage(tracks[channel], w, e);
        });
    }

private:
    // No note of a chunk has this index: a chunk of at most 2^32 bytes holds fewer than 2^31
    // notes. Not one byte repeated, so filling the table is a loop of wide stores, not memset.
    static constexpr std::uint32_t kNone = 0x7FFFFFFF;
    static std::size_t key(std::uint8_t status, std::uint8_t pitch) { return (status & 0x0Fu) * 256u + pitch; }

    // What a channel message does to the notes of its track: opens or closes a note, or
    // gives the track its first program.
    [[gnu::always_inline]] void channelMessage(TrackRec& track, Tick w, const DecodedEvent& e)
    {
        // Note-ons first: they are most of a song's messages, with the note-offs.
        const unsigned kind = e.status >> 4u;
        if (kind == 0x9 && e.b != 0)
            add(track, w, e.status, e.a);
        else if (kind == 0x8 || kind == 0x9)
            close(track, w, e.status, e.a);
        else if (kind == 0xC && !track.FirstProgram)
            track.FirstProgram = ProgramChange{static_cast<std::uint8_t>(e.status & 0x0F), e.a};
    }

    // Many events share a tick (chords), so the division is done once per tick.
    Slot slotAt(Tick w)
    {
        if (w != m_tick) {
            m_slot = slotOfTick(w, m_division);
            m_slotStart = firstTickOfSlot(m_slot, m_division);
            m_tick = w;
        }
        return m_slot;
    }

    int m_division;
    Tick m_tick = -1;
    Slot m_slot = 0;
    Tick m_slotStart = 0;
    std::array<std::uint32_t, 16 * 256> m_latest; // note index by (channel, pitch)
};

NotesCollector::NotesCollector(int division, Mode mode)
    : m_mode(mode), m_pairing(std::make_unique<NotePairing>(division))
{
    slotOfTick(0, division); // a division of 0 fails here, before the first event
}

NotesCollector::~NotesCollector() = default;

void NotesCollector::chunk(const DecodedChunk& chunk, ByteCursor& c)
{
    if (m_mode == Mode::ByChannel) {
        for (std::size_t channel = 0; channel < m_byChannel.size(); ++channel) {
            m_byChannel[channel].createSlots(kUnboundedSlots);
            m_byChannel[channel].Origin = {chunk.number, static_cast<int>(channel)};
        }
        m_pairing->route(chunk, m_byChannel, m_channelUsed);
        return;
    }
    if (chunk.number == 0)
        return; // the first chunk is never music
    if (m_byChunk.size() <= static_cast<std::size_t>(chunk.number))
        m_byChunk.resize(static_cast<std::size_t>(chunk.number) + 1);
    TrackRec& track = m_byChunk[static_cast<std::size_t>(chunk.number)];
    track.createSlots(kUnboundedSlots);
    track.Origin = {chunk.number, -1};
    reserveRoom(track, bytesOf(chunk));
    m_pairing->collect(chunk, c, track);
}

std::vector<TrackRec> NotesCollector::takeTracks(int first, Slot songLength)
{
    std::vector<TrackRec> tracks;
    if (m_mode == Mode::ByChannel) {
        for (std::size_t channel = 0; channel < m_byChannel.size(); ++channel) {
            if (!m_channelUsed[channel])
                continue;
            TrackRec& track = m_byChannel[channel];
            const std::optional<int> program =
                track.FirstProgram ? std::optional<int>(track.FirstProgram->Program) : std::nullopt;
            track.Name = channelTrackName(static_cast<int>(channel), program);
            tracks.push_back(std::move(track));
        }
    } else {
        for (std::size_t i = static_cast<std::size_t>(std::max(first, 1)); i < m_byChunk.size(); ++i)
            tracks.push_back(std::move(m_byChunk[i]));
    }
    for (TrackRec& track : tracks)
        track.boundSlots(songLength);
    return tracks;
}

std::string channelTrackName(int channel, std::optional<int> program)
{
    if (channel == kDrumChannel)
        return std::string(kDrumsName);
    return std::string(gmInstrumentName(program.value_or(0) & 0x7F));
}

bool ReadMidiNotes(Song& song, const std::string& path, ByteSource& file, Slot songLength, MessageSink& messages)
{
    auto fault = [&](const std::string& text) {
        messages.show(std::string(texts::kProgramTitle), text, MessageIcon::Exclamation);
        return false;
    };

    song.SourcePath = path;
    song.NoteTranspose = 0; // the notes are the file's
    song.SoundTranspose = 0;
    song.DroppedEvents.clear(); // they name bytes of the file read before
    ByteCursor c(file);
    const std::optional<FileHeader> header = readFileHeader(c);
    if (!header)
        return fault(texts::missingHeader(path, texts::kMidiKind));
    if (header->format != 1)
        return fault(std::string(texts::kNotType1));
    song.TrackCount = header->trackCount;
    song.Division = header->division;

    if (!c.tagAt(header->firstChunk(), "MTrk"))
        return fault(texts::missingTrack(path, 0, texts::kMidiKind));
    // The first track is never shown; a karaoke file's information and words tracks follow it.
    const int leading = song.SourceIsKar ? 3 : 1;
    song.TrackCount -= leading;
    if (song.TrackCount < 1)
        throw RuntimeFailure("the file has no music track");

    song.TrackList.assign(static_cast<std::size_t>(song.TrackCount), TrackRec{});
    struct Reader final : ChunkReader {
        Reader(Song& s, Slot length, int first) : song(s), songLength(length), leading(first), pairing(s.Division) {}
        void chunk(const DecodedChunk& chunk, ByteCursor& c) override
        {
            TrackRec& track = song.Tracks(chunk.number - leading + 1);
            track.createSlots(songLength);
            track.Origin = {chunk.number, -1};
            reserveRoom(track, bytesOf(chunk));
            pairing.collect(chunk, c, track);
        }
        Song& song;
        Slot songLength;
        int leading;
        NotePairing pairing;
    };
    slotOfTick(0, song.Division); // a division of 0 fails here, before the first event
    Reader reader(song, songLength, leading);
    std::array<ChunkReader*, 1> readers{&reader};
    const PassResult pass = decodeChunks(c, *header, readers, leading);
    if (pass.end == PassResult::End::MissingChunk) {
        const int number = pass.stoppedAt - leading + 1;
        song.Tracks(number).createSlots(songLength); // the faulty track has its (empty) slots
        return fault(texts::missingTrack(path, number, texts::kMidiKind));
    }
    if (pass.end == PassResult::End::CutShort)
        throw RuntimeFailure("the file ends in the middle of its data (reading byte " + std::to_string(pass.cutAt) +
            " of " + std::to_string(pass.cutAt) + ")");

    song.TrackVisibilityList.resize(static_cast<std::size_t>(song.TrackCount), kTrackShown);
    return true;
}

} // namespace tw
