// File access under the readers: the windowed file source and the bounded cursor.
#include "ReaderFixtures.h"
#include "midifile/ByteCursor.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace tw::test {
namespace {

// Checks the layer through which the readers get their bytes: a source hands out spans of the
// file, and a cursor on top of it turns positions into bytes, text, tags and variable-length
// numbers, or throws RuntimeFailure outside its bound. The file tests write generated bytes to a
// temporary directory and compare what comes back with the copy in memory. The cursor tests use a
// MemorySource instead, so that the limit and the number format are tried without a disk. Each
// generated byte depends on its position alone, so the expected value at an offset is known.
Bytes pattern(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
    return b;
}

TEST(FileSource, ReadsAnyPartOfALargeFile)
{
    TempDir dir;
    // The size is 3145745 bytes, so 3145744 in the list below is the last valid position and
    // 3145727 the last one before the 3 MiB mark. The pair 262143 and 262144 lies on either side
    // of 256 KiB.
    Bytes bytes = pattern(3 * 1024 * 1024 + 17); // several windows
    writeFile(dir / "big", bytes);
    FileSource file((dir / "big").string());
    ASSERT_EQ(file.size(), bytes.size());
    ByteCursor c(file);
    // Forward, backward and across window edges.
    for (std::uint64_t pos : {0ull, 1ull, 262143ull, 262144ull, 3145727ull, 100ull, 3145744ull, 2000000ull, 5ull})
        EXPECT_EQ(c.at(pos), bytes[pos]) << pos;
    std::uint64_t sum = 0, expected = 0;
    // The step varies between 1 and 12 bytes: the positions run 0, 1, 3, 7, 15, 18 and so on. Both
    // sums take the same positions, which needs one comparison at the end instead of one per read.
    for (std::uint64_t pos = 0; pos < bytes.size(); pos += 1 + pos % 13) {
        sum += c.at(pos);
        expected += bytes[pos];
    }
    EXPECT_EQ(sum, expected);
    // The size itself is the first position outside the file.
    EXPECT_THROW(c.at(bytes.size()), RuntimeFailure);
}

TEST(FileSource, WindowHoldsWhatWasAskedFor)
{
    TempDir dir;
    Bytes bytes = pattern(600 * 1024);
    writeFile(dir / "f", bytes);
    FileSource file((dir / "f").string());
    // The request runs from 250 KiB to 550 KiB, across the 256 KiB mark and longer than 256 KiB.
    // The span may hold more than was asked for, hence the check for at least that size.
    std::span<const std::uint8_t> w = file.window(250 * 1024, 300 * 1024);
    ASSERT_GE(w.size(), 300u * 1024);
    EXPECT_TRUE(std::equal(w.begin(), w.begin() + 300 * 1024, bytes.begin() + 250 * 1024));
    // Only three bytes remain here, so a request for 64 gives a shorter span and does not throw.
    // Callers must look at the size they got.
    w = file.window(bytes.size() - 3, 64);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[2], bytes.back());
}

TEST(FileSource, TextAcrossWindows)
{
    TempDir dir;
    Bytes bytes = pattern(700 * 1024);
    writeFile(dir / "f", bytes);
    FileSource file((dir / "f").string());
    ByteCursor c(file);
    // This read makes the source serve the front of the file first, so the text that follows has
    // to come from elsewhere, 200 KiB to 600 KiB.
    c.at(0);
    std::string text = c.text(200 * 1024, 400 * 1024);
    ASSERT_EQ(text.size(), 400u * 1024);
    // The text holds plain chars, which may be signed: the byte 221 would then compare as -35. The
    // cast back to unsigned makes the two sides comparable.
    EXPECT_TRUE(std::equal(text.begin(), text.end(), bytes.begin() + 200 * 1024,
        [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
}

TEST(FileSource, OpeningFailuresNameThePath)
{
    TempDir dir;
    // One path does not exist, the other exists but is a directory. Both must fail in the
    // constructor, not at the first read.
    for (const std::filesystem::path& path : {dir / "absent.mid", dir.path()}) {
        try {
            FileSource file(path.string());
            ADD_FAILURE() << path << " opened";
        } catch (const RuntimeFailure& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

TEST(FileSource, ReadersReadFromDisk)
{
    TempDir dir;
    MidiBuilder b(1, 96);
    b.addTrack(conductorTrack());
    b.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack();
    std::string path = b.writeTo(dir / "song.mid").string();
    // Reading takes two passes, each on its own source here: the first finds the song's length,
    // which sizes the lyrics grid, and the second reads the notes within that length.
    FileSource forLength(path);
    Slot length = ComputeSongLength(forLength);
    // At 96 ticks to the quarter a slot is 24 ticks, so the note off at tick 96 falls in slot 4.
    EXPECT_EQ(length, 4);
    Song song;
    song.Lyrics().recreate(length, song.Division);
    RecordingSink sink;
    FileSource file(path);
    ASSERT_TRUE(ReadMidiNotes(song, path, file, length, sink));
    EXPECT_EQ(notesOf(song, 1), (std::vector<NoteRow>{{0, 0x90, 60, 96}}));
}

// One encoded number, the value it stands for, and the index of its last byte. With {0x81, 0x00}
// the value is 1 * 128 + 0 = 128 and the last byte is at 1, so the next item would start at 2.
struct VlqCase {
    Bytes bytes;
    std::uint64_t value;
    std::uint64_t last;
};

TEST(ByteCursor, VariableLengthQuantities)
{
    const VlqCase cases[] = {
        {{0x00}, 0, 0},
        {{0x7F}, 127, 0},
        {{0x81, 0x00}, 128, 1},
        {{0xFF, 0x7F}, 16383, 1},
        {{0xFF, 0xFF, 0x7F}, 2'097'151, 2},
        {{0x81, 0x80, 0x80, 0x00}, 2'097'152, 3},
        {{0xFF, 0xFF, 0xFF, 0x7F}, ByteCursor::kMaxVlq, 3},
        {{0x80, 0x80, 0x80, 0x01}, 1, 3}, // padded with empty groups
    };
    for (const VlqCase& v : cases) {
        MemorySource source(v.bytes);
        ByteCursor c(source);
        ByteCursor::Vlq read = c.vlq(0);
        EXPECT_EQ(read.value, v.value) << testing::PrintToString(v.bytes);
        EXPECT_EQ(read.last, v.last);
        // The non-throwing form must agree with the throwing one on the same bytes.
        std::optional<ByteCursor::Vlq> tried = c.tryVlq(0);
        ASSERT_TRUE(tried.has_value());
        EXPECT_EQ(tried->value, v.value);
    }
}

TEST(ByteCursor, VariableLengthQuantitiesPastTheLimitOrTooLarge)
{
    // The first two end while the top bit still promises another byte. The third would be 2 to the
    // 28th, one more than four groups of seven bits can hold.
    const Bytes cases[] = {
        {0x81},
        {0xFF, 0xFF, 0xFF},
        {0x81, 0x80, 0x80, 0x80, 0x00},             // one past kMaxVlq: five bytes
        {0x80, 0x80, 0x80, 0x80, 0x01},             // five bytes, though the value is small
        Bytes(40, 0xFF),
    };
    for (const Bytes& bytes : cases) {
        MemorySource source(bytes);
        ByteCursor c(source);
        EXPECT_THROW(c.vlq(0), RuntimeFailure) << testing::PrintToString(bytes);
        EXPECT_FALSE(c.tryVlq(0).has_value());
    }
}

TEST(ByteCursor, LimitRefusesReadsAndSaysWhy)
{
    Bytes bytes = pattern(100);
    MemorySource source(bytes);
    ByteCursor c(source);
    // Position 60 is readable before the limit is set, so the refusal below comes from the limit
    // and not from the file's size.
    EXPECT_EQ(c.at(60), bytes[60]);
    c.limitTo(50, "track 1 has no end");
    EXPECT_EQ(c.at(49), bytes[49]);
    try {
        c.at(60);
        ADD_FAILURE();
    } catch (const RuntimeFailure& e) {
        // Searching backward from position 0 can match only at the start, so this asks that the
        // message begin with the given reason.
        EXPECT_EQ(std::string(e.what()).rfind("track 1 has no end", 0), 0u) << e.what();
    }
    // The limit is exclusive: 40 + 11 ends at 51 and is refused, while 40 + 10 ends exactly at 50
    // and is allowed.
    EXPECT_THROW(c.text(40, 11), RuntimeFailure);
    EXPECT_EQ(c.text(40, 10).size(), 10u);
    EXPECT_FALSE(c.tryVlq(50).has_value());
    // A limit larger than the file is brought down to the file's 100 bytes, so it cannot open
    // reads past the end.
    c.limitTo(1000, "beyond the file");
    EXPECT_EQ(c.limit(), 100u);
    EXPECT_THROW(c.at(100), RuntimeFailure);
    c.limitToFile();
    EXPECT_EQ(c.at(99), bytes[99]);
}

TEST(ByteCursor, TagAtTheEndOfTheFileIsMissing)
{
    Bytes bytes{'M', 'T', 'r', 'k', 'M', 'T', 'r'};
    MemorySource source(bytes);
    ByteCursor c(source);
    EXPECT_TRUE(c.tagAt(0, "MTrk"));
    // Three bytes are left here, too few for a tag. The answer is false, not an exception, and the
    // same holds at the end of the file and far beyond it.
    EXPECT_FALSE(c.tagAt(4, "MTrk"));
    EXPECT_FALSE(c.tagAt(7, "MTrk"));
    EXPECT_FALSE(c.tagAt(1u << 31, "MTrk"));
}

} // namespace
} // namespace tw::test
