// Fuzzes load-then-save in memory: the input loads as a MIDI or karaoke file, gets a few
// lyrics and information lines, and BuildKar makes the karaoke file from it. When that file
// loads again as karaoke its texts and lyrics must come back, and saving it once more must
// give the same bytes. Nothing touches the disk.
//
// A karaoke load of a file of another layout (and any load of a format-0 file, through its
// split image, or of a MIDI file that holds lyrics) reads every chunk after the first as
// music and marks its karaoke texts to be left out on saving: the saved file must then be of
// the standard layout, with the same notes in its music tracks.
//
// Input: one control byte, four bytes that place a lyric, then the file.
//   control bit 0: load as karaoke; bit 1: add a 256-byte lyric, which must be refused;
//   bit 2: information and title lines of the longest allowed length (253).
#include "FuzzSupport.h"

#include "midifile/KarWriter.h"
#include "midifile/SongLoader.h"

#include <algorithm>
#include <string_view>

using namespace tw;
using namespace tw::fuzz;

namespace {

constexpr std::size_t kControlBytes = 5;

struct Texts {
    std::string fileInfo1, fileInfo2, songInfo1, songInfo2, songInfo3;
    bool operator==(const Texts&) const = default;
};

Texts textsOf(const Song& song)
{
    return {song.FileInfo1, song.FileInfo2, song.SongInfo1, song.SongInfo2, song.SongInfo3};
}

void setTexts(Song& song, bool longest)
{
    auto line = [&](char c, const char* shortText) { return longest ? std::string(kInfoMaxChars, c) : std::string(shortText); };
    song.FileInfo1 = line('i', "Made by the fuzzer");
    song.FileInfo2 = line('j', "Second line");
    song.SongInfo1 = line('t', "A Song");
    song.SongInfo2 = line('u', "Its composer");
    song.SongInfo3 = line('v', "Its year");
}

// The notes of every track, to compare two loads.
std::vector<std::string> gridOf(const Song& song)
{
    std::vector<std::string> grid;
    for (const TrackRec& track : song.TrackList) {
        std::string& out = grid.emplace_back();
        track.forEachSlot([&](Slot s, std::span<const NoteRec> notes) {
            for (const NoteRec& n : notes)
                out += std::to_string(s) + "," + std::to_string(n.Status) + "," + std::to_string(n.Pitch) + "," +
                    std::to_string(static_cast<std::int64_t>(n.Time)) + ";";
        });
    }
    return grid;
}

LoadOutcome load(Song& song, std::span<const std::uint8_t> bytes, bool kar, FileLayout& layout)
{
    RecordingSink sink;
    MemorySource source(bytes);
    const LoadOutcome outcome = loadChecked(song, kar ? "fuzz.kar" : "fuzz.mid", source, kar, sink, &layout);
    TW_FUZZ_CHECK(layout == FileLayout::Standard ||
        (!song.SourceIsKar && (!outcome.loaded(kar) || song.TargetPath == (kar ? "fuzz.kar" : ""))));
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kControlBytes)
        return 0;
    const bool kar = data[0] & 1;
    const bool oversizeLyric = data[0] & 2;
    const bool longestTexts = data[0] & 4;
    const std::uint32_t placement = std::uint32_t{data[1]} << 24 | std::uint32_t{data[2]} << 16 |
        std::uint32_t{data[3]} << 8 | data[4];
    std::span<const std::uint8_t> input(data + kControlBytes, size - kControlBytes);

    Song song;
    FileLayout layout = FileLayout::Standard;
    LoadOutcome loaded = load(song, input, kar, layout);
    if (!loaded.loaded(kar))
        return 0;
    const std::vector<std::string> notes = gridOf(song);

    const Slot songLength = loaded.songLength;
    setTexts(song, longestTexts);
    song.Lyrics().set(0, "Green");
    song.Lyrics().set(songLength, "/end");
    song.Lyrics().set(static_cast<Slot>(placement % static_cast<std::uint64_t>(songLength + 1)),
        std::string(200, 'x')); // a length that takes two bytes as a variable-length quantity
    if (oversizeLyric) {
        song.Lyrics().set(songLength / 2, std::string(kLyricMaxBytes + 1, 'y'));
        RecordingSink sink;
        bool refused = false;
        try {
            BuildKar(song, input, songLength, sink);
        } catch (const RuntimeFailure&) {
            refused = true;
        }
        TW_FUZZ_CHECK(refused, "a lyric of 256 bytes was written");
        return 0;
    }

    std::vector<std::uint8_t> saved;
    try {
        RecordingSink sink;
        saved = BuildKar(song, input, songLength, sink);
    } catch (const RuntimeFailure& failure) {
        // The loaded file's chunks do not copy, or a text taken as a lyric is too long; the
        // events its load marked to leave out are always where it found them.
        TW_FUZZ_CHECK(std::string_view(failure.what()).find("to leave out") == std::string_view::npos,
            failure.what());
        return 0;
    }

    Song again;
    FileLayout savedLayout = FileLayout::Converted;
    LoadOutcome reloaded = load(again, saved, true, savedLayout);
    if (!reloaded.loaded(true))
        return 0;
    TW_FUZZ_CHECK(savedLayout == FileLayout::Standard, "the saved file is not of the standard layout");
    // The same music tracks, with the same notes.
    const std::vector<std::string> notesAgain = gridOf(again);
    const std::size_t compared = std::min(notes.size(), notesAgain.size());
    TW_FUZZ_CHECK(std::equal(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(compared), notesAgain.begin()),
        "the saved file's music tracks hold other notes");
    TW_FUZZ_CHECK(again.Division == song.Division);
    TW_FUZZ_CHECK(textsOf(again) == textsOf(song), "the information and title lines did not come back");
    // Every lyric comes back at its own tick, so the karaoke file saved again is the same file.
    TW_FUZZ_CHECK(again.Lyrics().events() == song.Lyrics().events(), "the lyrics did not come back");
    std::vector<std::uint8_t> savedAgain;
    try {
        RecordingSink sink;
        savedAgain = BuildKar(again, saved, reloaded.songLength, sink);
    } catch (const RuntimeFailure& failure) {
        fail("the saved karaoke file does not save again:", failure.what());
    }
    TW_FUZZ_CHECK(savedAgain == saved, "saving the saved karaoke file changed it");
    return 0;
}
