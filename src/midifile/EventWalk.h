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

// Where a meta event's data starts, its length in `length`. The length is a variable-length
// quantity, except that older tools wrote a single byte 128..255: when the quantity (with
// the data it announces) would run past the chunk, that single byte is the length.
inline std::uint64_t metaData(ByteCursor& c, std::uint64_t lengthPos, std::uint64_t& length)
{
    std::uint8_t first = c.at(lengthPos);
    if (first < 0x80) [[likely]] {
        length = first;
        return lengthPos + 1;
    }
    if (auto v = c.tryVlq(lengthPos); v && v->value <= c.limit() - (v->last + 1)) {
        length = v->value;
        return v->last + 1;
    }
    length = first;
    return lengthPos + 1;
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

struct TrackEnd {
    std::uint64_t next; // where the next chunk starts: right after the end-of-track event
    Tick endTick;       // absolute tick of the end-of-track event
};

// Walks one track's events from `pos` up to its end-of-track event. `status` is the running
// status, carried in and out so that a track begins with the last status of the one before.
// `notes` gets add(w, status, pitch) for a sounding note-on and close(w, status, pitch) for
// a note-off or a note-on of velocity 0 (status is then the 0x8n or 0x9n byte). What else it
// has, it is told of: meta(MetaEvent) for every meta event but the end of track,
// channel(w, status, data1, data2) for every channel message (data2 is 0 for the one-byte
// messages 0xCn and 0xDn), program(w, status, number) for every program change, and
// system(w, status, dataPos, length) for the messages 0xF0 to 0xFE with their data's place in
// the file.
template <typename Notes>
TrackEnd walkTrack(ByteCursor& c, std::uint64_t pos, std::uint8_t& status, Notes& notes)
{
    Tick w = 0;
    bool stray = false;
    for (;;) {
        const std::uint64_t start = pos;
        const bool afterStray = std::exchange(stray, false);
        std::uint8_t x = c.at(pos);
        std::uint64_t delta = x & 0x7F;
        while (x & 0x80) {
            if (delta > (ByteCursor::kMaxVlq >> 7))
                throw RuntimeFailure("a delta time at byte " + std::to_string(pos) + " is too large");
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
            const std::uint64_t data = metaData(c, q + 3, length);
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
        if constexpr (requires { notes.channel(w, s, std::uint8_t{}, std::uint8_t{}); }) {
            if (s < 0xF0) {
                const bool oneByte = (s >> 4) == 0xC || (s >> 4) == 0xD;
                notes.channel(w, s, c.at(data), oneByte ? std::uint8_t{0} : c.at(data + 1));
            }
        }
        switch (s >> 4) {
        case 0x8:
            if constexpr (requires { notes.close(w, s, std::uint8_t{}); })
                notes.close(w, s, c.at(data));
            pos = data + 2;
            break;
        case 0x9: {
            if constexpr (requires { notes.add(w, s, std::uint8_t{}); }) {
                std::uint8_t pitch = c.at(data);
                if (c.at(data + 1) != 0)
                    notes.add(w, s, pitch);
                else
                    notes.close(w, s, pitch);
            }
            pos = data + 2;
            break;
        }
        case 0xC:
            if constexpr (requires { notes.program(w, s, std::uint8_t{}); })
                notes.program(w, s, c.at(data));
            pos = data + 1;
            break;
        case 0xD:
            pos = data + 1;
            break;
        case 0xF: { // 0xF0..0xFE: a length and that many bytes, read from q + 2 in both cases
            ByteCursor::Vlq n = c.vlq(q + 2);
            pos = n.last + 1 + n.value;
            if constexpr (requires { notes.system(w, s, std::uint64_t{}, std::uint64_t{}); })
                notes.system(w, s, n.last + 1, n.value);
            break;
        }
        default: // 0xA, 0xB, 0xE
            pos = data + 2;
            break;
        }
    }
}

} // namespace tw::walk
