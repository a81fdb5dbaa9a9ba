// Songs and helpers shared by the player tests: a tempo of 300 beats per minute makes a
// slot 50 ms, 2205 frames at 44.1 kHz.
#pragma once

#include "support/MidiBuilder.h"
#include "model/SlotMath.h"
#include "playback/PlayerSong.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tw::test {

constexpr int kDivision = 96;
constexpr int kSlotTicks = kDivision / 4;
constexpr std::uint32_t kTempo300Bpm = 200'000; // microseconds per quarter note
constexpr int kRate = 44'100;
constexpr int kSlotFrames = kRate / 20;
constexpr int kMsFrames = kRate / 1000;

struct SongNote {
    Slot slot;
    Slot length; // in slots
    int pitch = 60;
};

constexpr int kPiano = 0;
constexpr int kOrgan = 19; // holds its sound for as long as the key is down

// A format-1 song: a tempo track, then one track with the notes on the given General MIDI
// program, ending at endSlot.
MidiBuilder songOf(const std::vector<SongNote>& notes, Slot endSlot, int program = kPiano);
// A note at every slot from 0 to endSlot - 1.
MidiBuilder busySong(Slot endSlot);
// The song as the player takes it.
PlayerSong prepare(const MidiBuilder& song);

// The smallest General MIDI SoundFont installed (TimGM6mb loads fastest), or empty.
std::string smallSoundFont();

// Root mean square, and largest magnitude, of the samples.
double rms(std::span<const float> samples);
double peak(std::span<const float> samples);
// The amplitude of the tone at `hz` in the samples (rate kRate), through a Hann window.
double toneLevel(std::span<const float> samples, double hz);

} // namespace tw::test
