// Audio export: a stretch of a song rendered offline, faster than real time, with the same
// engine that plays in the window, as blocks of samples for a writer (WAV, MP3, a video's
// sound track).
#pragma once

#include "model/TrackRec.h"
#include "playback/PlayerSong.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace tw {

class FluidEngine;

struct RenderOptions {
    Slot from = 0;
    std::optional<Slot> to; // the song's end when not given
    std::string soundFont;  // empty: the system's General MIDI SoundFont
    int sampleRate = 44100;
    int key = 0;                         // semitones from the song's own key
    double speed = 1.0;                  // the tempo multiplier: 1.25 plays a quarter faster
    std::vector<TrackOrigin> silenced;   // tracks that do not sound
};

enum class RenderEnd { Finished, Cancelled };

struct RenderSummary {
    std::int64_t frames = 0; // written, the release after the last slot included
    std::string soundFont;
    RenderEnd end = RenderEnd::Finished;
};

// Where rendered audio goes, block by block: 16-bit stereo frames, left sample first.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Takes a block; false cancels the render after it. Throws RuntimeFailure when the block
    // cannot be written.
    virtual bool write(std::span<const std::int16_t> interleaved) = 0;
    // After the last block of a render that ran to its end (not after a cancel).
    virtual void finish() = 0;
};

// The audio of a stretch of a song: the slots from..to, then the sound's release until it
// falls silent (at most a few seconds).
class SongAudioSource {
public:
    static constexpr int kChannels = 2;
    static constexpr int kBlockFrames = 1024;

    // Loads the SoundFont and the song. Throws RuntimeFailure for a stretch outside the song,
    // a missing SoundFont, or a song the synthesizer cannot take.
    SongAudioSource(const PlayerSong& song, const RenderOptions& options);
    ~SongAudioSource();
    SongAudioSource(const SongAudioSource&) = delete;
    SongAudioSource& operator=(const SongAudioSource&) = delete;

    int sampleRate() const { return m_sampleRate; }
    const std::string& soundFont() const;
    // The frames of the slots alone, through the song's tempo changes.
    std::int64_t stretchFrames() const { return m_stretchFrames; }
    // The most a render can hand over, the longest release included: the total a progress
    // display counts towards. The render's own count is known once it ends.
    std::int64_t maxFrames() const { return m_maxFrames; }
    // Frames handed to the sink so far: during a block's write(), those before it.
    std::int64_t framesDone() const { return m_framesDone; }

    // Renders every block into `sink`, then finishes it, unless the sink cancels first. Once
    // only: a second call throws RuntimeFailure.
    RenderSummary renderTo(AudioSink& sink);

private:
    std::unique_ptr<FluidEngine> m_engine;
    int m_sampleRate;
    std::int64_t m_stretchFrames = 0;
    std::int64_t m_maxFrames = 0;
    std::int64_t m_framesDone = 0;
    bool m_rendered = false;
};

// The writers' last step: `bytes` written over the stream's start (its position `start`, -1
// for a stream that cannot seek), the stream left at its end and flushed. A stream that cannot
// seek back keeps what it has. Throws RuntimeFailure when the stream cannot be written.
void finishAtStart(std::ostream& out, std::streampos start, std::span<const std::uint8_t> bytes);

// Writes 16-bit stereo PCM WAV to a stream. The sizes in the header are filled in by
// finish() when the stream can seek back; one that cannot still gets every sample.
class WavWriter final : public AudioSink {
public:
    // Writes the header. Throws RuntimeFailure when the stream cannot be written.
    WavWriter(std::ostream& out, int sampleRate);
    bool write(std::span<const std::int16_t> interleaved) override;
    void finish() override;
    std::int64_t frames() const { return m_frames; }

private:
    std::ostream& m_out;
    int m_sampleRate;
    std::streampos m_start;
    std::int64_t m_frames = 0;
    std::vector<std::uint8_t> m_bytes;
};

// Renders the stretch as a WAV stream into `out`. Throws RuntimeFailure as SongAudioSource
// does, and for output that cannot be written.
RenderSummary RenderSongToWav(const PlayerSong& song, const RenderOptions& options, std::ostream& out);

} // namespace tw
