// Fuzzes LRC: any bytes read as an LRC file, placed on a melody with tempo changes, checked,
// and written back as LRC that reads again. The first byte picks the song's encoding and
// whether it has a melody.
#include "FuzzSupport.h"

#include "lyrics/Lrc.h"
#include "lyrics/SongChecks.h"

#include <cmath>

using namespace tw;
using namespace tw::lyrics;

namespace {

Song melodySong(bool melody, bool utf8)
{
    Song song;
    song.Division = 96;
    song.SongLength = 400;
    song.TrackCount = 2;
    song.TrackList.resize(2);
    song.TrackVisibilityList.assign(2, kTrackShown);
    song.MelodyTrack = melody ? 1 : 0;
    song.Encoding = utf8 ? std::string(kUtf8) : std::string(kDefaultEncoding);
    song.Tracks(1).createSlots(400);
    song.Tracks(2).createSlots(400);
    for (Slot s = 0; s <= 400; s += 3)
        song.Tracks(1).addNote(s, NoteRec{30, 0x90, 60});
    for (Slot s = 1; s <= 400; s += 16)
        song.Tracks(2).addNote(s, NoteRec{200, 0x91, 40});
    song.Tempo.add(0, 500'000);
    song.Tempo.add(960, 250'000);
    song.Tempo.add(4800, 1'000'000);
    song.Meter.add(2400, 6, 3);
    song.Lyrics().recreate(400, song.Division);
    return song;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Song song = melodySong((data[0] & 1) == 0, (data[0] & 2) != 0);

    const LrcFile lrc = readLrc(text);
    std::size_t bytes = 0;
    for (const LrcPiece& p : lrc.pieces) {
        TW_FUZZ_CHECK(std::isfinite(p.seconds));
        TW_FUZZ_CHECK(isValidUtf8(p.text), p.text);
        TW_FUZZ_CHECK(p.text.find('\n') == std::string::npos);
        TW_FUZZ_CHECK(!p.startsVerse || p.startsLine);
        bytes += p.text.size();
    }
    // Text grows at most threefold into UTF-8; repeats stop at sixteen times that.
    TW_FUZZ_CHECK(bytes <= 17 * 3 * text.size() + 64 * 1024, "repeats beyond the bound");
    TW_FUZZ_CHECK(isValidUtf8(lrc.title) && isValidUtf8(lrc.artist));

    const PlacementPlan plan = planLrc(song, lrc);
    TW_FUZZ_CHECK(plan.problems.empty() || plan.lyrics.empty());
    for (std::size_t i = 0; i < plan.lyrics.size(); ++i) {
        const PlacedLyric& l = plan.lyrics[i];
        TW_FUZZ_CHECK(l.slot >= 0 && l.slot <= song.SongLength, std::to_string(l.slot));
        TW_FUZZ_CHECK(l.slot == song.Lyrics().slotOf(l.tick), "a lyric off its slot");
        TW_FUZZ_CHECK(i == 0 || l.tick > plan.lyrics[i - 1].tick, "ticks do not rise");
        TW_FUZZ_CHECK(!l.text.empty() && l.text.size() <= kLyricMaxBytes);
    }
    applyPlacement(song, plan);

    const std::vector<Problem> problems = checkSong(song);
    for (std::size_t i = 0; i < problems.size(); ++i) {
        TW_FUZZ_CHECK(!problems[i].message.empty() && problems[i].slot >= 0 && problems[i].slot <= song.SongLength);
        TW_FUZZ_CHECK(i == 0 || problems[i].slot >= problems[i - 1].slot, "problems out of order");
    }

    // What is written is UTF-8, a stamped line for each sung line and blank lines between
    // verses, and reads again.
    for (bool enhanced : {false, true}) {
        const std::string written = writeLrc(song, {.enhanced = enhanced});
        TW_FUZZ_CHECK(isValidUtf8(written));
        for (std::size_t at = 0; at < written.size();) {
            const std::size_t end = written.find('\n', at);
            TW_FUZZ_CHECK(end != std::string::npos, "a line without its end");
            TW_FUZZ_CHECK(end == at || written[at] == '[', written.substr(at, end - at));
            at = end + 1;
        }
        readLrc(written);
    }
    return 0;
}
