// The exported files decoded back with FFmpeg's libraries: the video's streams and length,
// its syllables turning on time and its count-in, a song without lyrics, the MP3+G graphics
// as a karaoke host's decoder shows them, and nothing left behind by a cancel or a failure.
#include "model/Failure.h"
#include "midifile/SongLoader.h"
#include "screens/KaraokeExport.h"
#include "screens/KaraokeLayout.h"
#include "support/MediaDecode.h"
#include "support/MidiBuilder.h"
#include "support/SongFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// Ten seconds of quarter notes at 120 beats a minute; with lyrics, four syllables from 5 s on,
// half a second apart, after an intro long enough for a count-in.
Song tenSeconds(const fs::path& folder, bool withLyrics)
{
    const fs::path file = quarterNoteSong(20).writeTo(folder / "song.mid");
    Song song;
    QuietSink quiet;
    if (!loadSong(song, file.string(), false, quiet, {.playerEvents = true}).ok)
        throw RuntimeFailure("the test song did not load");
    song.SongInfo1 = "Test Song";
    if (withLyrics)
        for (const auto& [slot, text] : std::map<Slot, std::string>{{40, "\\Twin"}, {44, "kle"}, {48, " twin"}, {52, "kle"}})
            song.Lyrics().set(slot, text);
    return song;
}

QFont font() { return QFont(QStringLiteral("Liberation Sans")); }

bool near(const Rgb& pixel, const QColor& colour)
{
    constexpr int kTolerance = 40; // the encoders' losses around the letters' edges
    return std::abs(pixel.r - colour.red()) < kTolerance && std::abs(pixel.g - colour.green()) < kTolerance &&
        std::abs(pixel.b - colour.blue()) < kTolerance;
}

// Pixels near `colour` in the rows top..bottom.
int count(const RgbImage& picture, const QColor& colour, int top, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width; ++x)
            n += near(picture.pixel(x, y), colour);
    return n;
}

TEST(ExportedVideo, HoldsH264AndAacAtTheSongsLengthWithSyllablesAndCountInOnTime)
{
    TempDir dir;
    const Song song = tenSeconds(dir.path(), true);
    const fs::path target = dir / "song.mp4";
    const screens::ExportResult result = screens::exportVideo(song, {}, font(), target, {});
    ASSERT_FALSE(result.cancelled);
    EXPECT_EQ(result.screens, 1u);

    const MediaInfo info = probeMedia(target);
    EXPECT_TRUE(info.moovBeforeMdat) << "the index at the front, for streaming";
    const StreamInfo& video = info.first(StreamKind::Video);
    const StreamInfo& audio = info.first(StreamKind::Audio);
    EXPECT_EQ(video.codec, "h264");
    EXPECT_EQ(video.pixelFormat, "yuv420p");
    EXPECT_EQ(video.width, 1280);
    EXPECT_EQ(video.height, 720);
    EXPECT_NEAR(video.frameRate, 30, 0.01);
    EXPECT_EQ(audio.codec, "aac");
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.channels, 2);
    // The song's ten seconds and its last note's release; picture and sound alike.
    EXPECT_GT(audio.seconds, 10.0);
    EXPECT_LT(audio.seconds, 16.0);
    EXPECT_NEAR(video.seconds, audio.seconds, 1.0 / 30 + 1024.0 / 44100);
    EXPECT_NEAR(result.seconds, video.seconds, 1.0 / 30);

    // The band above the text holds the count-in: four dots from 3 s, one going each beat.
    constexpr int kBand = 86;
    std::map<int, int> dots;
    int firstSung = -1;
    decodeVideo(target, [&](int index, double, const RgbImage& picture) {
        if (index % 15 == 5 && index < 150)
            dots[index] = count(picture, screens::kSung, 0, kBand);
        if (firstSung < 0 && count(picture, screens::kSung, kBand, picture.height) > 50)
            firstSung = index;
        return firstSung < 0;
    });
    EXPECT_NEAR(firstSung, 150, 1) << "\"Twin\" at 5 s";
    EXPECT_EQ(dots[50], 0) << "the title, before the first screen";
    const int four = dots[80];
    EXPECT_GT(four, 0) << "four dots wait on the screen for the count-in";
    for (const auto& [frame, left] : std::map<int, int>{{95, 4}, {110, 3}, {125, 2}, {140, 1}})
        EXPECT_NEAR(dots[frame], four * left / 4, four / 10) << left << " dots at frame " << frame;
}

TEST(ExportedVideo, ASongWithoutLyricsGetsItsTitleOverTheMusic)
{
    TempDir dir;
    const Song song = tenSeconds(dir.path(), false);
    const fs::path target = dir / "music.mp4";
    screens::exportVideo(song, {}, font(), target, {640, 360, 25});
    EXPECT_EQ(probeMedia(target).first(StreamKind::Video).width, 640);
    int white = 0;
    decodeVideo(target, [&](int, double, const RgbImage& picture) {
        white = count(picture, screens::kUnsung, 0, picture.height);
        return false;
    });
    EXPECT_GT(white, 100) << "the title";
    const DecodedAudio sound = decodeAudio(target);
    float loudest = 0;
    for (float sample : sound.mono)
        loudest = std::max(loudest, std::abs(sample));
    EXPECT_GT(loudest, 0.01f) << "the music";
}

TEST(ExportedMp3g, TheHostsDecoderShowsTheLineAndEachSyllableAsItIsSung)
{
    TempDir dir;
    const Song song = tenSeconds(dir.path(), true);
    screens::exportMp3g(song, {}, font(), dir / "song.cdg");
    ASSERT_TRUE(fs::exists(dir / "song.mp3"));
    // The graphics come later by the MP3's delay, 1105 samples.
    const double delay = 1105.0 / 44100;
    std::map<double, std::pair<int, int>> shown; // seconds: white and orange pixels
    for (const double at : {4.9, 5.1, 6.7})
        shown[at] = {};
    decodeCdg(dir / "song.cdg", [&](int, double seconds, const RgbImage& picture) {
        for (auto& [at, pixels] : shown)
            if (seconds <= at + delay)
                pixels = {count(picture, screens::kUnsung, 0, picture.height), count(picture, screens::kSung, 0, picture.height)};
        return true;
    });
    EXPECT_GT(shown[4.9].first, 100) << "the line, before it is sung";
    EXPECT_EQ(shown[4.9].second, 0);
    EXPECT_GT(shown[5.1].second, 0) << "\"Twin\" sung";
    EXPECT_GT(shown[6.7].second, shown[5.1].second) << "the rest of the line";
    EXPECT_LT(shown[6.7].first, shown[4.9].first);
}

TEST(ExportedFiles, CancelAndFailureLeaveNothing)
{
    TempDir dir;
    const Song song = tenSeconds(dir.path(), true);
    const auto cancel = [](double done) { return done < 0.3; };
    EXPECT_TRUE(screens::exportVideo(song, {}, font(), dir / "cancelled.mp4", {320, 180, 10}, cancel).cancelled);
    EXPECT_TRUE(screens::exportMp3g(song, {}, font(), dir / "cancelled.cdg", cancel).cancelled);
    for (const fs::path& target : {dir / "missing" / "a.mp4", dir / "missing" / "a.cdg"}) {
        try {
            if (target.extension() == ".mp4")
                screens::exportVideo(song, {}, font(), target, {320, 180, 10});
            else
                screens::exportMp3g(song, {}, font(), target);
            ADD_FAILURE() << "no failure for " << target;
        } catch (const RuntimeFailure& failure) {
            EXPECT_NE(std::string(failure.what()).find("Cannot create " + (dir / "missing" / "a.").string()), std::string::npos)
                << failure.what();
        }
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"song.mid"});
}

} // namespace
} // namespace tw::test
