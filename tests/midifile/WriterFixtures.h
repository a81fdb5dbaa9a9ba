// Helpers for the karaoke writer's tests: byte spellings for annotated golden bytes, a chunk
// splitter and a text-event walk of the written tracks, songs set up for the writer, and a
// fixture that has python3-mido read every file the writer produced in a test.
#pragma once

#include "ReaderFixtures.h"
#include "midifile/KarWriter.h"
#include "midifile/SongLoader.h"
#include "support/MidiBuilder.h"
#include "support/MidoCheck.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tw::test {

inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

inline Bytes ascii(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline Bytes bigEndian(std::uint64_t value, int bytes)
{
    Bytes out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    return out;
}

struct Chunk {
    std::string tag;
    Bytes data;
};

// The chunks of a file as their declared lengths lay them out; the header is chunk 0.
inline std::vector<Chunk> chunksOf(const Bytes& file)
{
    std::vector<Chunk> chunks;
    std::size_t pos = 0;
    while (pos + 8 <= file.size()) {
        std::size_t length = (std::size_t{file[pos + 4]} << 24) | (std::size_t{file[pos + 5]} << 16) |
            (std::size_t{file[pos + 6]} << 8) | file[pos + 7];
        if (pos + 8 + length > file.size())
            throw std::runtime_error("chunk runs past the end of the file");
        chunks.push_back({std::string(file.begin() + static_cast<std::ptrdiff_t>(pos),
                              file.begin() + static_cast<std::ptrdiff_t>(pos + 4)),
            Bytes(file.begin() + static_cast<std::ptrdiff_t>(pos + 8),
                file.begin() + static_cast<std::ptrdiff_t>(pos + 8 + length))});
        pos += 8 + length;
    }
    if (pos != file.size())
        throw std::runtime_error("bytes after the last chunk");
    return chunks;
}

inline int headerTrackCount(const Bytes& file) { return (file.at(10) << 8) | file.at(11); }

// A text event of a written track: absolute tick, meta type, text.
struct TextEvent {
    std::int64_t tick;
    int type;
    std::string text;
    bool operator==(const TextEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TextEvent& e)
{
    return os << "{" << e.tick << ", 0x" << std::hex << e.type << std::dec << ", \"" << e.text << "\"}";
}

// Walks a track that holds only meta events, as the writer's own tracks do, reading every
// length as a variable-length quantity. Stops at the end-of-track event, which must be last.
inline std::vector<TextEvent> metaEventsOf(const Bytes& track)
{
    std::vector<TextEvent> events;
    std::size_t pos = 0;
    std::int64_t tick = 0;
    auto vlqAt = [&]() {
        std::uint64_t v = 0;
        for (;;) {
            std::uint8_t b = track.at(pos++);
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return v;
        }
    };
    for (;;) {
        tick += static_cast<std::int64_t>(vlqAt());
        if (track.at(pos++) != 0xFF)
            throw std::runtime_error("not a meta event");
        int type = track.at(pos++);
        std::uint64_t length = vlqAt();
        if (pos + length > track.size())
            throw std::runtime_error("meta event runs past the track");
        std::string text(track.begin() + static_cast<std::ptrdiff_t>(pos),
            track.begin() + static_cast<std::ptrdiff_t>(pos + length));
        pos += length;
        if (type == 0x2F) {
            if (pos != track.size())
                throw std::runtime_error("bytes after the end of the track");
            return events;
        }
        events.push_back({tick, type, text});
    }
}

// The fixed start of the words track's events: its name and the language line.
inline Bytes wordsTrackStart()
{
    return concat({{0x00, 0xFF, 0x03, 0x05}, ascii("Words"), {0x00, 0xFF, 0x01, 0x06}, ascii("@LENGL")});
}

inline const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

// A song as the writer sees it after a load of `path`: only the fields the writer reads.
inline Song songForWriter(const std::string& path, int division, bool kar, Slot songLength)
{
    Song song;
    song.SourcePath = path;
    song.Division = division;
    song.SourceIsKar = kar;
    song.Lyrics().recreate(songLength, song.Division);
    return song;
}

// A small MIDI file: a conductor track and `musicTracks` tracks of one note each, every
// track named, so that copies can be told apart.
inline MidiBuilder smallMidi(int musicTracks, int division = 96)
{
    MidiBuilder midi(1, division);
    midi.addTrack().trackName(0, "Conductor").tempo(0, 500000).endOfTrack();
    for (int i = 1; i <= musicTracks; ++i)
        midi.addTrack()
            .trackName(0, "Music " + std::to_string(i))
            .noteOn(0, i - 1, 60 + i)
            .noteOff(static_cast<std::uint64_t>(division), i - 1, 60 + i)
            .endOfTrack();
    return midi;
}

// Keeps every file the writer produced in a test and, when the test ends, has python3-mido
// read them all: each must parse, with the track count of its header, the writer's two
// tracks named "Soft Karaoke" and "Words", and their text events where the writer put them.
class WrittenFiles {
public:
    void add(const Bytes& file) { m_files.push_back(file); }

    void checkWithMido() const
    {
        if (m_files.empty())
            return;
        TempDir dir;
        std::vector<std::filesystem::path> paths;
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            paths.push_back(dir / ("written" + std::to_string(i) + ".kar"));
            writeFile(paths.back(), m_files[i]);
        }
        std::vector<MidoFile> read = readWithMido(paths);
        ASSERT_EQ(read.size(), m_files.size());
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            SCOPED_TRACE("written file " + std::to_string(i));
            const MidoFile& mido = read[i];
            ASSERT_EQ(mido.error, "");
            EXPECT_EQ(mido.type, 1);
            EXPECT_EQ(static_cast<int>(mido.tracks.size()), headerTrackCount(m_files[i]));
            ASSERT_GE(mido.tracks.size(), 3u);
            EXPECT_EQ(mido.tracks[1].name, "Soft Karaoke");
            EXPECT_EQ(mido.tracks[2].name, "Words");
            std::vector<Chunk> chunks = chunksOf(m_files[i]);
            for (std::size_t t : {1u, 2u}) {
                std::vector<std::pair<std::int64_t, std::string>> ours;
                for (const TextEvent& e : metaEventsOf(chunks[t + 1].data))
                    if (e.type == 0x01)
                        ours.emplace_back(e.tick, e.text);
                EXPECT_EQ(mido.tracks[t].texts, ours) << "track " << t + 1;
            }
        }
    }

private:
    std::vector<Bytes> m_files;
};

// Test fixture: BuildKar through build(), with every result checked by mido at the end.
class KarWriterTest : public ::testing::Test {
protected:
    Bytes build(const Song& song, const Bytes& input, Slot songLength)
    {
        Bytes out = BuildKar(song, input, songLength, sink);
        written.add(out);
        return out;
    }
    void TearDown() override { written.checkWithMido(); }

    RecordingSink sink;
    WrittenFiles written;
};

} // namespace tw::test
