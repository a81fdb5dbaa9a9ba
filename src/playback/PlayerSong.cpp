// Re-encodes a MIDI file for the synthesizer with the program's own reading of its bytes.
#include "playback/PlayerSong.h"

#include "midifile/ByteCursor.h"
#include "midifile/EventWalk.h"
#include "midifile/HeaderFields.h"
#include "midifile/SongLength.h"
#include "midifile/Vlq.h"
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
    TrackWriter(std::vector<std::uint8_t>& out, std::size_t& events) : m_out(out), m_events(events)
    {
        m_start = m_out.size();
        m_out.insert(m_out.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
    }

    void event(Tick w, std::span<const std::uint8_t> bytes)
    {
        if (++m_events > playerlimits::kMaxEvents)
            throw RuntimeFailure("the song has more events than the player can hold");
        Tick delta = w - m_last;
        // A longer pause is split by empty sequencer-specific events, which the synthesizer skips.
        while (delta > kMaxDelta) {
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
        const std::uint64_t length = m_out.size() - m_start - 8;
        if (length > 0xFFFFFFFFu)
            throw RuntimeFailure("a track is too long for the player");
        for (int i = 0; i < 4; ++i)
            m_out[m_start + 4 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    }

private:
    std::vector<std::uint8_t>& m_out;
    std::size_t& m_events;
    std::size_t m_start = 0;
    Tick m_last = 0;
};

// The tracks merged into the synthesizer's last one: their events, kept until all are read.
class MergedTracks {
public:
    void add(Tick w, std::span<const std::uint8_t> bytes, std::size_t& events)
    {
        if (++events > playerlimits::kMaxEvents)
            throw RuntimeFailure("the song has more events than the player can hold");
        m_events.push_back({w, m_bytes.size(), bytes.size()});
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    void endTrack(Tick w) { m_end = std::max(m_end, w); }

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

// What the synthesizer gets of one track, as the track walk reads it: channel messages,
// tempo changes and system-exclusive messages.
template <typename Sink> class PlayedEvents {
public:
    PlayedEvents(ByteCursor& c, Sink sink) : m_c(c), m_sink(std::move(sink)) {}

    // Notes reach the synthesizer as the messages they are.
    void add(Tick, std::uint8_t, std::uint8_t) {}
    void close(Tick, std::uint8_t, std::uint8_t) {}

    void meta(const walk::MetaEvent& e)
    {
        check(e.w);
        if (e.type != 0x51 || e.length != 3)
            return;
        const std::array<std::uint8_t, 6> tempo{0xFF, 0x51, 0x03, m_c.at(e.data), m_c.at(e.data + 1), m_c.at(e.data + 2)};
        m_sink(e.w, tempo);
    }

    void message(const walk::Message& m)
    {
        check(m.w);
        if (m.status >= 0xF0) {
            m_c.require(m.data + m.length);
            if (m.status != 0xF0)
                return;
            std::vector<std::uint8_t> sysex{0xF0};
            appendVlq(sysex, m.length);
            for (std::uint64_t i = m.data; i < m.data + m.length; ++i)
                sysex.push_back(m_c.at(i));
            m_sink(m.w, sysex);
            return;
        }
        std::array<std::uint8_t, 3> bytes{m.status, m_c.at(m.data), 0};
        if (m.length == 2)
            bytes[2] = m_c.at(m.data + 1);
        // A data byte with its top bit set is no message the synthesizer should get.
        if ((bytes[1] | bytes[2]) >= 0x80)
            return;
        m_sink(m.w, std::span(bytes).first(static_cast<std::size_t>(1 + m.length)));
    }

    static void check(Tick w)
    {
        if (w > playerlimits::kMaxTick)
            throw RuntimeFailure("the song is too long for the player");
    }

private:
    ByteCursor& m_c;
    Sink m_sink;
};

// One track chunk (events from pos, the cursor limited to its end) read with the meta-event
// lengths the readers choose for it.
template <typename Sink>
Tick walkPlayed(ByteCursor& c, std::uint64_t pos, std::uint64_t end, std::uint8_t& status, Sink sink)
{
    const walk::MetaLengths lengths = walk::chunkMetaLengths(c, pos, end, status);
    PlayedEvents<Sink> events(c, std::move(sink));
    bool unused = false;
    const Tick last = walk::walkTrack(c, pos, status, events, lengths, unused).endTick;
    PlayedEvents<Sink>::check(last);
    return last;
}

} // namespace

PlayerSong PreparePlayerSong(ByteSource& file)
{
    PlayerSong song;
    song.songLength = ComputeSongLength(file);

    ByteCursor c(file);
    if (!c.tagAt(0, "MThd"))
        throw RuntimeFailure("the file does not begin with a MIDI header");
    const std::uint64_t headerLength = c.bigEndian32(4);
    const int trackCount = header::field16(c, 10, "track count");
    song.division = header::field16(c, 12, "division");
    if (song.division == 0)
        throw RuntimeFailure("the song's division is 0");
    const int synthTracks = std::min(trackCount, playerlimits::kMaxSynthTracks);

    std::vector<std::uint8_t>& out = song.synthBytes;
    out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    appendBigEndian(out, static_cast<std::uint64_t>(synthTracks), 2);
    appendBigEndian(out, static_cast<std::uint64_t>(song.division), 2);

    std::size_t events = 0;
    MergedTracks merged;
    std::uint64_t chunk = 8 + headerLength;
    std::uint8_t status = 0;
    for (int t = 0; t < trackCount; ++t) {
        if (!c.tagAt(chunk, "MTrk"))
            throw RuntimeFailure("track chunk " + std::to_string(t) + " is missing");
        const std::uint64_t end = chunk + 8 + c.bigEndian32(chunk + 4);
        c.limitTo(end, "track chunk " + std::to_string(t) + " has no end-of-track event within its chunk");
        Tick last = 0;
        if (t < synthTracks - 1 || trackCount == synthTracks) {
            TrackWriter writer(out, events);
            last = walkPlayed(c, chunk + 8, end, status, [&](Tick w, std::span<const std::uint8_t> bytes) { writer.event(w, bytes); });
            writer.end(last);
        } else {
            last = walkPlayed(c, chunk + 8, end, status, [&](Tick w, std::span<const std::uint8_t> bytes) { merged.add(w, bytes, events); });
            merged.endTrack(last);
        }
        song.lastTick = std::max(song.lastTick, last);
        c.limitToFile();
        chunk = end;
        if (t == 0)
            status = 0;
    }
    if (trackCount > synthTracks) {
        TrackWriter writer(out, events);
        merged.writeTo(writer);
    }
    return song;
}

PlayerSong ReadPlayerSong(const std::string& path)
{
    FileSource file(path);
    return PreparePlayerSong(file);
}

} // namespace tw
