// The large generated song (bench/make-songs big.mid, about 10 MB, 2.5 million events) made
// ready for the synthesizer and played: the time from the file to the first slot sounding,
// and the memory it takes. The synthesizer reads the song's events when a play starts.
#include "BenchSupport.h"
#include "player_songs.h"

#include "playback/FluidEngine.h"
#include "playback/PlayerSong.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace tw;
using namespace tw::bench;

namespace {

const char* const kSong = "big.mid";

void OpenAndPlayBigSong(benchmark::State& state)
{
    if (!std::filesystem::exists(kTimGM6mb)) {
        state.SkipWithError("the SoundFont is not installed");
        return;
    }
    const std::string path = dataFile(kSong);
    FluidEngine engine({AudioOutput::Offline, kTimGM6mb, kRate});
    std::vector<float> left(1024), right(1024);
    for (auto _ : state) {
        const PlayerSong song = ReadPlayerSong(path);
        engine.load(song.synthBytes);
        engine.play(0, firstTickOfSlot(1, song.division));
        while (engine.playing())
            engine.render(left, right);
        engine.unload();
    }
    state.counters["peak_MB"] = peakRssMB();
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(OpenAndPlayBigSong)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, {kSong});
}
