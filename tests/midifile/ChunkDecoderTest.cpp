// The decoder hands a chunk's channel messages to a stream as it reads them, and lists them
// only when asked: the stream and the short list say everything the whole list says.
#include "support/MidiBuilder.h"

#include "midifile/ByteSource.h"
#include "midifile/ChunkDecoder.h"
#include "midifile/SongPass.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace tw::test {
namespace {

struct Heard {
    Tick w;
    int status, a, b;
    bool operator==(const Heard&) const = default;
};

// What a stream is told since its latest begin().
class Recorder final : public ChannelStream {
public:
    void begin(const DecodedChunk& chunk) override
    {
        ++begins;
        number = chunk.number;
        heard.clear();
    }
    void messages(std::span<const ChannelMessage> block) override
    {
        for (const ChannelMessage& m : block)
            heard.push_back({m.w, m.status, m.a, m.b});
    }
    int begins = 0;
    int number = -1;
    std::vector<Heard> heard;
};

// A meta or system event as a list gives it: tick, status, type, data and where it starts.
using Other = std::tuple<Tick, int, int, std::uint32_t, std::uint32_t, std::uint64_t>;

std::vector<Other> othersOf(const DecodedChunk& chunk)
{
    std::vector<Other> out;
    chunk.forEachOther([&](Tick w, const DecodedEvent& e, std::uint64_t start) {
        out.emplace_back(w, e.status, e.a, e.data, e.length, start);
    });
    return out;
}

// The same, as a walk of the whole list finds them.
std::vector<std::pair<Tick, int>> walkedOthersOf(const DecodedChunk& chunk)
{
    std::vector<std::pair<Tick, int>> out;
    chunk.forEach([&](Tick w, const DecodedEvent& e, std::size_t) {
        if (!e.isChannel())
            out.emplace_back(w, e.a);
    });
    return out;
}

struct Decoding {
    DecodedChunk chunk;
    Recorder stream;
    std::uint64_t walks = 0;
};

// Chunk 1 of the file, decoded with its channel messages listed or not.
Decoding decodeSecondChunk(const Bytes& bytes, bool listed)
{
    MemorySource source(bytes);
    ByteCursor c(source);
    const std::uint64_t first = 14;
    const std::uint64_t second = first + 8 + c.bigEndian32(first + 4);
    Decoding d;
    std::uint8_t status = 0;
    const std::uint64_t before = chunkWalkCount();
    decodeChunk(c, second, 1, status, d.chunk, {.stream = &d.stream, .listChannelMessages = listed});
    d.walks = chunkWalkCount() - before;
    return d;
}

struct StreamCase {
    std::string name;
    std::function<void(MidiTrack&)> events;
    bool cut = false; // the file ends 3 bytes before the chunk does
};

std::ostream& operator<<(std::ostream& os, const StreamCase& c) { return os << c.name; }

const std::vector<StreamCase> kStreamCases = {
    {"RunningStatusAmongOtherEvents",
        [](MidiTrack& t) {
            t.trackName(0, "Tune").program(0, 0, 5).noteOn(0, 0, 60).running(12, {62, 70}).controller(3, 0, 7, 100)
                .text(0, "la").noteOff(9, 0, 60).sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7}).event(4, {0xE0, 0, 64})
                .noteOn(0, 0, 62, 0).event(0, {0xD0, 33});
        }},
    {"MoreMessagesThanABlockHolds",
        [](MidiTrack& t) {
            for (int i = 0; i < 700; ++i)
                t.noteOn(i % 3 == 0 ? 0 : 5, i % 16, 40 + i % 40).noteOff(7, i % 16, 40 + i % 40);
        }},
    {"DeltaTimesOfThreeAndFourBytes",
        [](MidiTrack& t) {
            t.noteOn(0x4000, 1, 60).noteOff(0x200000, 1, 60).text(0x0FFFFFFF, "far").noteOn(1, 1, 61).noteOff(1, 1, 61);
        }},
    // Long lines written with one-byte lengths: the chunk is read again, and the stream
    // begins again with it.
    {"LinesWithOneByteLengths",
        [](MidiTrack& t) {
            t.noteOn(0, 2, 60).noteOff(24, 2, 60).metaOneByteLength(0, 0x01, std::string(200, 'x')).noteOn(0, 2, 64)
                .noteOff(24, 2, 64);
        }},
    {"ADataByteBeforeAnyStatus", [](MidiTrack& t) { t.raw({0x00, 0x40}).noteOn(0, 0, 60).noteOff(10, 0, 60); }},
    // Between two texts, messages that take them further apart than 32 bits of ticks.
    {"TextsFurtherApartThan32Bits",
        [](MidiTrack& t) {
            t.text(0, "a");
            for (int i = 0; i < 20; ++i)
                t.noteOn(0x0FFFFFFF, 3, 50 + i);
            t.text(0, "b").noteOff(1, 3, 50);
        }},
    {"CutShort",
        [](MidiTrack& t) {
            for (int i = 0; i < 40; ++i)
                t.noteOn(2, 0, 60 + i % 12).text(1, "x").noteOff(3, 0, 60 + i % 12);
        },
        true},
};

class ChunkStream : public testing::TestWithParam<StreamCase> {};

TEST_P(ChunkStream, TheStreamAndTheShortListSayWhatTheWholeListSays)
{
    const StreamCase& c = GetParam();
    MidiBuilder b(1, 96);
    b.addTrack().endOfTrack();
    c.events(b.addTrack());
    b.track(1).endOfTrack();
    Bytes bytes = b.bytes();
    if (c.cut)
        bytes.resize(bytes.size() - 3);

    const Decoding whole = decodeSecondChunk(bytes, true);
    const Decoding brief = decodeSecondChunk(bytes, false);

    // The channel messages of the whole list, with their ticks.
    std::vector<Heard> messages;
    whole.chunk.forEach([&](Tick w, const DecodedEvent& e, std::size_t) {
        if (e.isChannel())
            messages.push_back({w, e.status, e.a, e.b});
    });
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(whole.stream.heard, messages);
    EXPECT_EQ(brief.stream.heard, messages);
    EXPECT_EQ(whole.stream.begins, static_cast<int>(whole.walks)); // once a reading
    EXPECT_EQ(brief.stream.number, 1);

    // The short list holds the other events, at the same ticks and places, whether read
    // through their own index or the list's delta times.
    EXPECT_EQ(othersOf(brief.chunk), othersOf(whole.chunk));
    EXPECT_EQ(walkedOthersOf(brief.chunk), walkedOthersOf(whole.chunk));
    for (const DecodedChunk::Other& o : whole.chunk.metas)
        EXPECT_EQ(whole.chunk.first + o.start, whole.chunk.startOf(o.index));

    EXPECT_EQ(brief.walks, whole.walks);
    EXPECT_EQ(brief.chunk.eventsEnd, whole.chunk.eventsEnd);
    EXPECT_EQ(whole.chunk.eventsEnd, whole.chunk.startOf(whole.chunk.events.size()));
    EXPECT_EQ(brief.chunk.endTick, whole.chunk.endTick);
    EXPECT_EQ(brief.chunk.endOfTrackEnd, whole.chunk.endOfTrackEnd);
    EXPECT_EQ(brief.chunk.cutShortAt, whole.chunk.cutShortAt);
    EXPECT_EQ(brief.chunk.cutShortAt.has_value(), c.cut);
    EXPECT_EQ(brief.chunk.lengths, whole.chunk.lengths);
    EXPECT_EQ(brief.chunk.soundsNote, whole.chunk.soundsNote);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkStream, testing::ValuesIn(kStreamCases),
    [](const testing::TestParamInfo<StreamCase>& p) { return p.param.name; });

// The pass lists a chunk's channel messages only when one of its readers reads them there.
TEST(ChunkStream, ThePassListsChannelMessagesOnlyForReadersThatAskForThem)
{
    MidiBuilder b(1, 96);
    b.addTrack().endOfTrack();
    b.addTrack().noteOn(0, 0, 60).text(0, "la").noteOff(24, 0, 60).endOfTrack();
    const Bytes bytes = b.bytes();
    struct Reader final : ChunkReader {
        explicit Reader(bool lists) : m_lists(lists) {}
        bool listsChannelMessages() const override { return m_lists; }
        void messages(std::span<const ChannelMessage> block) override { heard += block.size(); }
        void chunk(const DecodedChunk& chunk, ByteCursor&) override { listed.push_back(chunk.events.size()); }
        bool m_lists;
        std::size_t heard = 0;
        std::vector<std::size_t> listed;
    };
    for (bool lists : {false, true}) {
        SCOPED_TRACE(lists);
        MemorySource source(bytes);
        ByteCursor c(source);
        const std::optional<FileHeader> header = readFileHeader(c);
        ASSERT_TRUE(header);
        Reader streamOnly(false), asking(lists);
        const std::array<ChunkReader*, 2> readers{&streamOnly, &asking};
        decodeChunks(c, *header, readers);
        EXPECT_EQ(streamOnly.heard, 2u);
        EXPECT_EQ(asking.heard, 2u);
        EXPECT_EQ(asking.listed, (std::vector<std::size_t>{0, lists ? 3u : 1u}));
    }
}

} // namespace
} // namespace tw::test
