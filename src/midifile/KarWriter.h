// Writes the song as a karaoke file: the loaded file's tracks copied byte for byte, with a
// new information track and a new "Words" track after the first track.
#pragma once

#include "model/Failure.h"
#include "model/Song.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tw {

// The bytes of the karaoke file made from `input` (the loaded file's bytes). A chunk that
// is not "MTrk" where the copy expects one shows the program's message through `messages`
// and throws RuntimeFailure; so does a lyric longer than 255 bytes.
std::vector<std::uint8_t> BuildKar(const Song& song, std::span<const std::uint8_t> input, Slot songLength,
    MessageSink& messages);

// Reads song.SourcePath whole, builds the file and saves it to target atomically (a temporary
// file in target's folder, flushed, renamed over target). On any failure target is as it was
// and RuntimeFailure says what went wrong, naming the path.
void WriteKar(const Song& song, const std::string& target, Slot songLength, MessageSink& messages);

} // namespace tw
