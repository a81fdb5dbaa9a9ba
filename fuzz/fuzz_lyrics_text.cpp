// Fuzzes the lyrics text: any bytes as the panel's text, split into syllables and placed on
// a melody, and any bytes as the song's lyrics written back as text. The first byte picks the
// language.
#include "FuzzSupport.h"

#include "lyrics/LyricsText.h"
#include "lyrics/Placement.h"
#include "lyrics/SyllableSplitter.h"

#include <algorithm>
#include <memory>

using namespace tw;
using namespace tw::lyrics;

namespace {

// Each dictionary is loaded once for the whole run. German goes without its dictionary,
// whose loading alone takes seconds and would run into the per-input timeout: its rules are
// what is fuzzed here, not libhyphen.
const SyllableSplitter& splitterFor(std::uint8_t pick)
{
    static const char* const kCodes[] = {"en_US", "fr_FR", "de_DE", "es_ES", "it_IT", "nl_NL"};
    static std::unique_ptr<SyllableSplitter> splitters[std::size(kCodes)];
    const std::size_t i = pick % std::size(kCodes);
    if (!splitters[i]) {
        const std::string_view folder = std::string_view(kCodes[i]) == "de_DE" ? "/nonexistent" : kDictionaryFolder;
        splitters[i] = std::make_unique<SyllableSplitter>(*findLanguage(kCodes[i]), folder);
    }
    return *splitters[i];
}

std::size_t words(std::string_view text)
{
    std::size_t n = 0;
    bool inWord = false;
    for (char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
        n += !space && !inWord;
        inWord = !space;
    }
    return n;
}

Song melodySong()
{
    Song song;
    song.TrackCount = 1;
    song.TrackList.resize(1);
    song.Tracks(1).createSlots(200);
    for (Slot s = 0; s <= 200; s += 3)
        song.Tracks(1).addNote(s, NoteRec{0, 0x90, 60});
    song.Lyrics().recreate(200, song.Division);
    return song;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const SyllableSplitter& splitter = splitterFor(data[0]);

    const std::vector<Syllable> syllables = parseSyllables(text);
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        TW_FUZZ_CHECK(syllables[i].offset <= text.size());
        TW_FUZZ_CHECK(i == 0 || syllables[i].offset > syllables[i - 1].offset, "syllables out of order");
    }
    const std::string split = splitText(text, splitter);
    TW_FUZZ_CHECK(words(split) == words(text), "Split changed the number of words");
    TW_FUZZ_CHECK(parseSyllables(split).size() >= syllables.size(), "Split lost syllables");

    Song song = melodySong();
    const PlacementPlan plan = planPlacement(song, 1, data[0], parseSyllables(split), 0, 200);
    applyPlacement(song, plan);
    // Each placed lyric is in its slot as often as the plan places it (syllables that share a
    // note may be alike).
    for (const PlacedLyric& l : plan.lyrics)
        TW_FUZZ_CHECK(l.text.size() <= kLyricMaxBytes &&
            std::ranges::count(song.Lyrics().column(l.slot), LyricEvent{l.tick, l.text}) ==
                std::ranges::count_if(plan.lyrics, [&](const PlacedLyric& p) {
                    return p.slot == l.slot && p.tick == l.tick && p.text == l.text;
                }));
    undoPlacement(song, plan);
    TW_FUZZ_CHECK(song.Lyrics().nonEmpty().empty(), "undo left a lyric");

    // The same bytes as lyrics of a loaded song, one per line, back to text.
    LyricArray lyrics;
    lyrics.recreate(1000, 4);
    std::size_t at = 0;
    for (Slot s = 0; s < 1000 && at < text.size(); ++s) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lyrics.set(s, std::string(text.substr(at, end - at)));
        at = end + 1;
    }
    const std::string back = lyricsToText(lyrics);
    TW_FUZZ_CHECK(parseSyllables(back).size() <= lyrics.nonEmpty().size() * 2 + back.size(), "runaway text");
    return 0;
}
