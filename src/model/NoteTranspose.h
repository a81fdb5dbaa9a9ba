// Moving the song's notes by semitones, the drums' aside, as Song > Transpose Notes does.
#pragma once

#include "Song.h"

#include <optional>
#include <string>

namespace tw {

// Why the notes cannot move by `semitones`: the first note, in track order and then in time,
// that would leave 0..127, as "Transpose Notes: the note G9 in bar 12 of track 3 would go
// above the highest note."; nothing when every note stays on the keyboard.
std::optional<std::string> transposeRefusal(const Song& song, int semitones);

// Moves every note of every music track but the drums' by `semitones` and adds them to
// Song::NoteTranspose; the track descriptions' pitch counts follow (the melody stays the one
// chosen). The caller has checked transposeRefusal first.
void transposeNotes(Song& song, int semitones);

} // namespace tw
