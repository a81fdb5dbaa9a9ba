// Track descriptions as the load step leaves them on the song, and the range texts.
#include "model/GmInstruments.h"
#include "model/TrackInfo.h"
#include "support/SongFixtures.h"

#include <gtest/gtest.h>

namespace tw::test {
namespace {

// The specs count channels from 0 and the descriptions from 1, so 0, 9 and 3 come back as 1, 10
// and 4.
TEST(TrackInfo, TheLoadDescribesEveryMusicTrack)
{
    const Song song = loadSpec({
        {"Piano", 0, 0, {{0, {60, 64, 67}}, {4, {72}}}},
        {"Kit", 9, 0, {{0, {36}}, {2, {38}}, {4, {42}}}},
        {"", 3, std::nullopt, line({1, 2, 3}, 57)},
        {"Strings", 4, 48, {}},
    });
    // The references below index the list directly, so a shorter list has to end the test here.
    ASSERT_EQ(song.TrackInfos.size(), 4u);

    const TrackInfo& piano = song.TrackInfos[0];
    EXPECT_EQ(piano.Number, 1);
    EXPECT_EQ(piano.Name, "Piano");
    EXPECT_EQ(piano.Channels, std::vector<int>{1});
    EXPECT_EQ(piano.Program, 0);
    EXPECT_EQ(piano.Instrument, "Acoustic Grand Piano");
    EXPECT_EQ(piano.NoteCount, 4u);
    // The three notes of the chord at slot 0 do not count as solo; only the 72 at slot 4 does.
    EXPECT_EQ(piano.SoloNotes, 1u);
    EXPECT_EQ(rangeText(piano), "C4\u2013C5");

    const TrackInfo& kit = song.TrackInfos[1];
    EXPECT_EQ(kit.Channels, std::vector<int>{10});
    EXPECT_EQ(kit.Instrument, "Drums"); // the program on channel 10 picks a kit, not a piano
    EXPECT_TRUE(kit.isDrums());

    const TrackInfo& unnamed = song.TrackInfos[2];
    EXPECT_EQ(unnamed.Name, "");
    EXPECT_EQ(unnamed.Channels, std::vector<int>{4});
    // A track without a program change keeps an empty Program, since 0 would mean a piano.
    EXPECT_FALSE(unnamed.Program.has_value());
    EXPECT_EQ(unnamed.Instrument, "");
    EXPECT_EQ(rangeText(unnamed), "A3");

    const TrackInfo& silent = song.TrackInfos[3];
    EXPECT_EQ(silent.Instrument, "String Ensemble 1");
    EXPECT_EQ(silent.NoteCount, 0u);
    // -1 stands for no pitch, because 0 is a real note, C-1.
    EXPECT_EQ(silent.LowestPitch, -1);
    EXPECT_EQ(rangeText(silent), "");
}

TEST(TrackInfo, OnlyTheFirstNameAndProgramCount)
{
    MidiBuilder b(1, 96);
    // This first track holds no music and gets no description, so the vocal track is at index 0 of
    // TrackInfos.
    b.addTrack().endOfTrack();
    b.addTrack()
        .trackName(0, "Lead Vocal")
        .program(0, 2, 52)
        .trackName(0, "Marker")
        .program(0, 2, 0)
        .noteOn(0, 2, 62)
        .noteOff(24, 2, 62)
        .endOfTrack();
    const Bytes bytes = b.bytes();
    MemorySource source(bytes);
    QuietSink sink;
    Song song;
    // The second name and program stand at the same tick as the first, so their order in the track
    // decides. If the last one counted, the instrument would be the piano of program 0.
    ASSERT_TRUE(loadSong(song, "x.mid", source, false, sink).ok);
    EXPECT_EQ(song.TrackInfos.at(0).Name, "Lead Vocal");
    EXPECT_EQ(song.TrackInfos.at(0).Program, 52);
    EXPECT_EQ(song.TrackInfos.at(0).Instrument, "Choir Aahs");
}

TEST(TrackInfo, AFailedLoadLeavesNoDescriptions)
{
    // The song is loaded successfully first, so that descriptions and a melody exist which the
    // failed load must clear.
    Song song = loadSpec({{"Voice", 0, std::nullopt, line({0, 4})}});
    ASSERT_EQ(song.MelodyTrack, 1);
    Bytes bytes = songBytes({{"Voice", 0, std::nullopt, line({0, 4})}});
    // 14 bytes of file header, 8 of track header and 2 of the track's data make 24.
    bytes.resize(14 + 8 + 2); // cut inside the first track: nothing whole to open
    MemorySource source(bytes);
    QuietSink sink;
    EXPECT_FALSE(loadSong(song, "cut.mid", source, false, sink).ok);
    EXPECT_TRUE(song.TrackInfos.empty());
    EXPECT_EQ(song.MelodyTrack, 0);
}

// The phrase look reads a track on the grid straight from its slots, and any other through
// the melody's onsets: the two agree. One note off the grid, after the sample, sends the
// same track the other way.
TEST(TrackInfo, ThePhraseLookReadsATrackOnTheGridAsAnyOther)
{
    constexpr int kDivision = 96; // 24 ticks a slot
    auto song = [](bool oneNoteOffTheGrid) {
        Song s;
        s.Division = kDivision;
        s.TrackCount = 1;
        s.TrackList.resize(1);
        TrackRec& t = s.TrackList[0];
        t.createSlots(20000);
        Slot slot = 0;
        for (int i = 0; i < 2100; ++i) {
            const Tick onset = firstTickOfSlot(slot, kDivision);
            // Phrases of eight notes with a breath after each; some notes held past the next
            // onset, some chords, some notes never closed.
            const Tick length = i % 5 == 0 ? onset : 24 * (1 + i % 3);
            t.addNote(slot, NoteRec{length, 0x90, static_cast<std::uint8_t>(60 + i % 12)});
            if (i % 4 == 0)
                t.addNote(slot, NoteRec{12, 0x90, static_cast<std::uint8_t>(48 + i % 12)});
            slot += i % 8 == 7 ? 6 : 1 + i % 2;
        }
        if (oneNoteOffTheGrid)
            t.addNote(slot + 10, NoteRec{24, 0x90, 60}, 5);
        s.TrackVisibilityList.assign(1, kTrackShown);
        return s;
    };
    const Song onGrid = song(false);
    const Song offGrid = song(true);
    ASSERT_TRUE(onGrid.Tracks(1).onGrid());
    ASSERT_FALSE(offGrid.Tracks(1).onGrid());
    const TrackInfo a = describeTracks(onGrid).at(0);
    const TrackInfo b = describeTracks(offGrid).at(0);
    EXPECT_EQ(a.SampledOnsets, kPhraseSample);
    EXPECT_EQ(a.SampledOnsets, b.SampledOnsets);
    EXPECT_GT(a.Breaths, 150u);
    EXPECT_EQ(a.Breaths, b.Breaths);
    EXPECT_EQ(a.MedianStep, b.MedianStep);
}

TEST(TrackInfo, PitchNamesAndRanges)
{
    struct Case {
        int low, high;
        const char* range;
    };
    // The octave is the pitch divided by 12, less one: 81 is 6 * 12 + 9, so A in octave 5. When
    // both ends are equal, the name appears once.
    const Case cases[] = {
        {60, 81, "C4\u2013A5"}, {0, 127, "C-1\u2013G9"}, {54, 54, "F#3"}, {59, 61, "B3\u2013C#4"}, {48, 84, "C3\u2013C6"},
    };
    for (const Case& c : cases) {
        TrackInfo info;
        info.NoteCount = 2;
        info.LowestPitch = c.low;
        info.HighestPitch = c.high;
        EXPECT_EQ(rangeText(info), c.range) << c.low << ".." << c.high;
    }
}

TEST(TrackInfo, InstrumentNamesCoverTheWholeTable)
{
    EXPECT_EQ(gmInstrumentName(0), "Acoustic Grand Piano");
    EXPECT_EQ(gmInstrumentName(40), "Violin");
    EXPECT_EQ(gmInstrumentName(73), "Flute");
    EXPECT_EQ(gmInstrumentName(127), "Gunshot");
    // Programs run from 0 to 127, and a number on either side of that gives an empty name.
    EXPECT_EQ(gmInstrumentName(128), "");
    EXPECT_EQ(gmInstrumentName(-1), "");
}

} // namespace
} // namespace tw::test
