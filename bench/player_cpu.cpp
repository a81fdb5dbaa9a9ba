// CPU time to play a minute of a busy 16-track song with the system's default SoundFont,
// as a share of one core (target: under 10 %). The audio is rendered offline in the 64-frame
// blocks an audio device asks for; the time that takes, over 60 s, is the share.
#include "player_songs.h"

#include <benchmark/benchmark.h>

namespace tw::bench {
namespace {

constexpr int kSeconds = 60;
constexpr int kDeviceBlock = 64;

void BM_PlayMinuteDefaultSoundFont(benchmark::State& state)
{
    const PlayerSong song = prepared(sixteenTrackSong(kSeconds + 2));
    FluidEngine engine({AudioOutput::Offline, "", kRate});
    if (engine.soundFontPath().empty()) {
        state.SkipWithError("no General MIDI SoundFont installed");
        return;
    }
    engine.load(song.synthBytes);
    std::vector<float> left(kDeviceBlock), right(kDeviceBlock);
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        engine.play(0, song.lastTick);
        for (int frames = 0; frames < kSeconds * kRate; frames += kDeviceBlock)
            engine.render(left, right);
        engine.stop();
        benchmark::DoNotOptimize(left.data());
    }
    // CPU seconds per iteration over the 60 s it plays, in percent.
    const double cpu = processCpuSeconds() - cpuStart;
    state.counters["cpu_percent"] = 100.0 * cpu / (kSeconds * static_cast<double>(state.iterations()));
    state.SetLabel(engine.soundFontPath());
}
BENCHMARK(BM_PlayMinuteDefaultSoundFont)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2.0);

} // namespace
} // namespace tw::bench

BENCHMARK_MAIN();
