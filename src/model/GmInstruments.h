// The names of the 128 General MIDI instruments, as the Tracks dialog shows a track's sound.
#pragma once

#include <string_view>

namespace tw {

// Channel 10 (index 9) plays the drum kit whatever its program says.
constexpr int kDrumChannel = 9;
constexpr std::string_view kDrumsName = "Drums";

// The instrument of program 0..127 ("Acoustic Grand Piano" for 0); empty outside that range.
std::string_view gmInstrumentName(int program);

} // namespace tw
