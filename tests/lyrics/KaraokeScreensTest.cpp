// The lyrics broken into karaoke screens and lines, and the screen a player shows at a slot,
// playing or stopped.
#include "lyrics/KaraokeScreens.h"

#include <gtest/gtest.h>

#include <map>

namespace tw::lyrics {
namespace {

// Builds the song the tests break into screens. The map holds one raw lyric per slot, marks and
// leading spaces included, in rising slot order. The length goes in first because the lyric track
// is recreated from it; the texts are set only on the fresh track.
Song songWithLyrics(const std::map<Slot, std::string>& lyrics, Slot songLength = 64)
{
    Song song;
    song.SongLength = songLength;
    song.Lyrics().recreate(songLength, song.Division);
    for (const auto& [slot, text] : lyrics)
        song.Lyrics().set(slot, text);
    return song;
}

// Screens as one line of text: "\" between screens, "/" between lines, "|" between syllables.
std::string describe(const std::vector<KaraokeScreen>& screens)
{
    // A separator is written before each entry but the first, so an empty screen or line that
    // slipped through would show as a doubled or stray separator in the string.
    std::string out;
    for (std::size_t s = 0; s < screens.size(); ++s) {
        if (s > 0)
            out += "\\";
        for (std::size_t l = 0; l < screens[s].lines.size(); ++l) {
            if (l > 0)
                out += "/";
            const auto& syllables = screens[s].lines[l].syllables;
            for (std::size_t y = 0; y < syllables.size(); ++y)
                out += (y > 0 ? "|" : "") + syllables[y].text;
        }
    }
    return out;
}

struct BreakCase {
    const char* what;
    std::map<Slot, std::string> lyrics;
    std::string shown;
};

TEST(KaraokeScreens, BreaksAtTheMarksAndLeavesThemOut)
{
    // Marks count only as the first byte of a lyric, and a mark alone on its slot still breaks:
    // "/" on slot 3 puts " world" of slot 4 on a new line. The first syllable of a line loses its
    // leading space, later ones keep theirs. Marks in a row make one break, and a lyric of nothing
    // but a space gives no syllable.
    const BreakCase cases[] = {
        {"no marks at all", {{0, "Twin"}, {1, "kle"}, {2, " twin"}, {3, "kle"}}, "Twin|kle| twin|kle"},
        {"screens and lines",
            {{0, "\\Twin"}, {1, "kle,"}, {2, " twin"}, {3, "kle"}, {4, "/lit"}, {5, "tle"}, {6, " star"},
                {7, "\\How"}, {8, " I"}},
            "Twin|kle,| twin|kle/lit|tle| star\\How| I"},
        {"a screen mark inside a line", {{0, "/One"}, {1, " two"}, {2, "\\Three"}, {3, " four"}},
            "One| two\\Three| four"},
        {"a backslash after the first byte is text", {{0, "/a\\b"}, {1, " c"}}, "a\\b| c"},
        {"lyrics that are only a mark", {{0, "\\"}, {1, "Hel"}, {2, "lo"}, {3, "/"}, {4, " world"}},
            "Hel|lo/world"},
        {"empty screens and lines", {{0, "\\"}, {1, "\\"}, {2, "\\Hi"}, {3, "/"}, {4, "/"}, {5, "/there"}},
            "Hi/there"},
        {"nothing but marks", {{0, "\\"}, {1, "/"}, {2, " "}}, ""},
        {"a word that starts the song", {{0, " Hello"}, {1, " world"}}, "Hello| world"},
        {"no lyrics", {}, ""},
    };
    for (const BreakCase& c : cases)
        EXPECT_EQ(describe(karaokeScreens(songWithLyrics(c.lyrics))), c.shown) << c.what;
}

TEST(KaraokeScreens, SyllablesKeepTheirSlots)
{
    // The "/" on slot 9 ends the line but is no syllable, so the second line starts at 11, where
    // its text stands, with the space before "you" dropped.
    const auto screens = karaokeScreens(songWithLyrics({{4, "\\Hel"}, {6, "lo"}, {9, "/"}, {11, " you"}}));
    // The sizes are asserted, not just expected, because the lines below index into the screens.
    ASSERT_EQ(screens.size(), 1u);
    ASSERT_EQ(screens[0].lines.size(), 2u);
    EXPECT_EQ(screens[0].lines[0].syllables, (std::vector<KaraokeSyllable>{{4, "Hel"}, {6, "lo"}}));
    EXPECT_EQ(screens[0].lines[1].syllables, (std::vector<KaraokeSyllable>{{11, "you"}}));
    EXPECT_EQ(screens[0].firstSlot(), 4);
    EXPECT_EQ(screens[0].lastSlot(), 11);
}

TEST(KaraokeScreens, TextIsDecodedFromTheSongsEncoding)
{
    // Windows-1252 by default, or whatever the window's converters make of the bytes.
    const Song song = songWithLyrics({{0, "\\Caf\xE9"}, {1, " au"}});
    EXPECT_EQ(describe(karaokeScreens(song)), "Caf\xC3\xA9| au");
    // Changes only ASCII letters and passes the byte E9 through. The raw E9 in the result below
    // therefore shows that a given decoder takes the place of the default one and does not run
    // after it.
    const SongTextDecoder upper = [](std::string_view bytes) {
        std::string out(bytes);
        for (char& c : out)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        return out;
    };
    EXPECT_EQ(describe(karaokeScreens(song, upper)), "CAF\xE9| AU");
}

// Three screens: slots 0..3, 10..12 and 13..14.
std::vector<KaraokeScreen> threeScreens()
{
    return karaokeScreens(songWithLyrics({{0, "\\a"}, {3, "b"}, {10, "\\c"}, {12, "d"}, {13, "\\e"}, {14, "f"}}));
}

TEST(KaraokeScreens, PlayingTurnsHalfwayToTheNextScreen)
{
    const auto screens = threeScreens();
    ASSERT_EQ(screens.size(), 3u);
    // 3 to 10: the turn at 7; 12 to 13: at once, the last syllable having been sung.
    const std::pair<Slot, std::size_t> cases[] = {
        {0, 0}, {3, 0}, {6, 0}, {7, 1}, {10, 1}, {12, 1}, {13, 2}, {14, 2}, {500, 2}};
    for (const auto& [playing, screen] : cases)
        EXPECT_EQ(screenWhilePlaying(screens, playing), screen) << "playing slot " << playing;
    EXPECT_EQ(screenWhilePlaying({}, 5), std::nullopt);
}

TEST(KaraokeScreens, StoppedShowsTheScreenOfTheCurrentSlotOrTheNextLyric)
{
    const auto screens = threeScreens();
    // Without playback there is no halfway turn: slot 4, just past the last syllable of the first
    // screen, already shows the screen of the next lyric at 10, where playing would still show the
    // first. With no lyric to come, 15 and 500 stay on the last screen.
    const std::pair<Slot, std::size_t> cases[] = {
        {0, 0}, {2, 0}, {3, 0}, {4, 1}, {9, 1}, {12, 1}, {13, 2}, {15, 2}, {500, 2}};
    for (const auto& [current, screen] : cases)
        EXPECT_EQ(screenAtSlot(screens, current), screen) << "current slot " << current;
    EXPECT_EQ(screenAtSlot({}, 0), std::nullopt);
}

} // namespace
} // namespace tw::lyrics
