// Writing a karaoke video: ten seconds of 720p at 30 frames a second with its sound, into a
// temporary MP4 file. The pictures are drawn before the clock starts; what is timed is the
// writer alone. Mostly static (a lyric line's highlight moving on every tenth frame, the
// frames between repeated) is what a karaoke video is; a new picture on every frame is the
// worst case.
#include "BenchSupport.h"

#include "video/Mp4Writer.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <unistd.h>

using namespace tw;
using namespace tw::bench;

namespace {

constexpr int kSeconds = 10;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 30;
constexpr int kRate = 44100;
constexpr int kFrames = kSeconds * kFps;
constexpr int kSamplesPerFrame = kRate / kFps;
// The highlight moves this many pixels a frame, so a line takes about ten seconds.
constexpr int kWipeStep = 4;

// A dark screen with four lines of "text" blocks, the way a karaoke screen looks.
struct Screen {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth) * kHeight, 0xff101830);

    Screen()
    {
        for (int line = 0; line < 4; ++line)
            paintText(line, 0, kWidth, 0xffe0e0e0);
    }
    // Letters are 24 x 40 blocks with gaps; only the columns in [from, to) are painted.
    void paintText(int line, int from, int to, std::uint32_t colour)
    {
        const int top = 200 + line * 100;
        for (int y = top; y < top + 40; ++y)
            for (int x = std::max(from, 100); x < std::min(to, kWidth - 100); ++x)
                if (x % 32 < 24)
                    pixels[static_cast<std::size_t>(y) * kWidth + x] = colour;
    }
};

std::vector<std::int16_t> toneBlock()
{
    std::vector<std::int16_t> block;
    for (int i = 0; i < kSamplesPerFrame; ++i) {
        const auto sample = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * i / kRate));
        block.push_back(sample);
        block.push_back(sample);
    }
    return block;
}

std::string fileName()
{
    std::string name = "tw-bench-video-";
    name += std::to_string(getpid());
    name += ".mp4";
    return name;
}

// `redrawEvery`: a new picture on every n-th frame, the frames between repeated.
void writeTenSeconds(benchmark::State& state, int redrawEvery)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / fileName();
    const std::vector<std::int16_t> tone = toneBlock();
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        state.PauseTiming();
        Screen screen;
        state.ResumeTiming();
        video::Mp4Writer writer(path.string(), video::VideoSettings{});
        for (int frame = 0; frame < kFrames; ++frame) {
            writer.writeAudio(tone);
            if (frame % redrawEvery == 0) {
                // Drawing is the caller's: a few thousand pixels a step, small beside the encoding.
                screen.paintText(0, frame * kWipeStep - redrawEvery * kWipeStep, frame * kWipeStep, 0xff40c0ff);
                writer.writeFrame(reinterpret_cast<const std::uint8_t*>(screen.pixels.data()), kWidth * 4);
            } else {
                writer.repeatFrame();
            }
        }
        writer.finish();
    }
    const double cpu = processCpuSeconds() - cpuStart;
    std::filesystem::remove(path);
    state.counters["frames/s"] = benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
    // CPU seconds (all threads) per second of video: what is left of the two cores for
    // drawing and synthesis.
    state.counters["cpu_s_per_video_s"] = cpu / (kSeconds * static_cast<double>(state.iterations()));
    // The writer streams: a longer song must not take more memory than this.
    state.counters["peak_MB"] = peakRssMB();
}

void BM_WriteMostlyStatic720p30(benchmark::State& state) { writeTenSeconds(state, 10); }
BENCHMARK(BM_WriteMostlyStatic720p30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WriteEveryFrameNew720p30(benchmark::State& state) { writeTenSeconds(state, 1); }
BENCHMARK(BM_WriteEveryFrameNew720p30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
