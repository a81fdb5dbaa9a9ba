// How each line of the lyrics text fits the melody notes it lies on: "7 / 8" beside a line
// tells the user where text and melody disagree (a word split in more syllables than it is
// sung, a note held that the text does not say) before and after placing.
#pragma once

#include "LyricsText.h"
#include "model/MelodyNotes.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tw::lyrics {

struct LineFit {
    std::size_t line = 0;          // the text's line it is on, the first being 0
    std::size_t firstSyllable = 0; // index in the text's syllables
    // The notes the line's syllables take: one each, one more for each note the text says
    // one is held over, one fewer for each syllable sung on the note before at a "~".
    std::size_t needs = 0;
    // The notes of the phrase the line lies on: from its first syllable's note on, through
    // its last syllable's, and on until the melody breathes or the next line starts (the
    // text's last line: only when the melody does breathe before the song ends).
    std::size_t notes = 0;
    bool placed = false; // the line lies on notes at all
    bool fits() const { return placed && needs == notes; }
    bool operator==(const LineFit&) const = default;
};

// The fit of each text line whose syllables lie on notes as `noteOf` says (an index into
// `notes` for each syllable, nothing for one on none).
std::vector<LineFit> lineFits(std::string_view text, std::span<const Syllable> syllables,
    std::span<const std::optional<std::size_t>> noteOf, std::span<const MelodyNote> notes, int division);

struct TextFit {
    std::vector<LineFit> lines;
    bool asPlaced = false; // the song holds the text's syllables: the lines lie where they were placed
};

// How the text's lines fit the melody `track`: where the song holds the text's syllables, on
// the notes they were placed on; otherwise where placing the whole text would put them, from
// the song's first lyric when it has any, else from slot `from`.
// The song's lyrics are read by `decode` when given (see lyricsToText).
TextFit fitText(const Song& song, int track, Slot from, std::string_view text, Slot songLength,
    const SongTextDecoder& decode = {});

} // namespace tw::lyrics
