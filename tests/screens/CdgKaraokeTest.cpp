// The karaoke screens as CD+G graphics, played back as a karaoke player shows them: the title
// in the intro, each screen before its words, each syllable turning the sung colour at its
// time, all moved later by the audio's delay.
#include "screens/CdgKaraoke.h"

#include "support/CdgPlayer.h"
#include "support/ScoreFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tw::test {
namespace {

constexpr int kDivision = 96; // at the default 120 beats a minute a slot lasts 1/8 s

// Two screens: "Twin kle / lit tle" sung at 2, 2.5, 3 and 3.5 s, then "How I" at 6 and 6.5 s.
Song twoScreens()
{
    std::vector<NoteAt> notes;
    const std::vector<std::pair<Slot, std::string>> lyrics = {
        {16, "\\Twin"}, {20, "kle"}, {24, "/lit"}, {28, "tle"}, {48, "\\How"}, {52, " I"}};
    for (const auto& [slot, text] : lyrics)
        notes.push_back({1, slot, 60, kDivision});
    return makeSong(64, kDivision, 1, notes, lyrics);
}

struct Written {
    std::vector<std::uint8_t> bytes;
    screens::CdgKaraokeSummary summary;
};

Written write(const Song& song, double delay, const screens::CdgProgress& progress = {})
{
    screens::CdgKaraokeOptions options;
    options.font = QFont(QStringLiteral("Liberation Sans"));
    options.titleLines = {"Twinkle Song", "", "Traditional"};
    options.delaySeconds = delay;
    options.endSeconds = 8;
    Written written;
    written.summary = screens::writeKaraokeCdg(song, lyrics::karaokeScreens(song), options,
        [&](std::span<const std::uint8_t> bytes) { written.bytes.insert(written.bytes.end(), bytes.begin(), bytes.end()); },
        progress);
    return written;
}

// How many pixels of each colour the player shows at `seconds`: ground, unsung, sung.
std::array<int, 3> shownAt(const std::vector<std::uint8_t>& stream, double seconds)
{
    const auto packets = static_cast<std::size_t>(seconds * static_cast<double>(cdg::kPacketsPerSecond));
    cdg::test::CdgPlayer player;
    player.play(std::span(stream).first(std::min(stream.size(), packets * cdg::kPacketSize)));
    std::array<int, 3> count{};
    for (int y = 0; y < cdg::CdgScreen::kHeight; ++y)
        for (int x = 0; x < cdg::CdgScreen::kWidth; ++x)
            ++count.at(player.screen().pixel(x, y));
    return count;
}

TEST(CdgKaraoke, ScreensAppearBeforeTheirWordsAndSyllablesTurnAsTheyAreSung)
{
    const Written written = write(twoScreens(), 0);
    EXPECT_EQ(written.bytes.size(), 8u * cdg::kPacketsPerSecond * cdg::kPacketSize) << "as long as the audio";
    EXPECT_EQ(written.summary.latePackets, 0u);

    struct Case {
        double seconds;
        bool unsung; // any word still to sing is shown
        bool sung;
    };
    const Case cases[] = {
        {0.5, true, false},  // the title
        {1.9, true, false},  // the first screen, from the intro's half
        {2.1, true, true},   // "Twin"
        {3.7, false, true},  // all four sung
        {4.9, true, false},  // the second screen, halfway between 3.5 and 6 s
        {6.2, true, true},   // "How"
        {7.9, false, true},  // the last screen stays, sung
    };
    for (const Case& c : cases) {
        const std::array<int, 3> shown = shownAt(written.bytes, c.seconds);
        EXPECT_EQ(shown[1] > 0, c.unsung) << c.seconds << " s";
        EXPECT_EQ(shown[2] > 0, c.sung) << c.seconds << " s";
        EXPECT_GT(shown[0], shown[1] + shown[2]) << "the ground around the words";
    }
    // Between two syllables' times nothing changes; at the next one more is sung.
    EXPECT_EQ(shownAt(written.bytes, 2.05), shownAt(written.bytes, 2.3));
    EXPECT_GT(shownAt(written.bytes, 2.6)[2], shownAt(written.bytes, 2.3)[2]);
    EXPECT_NE(shownAt(written.bytes, 0.5), shownAt(written.bytes, 1.9)) << "the title gives way";
}

TEST(CdgKaraoke, TheAudiosDelayMovesEveryPictureLater)
{
    const Written plain = write(twoScreens(), 0);
    const Written delayed = write(twoScreens(), 0.4);
    EXPECT_EQ(delayed.bytes.size(), plain.bytes.size() + 120 * cdg::kPacketSize);
    for (double seconds : {0.5, 1.9, 2.1, 3.7, 4.9, 6.2})
        EXPECT_EQ(shownAt(delayed.bytes, seconds + 0.4), shownAt(plain.bytes, seconds)) << seconds << " s";
}

TEST(CdgKaraoke, ProgressCountsTowardTheTotalAndCanCancel)
{
    std::uint64_t last = 0;
    std::uint64_t total = 0;
    const Written whole = write(twoScreens(), 0, [&](std::uint64_t done, std::uint64_t all) {
        EXPECT_GE(done, last);
        last = done;
        total = all;
        return true;
    });
    EXPECT_FALSE(whole.summary.cancelled);
    EXPECT_EQ(last, total);
    EXPECT_EQ(total * cdg::kPacketSize, whole.bytes.size());

    int calls = 0;
    const Written cancelled = write(twoScreens(), 0, [&](std::uint64_t, std::uint64_t) { return ++calls < 3; });
    EXPECT_TRUE(cancelled.summary.cancelled);
    EXPECT_EQ(calls, 3);
    EXPECT_LT(cancelled.bytes.size(), whole.bytes.size());
}

} // namespace
} // namespace tw::test
