// Placing the lyrics text on the melody: one syllable on the onset of each next melody note,
// worked out as a plan that the window applies as one undo step and the tool applies at once.
#pragma once

#include "LyricsText.h"
#include "SongChecks.h"
#include "model/Song.h"
#include "model/SongEdit.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::lyrics {

struct PlacedLyric {
    Slot slot;
    Tick tick;            // of the note it is sung on
    std::string text;     // the song's bytes, mark included
    LyricEvents replaced; // the lyrics the slot held before (the same for each lyric of a slot)
    bool operator==(const PlacedLyric&) const = default;
};

// A syllable the song cannot store: a character its encoding lacks, or longer than a lyric
// may be (kLyricMaxBytes with its mark).
struct SyllableProblem {
    std::size_t syllable; // index in the syllables given
    std::string text;     // UTF-8, mark included
    bool tooLong;         // else a character cannot be encoded
    bool operator==(const SyllableProblem&) const = default;
};

// A text line whose syllables and melody notes disagree, so that its placement is a guess.
struct UncertainLine {
    std::size_t syllable; // its first syllable's index in the syllables given
    Slot slot;            // where that syllable went
    Tick tick;
    std::string text;     // that syllable as the text has it (UTF-8)
    std::size_t syllables;
    std::size_t notes; // sung or held by the line
    bool operator==(const UncertainLine&) const = default;
};

struct PlacementReport {
    std::size_t placed = 0;
    Slot firstSlot = 0;
    Slot lastSlot = 0;
    std::size_t leftOver = 0;     // syllables after the last melody note
    std::size_t notesWithout = 0; // melody notes (onsets: a chord is one) after the last syllable
    std::size_t joined = 0;       // syllables that found no note of their own and joined the one before
    std::vector<UncertainLine> uncertain;
};

struct PlacementPlan {
    std::vector<PlacedLyric> lyrics; // in tick order
    // Slots whose lyrics the placement removes without placing any there, with what they held.
    std::vector<std::pair<Slot, LyricEvents>> cleared;
    PlacementReport report;
    // When any, the plan places nothing: the syllables must be corrected first.
    std::vector<SyllableProblem> problems;
};

// The slots of melody notes of `track` from `from` on (a slot with several notes once), up
// to `songLength` and at most `limit` of them.
std::vector<Slot> melodySlots(const Song& song, int track, Slot from, Slot songLength, std::size_t limit);

// The distinct onset ticks of `track`'s notes from slot `from` on (a chord once; two notes
// starting at different ticks of one slot twice), up to slot `songLength`, at most `limit`.
std::vector<Tick> melodyOnsets(const Song& song, int track, Slot from, Slot songLength, std::size_t limit);

// Puts a syllable's UTF-8 text into the song's bytes; nothing when the song's encoding cannot
// hold it. The window and the tool give the text converters'; without one the core's own
// conversion serves (encodeSongText).
using SongTextEncoder = std::function<std::optional<std::string>(std::string_view utf8)>;

// The plan for placing syllables[firstSyllable...] on the melody notes of `track` from slot
// `from` on, as a singer sings them (alignSyllables): lines on the melody's phrases, notes
// held or left unsung where the text has no syllable for them. Each lyric goes on its note's
// onset tick; its text is the syllable's mark then its text ("\Twin", "kle,", " twin",
// "/lit"), in the song's encoding. A track outside the song, or a start past the song's end,
// gives a plan that places nothing.
PlacementPlan planPlacement(const Song& song, int track, Slot from, const std::vector<Syllable>& syllables,
    std::size_t firstSyllable, Slot songLength, const SongTextEncoder& encoder = {});

// The plan for placing syllables[firstSyllable + k] on slots[k], for placements whose slots
// come from times (taps, LRC stamps) rather than from the melody. The slots must rise; one
// that does not is moved to the slot after the one before it, and syllables that then fall
// past `songLength`, or have no slot, are left over. notesWithout stays 0.
// Each lyric goes on lyricTickIn of its slot.
PlacementPlan planOnSlots(const Song& song, const std::vector<Syllable>& syllables, std::size_t firstSyllable,
    std::vector<Slot> slots, Slot songLength, const SongTextEncoder& encoder = {});

// The same with a tick for each syllable. The ticks must rise; one at or before the tick
// before it goes to tickAfter that tick. Syllables past slot `songLength` are left over.
PlacementPlan planOnTicks(const Song& song, const std::vector<Syllable>& syllables, std::size_t firstSyllable,
    std::vector<Tick> ticks, Slot songLength, const SongTextEncoder& encoder = {});

// Makes the plan replace every lyric from slot `from` on: the slots there that it places
// nothing on are cleared. Placing a whole text replaces from slot 0, so that no syllable of
// an earlier placement is left behind.
void replaceLyricsFrom(const Song& song, PlacementPlan& plan, Slot from);

// Sets the lyrics of the plan: each slot it touches holds the plan's lyrics of that slot and
// no other, and the slots it clears hold none (the redo of the window's undo step).
void applyPlacement(Song& song, const PlacementPlan& plan);
// The plan as the edit history keeps it, one change per touched slot.
SongEdit placementEdit(const PlacementPlan& plan);
// Puts back the lyrics the plan replaced (its undo).
void undoPlacement(Song& song, const PlacementPlan& plan);

// The status bar's line: "Placed 48 syllables on slots 8-412", then "; 3 syllables left
// over" or "; 5 melody notes without a syllable" when so. Syllables on one slot read
// "Placed 1 syllable on slot 8" ("Placed 2 syllables on slot 8"), and counts of one are singular ("1 syllable left over",
// "1 melody note without a syllable"); then "; 2 syllables joined to the one before" and
// "; 2 lines uncertain (slots 40, 96)" when so.
std::string reportText(const PlacementReport& report);

// The Problems pane's rows for the uncertain lines of a placement whose first syllables the
// song still holds where they were placed: kind "uncertain-placement", first in the pane.
std::vector<Problem> uncertainPlacementProblems(const Song& song, const std::vector<UncertainLine>& lines);

// The song holds texts of its own whose bytes another encoding would read otherwise: lyrics,
// information and title lines, other kept texts, or a track name beyond ASCII. A song
// without any may simply take UTF-8 for words its encoding cannot hold.
bool holdsTexts(const Song& song);

// When the plan failed only because the song's encoding cannot hold a syllable, and the
// song holds no texts of its own, switches it to UTF-8 and says so: plan again.
bool takeUtf8For(Song& song, const PlacementPlan& plan);

// What the report adds when placing switched the song to UTF-8.
constexpr std::string_view kNowUtf8Note = "; the song's texts are now UTF-8, which holds every character";

// Why a plan with problems places nothing, naming the first syllable at fault.
std::string problemText(const SyllableProblem& problem);

// The panel's live count: the syllables of the text, against the melody notes (onsets) from
// a slot to the song's end.
struct SyllableCount {
    std::size_t syllables = 0;
    std::size_t melodyNotes = 0;
};
SyllableCount countForPanel(const Song& song, int track, Slot from, std::string_view text, Slot songLength);

} // namespace tw::lyrics
