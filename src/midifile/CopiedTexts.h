// The texts of the music tracks that saving copies from the loaded file (track and instrument
// names, markers, cues and other texts), found where they lie, so that Convert Texts can put
// them in another encoding as it does the song's own texts.
#pragma once

#include "model/SongEdit.h"

#include <vector>

namespace tw {

// The text events of the chunks saving copies, in file order: every chunk of a MIDI file and
// every chunk but the information and words tracks of a karaoke file, less the events the load
// leaves out and the chunk a cut-short file ends in (which is copied as it is). Reads the song's
// SourcePath; a file that cannot be read throws RuntimeFailure.
std::vector<CopiedText> copiedTexts(const Song& song);

} // namespace tw
