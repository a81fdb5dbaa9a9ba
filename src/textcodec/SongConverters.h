// The text converters in the shapes the lyrics code takes them: a song's bytes to UTF-8 and
// back, and whether bytes are a whole text, all in one encoding. The window and the tool
// hand these to placing, LRC, the checks and the preview.
#pragma once

#include "lyrics/SongChecks.h"
#include "lyrics/SongText.h"
#include "lyrics/Placement.h"

#include <string>

namespace tw::textcodec {

lyrics::SongTextEncoder songEncoder(std::string encoding);
lyrics::SongTextDecoder songDecoder(std::string encoding);
// Both the core's test and the converter's: the converters pass Windows-1252's undefined
// bytes as control characters, which the core refuses.
lyrics::SongTextCheck songTextCheck(std::string encoding);

} // namespace tw::textcodec
