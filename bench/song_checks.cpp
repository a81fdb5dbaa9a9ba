// The song's checks and LRC on a big song: 2 million notes in four tracks over a million
// slots, 10,000 lyrics (most of them continuing a word), 500 tempo changes and 50 time
// signatures; checked with a melody and, without one, against every shown track.
#include "lyrics/Lrc.h"
#include "lyrics/SongChecks.h"

#include <benchmark/benchmark.h>

using namespace tw;
using namespace tw::lyrics;

namespace {

constexpr Slot kSlots = 1'000'000;
constexpr int kDivision = 96;

// Built once and handed out as const, so every benchmark sees the same song. The tracks hold
// 250,000, 1,500,000, 125,000 and 250,000 notes, 2,125,000 together.
const Song& bigSong()
{
    static const Song song = [] {
        Song s;
        s.Division = kDivision;
        s.SongLength = kSlots;
        s.TrackCount = 4;
        s.TrackList.resize(4);
        s.TrackVisibilityList.assign(4, kTrackShown);
        s.MelodyTrack = 1;
        for (int t = 1; t <= 4; ++t)
            s.Tracks(t).createSlots(kSlots);
        for (Slot slot = 0; slot < kSlots; slot += 4) {
            s.Tracks(1).addNote(slot, NoteRec{48, 0x90, 67});
            s.Tracks(4).addNote(slot + 2, NoteRec{12, 0x93, 40});
        }
        for (Slot slot = 0; slot < kSlots; slot += 2)
            for (std::uint8_t pitch : {48, 52, 55})
                s.Tracks(2).addNote(slot, NoteRec{24, 0x91, pitch});
        for (Slot slot = 0; slot < kSlots; slot += 8)
            s.Tracks(3).addNote(slot, NoteRec{96, 0x92, 36});
        // Changes are spread evenly over the song: a slot is Division / 4 = 24 ticks, so
        // 24,000,000 ticks / 500 puts them 48,000 apart. Multiplying before dividing keeps this
        // exact, but the product reaches 47,904,000,000, more than 32 bits hold. Neighbouring
        // values always differ.
        for (int i = 0; i < 500; ++i)
            s.Tempo.add(static_cast<Tick>(i) * kSlots * kDivision / 4 / 500, 400'000 + 1000 * (i % 200));
        for (int i = 0; i < 50; ++i)
            s.Meter.add(static_cast<Tick>(i) * kSlots * kDivision / 4 / 50, 3 + i % 4, 2 + i % 2);
        s.Lyrics().recreate(kSlots, s.Division);
        for (int i = 0; i < 10'000; ++i) {
            // 4 + 96 * i is a multiple of 4, so each lyric falls on a note of track 1; the last is
            // at slot 959,908, inside the song.
            const Slot slot = 4 + static_cast<Slot>(i) * 96;
            // The order of the tests matters: a multiple of 40 is also one of 8, and 24 gets
            // "/lit" though it divides by 3. This gives 250, 1,000, 2,917 and 5,833 lyrics of the
            // four kinds.
            const std::string text = i % 40 == 0 ? "\\Twin" : i % 8 == 0 ? "/lit" : i % 3 == 0 ? " star" : "kle";
            s.Lyrics().set(slot, text);
        }
        return s;
    }();
    return song;
}

void checkWithMelody(benchmark::State& state)
{
    std::size_t problems = 0;
    for (auto _ : state)
        problems = checkSong(bigSong()).size();
    state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(checkWithMelody)->Unit(benchmark::kMillisecond);

void checkAgainstShownTracks(benchmark::State& state)
{
    // A copy, made before the loop, because the shared song is const and the other benchmarks need
    // its melody track; 0 stands for no melody.
    Song song = bigSong();
    song.MelodyTrack = 0;
    std::size_t problems = 0;
    for (auto _ : state)
        problems = checkSong(song).size();
    state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(checkAgainstShownTracks)->Unit(benchmark::kMillisecond);

void writeEnhancedLrc(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = writeLrc(bigSong(), {.enhanced = true}).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(writeEnhancedLrc)->Unit(benchmark::kMillisecond);

void readAndPlaceLrc(benchmark::State& state)
{
    // The LRC text is written once, outside the loop; reading it back and planning its placement
    // are timed together.
    const std::string lrc = writeLrc(bigSong(), {.enhanced = true});
    for (auto _ : state)
        benchmark::DoNotOptimize(planLrc(bigSong(), readLrc(lrc)));
}
BENCHMARK(readAndPlaceLrc)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
