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
    std::string kind;    // "no-note", "tick-zero", "before-first-note", "line-too-long",
                         // "screen-too-long", "no-marks", "run-together", "unencodable"
    std::string message; // one short sentence for the user (UTF-8)
    bool operator==(const Problem&) const = default;
};

// True when `bytes` are a whole text in the song's encoding. The window and the tool give the
// text converters' (with isWholeSongText); without one the core's own check serves
// (isWholeSongText: UTF-8 and Windows-1252).
using SongTextCheck = std::function<bool(std::string_view bytes)>;

// Every problem of the song, in slot order (of one slot, in the order of the kinds above).
// A song without lyrics has none but its unencodable information texts. Problems of the
// information texts stand at slot 0. Lines are measured in the characters of the texts as
// `decoder` reads them (the core's decodeSongText without one).
std::vector<Problem> checkSong(const Song& song, const SongTextCheck& check = {}, const SongTextDecoder& decoder = {});

} // namespace tw::lyrics
