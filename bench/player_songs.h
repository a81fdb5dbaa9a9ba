// Songs the player benchmarks generate in memory, and the engine set up offline for them.
#pragma once

#include "BenchSupport.h"
#include "midifile/ByteSource.h"
#include "midifile/Vlq.h"
#include "playback/FluidEngine.h"
#include "playback/PlayerSong.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace tw::bench {

using Bytes = std::vector<std::uint8_t>;

constexpr int kRate = 44'100;
constexpr const char* kTimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct TimedEvent {
    std::uint32_t tick;
    Bytes bytes; // status and data, or a meta event from FF
};

inline Bytes trackChunk(std::vector<TimedEvent> events)
{
    std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
    Bytes data;
    std::uint32_t at = 0;
    for (const TimedEvent& e : events) {
        appendVlq(data, e.tick - at);
        data.insert(data.end(), e.bytes.begin(), e.bytes.end());
        at = e.tick;
    }
    data.insert(data.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes chunk{'M', 'T', 'r', 'k'};
    appendBigEndian(chunk, data.size(), 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

inline Bytes midiFile(int division, const std::vector<Bytes>& tracks)
{
    Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    appendBigEndian(file, tracks.size(), 2);
    appendBigEndian(file, static_cast<std::uint64_t>(division), 2);
    for (const Bytes& t : tracks)
        file.insert(file.end(), t.begin(), t.end());
    return file;
}

inline TimedEvent tempoEvent(std::uint32_t tick, std::uint32_t usPerQuarter)
{
    return {tick, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(usPerQuarter >> 16),
                      static_cast<std::uint8_t>(usPerQuarter >> 8), static_cast<std::uint8_t>(usPerQuarter)}};
}

// A 16-track song of `seconds` at 120 beats per minute (division 480), arranged as songs
// are: a conductor track, then melody and counter-lines in quarter and eighth notes, three
// tracks of sustained three-note chords, and the drums in eighths.
inline Bytes sixteenTrackSong(int seconds)
{
    constexpr int kDivision = 480;
    const std::uint32_t end = static_cast<std::uint32_t>(seconds * 2 * kDivision);
    std::vector<Bytes> tracks{trackChunk({tempoEvent(0, 500'000), {end, {0xFF, 0x01, 0x00}}})};
    // General MIDI programs of a band: piano, bass, guitars, winds, strings, brass, keys.
    constexpr std::uint8_t kPrograms[14]{0, 33, 25, 73, 65, 48, 49, 61, 4, 27, 11, 56, 16, 24};
    std::mt19937 random(1234);
    for (int t = 0; t < 15; ++t) {
        const std::uint8_t drums = 9;
        const auto ch = static_cast<std::uint8_t>(t == 14 ? drums : t < 9 ? t : t + 1);
        const std::uint8_t program = t == 14 ? 0 : kPrograms[t];
        // Quarter notes, eighth notes, or half-note chords, by track.
        const bool chords = t >= 5 && t <= 7;
        const std::uint32_t step = chords ? 2 * kDivision : (t < 5 ? kDivision : kDivision / 2);
        const std::uint32_t length = chords ? 2 * kDivision - 10 : kDivision / 2 - 10;
        const int voices = chords ? 3 : 1;
        std::vector<TimedEvent> events{{0, {static_cast<std::uint8_t>(0xC0 | ch), program}},
            {0, {static_cast<std::uint8_t>(0xB0 | ch), 7, 90}}};
        for (std::uint32_t tick = 0; tick + step <= end; tick += step) {
            for (int n = 0; n < voices; ++n) {
                const auto pitch = static_cast<std::uint8_t>(ch == drums ? 35 + random() % 12 : 40 + t * 2 + random() % 12 + n * 4);
                events.push_back({tick, {static_cast<std::uint8_t>(0x90 | ch), pitch, 90}});
                events.push_back({tick + length, {static_cast<std::uint8_t>(0x80 | ch), pitch, 0}});
            }
        }
        tracks.push_back(trackChunk(std::move(events)));
    }
    return midiFile(kDivision, tracks);
}

inline PlayerSong prepared(const Bytes& file)
{
    MemorySource source(file);
    return PreparePlayerSong(source);
}

} // namespace tw::bench
