// MP3 export through libmp3lame: 44.1 kHz stereo at a constant 192 kbit/s, with the
// LAME/Xing information frame first (when the stream can seek back) so that players know
// its length and can drop the encoder's gaps.
#pragma once

#include "playback/SongRender.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

struct lame_global_struct;

namespace tw {

// Samples (per channel) by which what a player sounds lags the audio given to the encoder:
// the encoder's own, and the usual decoder's. Graphics meant to be in step with the sound
// move later by their sum.
struct Mp3Delay {
    int encoderSamples = 0;
    int decoderSamples = 529;
    int total() const { return encoderSamples + decoderSamples; }
};

class Mp3Writer final : public AudioSink {
public:
    static constexpr int kBitrateKbps = 192;
    static constexpr int kOutputRate = 44100;

    // `sampleRate` is the rate of the blocks to come; other rates than 44.1 kHz are resampled.
    // Throws RuntimeFailure when the encoder cannot be set up.
    Mp3Writer(std::ostream& out, int sampleRate);
    ~Mp3Writer() override;

    Mp3Delay delay() const;

    bool write(std::span<const std::int16_t> interleaved) override;
    // Writes the encoder's last frames, then the information frame over the empty one at the
    // start. A stream that cannot seek back gets no information frame: the audio frames alone.
    // Throws RuntimeFailure when the stream cannot be written.
    void finish() override;

private:
    struct LameDeleter { void operator()(lame_global_struct* p) const; };

    void put(int encoded);

    std::unique_ptr<lame_global_struct, LameDeleter> m_lame;
    std::ostream& m_out;
    std::streampos m_start;
    std::vector<unsigned char> m_buffer;
};

struct Mp3RenderSummary {
    RenderSummary render;
    Mp3Delay delay;
};

// Renders the stretch as an MP3 stream into `out`. Throws RuntimeFailure as SongAudioSource
// does, and when the encoder cannot be set up or the output cannot be written.
Mp3RenderSummary RenderSongToMp3(const PlayerSong& song, const RenderOptions& options, std::ostream& out);

} // namespace tw
