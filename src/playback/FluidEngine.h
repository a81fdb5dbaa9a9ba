// The synthesizer that plays a song: FluidSynth's synth, its MIDI file player and, when
// sound goes to a device, an audio driver. No Qt: the window's player and the command-line
// renderer share it. Play and stop reach the audio thread as sequencer events, so every
// call on the file player happens on that thread; what the audio thread reports back
// (position, end of play) is held in atomics that any thread may read.
#pragma once

#include "model/PlayerSong.h"
#include "model/SlotMath.h"
#include "model/TrackRec.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <fluidsynth/types.h>

namespace tw {

enum class AudioOutput {
    Device,  // the first audio driver that opens, or real-time silence when none does
    Silent,  // real-time silence: plays and moves as with sound, heard by no one
    Offline, // no driver: the owner renders blocks and so drives the clock
};

struct EngineSetup {
    AudioOutput output = AudioOutput::Device;
    std::string soundFont; // empty: the system's General MIDI SoundFont
    int sampleRate = 44100;
};

class FluidEngine {
public:
    explicit FluidEngine(const EngineSetup& setup = {});
    ~FluidEngine();
    FluidEngine(const FluidEngine&) = delete;
    FluidEngine& operator=(const FluidEngine&) = delete;

    // Texts for the user, each said once: no audio device, no SoundFont.
    const std::vector<std::string>& notices() const { return m_notices; }
    const std::string& soundFontPath() const { return m_soundFontPath; } // empty when none loaded
    const std::string& driverName() const { return m_driverName; }       // empty when offline
    int sampleRate() const { return m_sampleRate; }

    // Puts a song (PlayerSong::synthBytes, made from a file of `chunks` chunks) in the
    // player, replacing any other, stopped at tick 0. Throws RuntimeFailure when the
    // synthesizer cannot take it.
    void load(std::span<const std::uint8_t> synthBytes, int chunks = playerlimits::kMarkedChunks);
    void unload();
    bool loaded() const { return m_player != nullptr; }

    // Plays from tick `from` and stops when the song reaches tick `to`, releasing every
    // note; notes due at `to` do not start. Replaces a play under way.
    void play(Tick from, Tick to);
    // Stops and releases every note, those held by a pedal too.
    void stop();
    // Stops, and puts the position at `tick` for the readings until the next play.
    void park(Tick tick);
    // True from play() until the song reaches `to` or its end, or stop().
    bool playing() const;
    // The tick being played: `from` as soon as play() returns, then as the audio advances.
    Tick currentTick() const;

    // The tempo multiplier (1 is the song's own tempo), for the play under way and every
    // later one; applied on the audio thread.
    void setSpeed(double multiplier);
    // The key the song sounds in, in semitones from its own (-127..127): every note but those
    // of channel 10, at once: notes sounding in the old key are struck again in the new one.
    // Notes moved out of 0..127 are not played.
    void setKey(int semitones);
    // The tracks that do not sound: their notes are not played, and those sounding are
    // released. Kept for every later song, applied as each one loads.
    void setSilenced(std::vector<TrackOrigin> tracks);
    // Seconds of audio the device's buffers hold ahead of what is heard: period size times
    // periods over the sample rate, from the synthesizer's settings. 0 with no device.
    double outputLatency() const { return m_outputLatency; }

    // Offline output only: renders the next frames, advancing the player with them.
    void render(std::span<float> left, std::span<float> right);
    void renderInterleaved(std::span<std::int16_t> leftRight);

    // Called by FluidSynth on the audio thread; every call on the file player happens there.
    void applyCommand();
    int onTick(int synthTick);
    int onMidiEvent(fluid_midi_event_t* event);

private:
    struct SettingsDeleter { void operator()(fluid_settings_t* p) const; };
    struct SynthDeleter { void operator()(fluid_synth_t* p) const; };
    struct SequencerDeleter { void operator()(fluid_sequencer_t* p) const; };
    struct EventDeleter { void operator()(fluid_event_t* p) const; };
    struct PlayerDeleter { void operator()(fluid_player_t* p) const; };
    struct DriverDeleter { void operator()(fluid_audio_driver_t* p) const; };

    enum Command : int { kNone = 0, kPlay = 1, kStop = 2 };

    void loadSoundFont(const std::string& wanted);
    void openDriver();
    void post(Command kind, Tick from, Tick to);
    void releaseNotes();
    void publishTick(Tick tick);
    void applySpeed();
    void applySettings();
    void publishSilenced();
    bool silenced(int chunk, int channel) const;
    void forgetSounding();
    void requireOffline() const;

    // FluidSynth's objects in creation order, so that they are destroyed in reverse.
    std::unique_ptr<fluid_settings_t, SettingsDeleter> m_settings;
    std::unique_ptr<fluid_synth_t, SynthDeleter> m_synth;
    std::unique_ptr<fluid_sequencer_t, SequencerDeleter> m_sequencer;
    std::unique_ptr<fluid_event_t, EventDeleter> m_commandEvent;
    std::unique_ptr<fluid_player_t, PlayerDeleter> m_player;
    std::unique_ptr<fluid_audio_driver_t, DriverDeleter> m_driver;

    AudioOutput m_output;
    int m_sampleRate;
    fluid_seq_id_t m_client = -1; // our sequencer client, which receives the commands
    std::string m_soundFontPath;
    std::string m_driverName;
    double m_outputLatency = 0.0;
    bool m_noDevice = false; // no driver opened once: stay silent rather than retry each song
    std::vector<std::string> m_notices;

    // The command of the latest play() or stop(), published seqlock fashion: the fields are
    // written, then m_commandGen; 0 while they are being written.
    std::atomic<std::uint32_t> m_commandGen{0};
    std::atomic<int> m_commandKind{kNone};
    std::atomic<Tick> m_commandFrom{0};
    std::atomic<Tick> m_commandTo{0};
    std::atomic<std::uint32_t> m_appliedGen{0};
    // Generation (high half) and tick (low half) of the position, so that a late report of
    // an earlier play never overwrites the start of a new one.
    std::atomic<std::uint64_t> m_position{0};
    std::uint32_t m_lastGen = 0; // the caller's count of commands
    bool m_wantPlaying = false;  // caller's side: a play was asked for and not stopped
    std::atomic<double> m_speed{1.0};
    std::atomic<int> m_key{0};
    // Channels (bit c for channel c) that do not sound, one entry per marked chunk of the
    // loaded song; sized while no audio thread runs, written by the caller, read by the
    // audio thread.
    std::vector<TrackOrigin> m_silencedTracks;
    std::unique_ptr<std::atomic<std::uint16_t>[]> m_silencedChannels;
    int m_markedChunks = 0;

    // Audio thread only.
    Tick m_playFrom = 0; // the song's ticks, not the synthesizer's
    Tick m_stopTick = 0;
    bool m_seeking = false;    // the player has not reported the tick it seeks to yet
    bool m_stoppedByUs = true; // the player's last stop was ours, not the end of the song
    std::uint32_t m_playingGen = 0;
    double m_appliedSpeed = 1.0; // the file player's multiplier
    int m_appliedKey = 0;
    int m_chunkHigh = 0;     // of the marker read last
    int m_markedChunk = -1;  // the chunk the next note-on comes from; -1 for none marked
    // The notes sounding, by channel and the song's key: the key each sounds at (-1 for
    // none), its velocity and its chunk, so that a key change can strike it again in the new
    // key, a note-off finds it after one, and a silenced track's notes can be released.
    struct Sounding {
        std::int16_t key = -1;
        std::int16_t velocity = 0;
        std::int32_t chunk = -1;
    };
    Sounding m_sounding[16][128];
};

} // namespace tw
