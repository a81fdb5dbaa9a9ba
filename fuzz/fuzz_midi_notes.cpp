// Fuzzes the load steps of Load MID File (the song's length, then the note read),
// once over the bytes in memory and once through a source that hands out only what is asked
// for; both runs must end the same way and leave the same song. A format-0 file is also
// split: its image must be a file the readers walk to the same length, and stay within a
// small multiple of the file's size.
#include "FuzzSupport.h"

#include "midifile/Format0Split.h"
#include "midifile/SongLength.h"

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

    if (isFormat0(memory)) {
        // A file the walk can read is one the split can: it walks the same track.
        Slot length = 0;
        try {
            length = ComputeSongLength(memory);
        } catch (const RuntimeFailure&) {
            return 0;
        }
        std::vector<std::uint8_t> image;
        try {
            image = SplitFormat0(memory);
            MemorySource split(image);
            TW_FUZZ_CHECK(ComputeSongLength(split) == length, "the split image has another length");
        } catch (const RuntimeFailure& failure) {
            fail("a format-0 file that can be walked did not split:", failure.what());
        }
        TW_FUZZ_CHECK(image.size() <= 8 * size + 4096, "the split image is out of proportion to the file");
    }
    return 0;
}
