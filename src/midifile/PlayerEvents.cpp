// Re-encodes the decoded chunks for the synthesizer.
#include "PlayerEvents.h"

#include "SongLength.h"
#include "Vlq.h"
#include "model/Failure.h"

#include <algorithm>
#include <array>
#include <span>

namespace tw {

namespace {

// The synthesizer reads at most four bytes of a delta time.
constexpr Tick kMaxDelta = 0x0FFFFFFF;

// Events at absolute ticks, written as one track chunk with plain deltas.
class TrackWriter {
public:
    // Writes the chunk's tag and a length of zero, which end() fills in. The start is kept as an
    // index because the vector may reallocate as it grows. Nothing else may append to `out` until
    // end() is called.
    TrackWriter(std::vector<std::uint8_t>& out, std::size_t& events) : m_out(out), m_events(events)
    {
        m_start = m_out.size();
        m_out.insert(m_out.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
    }

    // Ticks must not go backwards from one call to the next, as only the difference is written.
    // The event count is shared by reference, so the limit holds for the song and not for one
    // track.
    void event(Tick w, std::span<const std::uint8_t> bytes)
    {
        if (++m_events > playerlimits::kMaxEvents)
            throw RuntimeFailure("the song has more events than the player can hold");
        Tick delta = w - m_last;
        // A longer pause is split by empty sequencer-specific events, which the synthesizer skips.
        while (delta > kMaxDelta) {
            // For example, a delta of 0x10000000 becomes one empty event after 0x0FFFFFFF ticks,
            // and the real event follows 1 tick later.
            appendVlq(m_out, kMaxDelta);
            m_out.insert(m_out.end(), {0xFF, 0x7F, 0x00});
            delta -= kMaxDelta;
        }
        appendVlq(m_out, static_cast<std::uint64_t>(delta));
        m_out.insert(m_out.end(), bytes.begin(), bytes.end());
        m_last = w;
    }

    void end(Tick w)
    {
        static constexpr std::array<std::uint8_t, 3> kEnd{0xFF, 0x2F, 0x00};
        event(w, kEnd);
        // The 8 bytes left out are the tag and the length field itself.
        const std::uint64_t length = m_out.size() - m_start - 8;
        if (length > 0xFFFFFFFFu)
            throw RuntimeFailure("a track is too long for the player");
        // The length is stored high byte first: 0x1234 is written as 00 00 12 34.
        for (int i = 0; i < 4; ++i)
            m_out[m_start + 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    }

private:
    std::vector<std::uint8_t>& m_out;
    std::size_t& m_events;
    std::size_t m_start = 0;
    // Every event lies one tick later than in the song: see playerlimits::kLeadTicks.
    Tick m_last = -playerlimits::kLeadTicks;
};

// The tracks merged into the synthesizer's last one: their events, kept until all are read.
class MergedTracks {
public:
    // The bytes are copied because callers pass short-lived buffers. Each event keeps an offset
    // into m_bytes, since a pointer would dangle once the vector grows.
    void add(Tick w, std::span<const std::uint8_t> bytes, std::size_t& events)
    {
        if (++events > playerlimits::kMaxEvents)
            throw RuntimeFailure("the song has more events than the player can hold");
        m_events.push_back({w, m_bytes.size(), bytes.size()});
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    // The merged track lasts as long as the longest of its tracks.
    void endTrack(Tick w) { m_end = std::max(m_end, w); }
    bool empty() const { return m_events.empty() && m_end == 0; }

    void writeTo(TrackWriter& out)
    {
        // Each track's events are in time order already: a stable sort keeps the tracks'
        // order at a tick, as the synthesizer would have played them side by side.
        std::stable_sort(m_events.begin(), m_events.end(), [](const Timed& a, const Timed& b) { return a.w < b.w; });
        for (const Timed& e : m_events)
            out.event(e.w, std::span(m_bytes).subspan(e.offset, e.length));
        out.end(m_end);
    }

private:
    struct Timed {
        Tick w;
        std::size_t offset;
        std::size_t length;
    };
    std::vector<Timed> m_events;
    std::vector<std::uint8_t> m_bytes;
    Tick m_end = 0;
};

// The limit is lowered by the lead because TrackWriter places every event that much later.
void checkTick(Tick w)
{
    if (w > playerlimits::kMaxTick - playerlimits::kLeadTicks)
        throw RuntimeFailure("the song is too long for the player");
}

// What the synthesizer gets of one decoded chunk, handed to sink(tick, bytes) in order:
// channel messages, tempo changes and system-exclusive messages.
template <typename Sink> Tick playedEvents(const DecodedChunk& chunk, ByteCursor& c, Sink sink)
{
    // One buffer serves all the chunk's system-exclusive messages, so a sink must use or copy its
    // bytes before it returns.
    std::vector<std::uint8_t> sysex;
    chunk.forEach([&](Tick w, const DecodedEvent& e, std::size_t) {
        checkTick(w);
        const std::uint64_t data = chunk.fileOffset(e.data);
        if (e.isMeta()) {
            // Only a tempo event with exactly three data bytes passes; other meta events, the end
            // of track included, are dropped, and TrackWriter::end writes its own.
            if (e.a != 0x51 || e.length != 3)
                return;
            const std::array<std::uint8_t, 6> tempo{0xFF, 0x51, 0x03, c.at(data), c.at(data + 1), c.at(data + 2)};
            sink(w, tempo);
            return;
        }
        if (!e.isChannel()) {
            if (e.status != 0xF0)
                return;
            sysex.assign({0xF0});
            // In a MIDI file the length stands between the 0xF0 and the data, so it is encoded
            // anew here.
            appendVlq(sysex, e.length);
            for (std::uint64_t i = data; i < data + e.length; ++i)
                sysex.push_back(c.at(i));
            sink(w, sysex);
            return;
        }
        // A data byte with its top bit set is no message the synthesizer should get.
        if ((e.a | e.b) >= 0x80)
            return;
        const std::uint8_t kind = e.status & 0xF0;
        // These two controllers carry chunk numbers below, so the song's own uses of them must not
        // get through as false marks.
        if (kind == 0xB0 && (e.a == playerlimits::kChunkHigh || e.a == playerlimits::kChunkLow))
            return;
        // Each sounding note-on is preceded, at its tick and on its channel, by its chunk's number
        // in 7-bit halves. If the cap allows it, chunk 200 is sent as high 1 and low 72; a chunk
        // below 128 sends the low half alone.
        if (kind == 0x90 && e.b != 0) {
            const auto channel = static_cast<std::uint8_t>(0xB0 | (e.status & 0x0F));
            const int marked = std::min(chunk.number, playerlimits::kMarkedChunks - 1);
            if (marked >= 0x80) {
                const std::array<std::uint8_t, 3> high{channel, playerlimits::kChunkHigh, static_cast<std::uint8_t>(marked >> 7)};
                sink(w, high);
            }
            const std::array<std::uint8_t, 3> low{channel, playerlimits::kChunkLow, static_cast<std::uint8_t>(marked & 0x7F)};
            sink(w, low);
        }
        const std::array<std::uint8_t, 3> bytes{e.status, e.a, e.b};
        // The length counts data bytes, so a program change goes out as two bytes and a note-on as
        // three.
        sink(w, std::span(bytes).first(static_cast<std::size_t>(1 + e.length)));
    });
    // The end of track can lie well past the last event, so it is checked as well.
    checkTick(chunk.endTick);
    return chunk.endTick;
}

} // namespace

// Takes the chunks in file order, then finish() once, which moves the song out.
class PlayerEventsCollector::Builder {
public:
    explicit Builder(const FileHeader& header)
        : m_trackCount(header.trackCount), m_synthTracks(std::min(header.trackCount, playerlimits::kMaxSynthTracks))
    {
        m_song.division = header.division;
        m_song.chunks = header.trackCount;
        if (m_song.division == 0) {
            m_song.unplayable = "the song's division is 0";
            return;
        }
        std::vector<std::uint8_t>& out = m_song.synthBytes;
        out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
        // The header promises this many tracks before any is written; chunk() and finish()
        // together must produce exactly that number.
        appendBigEndian(out, static_cast<std::uint64_t>(m_synthTracks), 2);
        appendBigEndian(out, static_cast<std::uint64_t>(m_song.division), 2);
    }

    void chunk(const DecodedChunk& chunk, ByteCursor& c)
    {
        if (!m_song.unplayable.empty())
            return;
        try {
            const int t = chunk.number;
            // When there are too many tracks, the last synthesizer track is shared. With 20 tracks
            // and a limit of 16, chunks 0 to 14 would be written directly and 15 to 19 merged.
            if (t < m_synthTracks - 1 || m_trackCount == m_synthTracks) {
                TrackWriter writer(m_song.synthBytes, m_events);
                // The argument is evaluated first: playedEvents writes all the events through the
                // writer, then its end tick closes the track.
                writer.end(playedEvents(chunk, c, [&](Tick w, std::span<const std::uint8_t> bytes) { writer.event(w, bytes); }));
            } else {
                m_merged.endTrack(
                    playedEvents(chunk, c, [&](Tick w, std::span<const std::uint8_t> bytes) { m_merged.add(w, bytes, m_events); }));
            }
            m_song.lastTick = std::max(m_song.lastTick, chunk.endTick);
            ++m_chunks;
        } catch (const RuntimeFailure& failure) {
            // The reason is stored instead of thrown, and later chunks are then ignored. A
            // half-written track may remain in synthBytes until finish() clears it.
            m_song.unplayable = failure.what();
        }
    }

    std::shared_ptr<const PlayerSong> finish(Slot songLength)
    {
        m_song.songLength = songLength;
        try {
            // The merged track has to wait until here, as its events can be sorted only once the
            // last chunk is in.
            if (m_song.unplayable.empty() && m_trackCount > m_synthTracks) {
                TrackWriter writer(m_song.synthBytes, m_events);
                m_merged.writeTo(writer);
            }
            if (m_song.unplayable.empty() && m_chunks < m_trackCount)
                m_song.unplayable = "the file ends before its last track";
        } catch (const RuntimeFailure& failure) {
            m_song.unplayable = failure.what();
        }
        // An unplayable song keeps its reason but no bytes, so a partial file is never handed on.
        if (!m_song.unplayable.empty())
            m_song.synthBytes = {};
        return std::make_shared<const PlayerSong>(std::move(m_song));
    }

private:
    int m_trackCount;
    int m_synthTracks;
    int m_chunks = 0;
    std::size_t m_events = 0;
    MergedTracks m_merged;
    PlayerSong m_song;
};

PlayerEventsCollector::PlayerEventsCollector(const FileHeader& header) : m_builder(std::make_unique<Builder>(header)) {}

PlayerEventsCollector::~PlayerEventsCollector() = default;

void PlayerEventsCollector::chunk(const DecodedChunk& chunk, ByteCursor& c) { m_builder->chunk(chunk, c); }

std::shared_ptr<const PlayerSong> PlayerEventsCollector::finish(Slot songLength) { return m_builder->finish(songLength); }

// Runs the collector alone over the whole file and turns any stored reason back into a
// RuntimeFailure, so a returned song is always playable.
PlayerSong PreparePlayerSong(ByteSource& file)
{
    ByteCursor c(file);
    const std::optional<FileHeader> header = readFileHeader(c);
    if (!header)
        throw RuntimeFailure("the file does not begin with a MIDI header");
    PlayerEventsCollector events(*header);
    std::array<ChunkReader*, 1> readers{&events};
    const PassResult pass = decodeChunks(c, *header, readers);
    if (pass.end != PassResult::End::Complete)
        throw RuntimeFailure(passStopReason(pass));
    // The song's length here is the slot of the last tick the pass reached.
    const std::shared_ptr<const PlayerSong> song = events.finish(slotOfTick(pass.lastTick, header->division));
    if (!song->unplayable.empty())
        throw RuntimeFailure(song->unplayable);
    return *song;
}

} // namespace tw
