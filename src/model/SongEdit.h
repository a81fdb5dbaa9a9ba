// One change to a song's lyrics and information texts, as the edit history keeps it: what
// each touched slot and text held before and after, so that it can be undone and redone.
#pragma once

#include "Song.h"

#include <array>
#include <map>
#include <optional>
#include <string>

namespace tw {

// The five information texts: FileInfo1, FileInfo2, SongInfo1, SongInfo2, SongInfo3.
using InfoTexts = std::array<std::string, 5>;
InfoTexts infoTextsOf(const Song& song);
void setInfoTexts(Song& song, const InfoTexts& texts);

struct LyricChange {
    std::string before;
    std::string after;
};

struct SongEdit {
    std::map<Slot, LyricChange> lyrics;   // only slots whose lyric changes
    std::optional<InfoTexts> textsBefore; // both set when the texts change
    std::optional<InfoTexts> textsAfter;
    Slot focus = -1; // the slot undo and redo show and make current; -1 for none

    bool empty() const { return lyrics.empty() && !textsBefore; }
    // Puts the song in the state after the edit (forward) or before it.
    void apply(Song& song, bool forward) const;

    // The edit that takes the given slots from their lyrics now to `after` (an empty text
    // removes a lyric); slots whose lyric stays are left out.
    static SongEdit ofLyrics(const Song& song, const std::map<Slot, std::string>& after, Slot focus);
    static SongEdit ofTexts(const InfoTexts& before, const InfoTexts& after);
};

} // namespace tw
