// `tunewright-kar render`: a song's audio, rendered offline into a WAV or MP3 file.
#pragma once

#include <string>
#include <vector>

// args are the words after "render": FILE OUT.wav|OUT.mp3 [--from SLOT] [--to SLOT] [--soundfont SF2]
// [--key N] [--mute TRACK]... [--solo TRACK]...
// Returns the tool's exit status (Tool.h): done, the song could not be rendered, or the
// words are wrong. Reports on standard output and standard error.
int runRender(const std::vector<std::string>& args);
