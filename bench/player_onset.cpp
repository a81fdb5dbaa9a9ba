// Note-onset accuracy: where each note starts in the rendered audio, against the time of
// its note-on in the file (target: every onset within one 64-frame block, 1.45 ms).
#include "player_songs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tw::bench {
namespace {

constexpr int kDivision = 480;
constexpr std::uint32_t kTempo = 500'000; // 120 beats per minute
constexpr int kNotes = 60;
constexpr std::uint8_t kOrgan = 19;

// Isolated notes, each the same organ note at a tick that falls anywhere in a block; the
// first at tick 0 is the reference for the sound's own attack.
std::vector<std::uint32_t> onsetTicks()
{
    std::vector<std::uint32_t> ticks{0};
    for (int i = 1; i < kNotes; ++i)
        ticks.push_back(static_cast<std::uint32_t>(i * 2 * kDivision + (i * 137) % kDivision));
    return ticks;
}

Bytes onsetSong(const std::vector<std::uint32_t>& ticks)
{
    std::vector<TimedEvent> events{{0, {0xC0, kOrgan}}};
    for (std::uint32_t t : ticks) {
        events.push_back({t, {0x90, 60, 100}});
        events.push_back({t + kDivision / 10, {0x80, 60, 0}});
    }
    return midiFile(kDivision, {trackChunk({tempoEvent(0, kTempo)}), trackChunk(std::move(events))});
}

// The first frame from `from` on whose sample passes the threshold.
std::int64_t firstLoud(const std::vector<float>& audio, std::int64_t from, float threshold)
{
    for (auto i = static_cast<std::size_t>(std::max<std::int64_t>(from, 0)); i < audio.size(); ++i)
        if (std::fabs(audio[i]) > threshold)
            return static_cast<std::int64_t>(i);
    return -1;
}

void BM_NoteOnsets(benchmark::State& state)
{
    if (!std::filesystem::exists(kTimGM6mb)) {
        state.SkipWithError("TimGM6mb is not installed");
        return;
    }
    const std::vector<std::uint32_t> ticks = onsetTicks();
    const PlayerSong song = prepared(onsetSong(ticks));
    const double framesPerTick = kTempo / 1e6 / kDivision * kRate;
    std::vector<double> errors;
    for (auto _ : state) {
        FluidEngine engine({AudioOutput::Offline, kTimGM6mb, kRate});
        engine.load(song.synthBytes);
        engine.play(0, song.lastTick);
        const auto total = static_cast<std::size_t>(framesPerTick * (ticks.back() + kDivision));
        std::vector<float> audio(total), right(total);
        engine.render(audio, right);

        const float threshold = 0.02f * *std::max_element(audio.begin(), audio.begin() + kRate / 2);
        const std::int64_t attack = firstLoud(audio, 0, threshold);
        errors.clear();
        for (std::uint32_t t : ticks) {
            const double expected = t * framesPerTick;
            const std::int64_t found = firstLoud(audio, static_cast<std::int64_t>(expected) - 2000, threshold);
            errors.push_back(static_cast<double>(found - attack) - expected);
        }
    }
    double worst = 0, sum = 0;
    int within = 0;
    for (double e : errors) {
        worst = std::max(worst, std::fabs(e));
        sum += e;
        within += std::fabs(e) <= 64.0 ? 1 : 0;
    }
    state.counters["worst_frames"] = worst;
    state.counters["mean_frames"] = sum / static_cast<double>(errors.size());
    state.counters["within_64"] = within;
    state.counters["onsets"] = static_cast<double>(errors.size());
}
BENCHMARK(BM_NoteOnsets)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace tw::bench

BENCHMARK_MAIN();
