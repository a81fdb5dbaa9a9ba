// The one decoding of a track chunk: its events in a compact list that every reader of the
// file then visits, so no reader walks the chunk's bytes again.
#pragma once

#include "ByteCursor.h"
#include "EventWalk.h"
#include "model/SlotMath.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tw {

// One event of a chunk, as decoded: 16 bytes, so that a chunk's list stays near the size of
// the chunk itself. The end of track is not in the list (see DecodedChunk::endTick).
struct DecodedEvent {
    static constexpr std::uint8_t kMeta = 0xFF;
    // Its delta time is a data byte that came where a status byte was expected before any
    // status (read again as a delta): the event cannot be cut out on its own.
    static constexpr std::uint8_t kAfterStrayByte = 1;
    // Placeholder for a run of stray bytes whose delta times add up beyond 32 bits: no event.
    static constexpr std::uint8_t kGap = 2;

    std::uint32_t delta;  // ticks since the event before in the list (or the chunk's start)
    std::uint32_t data;   // where its data starts, counted from the chunk's first event byte
    std::uint32_t length; // bytes of data: a meta or system event's after its length
    std::uint8_t status;  // channel status (a running status resolved), 0xF0..0xFE, or kMeta
    std::uint8_t a;       // a meta event's type; a channel message's first data byte
    std::uint8_t b;       // a channel message's second data byte (0 when it has one)
    std::uint8_t flags;

    bool isMeta() const { return status == kMeta; }
    bool isChannel() const { return status < 0xF0; }
    bool isNoteOn() const { return (status >> 4) == 0x9 && b != 0; }
    // A note-off, or a note-on of velocity 0.
    bool isNoteOff() const { return (status >> 4) == 0x8 || ((status >> 4) == 0x9 && b == 0); }
};
static_assert(sizeof(DecodedEvent) == 16);

// A channel message as the decoder hands it to the readers that take them as they are read
// (ChannelStream): its tick counted from the chunk's start, its running status resolved.
struct ChannelMessage {
    Tick w;
    std::uint8_t status; // 0x80..0xEF
    std::uint8_t a;      // the first data byte
    std::uint8_t b;      // the second data byte (0 when it has only one)

    bool isNoteOn() const { return (status >> 4) == 0x9 && b != 0; }
};
static_assert(sizeof(ChannelMessage) == 16);

struct DecodedChunk;

// Takes a chunk's channel messages while the decoder reads them, a block at a time, so that
// the bulk of a song need not be listed before it is read. A chunk read a second time (with
// one-byte meta lengths) begins again: what was taken of the reading before is void.
class ChannelStream {
public:
    virtual ~ChannelStream() = default;
    // Before a reading's first message; `chunk` has its number and bounds, no events yet.
    virtual void begin(const DecodedChunk& chunk) = 0;
    virtual void messages(std::span<const ChannelMessage> block) = 0;
};

struct DecodeOptions {
    ChannelStream* stream = nullptr;
    // False: DecodedChunk::events holds only the meta and system events (and gaps), each with
    // its delta from the listed event before it; the channel messages go to the stream alone.
    bool listChannelMessages = true;
};

struct DecodedChunk {
    int number = 0;                 // 0 for the file's first chunk
    std::uint64_t tagAt = 0;        // where its "MTrk" stands
    std::uint64_t first = 0;        // its first event byte
    std::uint64_t declaredEnd = 0;  // first + the length its header declares
    std::uint64_t heldEnd = 0;      // where its bytes end in the file: declaredEnd, or the file's end
    std::vector<DecodedEvent> events;
    // The meta and system events among them, with their ticks, for the readers that want
    // only those (timing, texts): they need not go over the whole list.
    struct Other {
        Tick w;
        std::uint32_t index; // in events
        std::uint32_t start; // where its delta time starts, counted as DecodedEvent::data is
    };
    std::vector<Other> metas;
    bool soundsNote = false; // holds a note-on with a velocity above 0
    Tick endTick = 0;               // of its end of track (of its last event when cut short)
    std::uint64_t endOfTrackEnd = 0; // just past its end-of-track event; 0 when cut short
    std::uint64_t eventsEnd = 0;     // just past its last complete event (before the end of track)
    walk::MetaLengths lengths = walk::MetaLengths::Variable; // the reading that fits the chunk
    // The file ends inside the chunk, at this byte: the events are the complete ones before it.
    std::optional<std::uint64_t> cutShortAt;

    std::uint64_t fileOffset(std::uint32_t data) const { return first + data; }
    // Where an event's delta time starts: the events lie one after another. Only for a list
    // that holds the channel messages too (see Other::start for one that does not).
    std::uint64_t startOf(std::size_t index) const
    {
        if (index == 0)
            return first;
        const DecodedEvent& before = events[index - 1];
        return first + before.data + before.length;
    }

    // visit(tick, event, start) for every meta and system event in order, with the file
    // offset where its delta time starts.
    template <typename Visit> void forEachOther(Visit visit) const
    {
        for (const Other& o : metas)
            visit(o.w, events[o.index], first + o.start);
    }

    // visit(tick, event, index) for every event in order.
    template <typename Visit> void forEach(Visit visit) const
    {
        // Through pointers held here: a visitor's byte stores could alias the list's own.
        Tick w = 0;
        const DecodedEvent* const begin = events.data();
        const DecodedEvent* const end = begin + events.size();
        for (const DecodedEvent* e = begin; e != end; ++e) {
            w += e->delta;
            if (!(e->flags & DecodedEvent::kGap)) [[likely]]
                visit(w, *e, static_cast<std::size_t>(e - begin));
        }
    }
};

// Decodes the chunk whose "MTrk" stands at `tagAt` (its 8-byte header must be in the file)
// into `out`, reusing its storage, and hands its channel messages to options.stream.
// `status` is the running status carried in, and out. Meta lengths are read as
// variable-length quantities unless only one-byte lengths make the chunk end at its declared
// end. A chunk that runs past the file's end gives its complete events and cutShortAt; any
// other fault of the chunk (no end of track within its declared length, a delta time of
// five bytes...) throws RuntimeFailure.
void decodeChunk(ByteCursor& c, std::uint64_t tagAt, int number, std::uint8_t& status, DecodedChunk& out,
    const DecodeOptions& options = {});

// How many times this thread has walked a chunk's bytes with decodeChunk (a chunk that needs
// its one-byte meta lengths counts twice), for the tests that hold every chunk to one walk.
std::uint64_t chunkWalkCount();

} // namespace tw
