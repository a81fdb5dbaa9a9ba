// The event walk of a music track, shared by the note reader and the song length, and the
// meta-event length rule that every walk uses. Internal to the readers.
#pragma once

#include "ByteCursor.h"
#include "model/Failure.h"
#include "model/SlotMath.h"

#include <cstdint>
#include <string>
#include <utility>

namespace tw::walk {

// How a track chunk gives the lengths of its meta events: as variable-length quantities, as
// the standard has them, or as one byte 0..255, as older karaoke writers wrote their long
// lines. The two differ only for a length byte of 128 or more.
enum class MetaLengths { Variable, OneByte };

// Where a meta event's data starts, its length in `length`. `sawLongLength` is set when the
// length byte is 128 or more, the one case where the two readings part.
inline std::uint64_t metaData(ByteCursor& c, std::uint64_t lengthPos, std::uint64_t& length, MetaLengths lengths,
    bool& sawLongLength)
{
    std::uint8_t first = c.at(lengthPos);
    if (first < 0x80) [[likely]] {
        length = first;
        return lengthPos + 1;
    }
    sawLongLength = true;
    if (lengths == MetaLengths::OneByte) {
        length = first;
        return lengthPos + 1;
    }
    ByteCursor::Vlq v = c.vlq(lengthPos);
    length = v.value;
    return v.last + 1;
}

inline void checkTick(Tick w)
{
    if (w > kMaxTick)
        throw RuntimeFailure("an event lies at tick " + std::to_string(w) + ", beyond the last tick a song may have");
}

// A meta event other than the end of track, for a walk that looks at texts and names.
struct MetaEvent {
    Tick w;              // absolute tick
    std::uint8_t type;   // 0x01 text, 0x03 track name, 0x05 lyric...
    std::uint64_t start; // first byte of its delta time
    std::uint64_t data;  // its data, `length` bytes
    std::uint64_t length;
    // Its delta time is a data byte that came where a status byte was expected before any
    // status (read again as a delta): the event cannot be cut out on its own.
    bool afterStrayByte;
};

// A channel message, or a system event 0xF0..0xFE, for a walk that copies events.
struct Message {
    Tick w;
    std::uint8_t status; // the running status, when the event has none of its own
    std::uint64_t data;  // its data bytes; a system event's after its length
    std::uint64_t length;
};

struct TrackEnd {
    std::uint64_t next; // where the next chunk starts: right after the end-of-track event
    Tick endTick;       // absolute tick of the end-of-track event
};

// Walks one track's events from `pos` up to its end-of-track event. `status` is the running
// status, carried in and out so that a track begins with the last status of the one before.
// `notes`, when it has them, gets add(w, status, pitch) for a sounding note-on and
// close(w, status, pitch) for a note-off or a note-on of velocity 0 (status is then the 0x8n
// or 0x9n byte). When it
// also has meta(MetaEvent), it is told of every meta event but the end of track; when it
// has program(w, status, number), of every program change; when it has message(Message),
// of every other event.
template <typename Notes>
TrackEnd walkTrack(ByteCursor& c, std::uint64_t pos, std::uint8_t& status, Notes& notes, MetaLengths lengths,
    bool& sawLongLength)
{
    Tick w = 0;
    bool stray = false;
    for (;;) {
        const std::uint64_t start = pos;
        const bool afterStray = std::exchange(stray, false);
        std::uint8_t x = c.at(pos);
        std::uint64_t delta = x & 0x7F;
        for (int bytes = 1; x & 0x80; ++bytes) {
            if (bytes == ByteCursor::kMaxVlqBytes)
                throw RuntimeFailure("the delta time at byte " + std::to_string(start) + " is longer than " +
                    std::to_string(ByteCursor::kMaxVlqBytes) + " bytes");
            x = c.at(++pos);
            delta = (delta << 7) | (x & 0x7F);
        }
        w += static_cast<Tick>(delta);
        checkTick(w);
        const std::uint64_t q = pos; // last byte of the delta
        const std::uint8_t b = c.at(q + 1);
        if (b == 0xFF) {
            if (c.at(q + 2) == 0x2F) {
                c.at(q + 3); // its length byte, unchecked, but it must be in the track
                return {q + 4, w};
            }
            std::uint64_t length = 0;
            const std::uint64_t data = metaData(c, q + 3, length, lengths, sawLongLength);
            if constexpr (requires { notes.meta(MetaEvent{}); })
                notes.meta(MetaEvent{w, c.at(q + 2), start, data, length, afterStray});
            pos = data + length;
            continue; // meta events leave the running status as it was
        }
        std::uint8_t s = b;
        std::uint64_t data = q + 2;
        if (b < 0x80) {
            if (status == 0) { // no status yet: the byte is read again as the next delta
                pos = q + 1;
                stray = true;
                continue;
            }
            s = status;
            data = q + 1;
        } else {
            status = b;
        }
        std::uint64_t next = 0;
        switch (s >> 4) {
        case 0x8:
            if constexpr (requires { notes.close(w, s, std::uint8_t{}); })
                notes.close(w, s, c.at(data));
            next = data + 2;
            break;
        case 0x9: {
            if constexpr (requires { notes.add(w, s, std::uint8_t{}); }) {
                std::uint8_t pitch = c.at(data);
                if (c.at(data + 1) != 0)
                    notes.add(w, s, pitch);
                else
                    notes.close(w, s, pitch);
            }
            next = data + 2;
            break;
        }
        case 0xC:
            if constexpr (requires { notes.program(w, s, std::uint8_t{}); })
                notes.program(w, s, c.at(data));
            next = data + 1;
            break;
        case 0xD:
            next = data + 1;
            break;
        case 0xF: { // 0xF0..0xFE: a length and that many bytes, read from q + 2 in both cases
            ByteCursor::Vlq n = c.vlq(q + 2);
            data = n.last + 1;
            next = data + n.value;
            break;
        }
        default: // 0xA, 0xB, 0xE
            next = data + 2;
            break;
        }
        if constexpr (requires { notes.message(Message{}); }) {
            if (s < 0xF0)
                c.at(next - 1); // the data bytes must be in the track before they are copied
            notes.message(Message{w, s, data, next - data});
        }
        pos = next;
    }
}

struct IgnoreNotes {
    void add(Tick, std::uint8_t, std::uint8_t) {}
    void close(Tick, std::uint8_t, std::uint8_t) {}
};

// The meta-length reading under which the chunk whose events run from `pos` to `end` (the
// cursor's limit) ends exactly at its end-of-track event: variable-length quantities unless
// that reading does not fit and one-byte lengths do. When neither fits, the reading that
// can be walked at all, variable lengths first. `status` is the running status carried in.
inline MetaLengths chunkMetaLengths(ByteCursor& c, std::uint64_t pos, std::uint64_t end, std::uint8_t status)
{
    IgnoreNotes ignore;
    bool sawLong = false;
    bool variableWalks = true;
    try {
        std::uint8_t s = status;
        if (walkTrack(c, pos, s, ignore, MetaLengths::Variable, sawLong).next == end || !sawLong)
            return MetaLengths::Variable;
    } catch (const RuntimeFailure&) {
        if (!sawLong)
            return MetaLengths::Variable; // the one-byte reading is the same and fails the same
        variableWalks = false;
    }
    try {
        std::uint8_t s = status;
        bool unused = false;
        if (walkTrack(c, pos, s, ignore, MetaLengths::OneByte, unused).next == end || !variableWalks)
            return MetaLengths::OneByte;
    } catch (const RuntimeFailure&) {
    }
    return MetaLengths::Variable;
}

// Walks a track chunk (events from `pos`, the cursor limited to the chunk's `end`) under
// the meta-length reading that fits it. The usual chunk is walked once: only one that holds
// a meta length of 128 or more and does not end exactly at its end under variable lengths
// is walked again. A walk that begins again first calls notes.restart(), when it has one,
// to forget what the reading that was not kept told it.
template <typename Notes>
TrackEnd walkChunk(ByteCursor& c, std::uint64_t pos, std::uint64_t end, std::uint8_t& status, Notes& notes)
{
    const std::uint8_t statusIn = status;
    bool sawLong = false;
    try {
        TrackEnd variable = walkTrack(c, pos, status, notes, MetaLengths::Variable, sawLong);
        if (variable.next == end || !sawLong)
            return variable;
    } catch (const RuntimeFailure&) {
        if (!sawLong)
            throw;
    }
    const MetaLengths lengths = chunkMetaLengths(c, pos, end, statusIn);
    if constexpr (requires { notes.restart(); })
        notes.restart();
    status = statusIn;
    bool unused = false;
    return walkTrack(c, pos, status, notes, lengths, unused);
}

} // namespace tw::walk
