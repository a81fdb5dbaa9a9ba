// The lyrics panel's text: syllables and their marks, Split, and the song's lyrics as text.
#include "lyrics/LyricsText.h"
#include "lyrics/SyllableSplitter.h"

#include <gtest/gtest.h>

namespace tw::lyrics {
namespace {

// Syllables as lyric texts, "|" between them, for comparing at a glance.
std::string asLyrics(std::string_view text)
{
    std::string out;
    for (const Syllable& s : parseSyllables(text)) {
        // The first syllable's text already begins with its own mark, so `out` is non-empty from
        // the second syllable on and no bar leads the result.
        if (!out.empty())
            out += '|';
        out += lyricText(s);
    }
    return out;
}

// In the expected strings a backslash opens a verse (the first syllable, or one after a blank
// line), a slash opens a line, a space opens a word, and no mark means the syllable continues its
// word.
TEST(LyricsText, SyllablesCarryTheMarksOfVersesLinesAndWords)
{
    struct Case {
        const char* text;
        const char* lyrics;
    };
    // A single hyphen inside a word breaks it and vanishes, two give a literal hyphen without a
    // break, and three give both: "well---known" is "well-" and "known". The tilde breaks likewise
    // and doubles to a literal one. Hyphens between digits, at a word's edge or standing alone
    // stay text. Underscores ending a syllable are dropped, but the one inside "x_y" stays.
    const Case cases[] = {
        {"Twin-kle, twin-kle,\nlit-tle star", "\\Twin|kle,| twin|kle,|/lit|tle| star"},
        {"one\n\ntwo\n\n\n\nthree\nfour", "\\one|\\two|\\three|/four"},
        {"\n\n  lead-ing blank\n", "\\lead|ing| blank"},
        {"crlf\r\nline\r\n\r\nverse", "\\crlf|/line|\\verse"},
        {"  spaced   out\t\twords  ", "\\spaced| out| words"},
        {"well--known", "\\well-known"},
        {"well---known", "\\well-|known"},
        {"a - b", "\\a| -| b"},
        {"-- dash", "\\-| dash"},
        {"end- -start", "\\end-| -start"},
        {"l'a-mour", "\\l'a|mour"},
        {"\xC3\xA9-t\xC3\xA9", "\\\xC3\xA9|t\xC3\xA9"},
        {"1-2", "\\1-2"},
        {"ev-er~y", "\\ev|er|y"},
        // The full-width space parts Japanese words as a space does.
        {"\u304D-\u3063-\u3068\u3000\u3042-\u3059", "\\\u304D|\u3063|\u3068| \u3042|\u3059"},
        {"a~~b no~", "\\a~b| no~"},
        {"love__ me", "\\love| me"},
        {"Glo_-ri-a _ _\nx_y", "\\Glo|ri|a|/x_y"},
        {"", ""},
        {"\n \n\t\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(asLyrics(c.text), c.lyrics) << c.text;
}

TEST(LyricsText, HeldNotesAndElisionsAreMarksOfTheSyllable)
{
    // A tilde makes the syllable after it elidable, here "a" and "y". Underscores count as holds
    // on the syllable before them, even across a space, so "Glo__" has 2 and "a _" has 1.
    const std::vector<Syllable> s = parseSyllables("Glo__-ri~a _\nev-er~y day _");
    // The loop indexes both seven-entry tables by syllable, so a different count has to stop the
    // test here.
    ASSERT_EQ(s.size(), 7u);
    const std::size_t holds[] = {2, 0, 1, 0, 0, 0, 1};
    const bool elidable[] = {false, false, true, false, false, true, false};
    for (std::size_t k = 0; k < s.size(); ++k) {
        EXPECT_EQ(s[k].holds, holds[k]) << s[k].text;
        EXPECT_EQ(s[k].elidable, elidable[k]) << s[k].text;
    }
    EXPECT_EQ(s[0].text, "Glo");
    // Syllable 3 is "ev": the lone underscore before the line break went to "a" as a hold, and the
    // break still marks the next real syllable.
    EXPECT_EQ(s[3].mark, SyllableMark::Line) << "a word of \"_\" alone is no syllable";
}

TEST(LyricsText, TheCursorFindsTheSyllableItIsBefore)
{
    const std::string text = "Twin-kle, twin-kle\nlit-tle star";
    const std::vector<Syllable> s = parseSyllables(text);
    ASSERT_EQ(s.size(), 7u);
    // An offset is where the syllable's own text starts, past the hyphen: "Twin-" takes bytes 0 to
    // 4, so "kle," is at 5.
    EXPECT_EQ(s[1].offset, 5u);
    EXPECT_EQ(s[4].offset, text.find("lit"));
    struct Case {
        std::size_t offset;
        std::size_t syllable;
    };
    // The answer is the first syllable starting at or after the cursor. Offset 5 is exactly at
    // "kle," and gives 1, while 6 is already inside it and gives 2. Past the last start the result
    // is the syllable count, 7, which is no valid index.
    const Case cases[] = {{0, 0}, {1, 1}, {5, 1}, {6, 2}, {text.find("lit"), 4}, {text.find("star"), 6},
        {text.size(), 7}, {text.size() + 50, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(syllableAtOffset(s, c.offset), c.syllable) << c.offset;
}

TEST(LyricsText, SplitRewritesOnlyWordsWithoutBreaks)
{
    const SyllableSplitter english(*findLanguage("en_US"));
    struct Case {
        const char* text;
        const char* split;
    };
    // Spaces, tabs and line ends must come through byte for byte, CRLF and trailing blanks
    // included. A hyphen in the output is a firm break, a tilde one that may be sung as a single
    // syllable.
    const Case cases[] = {
        {"Twinkle, twinkle, little star,\nHow I wonder what you are!\n",
            "Twin-kle, twin-kle, lit-tle star,\nHow I won-der what you are!\n"},
        {"  Above  the\tworld\r\n\r\n\r\nso high  ", "  A-bove  the\tworld\r\n\r\n\r\nso high  "},
        {"won-derful heaven", "won-derful hea-ven"}, // the user's break stands
        {"well--known evening", "well---known eve-ning"}, // its parts are sung apart: "well-" "known"
        {"-- ...", "-- ..."},
        {"cruel finally poem canyon", "cru~el fi-nal~ly po~em ca-ny~on"}, // often sung shorter
        // "っ" and "ー" are morae that a melody often gives no note of their own.
        {"\u304D\u3063\u3068 \u30E9\u30FC\u30E1\u30F3", "\u304D~\u3063-\u3068 \u30E9~\u30FC-\u30E1-\u30F3"},
        {"\u304D\u3063\u3068\u3000\u3042\u3059", "\u304D~\u3063-\u3068\u3000\u3042-\u3059"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitText(c.text, english), c.split) << c.text;

    // One word out for each word in, whatever the text.
    const std::string text = "Sing, sing a song!  Sing out loud -- sing out strong\n\n(oh-oh) everything's beautiful";
    // Counts word starts, meaning non-space characters at the beginning or after whitespace, so
    // added hyphens and tildes change nothing and a lone "--" counts as one word.
    auto words = [](std::string_view t) {
        std::size_t n = 0;
        // The cast is needed because `std::isspace` is undefined for negative `char` values, and
        // the test for index 0 comes first so that `t[i - 1]` is never read before the start.
        for (std::size_t i = 0; i < t.size(); ++i)
            if (!std::isspace(static_cast<unsigned char>(t[i])) && (i == 0 || std::isspace(static_cast<unsigned char>(t[i - 1]))))
                ++n;
        return n;
    };
    // The placement accuracy test pairs the author's words with the split ones by index, which
    // works only while this holds.
    EXPECT_EQ(words(splitText(text, english)), words(text));
}

TEST(LyricsText, TheSongsLyricsBecomeLinesVersesAndWords)
{
    LyricArray lyrics;
    lyrics.recreate(100, 4);
    // "well-" followed by an unmarked "known" needs three hyphens in the text: two for the literal
    // one, one for the break. The space ending "/Ends " parts it from "here", which has no mark,
    // and the lone "/" at slot 31 starts the line for slot 32, whose single-byte accents come out
    // as UTF-8.
    const std::pair<Slot, const char*> placed[] = {{0, "\\Twin"}, {2, "kle,"}, {4, " twin"}, {6, "kle,"},
        {8, "/lit"}, {10, "tle"}, {12, " star"}, {20, "\\How"}, {22, " I"}, {24, " well-"}, {26, "known"},
        {28, "/Ends "}, {30, "here"}, {31, "/"}, {32, "\xE9t\xE9"}};
    for (const auto& [slot, text] : placed)
        lyrics.set(slot, text);
    EXPECT_EQ(lyricsToText(lyrics),
        "Twin-kle, twin-kle,\nlit-tle star\n\nHow I well---known\nEnds here\n\xC3\xA9t\xC3\xA9\n");

    // A full-width space before or after a lyric parts its word from the next.
    LyricArray japanese;
    japanese.recreate(10, 4);
    // Slot 3 holds two words, so these four lyrics yield five syllables. Full-width spaces at a
    // lyric's edge become one plain space, while the one inside slot 3 is kept.
    const std::pair<Slot, const char*> sung[] = {{0, "\\\u304D"}, {1, "\u3068\u3000"}, {2, "\u3042"},
        {3, "\u3000\u3059\u3000\u304D"}};
    for (const auto& [slot, text] : sung)
        japanese.set(slot, text);
    std::vector<Tick> ticks;
    const std::string text = lyricsToText(japanese, "UTF-8", &ticks);
    EXPECT_EQ(text, "\u304D-\u3068 \u3042 \u3059\u3000\u304D\n");
    // The ticks run parallel to the parsed syllables, one for each, rather than one for each
    // lyric.
    EXPECT_EQ(ticks.size(), parseSyllables(text).size());

    // Without lyrics there is not even the final line break that the other results end with.
    LyricArray none;
    none.recreate(10, 4);
    EXPECT_EQ(lyricsToText(none), "");
}

} // namespace
} // namespace tw::lyrics
