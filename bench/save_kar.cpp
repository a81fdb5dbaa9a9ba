// Saving a karaoke file from the large generated song (bench/make-songs big.mid) with a lyric
// on many of its slots: BuildKar in memory, the whole WriteKar (read the loaded file, build,
// write a temporary file, flush it to disk, rename), and, for scale, copying a file of the
// same size with and without flushing the copy to disk.
#include "BenchSupport.h"

#include "midifile/ByteSource.h"
#include "midifile/KarWriter.h"
#include "midifile/SongLoader.h"
#include "model/Song.h"

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace tw;
using namespace tw::bench;

namespace {

const char* const kSong = "big.mid";

struct LoadedSong {
    Song song;
    Slot songLength = 0;
    std::vector<std::uint8_t> bytes;
};

// The song loaded once, with a lyric on every fourth slot that holds a note in track 1 and
// all five information lines set.
const LoadedSong& loadedSong()
{
    static const LoadedSong loaded = [] {
        LoadedSong out;
        const std::string path = dataFile(kSong);
        out.bytes = readAll(path);
        FileSource file(path);
        DiscardSink sink;
        const LoadResult result = loadSong(out.song, path, file, false, sink);
        if (!result.ok)
            throw RuntimeFailure(path + " did not load");
        out.songLength = result.songLength;
        int n = 0;
        out.song.Tracks(1).forEachSlot([&](Slot s, std::span<const NoteRec>) {
            if (n++ % 4 == 0)
                out.song.Lyrics().set(s, "la" + std::to_string(s % 1000));
        });
        out.song.FileInfo1 = "A generated song for timing";
        out.song.FileInfo2 = "Fifteen music tracks";
        out.song.SongInfo1 = "Benchmark";
        out.song.SongInfo2 = "Nobody";
        out.song.SongInfo3 = "Now";
        return out;
    }();
    return loaded;
}

void BuildKarInMemory(benchmark::State& state)
{
    const LoadedSong& loaded = loadedSong();
    std::size_t size = 0;
    for (auto _ : state) {
        DiscardSink sink;
        std::vector<std::uint8_t> out = BuildKar(loaded.song, loaded.bytes, loaded.songLength, sink);
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    reportMBps(state, size);
    state.counters["lyrics"] = static_cast<double>(loaded.song.Lyrics().events().size());
}

void WriteKarToDisk(benchmark::State& state)
{
    const LoadedSong& loaded = loadedSong();
    const std::string target = dataFile("saved.kar");
    for (auto _ : state) {
        DiscardSink sink;
        WriteKar(loaded.song, target, loaded.songLength, sink);
    }
    reportMBps(state, std::filesystem::file_size(target));
}

void copyOnce(const std::string& from, const std::string& to, bool flush)
{
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    if (flush) {
        int fd = ::open(to.c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0)
            throw RuntimeFailure("cannot flush " + to);
        ::close(fd);
    }
}

void CopyFile(benchmark::State& state)
{
    const std::string from = dataFile(kSong);
    const std::string to = dataFile("copy.mid");
    for (auto _ : state)
        copyOnce(from, to, false);
    reportMBps(state, std::filesystem::file_size(from));
}

void CopyFileAndFlush(benchmark::State& state)
{
    const std::string from = dataFile(kSong);
    const std::string to = dataFile("copy.mid");
    for (auto _ : state)
        copyOnce(from, to, true);
    reportMBps(state, std::filesystem::file_size(from));
}

} // namespace

BENCHMARK(BuildKarInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteKarToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyFileAndFlush)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return runBenchmarks(argc, argv, {kSong}); }
