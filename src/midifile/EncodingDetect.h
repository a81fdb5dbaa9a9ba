// The choice of a loaded song's text encoding, from the bytes of its texts.
#pragma once

#include "model/Song.h"

#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Fewer bytes outside ASCII than this are too little for the detector to judge.
constexpr std::size_t kMinBytesToDetect = 4;

// The encoding of the texts: "UTF-8" when every one is valid UTF-8 and some is not ASCII;
// otherwise the encoding that the system's character-set detector (libuchardet) names, when
// it names one with confidence (it names none when unsure) and that one is offered;
// otherwise kDefaultEncoding. A few names the detector gives stand for an offered encoding
// that holds the same letters at the same bytes ("ISO-8859-1" for windows-1252...).
std::string DetectEncoding(const std::vector<std::string_view>& texts);

// DetectEncoding of the song's lyrics and information texts.
std::string DetectSongEncoding(const Song& song);

} // namespace tw
