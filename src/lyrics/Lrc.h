// LRC, the timed-lyrics text that many players and sites read: writing the song's lyrics as
// LRC (a stamp per sung line, or with Enhanced LRC one per syllable too), and reading an LRC
// file into a placement on the song's notes.
#pragma once

#include "Placement.h"
#include "SongText.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::lyrics {

struct LrcOptions {
    bool enhanced = false; // a "<mm:ss.xx>" stamp before every syllable too
};

// The song's lyrics as LRC text (UTF-8, "\n" line ends): "[ti:...]" and "[ar:...]" from the
// first two Song Info lines when not empty, then one "[mm:ss.xx]" line per sung line (a
// lyric beginning with "\" or "/" starts one, as does the first lyric), stamped with the time
// of its first syllable through the song's tempo map, rounded to the hundredth; a blank line
// before each verse but the first. The marks are left out; word spaces are kept (with
// enhanced stamps a word's space ends the piece before it). A line whose lyrics hold no text
// is left out, its verse passing to the next line.
std::string writeLrc(const Song& song, const LrcOptions& options = {}, const SongTextDecoder& decoder = {});

// "mm:ss.xx" for a time in seconds, rounded to the hundredth; minutes run past 99 when a
// song is that long.
std::string lrcStamp(double seconds);

// One timed piece of an LRC file, in file order: a line's text, or with enhanced stamps a
// piece of it. The text is UTF-8 with the stamps taken out.
struct LrcPiece {
    double seconds = 0;
    std::string text;
    bool startsLine = false;  // the first piece of its line
    bool startsVerse = false; // the first line after a blank line or an empty timed line
    bool operator==(const LrcPiece&) const = default;
};

struct LrcFile {
    std::string title;  // [ti:]
    std::string artist; // [ar:]
    std::vector<LrcPiece> pieces;
};

// Reads LRC text (UTF-8; a byte-order mark is skipped): "[mm:ss.xx]" or "[mm:ss]" or
// "[mm:ss:xx]" line stamps (several on a line repeat it at each time, its "<>" stamps moved
// along; lines are then in time order), "<mm:ss.xx>" stamps inside a line, "[offset:+/-ms]"
// applied to every time (a positive offset shows the words sooner), other "[tag:...]" lines
// skipped. Lines without a stamp are skipped, except that a blank line starts a verse.
// Nothing is refused: what cannot be read is passed over. Bytes that are not UTF-8 are read
// as Windows-1252, the encoding older editors saved in. Repeats stop once the pieces would
// hold sixteen times the file's size, so a hostile file cannot take unbounded memory.
LrcFile readLrc(std::string_view text);

// The placement of an LRC file's pieces: each piece's syllables from the tick of its time
// (tickNearestTime), moved to the nearest note onset within kSnapSlots (nearestOnsetTick); a
// piece's further syllables go on the next melody note onsets before the following piece's tick,
// and those that find none join the syllable before them. Marks and spaces as the placement
// gives them ("\" verse, "/" line, " " word): a piece's text is split into syllables only
// where it has "-" breaks (parseSyllables). The report counts the syllables placed, those
// past the song's end as left over, and those joined.
PlacementPlan planLrc(const Song& song, const LrcFile& lrc, const SongTextEncoder& encoder = {});

} // namespace tw::lyrics
