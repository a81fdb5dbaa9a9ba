// Aligning a text with a melody as a whole: 500 syllables on 1,000 notes must take well under
// 100 ms, and the time grows with syllables times notes.
#include "BenchSupport.h"

#include "lyrics/Alignment.h"

#include <string>

using namespace tw;
using namespace tw::lyrics;

namespace {

constexpr int kDivision = 96;

// Lines of eight syllables, a word of two after three of one; a blank line every fourth.
std::vector<Syllable> text(std::size_t syllables)
{
    std::string words;
    for (std::size_t i = 0; i < syllables; ++i) {
        const std::size_t inLine = i % 8;
        if (i > 0 && inLine == 0)
            words += (i / 8) % 4 == 0 ? "\n\n" : "\n";
        else if (i > 0)
            words += inLine % 4 == 3 ? "-" : " ";
        words += "la";
    }
    return parseSyllables(words);
}

// Phrases of ten notes (eight sung, two held or played between lines) with a breath after
// each, and a solo every four phrases.
std::vector<MelodyNote> melody(std::size_t notes)
{
    std::vector<MelodyNote> out;
    Tick t = 0;
    for (std::size_t i = 0; i < notes; ++i) {
        const Tick length = i % 10 == 9 ? 96 : 48;
        out.push_back({t, slotOfTick(t, kDivision), 60 + static_cast<int>(i % 7), length - 4});
        t += length + (i % 10 == 9 ? 96 : 0);
    }
    return out;
}

void AlignWholeText(benchmark::State& state)
{
    const std::size_t syllables = static_cast<std::size_t>(state.range(0));
    const std::vector<Syllable> words = text(syllables);
    const std::vector<MelodyNote> notes = melody(2 * syllables);
    std::size_t placed = 0;
    for (auto _ : state) {
        const Alignment a = alignSyllables(words, notes, kDivision);
        placed = a.noteOf.size() - a.leftOver;
        benchmark::DoNotOptimize(placed);
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(syllables * syllables * 2));
    state.counters["placed"] = static_cast<double>(placed);
}

} // namespace

BENCHMARK(AlignWholeText)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
