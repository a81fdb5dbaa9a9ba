// The lyrics panel's work on a long song: Split of a text of 12,000 words, reading its
// syllables, and planning their placement on a melody of 20,000 notes.
#include "lyrics/LyricsText.h"
#include "lyrics/Placement.h"
#include "lyrics/SyllableSplitter.h"

#include <benchmark/benchmark.h>

using namespace tw;
using namespace tw::lyrics;

namespace {

// Built on the first call and shared by the benchmarks after that, so they all work on the same
// text.
const std::string& longText()
{
    static const std::string text = [] {
        const std::string verse = "Twinkle, twinkle, little star, how I wonder what you are!\n"
                                  "Up above the world so high, like a diamond in the sky.\n"
                                  "When the blazing sun is gone, when he nothing shines upon,\n"
                                  "Then you show your little light, twinkle, twinkle, all the night.\n\n";
        std::string out;
        // The size is tested before a whole verse is added, so the text never ends inside a line.
        // A verse is 239 bytes, so the loop stops after 293 of them, at 70,027 bytes.
        while (out.size() < 70000)
            out += verse;
        return out;
    }();
    return text;
}

const SyllableSplitter& english()
{
    static const SyllableSplitter splitter(*findLanguage("en_US"));
    return splitter;
}

const Song& melodySong()
{
    // The list is resized before Tracks(1) is used; track numbers start at 1, so that is its first
    // element. A note on every fourth slot from 0 to 79,996 makes the 20,000 notes.
    static const Song song = [] {
        Song s;
        s.TrackCount = 1;
        s.TrackList.resize(1);
        s.Tracks(1).createSlots(80000);
        for (Slot slot = 0; slot < 80000; slot += 4)
            s.Tracks(1).addNote(slot, NoteRec{0, 0x90, 67});
        s.Lyrics().recreate(80000, s.Division);
        return s;
    }();
    return song;
}

void splitLongText(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(splitText(longText(), english()));
    // Counts the bytes of the unsplit text, so the rate is input read, not output written.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * longText().size()));
}
BENCHMARK(splitLongText)->Unit(benchmark::kMillisecond);

void readSyllables(benchmark::State& state)
{
    // Splitting is done once, outside the loop, so only parseSyllables is timed.
    const std::string split = splitText(longText(), english());
    for (auto _ : state)
        benchmark::DoNotOptimize(parseSyllables(split));
}
BENCHMARK(readSyllables)->Unit(benchmark::kMillisecond);

void planOnTheMelody(benchmark::State& state)
{
    // Splitting and parsing both happen before the loop, which leaves planPlacement alone in the
    // time.
    const std::vector<Syllable> syllables = parseSyllables(splitText(longText(), english()));
    for (auto _ : state)
        benchmark::DoNotOptimize(planPlacement(melodySong(), 1, 0, syllables, 0, 80000));
    state.counters["syllables"] = static_cast<double>(syllables.size());
}
BENCHMARK(planOnTheMelody)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
