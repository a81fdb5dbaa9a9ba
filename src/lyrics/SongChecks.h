// What will go wrong when the song is sung from a karaoke player: lyrics off their notes, at
// the very start, lines and screens too long for common player screens, no line marks,
// words run together, texts the song's encoding cannot hold. The Problems pane and
// `tunewright-kar check` list them.
#pragma once

#include "SongText.h"
#include "model/Song.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::lyrics {

// Limits of common player screens.
constexpr std::size_t kLineMaxChars = 40;
constexpr std::size_t kScreenMaxLines = 4;

struct Problem {
    Slot slot = 0;
    Tick tick = 0;         // of the lyric at fault (0 for the information texts)
    std::size_t part = 0;  // the lyric's index among its slot's lyrics
    std::string lyric;     // its text (UTF-8), empty for the information texts
    std::string kind;    // "no-note", "tick-zero", "before-first-note", "line-too-long",
                         // "screen-too-long", "no-marks", "run-together", "unencodable"
    std::string message; // one short sentence for the user (UTF-8)
    bool operator==(const Problem&) const = default;
};

// True when `bytes` are a whole text in the song's encoding. The window and the tool give the
// text converters' (with isWholeSongText); without one the core's own check serves
// (isWholeSongText: UTF-8 and Windows-1252).
using SongTextCheck = std::function<bool(std::string_view bytes)>;

// Every problem of the song, in tick order (of one lyric, in the order of the kinds above).
// A song without lyrics has none but its unencodable information texts. Problems of the
// information texts stand at slot 0. Lines are measured in the characters of the texts as
// `decoder` reads them (the core's decodeSongText without one).
std::vector<Problem> checkSong(const Song& song, const SongTextCheck& check = {}, const SongTextDecoder& decoder = {});

// The message naming the lyric at fault, so that rows of two syllables of one slot differ:
// "\"kle\": No melody note starts on this slot." (the text without its mark and outer
// spaces); the message alone for the information texts.
std::string problemMessage(const Problem& problem);

} // namespace tw::lyrics
