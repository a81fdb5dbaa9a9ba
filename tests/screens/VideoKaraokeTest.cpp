// The karaoke video's pictures: the title in the intro, each screen before its words, each
// syllable turning on the frame nearest its time (at the audio's speed), the count-in after a
// long break, and a picture drawn again only when it changes.
#include "screens/VideoKaraoke.h"
#include "support/ScoreFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace tw::test {
namespace {

constexpr int kDivision = 96; // at the default 120 beats a minute a slot lasts 1/8 s

// "Twin kle / lit tle" sung at 5, 5.5, 6 and 6.5 s after a five-second intro, then "How I"
// at 8 and 8.5 s, after a break too short for a count-in.
Song song()
{
    std::vector<NoteAt> notes;
    const std::vector<std::pair<Slot, std::string>> lyrics = {
        {40, "\\Twin"}, {44, "kle"}, {48, "/lit"}, {52, "tle"}, {64, "\\How"}, {68, " I"}};
    for (const auto& [slot, text] : lyrics)
        notes.push_back({1, slot, 60, kDivision});
    return makeSong(80, kDivision, 1, notes, lyrics);
}

screens::VideoKaraokeOptions options(double speed = 1.0)
{
    screens::VideoKaraokeOptions o;
    o.font = QFont(QStringLiteral("Liberation Sans"));
    o.titleLines = {"Twinkle Song", "", "Traditional"};
    o.width = 320;
    o.height = 180;
    o.fps = 10;
    o.speed = speed;
    return o;
}

int countColour(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

using Shown = screens::KaraokeFrames::Shown;

TEST(KaraokeFrames, ShowTheTitleThenEachScreenAndTurnEachSyllableOnItsFrame)
{
    const Song s = song();
    struct Case {
        double speed;
        std::int64_t frame; // at 10 frames a second
        Shown shown;
    };
    for (const Case& c : {
             // The title until the first screen, half-way into the five-second intro.
             Case{1.0, 0, {-1, 0, 0}}, Case{1.0, 24, {-1, 0, 0}}, Case{1.0, 25, {0, 0, 4}},
             // The count-in: a beat is half a second, the last dot goes at the first syllable.
             Case{1.0, 34, {0, 0, 4}}, Case{1.0, 35, {0, 0, 3}}, Case{1.0, 45, {0, 0, 1}},
             // "Twin" at 5 s: frame 50; frame 49's middle lies before it.
             Case{1.0, 49, {0, 0, 1}}, Case{1.0, 50, {0, 1, 0}}, Case{1.0, 65, {0, 4, 0}},
             // The turn to the second screen lies half-way through the gap; no count-in there.
             Case{1.0, 80, {1, 1, 0}}, Case{1.0, 200, {1, 2, 0}},
             // At twice the speed everything comes at half the time.
             Case{2.0, 25, {0, 1, 0}}, Case{2.0, 24, {0, 0, 1}}}) {
        const screens::KaraokeFrames frames(s, lyrics::karaokeScreens(s), options(c.speed));
        const Shown shown = frames.shownAt(c.frame);
        EXPECT_EQ(shown.screen, c.shown.screen) << c.speed << " " << c.frame;
        EXPECT_EQ(shown.sung, c.shown.sung) << c.speed << " " << c.frame;
        EXPECT_EQ(shown.dots, c.shown.dots) << c.speed << " " << c.frame;
    }
}

TEST(KaraokeFrames, DrawOnlyWhatChangesInThePreviewsColours)
{
    const Song s = song();
    screens::KaraokeFrames frames(s, lyrics::karaokeScreens(s), options());
    int drawn = 0;
    int sungPixels = -1;
    for (std::int64_t i = 0; i < 120; ++i) {
        const bool changed = frames.draw(i);
        drawn += changed;
        if (i == 0) {
            EXPECT_TRUE(changed);
            EXPECT_GT(countColour(frames.picture(), screens::kUnsung), 0) << "the title";
        }
        if (i == 50) {
            EXPECT_TRUE(changed) << "the first syllable turns";
            sungPixels = countColour(frames.picture(), screens::kSung);
        }
    }
    EXPECT_GT(sungPixels, 0);
    // The title, the first screen, three dots going, four syllables (the first takes the last
    // dot), the second screen and its two syllables.
    EXPECT_EQ(drawn, 1 + 1 + 3 + 4 + 1 + 2);
}

TEST(KaraokeFrames, ASongWithoutLyricsShowsItsTitleThroughout)
{
    Song s = makeSong(80, kDivision, 1, {{1, 0, 60, kDivision}});
    screens::KaraokeFrames frames(s, lyrics::karaokeScreens(s), options());
    EXPECT_TRUE(frames.draw(0));
    EXPECT_FALSE(frames.draw(500));
    EXPECT_EQ(frames.shownAt(500), (Shown{-1, 0, 0}));
    EXPECT_GT(countColour(frames.picture(), screens::kUnsung), 0);
    screens::VideoKaraokeOptions untitled = options();
    untitled.titleLines.clear();
    screens::KaraokeFrames blank(s, {}, untitled);
    blank.draw(0);
    EXPECT_EQ(countColour(blank.picture(), screens::kGround), 320 * 180);
}

} // namespace
} // namespace tw::test
