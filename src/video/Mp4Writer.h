// The karaoke video as an MP4 file: H.264 pictures at a constant frame rate and AAC stereo
// sound, written as they come, with the index at the front so that a player can start at
// once. Nothing holds more than a few frames: a song of any length is streamed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tw::video {

struct VideoSettings {
    int width = 1280, height = 720;   // even sizes
    int fps = 30;
    int sampleRate = 44100;           // of the audio handed to writeAudio, stereo
    int audioBitRate = 192000;
    std::string preset = "veryfast";  // the H.264 encoder's speed against size
    int crf = 23;                     // its constant quality, 0 (lossless) to 51
};

class Mp4Writer {
public:
    // Creates the file at `path`; throws RuntimeFailure with a sentence on failure
    // ("cannot create /x/y.mp4: Permission denied"), leaving no file behind.
    Mp4Writer(const std::string& path, const VideoSettings& settings);
    // Frees everything; without finish() the file is left incomplete, for the caller to remove.
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    // The next frame: width x height pixels as QImage::Format_RGB32 holds them (32 bits
    // 0xffRRGGBB in the machine's byte order), `stride` bytes a row.
    void writeFrame(const std::uint8_t* pixels, int stride);
    // The next frame shows the same picture as the last one, without converting it again.
    void repeatFrame();
    // Interleaved 16-bit stereo samples at settings.sampleRate, following those before. The
    // caller hands the sound up to each frame's time before the frame, which keeps the two
    // streams close in the file.
    void writeAudio(std::span<const std::int16_t> interleaved);
    // Flushes both encoders, writes the index at the front and closes the file. Every call
    // after it throws.
    void finish();

    std::int64_t framesWritten() const;
    double audioSecondsWritten() const;

private:
    struct Session;
    std::unique_ptr<Session> m_session;
};

} // namespace tw::video
