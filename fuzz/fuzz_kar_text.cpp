// Fuzzes Load KAR File's load steps (the layout, the note read, the text read as the layout
// asks), over the bytes in memory and through a source that hands out only what is asked for,
// which must agree.
#include "FuzzSupport.h"

using namespace tw;
using namespace tw::fuzz;

namespace {

std::pair<LoadOutcome, std::string> readKaraoke(ByteSource& file)
{
    Song song;
    RecordingSink sink;
    LoadOutcome outcome = loadChecked(song, "fuzz.kar", file, true, sink);
    checkSong(song, outcome, true);
    if (outcome.notesRead && !outcome.threw) {
        // The text reader makes the karaoke file the save target before it checks anything.
        TW_FUZZ_CHECK(song.TargetPath == "fuzz.kar");
        for (const std::string* line : {&song.FileInfo1, &song.FileInfo2})
            TW_FUZZ_CHECK(line->find("Lyrics entered with Tunewright Creator") == std::string::npos);
        for (const auto& [slot, text] : song.Lyrics().nonEmpty())
            TW_FUZZ_CHECK(text.find("@T") == std::string::npos && text.find("@L") == std::string::npos &&
                    text.find("@W") == std::string::npos,
                "a tagged text became a lyric");
    }
    return {outcome, songDigest(song)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> bytes(data, size);
    MemorySource memory(bytes);
    StingySource stingy(bytes);
    auto [memoryOutcome, memorySong] = readKaraoke(memory);
    auto [stingyOutcome, stingySong] = readKaraoke(stingy);
    TW_FUZZ_CHECK(memoryOutcome == stingyOutcome, "the two sources ended differently");
    TW_FUZZ_CHECK(memorySong == stingySong, "the two sources read different songs");
    return 0;
}
