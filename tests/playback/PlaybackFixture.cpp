// Songs and helpers for the player tests.
#include "PlaybackFixture.h"

#include "midifile/ByteSource.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tw::test {

MidiBuilder songOf(const std::vector<SongNote>& notes, Slot endSlot, int program)
{
    MidiBuilder song(1, kDivision);
    song.addTrack().tempo(0, kTempo300Bpm).endOfTrack(static_cast<std::uint64_t>(endSlot * kSlotTicks));

    // Note-ons and note-offs in time order; offs first where they meet, as sequencers write.
    std::multimap<std::pair<Tick, int>, std::pair<bool, int>> events;
    for (const SongNote& n : notes) {
        // The second half of the key is 1 for a note-on and 0 for a note-off, so an off sorts
        // first at a shared tick. Notes of one slot at slots 0 and 1 meet at tick 24: {24, 0}
        // comes before {24, 1}. The other way round, the off would cut a repeated pitch just as it
        // starts.
        events.insert({{n.slot * kSlotTicks, 1}, {true, n.pitch}});
        events.insert({{(n.slot + n.length) * kSlotTicks, 0}, {false, n.pitch}});
    }
    MidiTrack& track = song.addTrack();
    track.program(0, 0, program);
    Tick at = 0;
    for (const auto& [when, what] : events) {
        const auto delta = static_cast<std::uint64_t>(when.first - at);
        if (what.first)
            track.noteOn(delta, 0, what.second, 100);
        else
            track.noteOff(delta, 0, what.second, 0);
        at = when.first;
    }
    // A note that rings past endSlot would make this delta negative, and the cast would turn that
    // into a huge number. Clamped to 0, the track ends at its last event instead.
    track.endOfTrack(static_cast<std::uint64_t>(std::max<Tick>(0, endSlot * kSlotTicks - at)));
    return song;
}

PlayerSong prepare(const MidiBuilder& song)
{
    Bytes bytes = song.bytes();
    MemorySource source(bytes);
    return PreparePlayerSong(source);
}

MidiBuilder busySong(Slot endSlot)
{
    std::vector<SongNote> notes;
    // Pitches climb from 60 to 71 and start again at slot 12, so neighbouring slots never share a
    // pitch.
    for (Slot s = 0; s < endSlot; ++s)
        notes.push_back({s, 1, 60 + static_cast<int>(s % 12)});
    return songOf(notes, endSlot);
}

std::string smallSoundFont()
{
    for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
             "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        // With an error code the check does not throw; a path that cannot be examined is passed
        // over like a missing one.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return {};
}

double rms(std::span<const float> samples)
{
    if (samples.empty())
        return 0.0;
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

double peak(std::span<const float> samples)
{
    double most = 0.0;
    for (float s : samples)
        most = std::max(most, std::fabs(static_cast<double>(s)));
    return most;
}

double toneLevel(std::span<const float> samples, double hz)
{
    // Goertzel's recurrence at one frequency.
    const double n = static_cast<double>(samples.size());
    if (samples.empty())
        return 0.0;
    const double w = 2.0 * M_PI * hz / kRate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / (n - 1.0));
        const double s0 = samples[i] * window + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The squared magnitude comes from the last two states alone. Rounding can leave it just below
    // zero, hence the clamp before the root.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 4.0 * std::sqrt(std::max(power, 0.0)) / n; // the Hann window halves the amplitude
}

} // namespace tw::test
