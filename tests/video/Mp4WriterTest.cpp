// The MP4 writer's files decoded back through FFmpeg: the streams they declare, every
// frame's picture on its frame, the sound's length, and failures as sentences.
#include "support/MediaDecode.h"
#include "support/TestPaths.h"
#include "video/Mp4Writer.h"

#include "model/Failure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::video {
namespace {

using test::Rgb;
using test::StreamKind;

// From frame `first` on, the top half of the picture is `colour`; each scene's picture is
// written once and repeated after.
struct Scene {
    // The frame the scene starts on; it lasts until the next entry's `first`, so the second scene
    // below covers frames 23 to 46.
    int first;
    Rgb colour;
};
// Entries must ascend by `first`, because sceneOf() keeps the last one that has started. The first
// must start at 0: writeScenes() sends pixels only on a scene's first frame, and the writer
// refuses a repeat before any picture.
const std::vector<Scene> kScenes = {
    {0, {208, 32, 32}}, {23, {32, 176, 64}}, {47, {32, 64, 208}}, {62, {240, 224, 32}}};
constexpr int kFrames = 75; // 2.5 s at 30 frames a second
constexpr double kToneHz = 440;
constexpr double kToneAmplitude = 0.5;
// A decoded colour within this of what was drawn counts as that colour (lossy coding).
constexpr int kColourTolerance = 12;

// A picture as Qt's RGB32 holds it: a solid top half and a grey ramp across the bottom
// half, which gives the encoder detail to keep (or lose) on repeated frames.
std::vector<std::uint32_t> drawPicture(int width, int height, Rgb top)
{
    // The width is widened before multiplying, so the pixel count is computed in std::size_t
    // rather than int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Runs from 0 at the left edge to 255 at the right; in a 1280-wide picture x = 640
            // gives 163200 / 1279 = 127. The width must be at least 2, or this divides by zero.
            const std::uint32_t grey = static_cast<std::uint32_t>(x * 255 / (width - 1));
            const std::uint32_t rgb = y < height / 2
                ? (static_cast<std::uint32_t>(top.r) << 16) | (static_cast<std::uint32_t>(top.g) << 8) | top.b
                : (grey << 16) | (grey << 8) | grey;
            // Each pixel is 0xAARRGGBB with full alpha, so the first scene's {208, 32, 32} becomes
            // 0xffd02020.
            pixels[static_cast<std::size_t>(y) * width + x] = 0xff000000u | rgb;
        }
    }
    return pixels;
}

// Returns the scene on show at `frame`, as a reference into kScenes: frames 47 and 61 both give
// the entry that starts at 47.
const Scene& sceneOf(int frame)
{
    const Scene* current = &kScenes.front();
    for (const Scene& scene : kScenes)
        if (scene.first <= frame)
            current = &scene;
    return *current;
}

// Writes `frames` frames of the scenes, each preceded by the tone up to its end, as the
// export does.
void writeScenes(const std::filesystem::path& path, const VideoSettings& settings, int frames,
    std::optional<double>* audioSeconds = nullptr)
{
    Mp4Writer writer(path.string(), settings);
    std::vector<std::int16_t> block;
    // Counts sample pairs over the whole file, not per block, so the sine's phase runs on across
    // blocks. At 30 frames a second a block holds 14.67 cycles of the tone, and restarting at zero
    // would make the wave jump at each frame.
    std::int64_t samplesDone = 0;
    for (int frame = 0; frame < frames; ++frame) {
        // Works out the total due by this frame's end rather than adding a rounded share each
        // time, so rounding cannot build up. At 44100 Hz and 30 frames a second that is 1470 pairs
        // after frame 0 and 2940 after frame 1.
        const std::int64_t samplesDue = static_cast<std::int64_t>(frame + 1) * settings.sampleRate / settings.fps;
        block.clear();
        for (; samplesDone < samplesDue; ++samplesDone) {
            const double t = static_cast<double>(samplesDone) / settings.sampleRate;
            // Half of full scale peaks at 16384 after rounding, well inside 16 bits.
            const auto sample = static_cast<std::int16_t>(
                std::lround(32767 * kToneAmplitude * std::sin(2 * std::numbers::pi * kToneHz * t)));
            // The same value goes to left and right, interleaved, since the writer takes only
            // whole stereo pairs.
            block.push_back(sample);
            block.push_back(sample);
        }
        writer.writeAudio(block);
        // True only on a scene's first frame, here 0, 23, 47 and 62; the frames between go through
        // repeatFrame().
        if (sceneOf(frame).first == frame) {
            const std::vector<std::uint32_t> picture = drawPicture(settings.width, settings.height, sceneOf(frame).colour);
            // The second argument is the row length in bytes, four per pixel. `picture` is
            // destroyed at the end of this branch, so later repeats depend on what the writer
            // itself has kept.
            writer.writeFrame(reinterpret_cast<const std::uint8_t*>(picture.data()), settings.width * 4);
        } else {
            writer.repeatFrame();
        }
    }
    // Must come before the file is read back: a writer dropped without it leaves a file that
    // cannot be probed.
    writer.finish();
    EXPECT_EQ(writer.framesWritten(), frames);
    if (audioSeconds != nullptr)
        *audioSeconds = writer.audioSecondsWritten();
}

bool near(Rgb a, Rgb b, int tolerance)
{
    // Each channel is judged on its own: being 12 off in all three passes at a tolerance of 12,
    // while 13 off in one fails.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Texts put together by appending: + chains on temporaries draw false overlap warnings at -O3.
std::string joined(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view part : parts)
        out += part;
    return out;
}

std::string describe(Rgb c)
{
    // The std::to_string temporaries live until the end of this full expression, so the views stay
    // valid while joined() copies them.
    return joined({"rgb(", std::to_string(c.r), ",", std::to_string(c.g), ",", std::to_string(c.b), ")"});
}

// One 720p file of the scenes, written once for the tests that read it.
class Mp4WriterTest : public ::testing::Test {
protected:
    // GoogleTest calls this once before the suite's first test, so the costly encode is not
    // repeated for each test.
    static void SetUpTestSuite()
    {
        s_dir = new test::TempDir;
        s_path = new std::filesystem::path(*s_dir / "scenes.mp4");
        writeScenes(*s_path, VideoSettings{}, kFrames, &s_audioSeconds);
    }
    static void TearDownTestSuite()
    {
        delete s_path;
        delete s_dir;
    }
    // Valid only between SetUpTestSuite() and TearDownTestSuite(); outside them the pointer is
    // null or already deleted.
    static const std::filesystem::path& path() { return *s_path; }

    // Static because GoogleTest builds a new fixture object for each test, while the file must
    // outlast them all.
    static inline test::TempDir* s_dir = nullptr;
    static inline std::filesystem::path* s_path = nullptr;
    static inline std::optional<double> s_audioSeconds;
};

TEST_F(Mp4WriterTest, DeclaresH264AndAacStreamsAsLongAsWhatWasWritten)
{
    const test::MediaInfo info = test::probeMedia(path());
    ASSERT_EQ(info.streams.size(), 2u);
    const test::StreamInfo& video = info.first(StreamKind::Video);
    EXPECT_EQ(video.codec, "h264");
    EXPECT_EQ(video.pixelFormat, "yuv420p");
    EXPECT_EQ(video.width, 1280);
    EXPECT_EQ(video.height, 720);
    EXPECT_DOUBLE_EQ(video.frameRate, 30.0);
    // The declared length may differ from 2.5 s by at most one frame.
    EXPECT_NEAR(video.seconds, kFrames / 30.0, 1 / 30.0);

    const test::StreamInfo& audio = info.first(StreamKind::Audio);
    EXPECT_EQ(audio.codec, "aac");
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.channels, 2);
    ASSERT_TRUE(s_audioSeconds.has_value());
    // 75 frames of 1470 pairs make 110250, which at 44100 Hz is 2.5 s.
    EXPECT_DOUBLE_EQ(*s_audioSeconds, kFrames / 30.0);
    // AAC codes sound in blocks of 1024 samples, so the stream's length may be off by up to one
    // block, about 23 ms.
    EXPECT_NEAR(audio.seconds, *s_audioSeconds, 1024 / 44100.0);

    // With the index ahead of the media data, a player can start before it has the whole file.
    EXPECT_TRUE(info.moovBeforeMdat);
}

TEST_F(Mp4WriterTest, EveryFrameShowsItsSceneOnTimeAndRepeatsShowThePictureBefore)
{
    std::optional<test::RgbImage> previous;
    int decoded = 0;
    int worstRepeat = 0;
    test::decodeVideo(path(), [&](int index, double seconds, const test::RgbImage& picture) {
        SCOPED_TRACE(joined({"frame ", std::to_string(index)}));
        EXPECT_NEAR(seconds, index / 30.0, 1e-3);
        // Samples the middle of the solid top half, (640, 180), far from the grey ramp, whose edge
        // lossy coding may blend.
        const Rgb shown = picture.pixel(picture.width / 2, picture.height / 4);
        const Rgb drawn = sceneOf(index).colour;
        EXPECT_TRUE(near(shown, drawn, kColourTolerance)) << describe(shown) << " where " << describe(drawn) << " was drawn";
        // A scene's first frame is left out, because there the picture is meant to change.
        if (previous && sceneOf(index).first != index)
            worstRepeat = std::max(worstRepeat, picture.maxDifference(*previous));
        // Set after the comparison, so each frame is held against its direct predecessor.
        previous = picture;
        ++decoded;
        return true;
    });
    // Also catches a decode that delivers no pictures, when the checks in the callback would never
    // run.
    EXPECT_EQ(decoded, kFrames);
    // The encoder may still sharpen a repeated picture a little, never more than the coding
    // loss allowed for the colours; another scene's picture would be far off.
    EXPECT_LE(worstRepeat, kColourTolerance);
}

TEST_F(Mp4WriterTest, SoundDecodesToTheToneForItsLength)
{
    const test::DecodedAudio audio = test::decodeAudio(path());
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.channels, 2);
    // 1470 samples belong to each frame at 44100 Hz and 30 frames a second; one AAC block of 1024
    // is allowed for padding.
    EXPECT_NEAR(static_cast<double>(audio.mono.size()), kFrames * 1470.0, 1024);
    // The middle second, clear of the encoder's ramps at either end.
    double power = 0;
    for (int i = 44100; i < 2 * 44100; ++i)
        power += static_cast<double>(audio.mono[static_cast<std::size_t>(i)]) * audio.mono[static_cast<std::size_t>(i)];
    // A sine's root mean square is its amplitude over the square root of 2, here about 0.354. One
    // second holds exactly 440 cycles, so no partial cycle skews the mean.
    EXPECT_NEAR(std::sqrt(power / 44100), kToneAmplitude / std::sqrt(2.0), 0.02);
}

TEST(Mp4WriterSizes, OtherSizesAndRatesComeOutAsSet)
{
    struct Case {
        int width, height, fps;
    };
    const Case cases[] = {{1920, 1080, 30}, {640, 360, 25}};
    // Four frames stay within the first scene, so each file is one written picture and three
    // repeats, all compared with the first scene's colour.
    constexpr int frames = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(joined({std::to_string(c.width), "x", std::to_string(c.height)}));
        test::TempDir dir;
        VideoSettings settings;
        settings.width = c.width;
        settings.height = c.height;
        settings.fps = c.fps;
        writeScenes(dir / "size.mp4", settings, frames);
        const test::StreamInfo video = test::probeMedia(dir / "size.mp4").first(StreamKind::Video);
        EXPECT_EQ(video.width, c.width);
        EXPECT_EQ(video.height, c.height);
        EXPECT_DOUBLE_EQ(video.frameRate, c.fps);
        int decoded = 0;
        test::decodeVideo(dir / "size.mp4", [&](int, double, const test::RgbImage& picture) {
            EXPECT_TRUE(near(picture.pixel(c.width / 2, c.height / 4), kScenes.front().colour, kColourTolerance));
            ++decoded;
            return true;
        });
        EXPECT_EQ(decoded, frames);
    }
}

// What `action` threw, or "" when it did not throw.
std::string failureOf(const std::function<void()>& action)
{
    // Only RuntimeFailure becomes text; any other exception passes through to the calling test.
    // Where a sentence is expected, an action that does not throw yields "" and so fails the
    // comparison.
    try {
        action();
    } catch (const RuntimeFailure& failure) {
        return failure.what();
    }
    return "";
}

TEST(Mp4WriterFailures, SettingsAndTargetsItCannotUseAreRefusedWithASentenceAndNoFile)
{
    struct Case {
        const char* name;
        std::string file; // inside the test's folder
        // Spoils one setting of an otherwise default VideoSettings, so the refusal can come only
        // from that value. The expected sentences therefore also contain defaults, such as the
        // height 720 and 192000 bit/s.
        std::function<void(VideoSettings&)> change;
        std::string expected;
    };
    test::TempDir dir;
    // The refusal quotes the full path, which differs with each temporary folder, so this must
    // name the same file as the first case below.
    const std::string missing = (dir / "no such folder" / "out.mp4").string();
    const Case cases[] = {
        {"a missing folder", "no such folder/out.mp4", [](VideoSettings&) {},
            joined({"cannot create ", missing, ": No such file or directory"})},
        {"an odd width", "odd.mp4", [](VideoSettings& s) { s.width = 1279; },
            "the video size must be even and above zero, not 1279x720"},
        {"no frame rate", "still.mp4", [](VideoSettings& s) { s.fps = 0; }, "the frame rate must be above zero, not 0"},
        {"an unknown preset", "preset.mp4", [](VideoSettings& s) { s.preset = "warp"; },
            "the video preset must be one of ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, "
            "veryslow, placebo; not \"warp\""},
        {"a quality out of range", "crf.mp4", [](VideoSettings& s) { s.crf = 52; },
            "the video quality (crf) must be 0 to 51, not 52"},
        {"a sample rate AAC lacks", "rate.mp4", [](VideoSettings& s) { s.sampleRate = 12345; },
            "the AAC encoder cannot start at 12345 Hz and 192000 bit/s: Invalid argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoSettings settings;
        c.change(settings);
        const std::filesystem::path target = dir / c.file;
        // Constructing the writer is the whole action: the refusal has to come from the
        // constructor, before any frame or sound is sent.
        EXPECT_EQ(failureOf([&] { Mp4Writer writer(target.string(), settings); }), c.expected);
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

TEST(Mp4WriterFailures, CallsOutOfTurnAreRefusedWithASentence)
{
    test::TempDir dir;
    VideoSettings settings;
    settings.width = 64;
    settings.height = 64;
    const std::vector<std::uint32_t> picture = drawPicture(64, 64, kScenes.front().colour);
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(picture.data());
    // One and a half stereo pairs.
    const std::int16_t oddSamples[3] = {0, 0, 0};

    Mp4Writer writer((dir / "turns.mp4").string(), settings);
    // Has to run before the first accepted frame, as this refusal depends on there being none.
    EXPECT_EQ(failureOf([&] { writer.repeatFrame(); }), "there is no frame to repeat: the video has none yet");
    // A row of 64 pixels needs 256 bytes; 63 * 4 gives 252.
    EXPECT_EQ(failureOf([&] { writer.writeFrame(pixels, 63 * 4); }),
        "frame 0's rows of 252 bytes are too short for 64 pixels");
    EXPECT_EQ(failureOf([&] { writer.writeFrame(nullptr, 64 * 4); }), "frame 0 has no pixels");
    EXPECT_EQ(failureOf([&] { writer.writeAudio(oddSamples); }),
        "the audio must be stereo, a pair of samples at a time; 3 samples are not pairs");
    // The refused calls above must leave the writer usable and its count at 0, so this is the
    // frame that makes the final count 1.
    writer.writeFrame(pixels, 64 * 4);
    writer.finish();
    const std::string finished = joined({"the video ", (dir / "turns.mp4").string(), " is already finished"});
    EXPECT_EQ(failureOf([&] { writer.repeatFrame(); }), finished);
    EXPECT_EQ(failureOf([&] { writer.finish(); }), finished);
    EXPECT_EQ(writer.framesWritten(), 1);
}

TEST(Mp4WriterFailures, AWriterDroppedUnfinishedLeavesAFileNoPlayerTakes)
{
    test::TempDir dir;
    VideoSettings settings;
    settings.width = 64;
    settings.height = 64;
    const std::vector<std::uint32_t> picture = drawPicture(64, 64, kScenes.front().colour);
    // One frame's worth of sound at 30 frames a second: 2940 values, or 1470 pairs, all at the
    // constant level 1000.
    const std::vector<std::int16_t> sound(2 * 44100 / 30, 1000);
    {
        // The enclosing block destroys the writer without finish(), so the checks after it see the
        // file as the destructor leaves it.
        Mp4Writer writer((dir / "dropped.mp4").string(), settings);
        for (int frame = 0; frame < 10; ++frame) {
            writer.writeAudio(sound);
            writer.writeFrame(reinterpret_cast<const std::uint8_t*>(picture.data()), 64 * 4);
        }
    }
    // Left for the caller to remove: without the index no player can read it.
    EXPECT_TRUE(std::filesystem::exists(dir / "dropped.mp4"));
    EXPECT_THROW(test::probeMedia(dir / "dropped.mp4"), RuntimeFailure);
}

} // namespace
} // namespace tw::video
