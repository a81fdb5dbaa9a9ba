// Decoding a track chunk once into its event list.
#include "ChunkDecoder.h"

#include "model/Failure.h"

#include <limits>
#include <string>
#include <utility>

namespace tw {

namespace {

thread_local std::uint64_t t_walks = 0;

struct Attempt {
    bool ended = false;            // reached its end of track
    bool cut = false;              // ran into the file's end
    bool sawLongLength = false;    // a meta length byte of 128 or more
    std::uint64_t endOfTrackEnd = 0;
    Tick endTick = 0;
    std::uint8_t status = 0;
    std::string failure;           // why it stopped, when neither ended nor cut
};

// One reading of the chunk's events: a delta time, then a status byte (or a data byte under
// running status); meta events with their length, system events with a variable-length
// quantity, channel messages by their kind.
Attempt readEvents(ByteCursor& c, std::uint64_t first, std::uint8_t statusIn, walk::MetaLengths lengths,
    std::vector<DecodedEvent>& events)
{
    ++t_walks;
    events.clear();
    Attempt a;
    a.status = statusIn;
    std::uint8_t& status = a.status;
    std::uint64_t pos = first;
    Tick w = 0;
    std::uint64_t pendingDelta = 0; // ticks not yet given to an event of the list
    bool stray = false;
    try {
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
            walk::checkTick(w);
            pendingDelta += delta;
            const std::uint64_t q = pos; // last byte of the delta
            const std::uint8_t b = c.at(q + 1);
            DecodedEvent e{};
            std::uint64_t next = 0;
            if (b == 0xFF) {
                const std::uint8_t type = c.at(q + 2);
                if (type == 0x2F) {
                    c.at(q + 3); // its length byte, unchecked, but it must be in the track
                    a.ended = true;
                    a.endOfTrackEnd = q + 4;
                    a.endTick = w;
                    return a;
                }
                std::uint64_t length = 0;
                const std::uint64_t data = walk::metaData(c, q + 3, length, lengths, a.sawLongLength);
                next = data + length;
                if (length > 0)
                    c.at(next - 1); // the whole event must be in the chunk
                e.status = DecodedEvent::kMeta;
                e.a = type;
                e.data = static_cast<std::uint32_t>(data - first);
                e.length = static_cast<std::uint32_t>(length);
            } else {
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
                e.status = s;
                switch (s >> 4) {
                case 0xC:
                case 0xD:
                    e.a = c.at(data);
                    next = data + 1;
                    break;
                case 0xF: { // 0xF0..0xFE: a length and that many bytes, read from q + 2 in both cases
                    ByteCursor::Vlq n = c.vlq(q + 2);
                    data = n.last + 1;
                    next = data + n.value;
                    if (n.value > 0)
                        c.at(next - 1);
                    break;
                }
                default: // 0x8, 0x9, 0xA, 0xB, 0xE
                    e.a = c.at(data);
                    e.b = c.at(data + 1);
                    next = data + 2;
                    break;
                }
                e.data = static_cast<std::uint32_t>(data - first);
                e.length = static_cast<std::uint32_t>(next - data);
            }
            // Only stray bytes in a row can add up to more than 32 bits of ticks.
            while (pendingDelta > std::numeric_limits<std::uint32_t>::max()) [[unlikely]] {
                DecodedEvent gap{};
                gap.delta = std::numeric_limits<std::uint32_t>::max();
                gap.data = static_cast<std::uint32_t>(start - first);
                gap.flags = DecodedEvent::kGap;
                events.push_back(gap);
                pendingDelta -= gap.delta;
            }
            e.delta = static_cast<std::uint32_t>(pendingDelta);
            pendingDelta = 0;
            if (afterStray)
                e.flags |= DecodedEvent::kAfterStrayByte;
            events.push_back(e);
            pos = next;
            a.endTick = w;
        }
    } catch (const RuntimeFailure& failure) {
        // The file's end is a cut; the chunk's own end, or any other fault, is not.
        a.cut = c.limit() == c.fileSize() && c.failedAt() >= c.fileSize();
        a.failure = failure.what();
        return a;
    }
}

} // namespace

std::uint64_t chunkWalkCount() { return t_walks; }

void decodeChunk(ByteCursor& c, std::uint64_t tagAt, int number, std::uint8_t& status, DecodedChunk& out)
{
    out.number = number;
    out.tagAt = tagAt;
    out.first = tagAt + 8;
    out.declaredEnd = out.first + std::uint64_t{c.bigEndian32(tagAt + 4)};
    out.cutShortAt.reset();
    c.limitTo(out.declaredEnd,
        "track chunk " + std::to_string(number) + " has no end-of-track event within its chunk");
    c.clearFailure();

    const std::uint8_t statusIn = status;
    Attempt chosen = readEvents(c, out.first, statusIn, walk::MetaLengths::Variable, out.events);
    out.lengths = walk::MetaLengths::Variable;
    // One-byte meta lengths, as older karaoke writers wrote their long lines, are tried only
    // where the standard reading met a long length and does not end at the chunk's end.
    if (chosen.sawLongLength && !(chosen.ended && chosen.endOfTrackEnd == out.declaredEnd)) {
        std::vector<DecodedEvent> other;
        other.reserve(out.events.size());
        c.clearFailure();
        Attempt oneByte = readEvents(c, out.first, statusIn, walk::MetaLengths::OneByte, other);
        const bool fits = oneByte.ended && oneByte.endOfTrackEnd == out.declaredEnd;
        if (fits || (oneByte.ended && !chosen.ended)) {
            chosen = std::move(oneByte);
            out.events.swap(other);
            out.lengths = walk::MetaLengths::OneByte;
        }
    }
    c.limitToFile();
    out.endTick = chosen.endTick;
    status = chosen.status;
    if (chosen.ended) {
        out.endOfTrackEnd = chosen.endOfTrackEnd;
        return;
    }
    out.endOfTrackEnd = 0;
    if (chosen.cut && out.declaredEnd > c.fileSize()) {
        out.cutShortAt = c.fileSize();
        return;
    }
    throw RuntimeFailure(chosen.failure);
}

} // namespace tw
