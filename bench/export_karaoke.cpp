// The song's exports from start to end, as the window and the tool make them: a three-minute,
// sixteen-track song with a syllable on every beat, rendered by the synthesizer, its screens
// drawn, and written as a 720p30 video (and as an MP3+G pair). Reports how many times faster
// than the song plays each is made, the CPU seconds it takes on all threads, and the peak
// memory, which streaming keeps independent of the song's length.
#include "BenchSupport.h"
#include "player_songs.h"

#include "midifile/SongLoader.h"
#include "model/Failure.h"
#include "screens/KaraokeExport.h"

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace tw;
using namespace tw::bench;

namespace {

namespace fs = std::filesystem;

constexpr int kSeconds = 180;
constexpr int kSlotsPerBeat = 4;

// The song, loaded as the window loads it, with a syllable on every beat: lines of eight, and
// screens of four lines with a bar's rest between them.
const Song& karaokeSong(const fs::path& folder)
{
    static Song song;
    if (song.SongLength > 0)
        return song;
    const fs::path file = folder / "song.mid";
    const Bytes bytes = sixteenTrackSong(kSeconds);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    DiscardSink quiet;
    if (!loadSong(song, file.string(), false, quiet, {.playerEvents = true}).ok)
        throw RuntimeFailure("the benchmark's song did not load");
    song.SongInfo1 = "Benchmark Song";
    song.SongInfo2 = "Tunewright Creator";
    const char* syllables[] = {"Sing", "a", "long", "with", "me", "to", "night", "now"};
    int beat = 0;
    for (Slot slot = 8 * kSlotsPerBeat; slot + kSlotsPerBeat <= song.SongLength; slot += kSlotsPerBeat, ++beat) {
        if (beat % 36 >= 32)
            continue; // the rest between screens
        const int inLine = beat % 36 % 8;
        std::string text = inLine == 0 ? (beat % 36 == 0 ? "\\" : "/") : " ";
        text += syllables[inLine];
        song.Lyrics().set(slot, text);
    }
    return song;
}

struct Folder {
    Folder() : path(fs::temp_directory_path() / ("tw-bench-export-" + std::to_string(getpid()))) { fs::create_directories(path); }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// Times `write` (the export into a fresh folder) once a iteration, and reports its pace.
template <typename Write>
void timeExport(benchmark::State& state, const Write& write)
{
    Folder folder;
    const Song& song = karaokeSong(folder.path);
    const QFont font(QStringLiteral("Liberation Sans"));
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state)
        write(song, font, folder.path);
    const double cpu = processCpuSeconds() - cpuBefore;
    state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cpu_s_per_song_s"] = cpu / (kSeconds * static_cast<double>(state.iterations()));
    state.counters["peak_MB"] = peakRssMB();
}

void BM_ExportVideo720p30(benchmark::State& state)
{
    timeExport(state, [](const Song& song, const QFont& font, const fs::path& folder) {
        screens::exportVideo(song, {}, font, folder / "song.mp4", {1280, 720, 30});
    });
}
BENCHMARK(BM_ExportVideo720p30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ExportMp3g(benchmark::State& state)
{
    timeExport(state, [](const Song& song, const QFont& font, const fs::path& folder) {
        screens::exportMp3g(song, {}, font, folder / "song.cdg");
    });
}
BENCHMARK(BM_ExportMp3g)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
