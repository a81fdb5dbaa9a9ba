// Loading the large generated song (bench/make-songs big.mid) as the load commands do (one
// pass over the chunks that every reader shares): from disk, from memory, and, for
// comparison, a pass that reads nothing but the song's length and one that reads the notes
// alone.
#include "BenchSupport.h"

#include "midifile/ByteSource.h"
#include "midifile/MidiNoteReader.h"
#include "midifile/SongLength.h"
#include "midifile/SongLoader.h"
#include "model/Song.h"

#include <filesystem>

using namespace tw;
using namespace tw::bench;

namespace {

const char* const kSong = "big.mid";

// Loads into a Song of its own, so nothing carries over between calls, then adds up noteCount over
// the tracks. A failed load throws, so it cannot pass for a fast one. Callers make a new source
// for each call.
std::size_t loadNotes(ByteSource& file, const std::string& path)
{
    DiscardSink sink;
    Song song;
    if (!loadSong(song, path, file, false, sink).ok)
        throw RuntimeFailure(path + " did not load");
    std::size_t notes = 0;
    for (const TrackRec& track : song.TrackList)
        notes += track.noteCount();
    return notes;
}

void LoadFromFile(benchmark::State& state)
{
    const std::string path = dataFile(kSong);
    std::size_t notes = 0;
    for (auto _ : state) {
        // Made inside the loop, so opening the file is part of the time.
        FileSource file(path);
        notes = loadNotes(file, path);
    }
    reportMBps(state, std::filesystem::file_size(path));
    state.counters["notes"] = static_cast<double>(notes);
}

void LoadFromMemory(benchmark::State& state)
{
    const std::string path = dataFile(kSong);
    // Read before the loop, so the disk has no part in the time; each iteration starts again with
    // a new MemorySource.
    const std::vector<std::uint8_t> bytes = readAll(path);
    for (auto _ : state) {
        MemorySource file(bytes);
        benchmark::DoNotOptimize(loadNotes(file, path));
    }
    reportMBps(state, bytes.size());
}

void SongLengthOnly(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = readAll(dataFile(kSong));
    for (auto _ : state) {
        MemorySource file(bytes);
        benchmark::DoNotOptimize(ComputeSongLength(file));
    }
    reportMBps(state, bytes.size());
}

void ReadMidiNotesOnly(benchmark::State& state)
{
    const std::string path = dataFile(kSong);
    const std::vector<std::uint8_t> bytes = readAll(path);
    // The length is worked out once, before the clock starts, from a source of its own.
    MemorySource probe(bytes);
    const Slot songLength = ComputeSongLength(probe);
    for (auto _ : state) {
        DiscardSink sink;
        Song song;
        // loadSong is bypassed here, so the lyrics are set to the song's length by hand. This is
        // counted in the time. Division is still what a new Song holds, as nothing has been read
        // into it.
        song.Lyrics().recreate(songLength, song.Division);
        MemorySource file(bytes);
        benchmark::DoNotOptimize(ReadMidiNotes(song, path, file, songLength, sink));
    }
    reportMBps(state, bytes.size());
}

} // namespace

// Wall-clock time, because CPU time would leave out waiting for the disk.
BENCHMARK(LoadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SongLengthOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadMidiNotesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return runBenchmarks(argc, argv, {kSong}); }
