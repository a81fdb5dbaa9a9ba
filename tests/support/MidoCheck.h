// Reads a MIDI file with python3-mido, a MIDI library no one here wrote, so that the tests
// can check that every file the writer produces is a MIDI file to others too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tw::test {

struct MidoEvent {
    std::int64_t tick;
    int channel; // -1 for an event of no channel
    std::string text; // as mido spells it, without its delta time
    bool operator==(const MidoEvent&) const = default;
};

struct MidoTrack {
    std::string name;                                  // its track name event, or empty
    std::vector<std::pair<std::int64_t, std::string>> texts; // text events (FF 01): tick, bytes
    std::vector<std::pair<std::int64_t, std::string>> lyrics; // lyric events (FF 05): tick, bytes
    std::int64_t notes = 0;                            // note-ons with a velocity above 0
    std::int64_t endTick = 0;                          // tick of its last event
    std::vector<MidoEvent> events;                     // every event but its end of track
};

struct MidoFile {
    std::string error; // empty when mido read the file; otherwise why it could not
    int type = -1;
    int ticksPerBeat = 0;
    std::vector<MidoTrack> tracks;

    std::vector<std::string> trackNames() const;
};

// Texts come back as the file's bytes (mido decodes them as Latin-1, which maps each byte
// to one character). A missing python3-mido is reported in `error` of every file.
std::vector<MidoFile> readWithMido(const std::vector<std::filesystem::path>& files);
MidoFile readWithMido(const std::filesystem::path& file);

} // namespace tw::test
