// The sparse lyric array: slots 0..SongLength, and nothing outside them.
#include "model/LyricSheet.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(LyricArray, BeforeAnyLoadItHasNoElements)
{
    LyricArray lyrics;
    EXPECT_FALSE(lyrics.created());
    EXPECT_EQ(lyrics.size(), 0);
    EXPECT_THROW(lyrics(0), RuntimeFailure);
    EXPECT_THROW(lyrics.set(0, "la"), RuntimeFailure);
}

TEST(LyricArray, SlotsOutsideZeroToSongLengthAreRunTimeFailures)
{
    LyricArray lyrics;
    lyrics.recreate(20, 4);
    EXPECT_EQ(lyrics.size(), 21);
    for (Slot s : {Slot{-1}, Slot{21}, Slot{1} << 50}) {
        EXPECT_THROW(lyrics(s), RuntimeFailure) << s;
        EXPECT_THROW(lyrics.set(s, "x"), RuntimeFailure) << s;
    }
    lyrics.set(20, "end");
    EXPECT_EQ(lyrics(20), "end");
    EXPECT_EQ(lyrics(19), "");
}

// At one tick a quarter note a slot is a quarter of a tick: only every fourth holds a tick.
TEST(LyricArray, ASlotWithoutATickOfItsOwnPutsItsLyricOnTheNextTick)
{
    LyricArray lyrics;
    lyrics.recreate(12, 1);
    lyrics.set(4, "one");
    lyrics.set(7, "two"); // its first tick, 2, lies in slot 8
    lyrics.set(11, "");
    EXPECT_EQ(lyrics.events(), (LyricEvents{{1, "one"}, {2, "two"}}));
    EXPECT_EQ(lyrics(8), "two");
    EXPECT_EQ(lyrics(7), "");
    lyrics.set(11, "three"); // slot 12, the song's last
    EXPECT_EQ(lyrics(12), "three");
}

TEST(LyricArray, EmptyTextClearsAndRecreateEmptiesAll)
{
    LyricArray lyrics;
    lyrics.recreate(100, 4);
    lyrics.set(9, "b");
    lyrics.set(3, "a");
    lyrics.set(50, "c");
    lyrics.set(50, "");
    EXPECT_EQ(lyrics.nonEmpty(), (std::map<Slot, std::string>{{3, "a"}, {9, "b"}}));
    lyrics.recreate(5, 4);
    EXPECT_TRUE(lyrics.nonEmpty().empty());
    EXPECT_THROW(lyrics.set(9, "b"), RuntimeFailure);
}

TEST(LyricArray, ALongSongCostsOnlyItsLyrics)
{
    LyricArray lyrics;
    lyrics.recreate(kMaxTick, 4);
    lyrics.set(kMaxTick, "last");
    EXPECT_EQ(lyrics(kMaxTick), "last");
    EXPECT_EQ(lyrics.nonEmpty().size(), 1u);
}

} // namespace
} // namespace tw
