// Fuzzes the load steps of Load MID File (the song's length, then the note read),
// once over the bytes in memory and once through a source that hands out only what is asked
// for; both runs must end the same way and leave the same song.
#include "FuzzSupport.h"

using namespace tw;
using namespace tw::fuzz;

namespace {

std::pair<LoadOutcome, std::string> readNotes(ByteSource& file)
{
    Song song;
    RecordingSink sink;
    LoadOutcome outcome = loadChecked(song, "fuzz.mid", file, false, sink);
    checkSong(song, outcome, false);
    TW_FUZZ_CHECK(song.SourcePath.empty() || song.SourcePath == "fuzz.mid");
    return {outcome, songDigest(song)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> bytes(data, size);
    MemorySource memory(bytes);
    StingySource stingy(bytes);
    auto [memoryOutcome, memorySong] = readNotes(memory);
    auto [stingyOutcome, stingySong] = readNotes(stingy);
    TW_FUZZ_CHECK(memoryOutcome == stingyOutcome, "the two sources ended differently");
    TW_FUZZ_CHECK(memorySong == stingySong, "the two sources read different songs");
    return 0;
}
