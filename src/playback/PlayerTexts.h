// What the player tells the user, written exactly as the window's status bar and the
// command-line tool show it.
#pragma once

#include <string>
#include <string_view>

namespace tw::texts {

constexpr std::string_view kNoAudioDevice = "No audio device: playing silently";
constexpr std::string_view kNoSoundFont =
    "No General MIDI SoundFont found: playing silently (install the fluid-soundfont-gm package)";

inline std::string soundFontUnreadable(std::string_view path)
{
    return "Cannot load the SoundFont " + std::string(path);
}

} // namespace tw::texts
