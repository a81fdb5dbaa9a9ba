// A song of 20,000,000 slots with a few hundred notes (bench/make-songs long.mid): loading it
// and saving it must cost what its notes cost, not what its length would as dense arrays.
// The process's peak memory is reported with each figure.
#include "BenchSupport.h"

#include "midifile/ByteSource.h"
#include "midifile/KarWriter.h"
#include "midifile/SongLoader.h"
#include "model/Song.h"

#include <algorithm>

using namespace tw;
using namespace tw::bench;

namespace {

const char* const kSong = "long.mid";

Slot loadInto(Song& song, const std::string& path)
{
    DiscardSink sink;
    const LoadResult result = loadSong(song, path, false, sink);
    if (!result.ok)
        throw RuntimeFailure(path + " did not load");
    return result.songLength;
}

void LoadLongSong(benchmark::State& state)
{
    const std::string path = dataFile(kSong);
    Slot songLength = 0;
    std::size_t notes = 0;
    for (auto _ : state) {
        Song song;
        songLength = loadInto(song, path);
        notes = 0;
        for (const TrackRec& track : song.TrackList)
            notes += track.noteCount();
    }
    state.counters["slots"] = static_cast<double>(songLength);
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["peak_MB"] = peakRssMB();
}

void SaveLongSong(benchmark::State& state)
{
    const std::string path = dataFile(kSong);
    Song song;
    const Slot songLength = loadInto(song, path);
    for (Slot s = 0; s <= songLength; s += std::max<Slot>(1, songLength / 200))
        song.Lyrics().set(s, "word");
    const std::vector<std::uint8_t> bytes = readAll(path);
    for (auto _ : state) {
        DiscardSink sink;
        benchmark::DoNotOptimize(BuildKar(song, bytes, songLength, sink).size());
    }
    state.counters["lyrics"] = static_cast<double>(song.Lyrics().events().size());
    state.counters["peak_MB"] = peakRssMB();
}

} // namespace

BENCHMARK(LoadLongSong)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveLongSong)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return runBenchmarks(argc, argv, {kSong}); }
