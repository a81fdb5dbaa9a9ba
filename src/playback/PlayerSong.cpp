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

int dataBytes(std::uint8_t status)
{
    switch (status >> 4) {
    case 0xC:
    case 0xD:
        return 1;
    default:
        return 2;
    }
}

// One track chunk's events from pos to its end-of-track, as walk::walkTrack reads them.
Tick copyTrack(ByteCursor& c, std::uint64_t pos, std::uint8_t& status, TrackWriter& out, walk::MetaLengths lengths)
{
    Tick w = 0;
    bool sawLongLength = false;
    for (;;) {
        ByteCursor::Vlq delta = c.vlq(pos);
        w += static_cast<Tick>(delta.value);
        walk::checkTick(w);
        if (w > playerlimits::kMaxTick)
            throw RuntimeFailure("the song is too long for the player");
        const std::uint64_t q = delta.last;
        const std::uint8_t b = c.at(q + 1);
        if (b == 0xFF) {
            const std::uint8_t type = c.at(q + 2);
            if (type == 0x2F) {
                c.at(q + 3);
                out.end(w);
                return w;
            }
            std::uint64_t length = 0;
            const std::uint64_t data = walk::metaData(c, q + 3, length, lengths, sawLongLength);
            if (type == 0x51 && length == 3) {
                const std::array<std::uint8_t, 6> tempo{0xFF, 0x51, 0x03, c.at(data), c.at(data + 1), c.at(data + 2)};
                out.event(w, tempo);
            }
            pos = data + length;
            continue;
        }
        std::uint8_t s = b;
        std::uint64_t data = q + 2;
        if (b < 0x80) {
            if (status == 0) { // no status yet: the byte is read again as the next delta
                pos = q + 1;
                continue;
            }
            s = status;
            data = q + 1;
        } else {
            status = b;
        }
        if (s >= 0xF0) {
            ByteCursor::Vlq n = c.vlq(q + 2);
            const std::uint64_t end = n.last + 1 + n.value;
            c.require(end);
            if (s == 0xF0) {
                std::vector<std::uint8_t> sysex{0xF0};
                appendVlq(sysex, n.value);
                for (std::uint64_t i = n.last + 1; i < end; ++i)
                    sysex.push_back(c.at(i));
                out.event(w, sysex);
            }
            pos = end;
            continue;
        }
        const int count = dataBytes(s);
        std::array<std::uint8_t, 3> bytes{s, c.at(data), 0};
        if (count == 2)
            bytes[2] = c.at(data + 1);
        // A data byte with its top bit set is no message the synthesizer should get.
        if ((bytes[1] | bytes[2]) < 0x80)
            out.event(w, std::span(bytes).first(static_cast<std::size_t>(1 + count)));
        pos = data + static_cast<std::uint64_t>(count);
    }
}

} // namespace

PlayerSong PreparePlayerSong(ByteSource& file)
{
    if (file.size() > playerlimits::kMaxFileBytes)
        throw RuntimeFailure("the file is too large for the player");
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
    if (trackCount > playerlimits::kMaxTracks)
        throw RuntimeFailure("the song has more tracks than the player can play");

    std::vector<std::uint8_t>& out = song.synthBytes;
    out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    appendBigEndian(out, static_cast<std::uint64_t>(trackCount), 2);
    appendBigEndian(out, static_cast<std::uint64_t>(song.division), 2);

    std::size_t events = 0;
    std::uint64_t chunk = 8 + headerLength;
    std::uint8_t status = 0;
    for (int t = 0; t < trackCount; ++t) {
        if (!c.tagAt(chunk, "MTrk"))
            throw RuntimeFailure("track chunk " + std::to_string(t) + " is missing");
        const std::uint64_t end = chunk + 8 + c.bigEndian32(chunk + 4);
        c.limitTo(end, "track chunk " + std::to_string(t) + " has no end-of-track event within its chunk");
        TrackWriter writer(out, events);
        const walk::MetaLengths lengths = walk::chunkMetaLengths(c, chunk + 8, end, status);
        song.lastTick = std::max(song.lastTick, copyTrack(c, chunk + 8, status, writer, lengths));
        c.limitToFile();
        chunk = end;
        if (t == 0)
            status = 0;
    }
    return song;
}

PlayerSong ReadPlayerSong(const std::string& path)
{
    FileSource file(path);
    return PreparePlayerSong(file);
}

} // namespace tw
