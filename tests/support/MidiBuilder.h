// Writes MIDI file bytes for tests from tracks given as (delta, event) lists, filling in
// chunk lengths and the header, with ways to break any field for the malformed cases.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::test {

using Bytes = std::vector<std::uint8_t>;

// One track chunk's events. Every event helper takes the delta time first and writes it
// as a variable-length quantity; `raw` appends bytes with no delta at all.
class MidiTrack {
public:
    // A status event: delta, then the bytes as given (status byte and data).
    MidiTrack& event(std::uint64_t delta, const Bytes& bytes);
    // Running status: delta, then only the data bytes of an event with the previous status.
    MidiTrack& running(std::uint64_t delta, const Bytes& data) { return event(delta, data); }
    MidiTrack& noteOn(std::uint64_t delta, int channel, int pitch, int velocity = 64);
    MidiTrack& noteOff(std::uint64_t delta, int channel, int pitch, int velocity = 64);
    MidiTrack& controller(std::uint64_t delta, int channel, int number, int value);
    MidiTrack& program(std::uint64_t delta, int channel, int number);
    // F0 (or F7), the data length as a variable-length quantity, the data.
    MidiTrack& sysex(std::uint64_t delta, const Bytes& data, std::uint8_t status = 0xF0);
    // FF type, the length as a variable-length quantity, the data.
    MidiTrack& meta(std::uint64_t delta, std::uint8_t type, std::string_view data);
    // FF type with a single length byte whatever the length (files of older tools).
    MidiTrack& metaOneByteLength(std::uint64_t delta, std::uint8_t type, std::string_view data);
    MidiTrack& text(std::uint64_t delta, std::string_view s) { return meta(delta, 0x01, s); }
    MidiTrack& lyric(std::uint64_t delta, std::string_view s) { return meta(delta, 0x05, s); }
    MidiTrack& trackName(std::uint64_t delta, std::string_view s) { return meta(delta, 0x03, s); }
    MidiTrack& tempo(std::uint64_t delta, std::uint32_t microsecondsPerQuarter);
    MidiTrack& endOfTrack(std::uint64_t delta = 0);
    // Bytes appended exactly as given: broken events, a track cut short, garbage.
    MidiTrack& raw(const Bytes& bytes);

    // A chunk tag other than "MTrk", or a declared length other than the real one.
    MidiTrack& tag(std::string_view fourChars);
    MidiTrack& declaredLength(std::uint32_t length);

    const Bytes& data() const { return m_data; }
    Bytes chunk() const; // tag, 4-byte length, data

private:
    Bytes m_data;
    std::string m_tag = "MTrk";
    std::optional<std::uint32_t> m_declaredLength;
};

// A whole file: header chunk then the track chunks in order. The header's track count
// defaults to the number of tracks added; every header field can be overridden.
class MidiBuilder {
public:
    explicit MidiBuilder(int format = 1, int division = 96) : m_format(format), m_division(division) {}

    MidiTrack& addTrack(); // a new empty track, returned for chaining
    MidiBuilder& addTrack(MidiTrack track);
    MidiTrack& track(std::size_t index) { return m_tracks.at(index); }
    std::size_t trackCount() const { return m_tracks.size(); }

    MidiBuilder& format(int value) { m_format = value; return *this; }
    MidiBuilder& division(int value) { m_division = value; return *this; }
    MidiBuilder& headerTrackCount(int value) { m_headerTrackCount = value; return *this; }
    MidiBuilder& headerTag(std::string_view fourChars) { m_headerTag = fourChars; return *this; }
    // Header length H; extra bytes beyond the six fields are zero-filled, fewer cut them off.
    MidiBuilder& headerLength(std::uint32_t value) { m_headerLength = value; return *this; }
    // Bytes after the last track chunk.
    MidiBuilder& trailer(const Bytes& bytes) { m_trailer = bytes; return *this; }

    Bytes bytes() const;
    // Writes bytes() to path and returns the path.
    std::filesystem::path writeTo(const std::filesystem::path& path) const;

private:
    int m_format;
    int m_division;
    std::optional<int> m_headerTrackCount;
    std::string m_headerTag = "MThd";
    std::uint32_t m_headerLength = 6;
    std::vector<MidiTrack> m_tracks;
    Bytes m_trailer;
};

// A song to play: a conductor track at 120 beats a minute (division 96), then a piano
// playing `quarters` quarter notes climbing through `steps` semitones from middle C.
MidiBuilder quarterNoteSong(int quarters, int steps = 5);

// Byte helpers for the cases the builder does not cover.
Bytes vlq(std::uint64_t value);
Bytes concat(std::initializer_list<Bytes> parts);
void writeFile(const std::filesystem::path& path, const Bytes& bytes);

} // namespace tw::test
