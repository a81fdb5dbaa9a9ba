// Each line's syllables against the notes of its phrase.
#include "LineFit.h"

#include "Alignment.h"
#include "model/LyricTicks.h"

#include <algorithm>

namespace tw::lyrics {

namespace {

// Counts the line breaks before the offset, so the first line is 0 and an offset on a '\n' still
// belongs to the line that break ends.
std::size_t lineOfOffset(std::string_view text, std::size_t offset)
{
    // An offset past the end would carry the iterator below out of the text.
    offset = std::min(offset, text.size());
    return static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Offsets, holds and elidable marks may differ; a different count of syllables is already unequal.
bool sameSyllables(std::span<const Syllable> a, std::span<const Syllable> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const Syllable& x, const Syllable& y) { return x.text == y.text && x.mark == y.mark; });
}

// The note sounding at a tick: the last one starting at or before it.
std::optional<std::size_t> noteAt(std::span<const MelodyNote> notes, Tick tick)
{
    // Needs the notes in tick order. With notes at ticks 10 and 20, tick 15 gives index 0, tick 20
    // gives 1, and tick 5 gives nothing.
    auto after = std::upper_bound(notes.begin(), notes.end(), tick, [](Tick t, const MelodyNote& n) { return t < n.tick; });
    if (after == notes.begin())
        return std::nullopt;
    return static_cast<std::size_t>(after - notes.begin() - 1);
}

} // namespace

std::vector<LineFit> lineFits(std::string_view text, std::span<const Syllable> syllables,
    std::span<const std::optional<std::size_t>> noteOf, std::span<const MelodyNote> notes, int division)
{
    std::vector<LineFit> out;
    const std::vector<bool> breathes = phraseStarts(notes, division);
    // A syllable without an entry in noteOf is left out, as is an entry without a syllable.
    const std::size_t m = std::min(syllables.size(), noteOf.size());
    std::size_t i = 0;
    while (i < m) {
        std::size_t end = i + 1;
        // The syllable at i is taken whatever its mark, so each round moves on by at least one.
        while (end < m && syllables[end].mark != SyllableMark::Verse && syllables[end].mark != SyllableMark::Line)
            ++end;
        LineFit fit{lineOfOffset(text, syllables[i].offset), i};
        std::optional<std::size_t> first, last;
        for (std::size_t k = i; k < end; ++k) {
            // Syllables on no note count too, so a line only partly on the melody shows more needs
            // than notes.
            fit.needs += 1 + syllables[k].holds;
            const std::optional<std::size_t> note = noteOf[k];
            if (!note)
                continue;
            // Sung on the note before at a "~": the text allows it.
            if (k > i && syllables[k].elidable && noteOf[k - 1] == note)
                --fit.needs;
            if (!first)
                first = note;
            // The highest note so far, so that a later syllable on an earlier note cannot shorten
            // the phrase.
            last = std::max(last.value_or(0), *note);
        }
        if (first) {
            // The next line's first note bounds this one's phrase.
            std::size_t bound = notes.size();
            for (std::size_t k = end; k < m; ++k)
                if (noteOf[k]) {
                    // When the next line starts on this line's last note or before it, the bound
                    // still takes that note in.
                    bound = std::max(*noteOf[k], *last + 1);
                    break;
                }
            // With first 4, last 7, the next line at 12 and a breath at 10, stop ends at 10 and
            // the line has 6 notes.
            std::size_t stop = *last + 1;
            while (stop < bound && !breathes[stop])
                ++stop;
            // After the text's last line the song may go on without a breath to its end:
            // those notes are the song's, not the line's.
            if (stop == notes.size() && end == m)
                stop = *last + 1;
            fit.notes = stop - *first;
            fit.placed = true;
        }
        out.push_back(fit);
        i = end;
    }
    return out;
}

TextFit fitText(const Song& song, int track, Slot from, std::string_view text, Slot songLength,
    const SongTextDecoder& decode)
{
    TextFit out;
    const std::vector<Syllable> syllables = parseSyllables(text);
    const LyricArray& lyrics = song.Lyrics();
    if (syllables.empty() || !lyrics.created())
        return out;
    const Slot last = std::min(songLength, lyrics.size() - 1);
    const int division = lyricDivision(song);
    std::vector<Tick> ticks;
    const std::vector<Syllable> placed = parseSyllables(lyricsToText(lyrics, song.Encoding, &ticks, decode));
    // Each syllable needs its own tick, since noteOf is built from the ticks alone.
    if (!lyrics.empty() && ticks.size() == placed.size() && sameSyllables(placed, syllables)) {
        const std::vector<MelodyNote> notes = melodyNotes(song, track, 0, last);
        std::vector<std::optional<std::size_t>> noteOf;
        for (Tick t : ticks)
            noteOf.push_back(noteAt(notes, t));
        out.lines = lineFits(text, syllables, noteOf, notes, division);
        out.asPlaced = true;
        return out;
    }
    // Lyrics already in the song override the caller's slot, so the range check comes after this.
    if (!lyrics.empty())
        from = lyrics.slotOf(lyrics.events().front().tick);
    if (from < 0 || from > last)
        return out;
    const std::vector<MelodyNote> notes = melodyNotes(song, track, from, last);
    // The alignment only serves the count; the song is left as it is.
    const Alignment alignment = alignSyllables(syllables, notes, division);
    out.lines = lineFits(text, syllables, alignment.noteOf, notes, division);
    return out;
}

} // namespace tw::lyrics
