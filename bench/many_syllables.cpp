// Loading and saving a karaoke song with many syllables, two to a slot and each on its own
// tick: the time per syllable must stay flat as the song grows (Complexity reports the fit).
#include "BenchSupport.h"

#include "midifile/ByteSource.h"
#include "midifile/KarWriter.h"
#include "midifile/SongLoader.h"
#include "midifile/Vlq.h"
#include "model/Song.h"

using namespace tw;
using namespace tw::bench;

namespace {

using Bytes = std::vector<std::uint8_t>;

void appendTrack(Bytes& out, const Bytes& events)
{
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    appendBigEndian(out, events.size() + 4, 4);
    out.insert(out.end(), events.begin(), events.end());
    out.insert(out.end(), {0x00, 0xFF, 0x2F, 0x00});
}

void appendMeta(Bytes& out, std::uint64_t delta, std::uint8_t type, std::string_view text)
{
    appendVlq(out, delta);
    out.push_back(0xFF);
    out.push_back(type);
    appendVlq(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

// A standard karaoke file at 96 ticks a quarter note: a note every half slot (12 ticks) in the
// melody, and a syllable on each, in the words track and again as lyric events in the melody.
Bytes karaokeSong(std::size_t syllables)
{
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 4, 0, 96};
    Bytes conductor;
    appendVlq(conductor, 0);
    conductor.insert(conductor.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    appendTrack(file, conductor);
    Bytes info;
    appendMeta(info, 0, 0x03, "Soft Karaoke");
    appendMeta(info, 0, 0x01, "@KMIDI KARAOKE FILE");
    appendTrack(file, info);
    Bytes words;
    appendMeta(words, 0, 0x03, "Words");
    Bytes melody;
    for (std::size_t i = 0; i < syllables; ++i) {
        const std::string text = (i % 16 == 0 ? "/la" : "la") + std::to_string(i % 100);
        appendMeta(words, i == 0 ? 0 : 12, 0x01, text);
        appendMeta(melody, i == 0 ? 0 : 6, 0x05, text);
        melody.insert(melody.end(), {0x00, 0x90, 60, 80, 0x06, 0x80, 60, 0});
    }
    appendTrack(file, words);
    appendTrack(file, melody);
    return file;
}

void LoadAndSaveManySyllables(benchmark::State& state)
{
    const Bytes file = karaokeSong(static_cast<std::size_t>(state.range(0)));
    std::size_t lyrics = 0;
    for (auto _ : state) {
        Song song;
        MemorySource source(file);
        DiscardSink sink;
        const LoadResult result = loadSong(song, "many.kar", source, true, sink);
        if (!result.ok)
            throw RuntimeFailure("the generated song did not load: " + result.failure);
        song.SourcePath = "many.kar";
        const Bytes saved = BuildKar(song, file, result.songLength, sink);
        lyrics = song.Lyrics().events().size();
        benchmark::DoNotOptimize(saved.data());
    }
    state.SetComplexityN(state.range(0));
    state.counters["lyrics"] = static_cast<double>(lyrics);
    state.counters["perSyllable"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
            benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(LoadAndSaveManySyllables)->RangeMultiplier(2)->Range(2500, 20000)->Complexity()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
