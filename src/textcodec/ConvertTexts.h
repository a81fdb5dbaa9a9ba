// Re-encoding every text of a song into another encoding (UTF-8 to Shift_JIS for an older
// player, say): the lyrics, the information and title lines, the other texts kept as read and
// the texts of the music tracks saving copies (`copied`, see copiedTexts), as one edit, or
// the first character the other encoding cannot hold.
#pragma once

#include "model/SongEdit.h"

#include <optional>
#include <string>
#include <vector>

namespace tw::textcodec {

struct TextsConversion {
    SongEdit edit; // the song's texts and encoding after, as one step; empty when refused
    std::optional<std::string> refusal; // why nothing was converted
};

TextsConversion convertTexts(const Song& song, const std::string& to, const std::vector<CopiedText>& copied = {});

} // namespace tw::textcodec
