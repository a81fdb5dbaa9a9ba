// A MIDI file made ready for the synthesizer (model/PlayerSong.h), read from disk.
#pragma once

#include "midifile/PlayerEvents.h"
#include "model/PlayerSong.h"

#include <string>

namespace tw {

// PreparePlayerSong of the file at path.
PlayerSong ReadPlayerSong(const std::string& path);

} // namespace tw
