// Aligning a text's syllables with a melody's notes as a singer sings them: the best fit
// over the whole text at once, not one syllable per note in order. Lines start where the
// melody breathes, a syllable may be held over several notes, notes between verses go
// unsung, and the syllables of a word may share a note when the notes run short.
#pragma once

#include "LyricsText.h"
#include "model/MelodyNotes.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace tw::lyrics {

// How the syllables of one text line came to lie on the notes.
struct AlignedLine {
    std::size_t firstSyllable = 0; // index in the syllables given
    std::size_t syllables = 0;
    std::size_t notes = 0;       // the notes from its first syllable's to the next line's, sung or held
    std::size_t held = 0;        // notes holding a syllable of the line
    std::size_t joined = 0;      // syllables sharing the note of the one before
    std::size_t unsungInside = 0; // notes without a syllable between two of its syllables
    bool offPhrase = false;      // it starts on a note the melody gives no breath before
    double cost = 0.0;
    // Placed with little certainty: the text and the melody disagree here.
    bool uncertain() const { return cost >= 2.0; }
};

struct Alignment {
    // For each syllable given, the index of its note, or nothing for one left over (after
    // the last note).
    std::vector<std::optional<std::size_t>> noteOf;
    // For each syllable: it shares its note with the one before.
    std::vector<bool> joined;
    std::vector<AlignedLine> lines;
    std::size_t leftOver = 0;
    std::size_t joinedCount = 0;
    double cost = 0.0;
};

// The most singable alignment of the syllables with the notes; `division` is the ticks of a
// quarter note, which the melody's breaths are measured in. The first note is taken as where
// the text starts to be sung (a phrase start). Texts and melodies too long to align as a
// whole in bounded memory go one syllable per note.
Alignment alignSyllables(std::span<const Syllable> syllables, std::span<const MelodyNote> notes, int division);

// For each note, whether the melody clearly breathes before it (a rest well above its usual
// one, or a long note before): where a singer's phrase starts. The first note starts one.
std::vector<bool> phraseStarts(std::span<const MelodyNote> notes, int division);

} // namespace tw::lyrics
