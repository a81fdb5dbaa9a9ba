// Media files read back through FFmpeg's libraries for the tests: what a file holds, its
// pictures as RGB and its sound as samples, decoded as a player would, independently of
// how the program wrote them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tw::test {

enum class StreamKind { Video, Audio, Other };

struct StreamInfo {
    StreamKind kind = StreamKind::Other;
    std::string codec;       // FFmpeg's short name: "h264", "aac", "cdgraphics"
    int width = 0;
    int height = 0;
    std::string pixelFormat; // "yuv420p"
    double frameRate = 0;    // the stream's average
    double seconds = 0;      // the stream's duration as the container gives it
    int sampleRate = 0;
    int channels = 0;
};

struct MediaInfo {
    std::vector<StreamInfo> streams;
    // The MP4 index ('moov') comes before the media ('mdat') at the file's top level.
    bool moovBeforeMdat = false;

    // The first stream of that kind; throws RuntimeFailure when there is none.
    const StreamInfo& first(StreamKind kind) const;
};

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // 3 bytes a pixel, rows top to bottom

    Rgb pixel(int x, int y) const;
    // The largest difference of one colour component between the two pictures.
    int maxDifference(const RgbImage& other) const;
};

// Each decoded picture in order, its index from 0 and its time in seconds; returning false
// stops the decoding.
using FrameVisitor = std::function<bool(int index, double seconds, const RgbImage& picture)>;

struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> mono; // the channels' mean, -1 to 1

    double seconds() const { return sampleRate > 0 ? static_cast<double>(mono.size()) / sampleRate : 0; }
};

// Each throws RuntimeFailure when the file cannot be read or decoded.
MediaInfo probeMedia(const std::filesystem::path& path);
void decodeVideo(const std::filesystem::path& path, const FrameVisitor& visit);
DecodedAudio decodeAudio(const std::filesystem::path& path);
// A raw CD+G stream (24-byte packets, 300 a second) through FFmpeg's own CD+G decoder:
// 300 x 216 pictures, one for each packet that draws something.
void decodeCdg(const std::filesystem::path& path, const FrameVisitor& visit);

} // namespace tw::test
