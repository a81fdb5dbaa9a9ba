// Decoding a track chunk once into its event list.
#include "ChunkDecoder.h"

#include "model/Failure.h"

#include <algorithm>
#include <limits>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

namespace tw {

namespace {

thread_local std::uint64_t t_walks = 0;

struct Attempt {
    bool ended = false;            // reached its end of track
    bool outOfBytes = false;       // ran past the chunk's bytes, at failedAt
    std::uint64_t failedAt = 0;
    bool sawLongLength = false;    // a meta length byte of 128 or more
    std::uint64_t endOfTrackEnd = 0;
    Tick endTick = 0;
    std::uint8_t status = 0;
    std::string failure;           // why it stopped, when neither ended nor cut
};

// A read past the bytes the chunk has.
struct OutOfBytes {
    std::uint64_t at; // counted from the chunk's first event byte
};

// Where a reading's events go: its channel messages to the stream, a block at a time, and
// its events to the chunk's list, the channel messages among them only when ListChannel.
template <bool ListChannel> class Output {
public:
    Output(DecodedChunk& out, ChannelStream* stream) : m_out(out), m_stream(stream) {}

    [[gnu::always_inline]] void channel(Tick w, std::uint8_t status, std::uint8_t a, std::uint8_t b)
    {
        m_block[m_n] = ChannelMessage{w, status, a, b};
        if (++m_n == kBlock) [[unlikely]]
            flush();
    }
    // A listed event at tick w: its delta is counted from the listed event before it.
    void list(Tick w, DecodedEvent e)
    {
        std::uint64_t delta = static_cast<std::uint64_t>(w - m_listedW);
        // Ticks that no 32 bits can hold (stray bytes in a row, or messages not listed) go
        // to placeholders of their own.
        while (delta > std::numeric_limits<std::uint32_t>::max()) [[unlikely]] {
            DecodedEvent gap{};
            gap.delta = std::numeric_limits<std::uint32_t>::max();
            gap.data = e.data;
            gap.flags = DecodedEvent::kGap;
            m_out.events.push_back(gap);
            delta -= gap.delta;
        }
        e.delta = static_cast<std::uint32_t>(delta);
        m_out.events.push_back(e);
        m_listedW = w;
    }
    // A meta or system event, whose delta time starts at `start`.
    void other(Tick w, const DecodedEvent& e, std::uint64_t start)
    {
        list(w, e); // after the gaps it may need
        m_out.metas.push_back({w, static_cast<std::uint32_t>(m_out.events.size() - 1), static_cast<std::uint32_t>(start)});
    }
    void flush()
    {
        // Whether the chunk sounds a note is seen here, a block at a time, not in the loops
        // that read the messages: once a note is found the blocks need no look.
        for (std::size_t i = 0; i < m_n && !m_out.soundsNote; ++i)
            m_out.soundsNote = m_block[i].isNoteOn();
        if (m_n > 0 && m_stream)
            m_stream->messages(std::span<const ChannelMessage>(m_block, m_n));
        m_n = 0;
    }
    // For the run reader, which fills the block through a count of its own, held in a
    // register, and gives it back before anything else is handed on.
    ChannelMessage* block() { return m_block; }
    std::size_t& blockCount() { return m_n; }
    // The run reader's listed channel messages, kept in a block of their own (ListChannel).
    DecodedEvent* listedBlock() { return m_listed; }
    std::size_t& listedCount() { return m_listedN; }
    void flushListed()
    {
        if constexpr (ListChannel) {
            m_out.events.insert(m_out.events.end(), m_listed, m_listed + m_listedN);
            m_listedN = 0;
        }
    }
    Tick& listedW() { return m_listedW; }

    static constexpr std::size_t kBlock = 256;

private:
    DecodedChunk& m_out;
    ChannelStream* m_stream;
    ChannelMessage m_block[kBlock];
    std::size_t m_n = 0;
    DecodedEvent m_listed[ListChannel ? kBlock : 1];
    std::size_t m_listedN = 0;
    Tick m_listedW = 0; // tick of the last event listed
};

// Where a run of channel messages starts, and where it left off.
struct Run {
    std::uint64_t pos;
    Tick w;
    std::uint8_t status;
    Tick endTick = -1;   // of its last event; -1 when it read none
};

// A run of channel messages with delta times of one or two bytes, at least 8 bytes before
// the chunk's end: the bulk of any song, read here without a bound check per byte. It stops
// before any other event, which the careful reading takes.
template <bool ListChannel>
void readChannelRun(const std::uint8_t* p, std::uint64_t size, Run& r, Output<ListChannel>& output)
{
    std::uint64_t pos = r.pos;
    Tick w = r.w;
    std::uint8_t status = r.status;
    Tick endTick = r.endTick;
    // Every event takes at least two bytes and adds at most 0x3FFF ticks: when even that
    // many would stay within kMaxTick, no event's tick need be checked.
    if (size - pos < 8 || w > kMaxTick - static_cast<Tick>((size - pos) / 2 * 0x3FFF))
        return;
    ChannelMessage* const block = output.block();
    std::size_t n = output.blockCount();
    const std::uint64_t last = size - 8; // the last start with 8 bytes from it in the chunk
    while (pos <= last) {
        const std::uint8_t* s = p + pos;
        std::uint64_t delta = s[0];
        std::uint64_t q = pos;
        if (delta >= 0x80) {
            if (s[1] >= 0x80)
                break;
            delta = ((delta & 0x7F) << 7) | s[1];
            q = pos + 1;
        }
        const std::uint8_t b = p[q + 1];
        std::uint8_t st = b;
        std::uint64_t data = q + 2;
        if (b < 0x80) {
            if (status == 0 || status >= 0xF0) // no status yet, or a system event's, which runs too
                break;
            st = status;
            data = q + 1;
        } else if (b >= 0xF0) {
            break;
        }
        w += static_cast<Tick>(delta);
        status = st;
        // Built whole, without branches: the byte after a one-byte message is in the chunk.
        const bool oneByte = (st & 0xE0) == 0xC0; // program change and channel pressure
        const std::uint8_t second = oneByte ? 0 : p[data + 1];
        const std::uint32_t length = oneByte ? 1 : 2;
        block[n] = ChannelMessage{w, st, p[data], second};
        if (++n == Output<ListChannel>::kBlock) [[unlikely]] {
            output.blockCount() = n;
            output.flush();
            n = 0;
        }
        if constexpr (ListChannel) {
            DecodedEvent* listed = output.listedBlock();
            std::size_t& listedN = output.listedCount();
            listed[listedN] = DecodedEvent{static_cast<std::uint32_t>(delta), static_cast<std::uint32_t>(data), length,
                st, p[data], second, 0};
            if (++listedN == Output<ListChannel>::kBlock)
                output.flushListed();
        }
        pos = data + length;
        endTick = w;
    }
    output.blockCount() = n;
    if constexpr (ListChannel) {
        output.flushListed();
        if (endTick >= 0)
            output.listedW() = w;
    }
    r.pos = pos;
    r.w = w;
    r.status = status;
    r.endTick = endTick;
}

// One reading of the chunk's events from its bytes: a delta time, then a status byte (or a
// data byte under running status); meta events with their length, system events with a
// variable-length quantity, channel messages by their kind.
template <bool ListChannel>
Attempt readEvents(std::span<const std::uint8_t> bytes, std::uint8_t statusIn, walk::MetaLengths lengths,
    DecodedChunk& out, ChannelStream* stream)
{
    ++t_walks;
    out.events.clear();
    out.metas.clear();
    // Every event takes two bytes at least: room for that many means the list is never
    // copied as it grows, and the room it does not fill costs address space, not memory.
    // Without the address space for it, the list grows as it goes instead.
    if constexpr (ListChannel) {
        try {
            out.events.reserve(bytes.size() / 2 + 1);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
    }
    out.soundsNote = false;
    out.eventsEnd = out.first;
    if (stream)
        stream->begin(out);
    Output<ListChannel> output(out, stream);
    Attempt a;
    a.status = statusIn;
    std::uint8_t status = statusIn;
    const std::uint8_t* const p = bytes.data();
    const std::uint64_t size = bytes.size();
    auto at = [&](std::uint64_t i) {
        if (i >= size) [[unlikely]]
            throw OutOfBytes{i};
        return p[i];
    };
    std::uint64_t pos = 0;
    std::uint64_t eventsEnd = 0; // just past the last event read
    Tick w = 0;
    bool stray = false;
    // What every way out leaves: the stream told of every message, the end of the events.
    auto finish = [&] {
        output.flush();
        out.eventsEnd = out.first + eventsEnd;
    };
    try {
        for (;;) {
            if (!stray) {
                Run run{pos, w, status};
                readChannelRun(p, size, run, output);
                if (run.endTick >= 0) {
                    pos = run.pos;
                    w = run.w;
                    status = run.status;
                    a.endTick = run.endTick;
                    eventsEnd = pos;
                }
            }
            const std::uint64_t start = pos;
            const bool afterStray = std::exchange(stray, false);
            std::uint8_t x = at(pos);
            std::uint64_t delta = x & 0x7F;
            std::uint64_t i = pos;
            for (int n = 1; x & 0x80; ++n) {
                if (n == ByteCursor::kMaxVlqBytes) [[unlikely]]
                    throw RuntimeFailure("the delta time at byte " + std::to_string(out.first + start) +
                        " is longer than " + std::to_string(ByteCursor::kMaxVlqBytes) + " bytes");
                x = at(++i);
                delta = (delta << 7) | (x & 0x7F);
            }
            const Tick eventW = w + static_cast<Tick>(delta);
            walk::checkTick(eventW);
            const std::uint64_t q = i; // last byte of the delta
            const std::uint8_t b = at(q + 1);
            DecodedEvent e{};
            e.flags = afterStray ? DecodedEvent::kAfterStrayByte : 0;
            std::uint64_t next = 0;
            if (b == 0xFF) {
                const std::uint8_t type = at(q + 2);
                if (type == 0x2F) {
                    at(q + 3); // its length byte, unchecked, but it must be in the track
                    a.ended = true;
                    a.endOfTrackEnd = out.first + q + 4;
                    a.endTick = eventW;
                    a.status = status;
                    finish();
                    return a;
                }
                std::uint64_t length = at(q + 3);
                std::uint64_t data = q + 4;
                if (length >= 0x80) {
                    a.sawLongLength = true;
                    if (lengths == walk::MetaLengths::Variable) {
                        length &= 0x7F;
                        for (int n = 1;; ++n) {
                            if (n == ByteCursor::kMaxVlqBytes)
                                throw RuntimeFailure("the variable-length quantity at byte " +
                                    std::to_string(out.first + q + 3) + " is longer than " +
                                    std::to_string(ByteCursor::kMaxVlqBytes) + " bytes");
                            const std::uint8_t more = at(data++);
                            length = (length << 7) | (more & 0x7F);
                            if (!(more & 0x80))
                                break;
                        }
                    }
                }
                next = data + length;
                if (length > 0)
                    at(next - 1); // the whole event must be in the chunk
                e.status = DecodedEvent::kMeta;
                e.a = type;
                e.b = 0;
                e.data = static_cast<std::uint32_t>(data);
                e.length = static_cast<std::uint32_t>(length);
            } else {
                std::uint8_t st = b;
                std::uint64_t data = q + 2;
                if (b < 0x80) {
                    if (status == 0) { // no status yet: the byte is read again as the next delta
                        w = eventW;
                        pos = q + 1;
                        stray = true;
                        continue;
                    }
                    st = status;
                    data = q + 1;
                } else {
                    status = b;
                }
                e.status = st;
                switch (st >> 4) {
                case 0xC:
                case 0xD:
                    e.a = at(data);
                    e.b = 0;
                    next = data + 1;
                    break;
                case 0xF: { // 0xF0..0xFE: a length and that many bytes, read from q + 2 in both cases
                    std::uint64_t length = 0;
                    std::uint64_t k = q + 2;
                    for (int n = 1;; ++n) {
                        const std::uint8_t more = at(k++);
                        length = (length << 7) | (more & 0x7F);
                        if (!(more & 0x80))
                            break;
                        if (n == ByteCursor::kMaxVlqBytes)
                            throw RuntimeFailure("the variable-length quantity at byte " +
                                std::to_string(out.first + q + 2) + " is longer than " +
                                std::to_string(ByteCursor::kMaxVlqBytes) + " bytes");
                    }
                    data = k;
                    next = data + length;
                    if (length > 0)
                        at(next - 1);
                    e.a = 0;
                    e.b = 0;
                    break;
                }
                case 0x9:
                    e.a = at(data);
                    e.b = at(data + 1);
                    next = data + 2;
                    break;
                default: // 0x8, 0xA, 0xB, 0xE
                    e.a = at(data);
                    e.b = at(data + 1);
                    next = data + 2;
                    break;
                }
                e.data = static_cast<std::uint32_t>(data);
                e.length = static_cast<std::uint32_t>(next - data);
            }
            w = eventW;
            if (e.status >= 0xF0) {
                output.other(w, e, start);
            } else {
                output.channel(w, e.status, e.a, e.b);
                if constexpr (ListChannel)
                    output.list(w, e);
            }
            pos = next;
            eventsEnd = next;
            a.endTick = w;
        }
    } catch (const OutOfBytes& stop) {
        finish();
        a.status = status;
        a.outOfBytes = true;
        a.failedAt = out.first + stop.at;
        return a;
    } catch (const RuntimeFailure& failure) {
        finish();
        a.status = status;
        a.failure = failure.what();
        return a;
    }
}

Attempt readEvents(std::span<const std::uint8_t> bytes, std::uint8_t statusIn, walk::MetaLengths lengths,
    DecodedChunk& out, const DecodeOptions& options)
{
    return options.listChannelMessages ? readEvents<true>(bytes, statusIn, lengths, out, options.stream)
                                       : readEvents<false>(bytes, statusIn, lengths, out, options.stream);
}

} // namespace

std::uint64_t chunkWalkCount() { return t_walks; }

void decodeChunk(ByteCursor& c, std::uint64_t tagAt, int number, std::uint8_t& status, DecodedChunk& out,
    const DecodeOptions& options)
{
    out.number = number;
    out.tagAt = tagAt;
    out.first = tagAt + 8;
    out.declaredEnd = out.first + std::uint64_t{c.bigEndian32(tagAt + 4)};
    out.cutShortAt.reset();
    // The chunk's bytes in one piece: as far as it declares, or to the file's end.
    const std::uint64_t end = std::min(out.declaredEnd, c.fileSize());
    out.heldEnd = std::max(end, out.first);
    const std::span<const std::uint8_t> bytes = c.span(out.first, end > out.first ? end - out.first : 0);

    const std::uint8_t statusIn = status;
    Attempt chosen = readEvents(bytes, statusIn, walk::MetaLengths::Variable, out, options);
    out.lengths = walk::MetaLengths::Variable;
    // One-byte meta lengths, as older karaoke writers wrote their long lines, are tried only
    // where the standard reading met a long length and does not end at the chunk's end.
    if (chosen.sawLongLength && !(chosen.ended && chosen.endOfTrackEnd == out.declaredEnd)) {
        DecodedChunk other;
        other.number = out.number;
        other.tagAt = out.tagAt;
        other.first = out.first;
        other.declaredEnd = out.declaredEnd;
        other.heldEnd = out.heldEnd;
        Attempt oneByte = readEvents(bytes, statusIn, walk::MetaLengths::OneByte, other, options);
        const bool fits = oneByte.ended && oneByte.endOfTrackEnd == out.declaredEnd;
        if (fits || (oneByte.ended && !chosen.ended)) {
            chosen = std::move(oneByte);
            out.events.swap(other.events);
            out.metas.swap(other.metas);
            out.soundsNote = other.soundsNote;
            out.eventsEnd = other.eventsEnd;
            out.lengths = walk::MetaLengths::OneByte;
        } else if (!chosen.ended || options.stream) {
            // The list of the reading kept; a stream, told of the other reading last, is
            // told of this one again.
            readEvents(bytes, statusIn, walk::MetaLengths::Variable, out, options);
        }
    }
    out.endTick = chosen.endTick;
    status = chosen.status;
    if (chosen.ended) {
        out.endOfTrackEnd = chosen.endOfTrackEnd;
        return;
    }
    out.endOfTrackEnd = 0;
    if (chosen.outOfBytes && out.declaredEnd > c.fileSize()) {
        out.cutShortAt = c.fileSize();
        return;
    }
    if (chosen.outOfBytes)
        throw RuntimeFailure("track chunk " + std::to_string(number) +
            " has no end-of-track event within its chunk (reading byte " + std::to_string(chosen.failedAt) + " of " +
            std::to_string(c.fileSize()) + ")");
    throw RuntimeFailure(chosen.failure);
}

} // namespace tw
