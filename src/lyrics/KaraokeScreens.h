// The lyrics as a karaoke player shows them: screens (a lyric starting with "\" begins one) of
// lines (a lyric starting with "/" begins one) of syllables, and which screen a player shows
// while it plays or while the song stands at a slot.
#pragma once

#include "SongText.h"
#include "model/Song.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tw::lyrics {

struct KaraokeSyllable {
    Slot slot = 0;
    // UTF-8, without the mark; a word's first syllable keeps the space before it, except at
    // the start of a line, where nothing stands before it.
    std::string text;
    Tick tick = 0; // of its lyric: several syllables may share a slot
    // Screens are compared by what they show where.
    bool operator==(const KaraokeSyllable& o) const { return slot == o.slot && text == o.text; }
};

struct KaraokeLine {
    std::vector<KaraokeSyllable> syllables;
    bool operator==(const KaraokeLine&) const = default;
};

// Never empty: a line or screen that would show nothing (a lyric that is only a mark, two
// marks in a row) is left out, the break it made stays.
struct KaraokeScreen {
    std::vector<KaraokeLine> lines;
    Slot firstSlot() const { return lines.front().syllables.front().slot; }
    Slot lastSlot() const { return lines.back().syllables.back().slot; }
    bool operator==(const KaraokeScreen&) const = default;
};

// The song's lyrics broken into screens, in slot order. Without any mark the whole song is one
// screen of one line. Only a lyric's first byte is a mark: a "\" further in is shown as text.
std::vector<KaraokeScreen> karaokeScreens(const Song& song, const SongTextDecoder& decoder = {});

// The screen a stopped song shows with slot `s` current: the one that holds s, else the one
// of the next lyric after s, else the last. Nothing when there are no screens.
std::optional<std::size_t> screenAtSlot(const std::vector<KaraokeScreen>& screens, Slot s);

// The screen shown while the player plays slot `playing`. A screen stays until its last
// syllable has been sung; the next one takes its place halfway between that syllable and its
// own first one (rounded later), so a short gap turns at once and a long instrumental
// stretch still gives the singer half of it to read ahead.
std::optional<std::size_t> screenWhilePlaying(const std::vector<KaraokeScreen>& screens, Slot playing);

// The slot at which the player turns from screen `i` to screen `i + 1`.
Slot screenTurnSlot(const KaraokeScreen& screen, const KaraokeScreen& next);

} // namespace tw::lyrics
