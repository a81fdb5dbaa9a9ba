// Offline render speed: a minute of a busy 16-track song with TimGM6mb, in multiples of
// real time (target: 20 or more). x_realtime counts wall-clock time, x_realtime_cpu the
// process's CPU time, which a machine busy with other work does not inflate as much.
#include "player_songs.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace tw::bench {
namespace {

constexpr int kSeconds = 60;

void renderMinute(benchmark::State& state, const std::string& soundFont, int blockFrames)
{
    if (!std::filesystem::exists(soundFont)) {
        state.SkipWithError("the SoundFont is not installed");
        return;
    }
    const PlayerSong song = prepared(sixteenTrackSong(kSeconds + 2));
    FluidEngine engine({AudioOutput::Offline, soundFont, kRate});
    engine.load(song.synthBytes);
    std::vector<float> left(static_cast<std::size_t>(blockFrames)), right(left.size());
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        engine.play(0, song.lastTick);
        for (int frames = 0; frames < kSeconds * kRate; frames += blockFrames)
            engine.render(left, right);
        engine.stop();
        benchmark::DoNotOptimize(left.data());
    }
    const double cpu = processCpuSeconds() - cpuStart;
    state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_realtime_cpu"] = kSeconds * static_cast<double>(state.iterations()) / cpu;
}

void BM_RenderMinuteTimGM6mb(benchmark::State& state) { renderMinute(state, kTimGM6mb, 1024); }
BENCHMARK(BM_RenderMinuteTimGM6mb)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
} // namespace tw::bench

BENCHMARK_MAIN();
