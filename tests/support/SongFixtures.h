// Songs for tests described track by track (name, channel, program, chords by slot), written
// as MIDI bytes and loaded through the load step that the program uses.
#pragma once

#include "midifile/ByteSource.h"
#include "midifile/SongLoader.h"
#include "model/Song.h"
#include "support/MidiBuilder.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tw::test {

struct Chord {
    Slot slot;
    std::vector<int> pitches; // each sounds for half a slot
    Tick offset = 0;          // ticks after the slot's first tick that the chord starts
};

struct TrackSpec {
    std::string name; // no track-name event when empty
    int channel = 0;  // 0..15; 9 is the drum channel
    std::optional<int> program;
    std::vector<Chord> chords;
};

constexpr int kFixtureDivision = 96; // 24 ticks a slot

inline Bytes songBytes(const std::vector<TrackSpec>& tracks)
{
    MidiBuilder b(1, kFixtureDivision);
    b.addTrack().tempo(0, 500000).endOfTrack();
    for (const TrackSpec& spec : tracks) {
        MidiTrack& t = b.addTrack();
        if (!spec.name.empty())
            t.trackName(0, spec.name);
        if (spec.program)
            t.program(0, spec.channel, *spec.program);
        std::vector<std::pair<std::int64_t, Bytes>> events; // absolute tick, event
        for (const Chord& c : spec.chords)
            for (int p : c.pitches) {
                const std::int64_t on = c.slot * kFixtureDivision / 4 + c.offset;
                events.push_back({on, {static_cast<std::uint8_t>(0x90 | spec.channel), static_cast<std::uint8_t>(p), 64}});
                events.push_back({on + kFixtureDivision / 8,
                    {static_cast<std::uint8_t>(0x80 | spec.channel), static_cast<std::uint8_t>(p), 0}});
            }
        std::stable_sort(events.begin(), events.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::int64_t tick = 0;
        for (const auto& [at, bytes] : events) {
            t.event(static_cast<std::uint64_t>(at - tick), bytes);
            tick = at;
        }
        t.endOfTrack();
    }
    return b.bytes();
}

class QuietSink : public MessageSink {
public:
    void show(const std::string&, const std::string& text, MessageIcon) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// The song as Load MID File leaves it; a failed load is a broken fixture.
inline Song loadSpec(const std::vector<TrackSpec>& tracks)
{
    const Bytes bytes = songBytes(tracks);
    MemorySource source(bytes);
    QuietSink sink;
    Song song;
    if (!loadSong(song, "fixture.mid", source, false, sink).ok)
        throw std::runtime_error("the fixture song did not load");
    return song;
}

// The pitches of each music track's notes, in the order the note reader added them.
inline std::vector<std::vector<int>> pitchesOf(const Song& song)
{
    std::vector<std::vector<int>> pitches;
    for (const TrackRec& track : song.TrackList) {
        pitches.emplace_back();
        for (std::size_t i = 0; i < track.noteCount(); ++i)
            pitches.back().push_back(track.noteAt(i).Pitch);
    }
    return pitches;
}

// A one-voice line: one note per listed slot, all at `pitch`.
inline std::vector<Chord> line(const std::vector<Slot>& at, int pitch = 67)
{
    std::vector<Chord> chords;
    for (Slot s : at)
        chords.push_back({s, {pitch}});
    return chords;
}

// A one-voice line of notes starting at the given ticks (24 a slot), all at `pitch`.
inline std::vector<Chord> notesAt(const std::vector<Tick>& ticks, int pitch = 67)
{
    constexpr Tick kSlotTicks = kFixtureDivision / 4;
    std::vector<Chord> chords;
    for (Tick t : ticks)
        chords.push_back({t / kSlotTicks, {pitch}, t % kSlotTicks});
    return chords;
}

// A melody (track 1) at slots 4, 8, 9, 20 and 40 and a bass (track 2) at 2 and 30; at 120 per
// minute a slot lasts 0.125 s until the tempo halves at slot 16 (2 s), then 0.25 s.
inline Song tempoChangeSong()
{
    Song song = loadSpec({{"Melody", 0, 0, line({4, 8, 9, 20, 40})}, {"Bass", 1, 0, line({2, 30})}});
    song.Tempo.add(384, 1'000'000);
    return song;
}

} // namespace tw::test
