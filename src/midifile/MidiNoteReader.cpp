// The MIDI note reader: fills the note grid of every music track from the decoded chunks.
#include "MidiNoteReader.h"

#include "ByteCursor.h"
#include "model/GmInstruments.h"
#include "model/Texts.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace tw {

namespace {

// A track filled before the song's length is known; boundSlots sets it after the pass.
constexpr Slot kUnboundedSlots = std::numeric_limits<Slot>::max() / 2;

// A sounding note takes at least three bytes of the track (a one-byte delta and two data
// bytes under running status), so the track's bytes bound its notes. Reserving that much
// saves copying the grid as it grows; the pages never written to cost no memory. The chunks'
// bytes in the file do not overlap, so all the room reserved stays within the file's size.
void reserveRoom(TrackRec& track, const DecodedChunk& chunk)
{
    // Without the address space for the bound, the track grows as it goes instead.
    try {
        track.reserveNotes(static_cast<std::size_t>((chunk.heldEnd - chunk.first) / 3));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

// The text of the chunk's first track-name event (a later one is a marker of some tools).
void nameTrack(TrackRec& track, const DecodedChunk& chunk, ByteCursor& c)
{
    for (const DecodedChunk::Other& o : chunk.metas) {
        const DecodedEvent& e = chunk.events[o.index];
        if (e.isMeta() && e.a == 0x03) {
            track.Name = c.text(chunk.fileOffset(e.data), std::min<std::uint64_t>(e.length, TrackRec::kTrackNameMaxBytes));
            return;
        }
    }
}

} // namespace

// Pairs note-offs with their note-ons, as the chunk's channel messages are decoded. A
// note-off closes the most recent note of its pitch and channel in its track: every stored
// status is a note-on 0x9n, so matching a note-off's channel and matching a velocity-0
// note-on's whole status byte both come down to the channel. An index of that note per
// (channel, pitch) makes closing O(1).
class NotePairing {
public:
    explicit NotePairing(int division) : m_division(division) { restart(); }

    void restart()
    {
        m_latest.fill(kNone);
        m_tick = -1;
        m_lastNoteOff = -1;
        // Of a reading begun before and given up: its counts are void.
        for (unsigned channel = 0; channel < 16; ++channel)
            if (m_channels & (1u << channel))
                std::fill_n(m_notesOfKey.data() + channel * 256u, 256, 0u);
        m_channels = 0;
    }

    // The tick of the chunk's last note-off, matched or not; -1 when it has none.
    Tick lastNoteOff() const { return m_lastNoteOff; }

    // The messages of a chunk into one track, or (tracks of 16) into the track of each
    // channel, marking in `used` the channels that have any message.
    template <bool ByChannel>
    void take(std::span<const ChannelMessage> block, TrackRec* tracks, std::array<bool, 16>* used)
    {
        // The slot of the latest tick, and what is counted of every note, are kept in locals
        // and a table, not in the track: its stores would make them be read again.
        Tick tick = m_tick;
        Slot slot = m_slot;
        Tick slotStart = m_slotStart;
        Tick lastNoteOff = m_lastNoteOff;
        unsigned channels = m_channels;
        std::uint32_t* const latest = m_latest.data();
        std::uint32_t* const notesOfKey = m_notesOfKey.data();
        for (const ChannelMessage& m : block) {
            TrackRec& track = ByChannel ? tracks[m.status & 0x0F] : *tracks;
            if constexpr (ByChannel)
                (*used)[m.status & 0x0F] = true;
            // Note-ons first: they are most of a song's messages, with the note-offs.
            const unsigned kind = m.status >> 4u;
            if (kind == 0x9 && m.b != 0) {
                // Many notes share a tick (chords), so the division is done once per tick.
                if (m.w != tick) {
                    tick = m.w;
                    slot = slotOfTick(tick, m_division);
                    slotStart = firstTickOfSlot(slot, m_division);
                }
                const std::size_t index = track.addUncountedNote(slot, makeNote(m.w, m.status, m.a),
                    static_cast<std::uint16_t>(m.w - slotStart));
                const std::size_t k = key(m.status, m.a);
                latest[k] = static_cast<std::uint32_t>(index);
                ++notesOfKey[k];
                channels |= 1u << (m.status & 0x0Fu);
            } else if (kind == 0x8 || kind == 0x9) {
                lastNoteOff = m.w;
                const std::uint32_t index = latest[key(m.status, m.a)];
                if (index == kNone)
                    continue;
                // Whether open or already closed: an extra note-off re-closes the note.
                NoteRec& note = track.noteAt(index);
                note.Time = m.w - note.Time;
            } else if (kind == 0xC && !track.FirstProgram) {
                track.FirstProgram = ProgramChange{static_cast<std::uint8_t>(m.status & 0x0F), m.a};
            }
        }
        m_tick = tick;
        m_slot = slot;
        m_slotStart = slotStart;
        m_lastNoteOff = lastNoteOff;
        m_channels = channels;
    }

    // The chunk's notes counted into their tracks (the track of each channel, ByChannel);
    // the count starts again for the next chunk.
    void countInto(TrackRec* tracks, bool byChannel)
    {
        for (unsigned channel = 0; channel < 16; ++channel) {
            if (!(m_channels & (1u << channel)))
                continue;
            NoteCounts counts;
            std::uint32_t* const row = m_notesOfKey.data() + channel * 256u;
            for (unsigned pitch = 0; pitch < 256; ++pitch) {
                const std::uint32_t n = std::exchange(row[pitch], 0);
                if (n == 0)
                    continue;
                counts.add(static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(pitch), n);
            }
            (byChannel ? tracks[channel] : *tracks).addCounts(counts);
        }
        m_channels = 0;
    }

private:
    // No note of a chunk has this index: a chunk of at most 2^32 bytes holds fewer than 2^31
    // notes. Not one byte repeated, so filling the table is a loop of wide stores, not memset.
    static constexpr std::uint32_t kNone = 0x7FFFFFFF;
    static std::size_t key(std::uint8_t status, std::uint8_t pitch) { return (status & 0x0Fu) * 256u + pitch; }

    int m_division;
    Tick m_tick = -1;
    Slot m_slot = 0;
    Tick m_slotStart = 0;
    Tick m_lastNoteOff = -1;
    std::array<std::uint32_t, 16 * 256> m_latest; // note index by (channel, pitch)
    std::array<std::uint32_t, 16 * 256> m_notesOfKey{}; // notes of the chunk by (channel, pitch)
    unsigned m_channels = 0; // bit c: notes on channel c in the chunk
};

NotesCollector::NotesCollector(int division, Mode mode)
    : m_mode(mode), m_division(division), m_pairing(std::make_unique<NotePairing>(division))
{
    slotOfTick(0, division); // a division of 0 fails here, before the first event
}

NotesCollector::~NotesCollector() = default;

void NotesCollector::begin(const DecodedChunk& chunk)
{
    m_pairing->restart();
    m_current = nullptr;
    if (m_mode == Mode::ByChannel) {
        for (std::size_t channel = 0; channel < m_byChannel.size(); ++channel) {
            m_byChannel[channel].createSlots(kUnboundedSlots);
            m_byChannel[channel].Origin = {chunk.number, static_cast<int>(channel)};
        }
        m_channelUsed.fill(false);
        return;
    }
    if (chunk.number == 0)
        return; // the first chunk is never music
    if (m_byChunk.size() <= static_cast<std::size_t>(chunk.number))
        m_byChunk.resize(static_cast<std::size_t>(chunk.number) + 1);
    m_current = &m_byChunk[static_cast<std::size_t>(chunk.number)];
    m_current->createSlots(kUnboundedSlots);
    m_current->Origin = {chunk.number, -1};
    reserveRoom(*m_current, chunk);
}

void NotesCollector::messages(std::span<const ChannelMessage> block)
{
    if (m_mode == Mode::ByChannel)
        m_pairing->take<true>(block, m_byChannel.data(), &m_channelUsed);
    else if (m_current)
        m_pairing->take<false>(block, m_current, nullptr);
}

void NotesCollector::chunk(const DecodedChunk& chunk, ByteCursor& c)
{
    m_lastNoteOff = std::max(m_lastNoteOff, m_pairing->lastNoteOff());
    if (m_mode == Mode::ByChannel) {
        m_pairing->countInto(m_byChannel.data(), true);
    } else if (m_current) {
        m_pairing->countInto(m_current, false);
        nameTrack(*m_current, chunk, c);
    }
}

std::vector<TrackRec> NotesCollector::takeTracks(int first, Slot songLength)
{
    if (m_lastNoteOff >= 0) {
        const Slot s = slotOfTick(m_lastNoteOff, m_division);
        if (s > songLength)
            throw RuntimeFailure("a note-off at slot " + std::to_string(s) + " lies beyond the song's length");
    }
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
    NotesCollector notes(song.Division, NotesCollector::Mode::ByChunk);
    std::array<ChunkReader*, 1> readers{&notes};
    const PassResult pass = decodeChunks(c, *header, readers, leading);
    // Every track the pass reached, in the song's numbering; a note beyond songLength fails.
    std::vector<TrackRec> tracks = notes.takeTracks(leading, songLength);
    for (std::size_t i = 0; i < tracks.size() && i < song.TrackList.size(); ++i)
        song.TrackList[i] = std::move(tracks[i]);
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
