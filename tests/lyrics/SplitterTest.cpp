// The splitter's handling of words as typed (case, punctuation, apostrophes, odd input) and
// the language table.
#include "lyrics/SyllableSplitter.h"
#include "lyrics/Utf8.h"
#include "midifile/SongLoader.h"
#include "support/MidiBuilder.h"
#include "support/SongFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tw::lyrics {
namespace {

// Compares tables of words and language names with what the splitter and the language lookups
// return. Split words are joined with "|" into one string, so a whole result fits in a table cell
// and a mismatch prints readably. The language tests go from codes, tag lines and locales to a
// Language, then through defaultLanguage, which ranks these sources. One of them loads MIDI bytes
// into a Song and hands its LanguageLine to that same function. The folder "/nonexistent" stands
// for a machine without dictionaries.
std::string joined(const std::vector<std::string>& syllables)
{
    std::string out;
    // The bar goes before each piece but the first. No pieces and one empty piece both give "", so
    // the row for the empty word accepts either.
    for (const std::string& s : syllables)
        out += (out.empty() ? "" : "|") + s;
    return out;
}

struct WordCase {
    const char* language;
    const char* word;
    const char* syllables; // "|" between them
};

TEST(SyllableSplitter, KeepsCasePunctuationAndApostrophes)
{
    // The bytes are UTF-8. Some literals are cut in two because a hex escape takes in every hex
    // digit after it: "\xBF" followed directly by "d" would be read as one longer escape.
    const WordCase cases[] = {
        {"en_US", "Twinkle,", "Twin|kle,"},
        {"en_US", "TWINKLE", "TWIN|KLE"},
        {"en_US", "\"Heaven!\"", "\"Hea|ven!\""},
        {"en_US", "(above)", "(a|bove)"},
        {"en_US", "don't", "don't"},
        {"en_US", "\xE2\x80\x9Cwonderful\xE2\x80\x9D", "\xE2\x80\x9Cwon|der|ful\xE2\x80\x9D"},
        {"fr_FR", "l'amour,", "l'a|mour,"},
        {"fr_FR", "aujourd'hui", "au|jour|d'hui"},
        {"fr_FR", "aujourd\xE2\x80\x99hui", "au|jour|d\xE2\x80\x99hui"},
        {"fr_FR", "\xC3\x89T\xC3\x89", "\xC3\x89|T\xC3\x89"},
        {"de_DE", "Tr\xC3\xA4ume...", "Tr\xC3\xA4u|me..."},
        {"es_ES", "\xC2\xBF" "d\xC3\xB3" "nde?", "\xC2\xBF" "d\xC3\xB3" "n|de?"},
        {"en_US", "4ever", "4e|ver"},
        {"en_US", "...", "..."},
        {"en_US", "", ""},
    };
    for (const WordCase& c : cases) {
        // A splitter serves one language, so each row builds its own.
        const SyllableSplitter splitter(*findLanguage(c.language));
        EXPECT_EQ(joined(splitter.splitWord(c.word)), c.syllables) << c.language << " " << c.word;
    }
}

TEST(SyllableSplitter, OddInputGivesBackTheWordWhole)
{
    const SyllableSplitter splitter(*findLanguage("en_US"));
    // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte character that the "v" after it does
    // not complete.
    const std::string broken = "lo\xFF\xC3ve";
    std::string back;
    for (const std::string& s : splitter.splitWord(broken))
        back += s;
    EXPECT_EQ(back, encodeUtf8(decodeUtf8(broken))); // bad bytes become U+FFFD, nothing lost
    // These 100000 letters are more than the 60000 of the word below, so they too are past the
    // limit and come back as one piece.
    const std::string endless(100000, 'a');
    EXPECT_EQ(splitter.splitWord(endless).size(), 1u);
    std::string many;
    // Gives 60000 letters with a consonant between vowels all along, so there would be many places
    // to split if the length did not stop it.
    for (int i = 0; i < 20000; ++i)
        many += "aeb";
    EXPECT_EQ(splitter.splitWord(many).size(), 1u); // past kMaxLetters: left whole
}

TEST(SyllableSplitter, WithoutItsDictionaryTheRulesStillSplit)
{
    // The second argument is the folder searched for dictionaries. A missing one is no error: the
    // splitter is still built and hasDictionary tells the difference.
    const SyllableSplitter splitter(*findLanguage("en_US"), "/nonexistent");
    EXPECT_FALSE(splitter.hasDictionary());
    EXPECT_EQ(joined(splitter.splitWord("evening")), "eve|ning");
    EXPECT_EQ(joined(splitter.splitWord("wonderful")), "won|der|ful");
}

TEST(Language, CodesTagLinesAndLocales)
{
    // Case and "-" for "_" do not matter. A territory without an entry falls back on the
    // language's own, so "de_AT.UTF-8" gives de_DE, and a bare "es" gives es_ES.
    EXPECT_EQ(findLanguage("fr_FR")->code, "fr_FR");
    EXPECT_EQ(findLanguage("EN-gb")->code, "en_GB");
    EXPECT_EQ(findLanguage("de_AT.UTF-8")->code, "de_DE");
    EXPECT_EQ(findLanguage("es")->code, "es_ES");
    // An unknown or empty code gives null, not English; falling back is left to defaultLanguage.
    EXPECT_EQ(findLanguage("xx_YY"), nullptr);
    EXPECT_EQ(findLanguage(""), nullptr);

    struct TagCase {
        const char* line;
        const char* code; // nullptr: none
    };
    // Several spellings lead to one language, in either case. The prefix alone, an unknown name
    // and a name without "@L" give none.
    const TagCase tags[] = {{"@LENGL", "en_US"}, {"@LFREN", "fr_FR"}, {"@LFRA", "fr_FR"}, {"@LDEUT", "de_DE"},
        {"@LGERM", "de_DE"}, {"@LESPA", "es_ES"}, {"@LSPAN", "es_ES"}, {"@Lfr", "fr_FR"}, {"@LITAL", "it_IT"},
        {"@L", nullptr}, {"@LKLINGON", nullptr}, {"ENGL", nullptr}};
    for (const TagCase& t : tags) {
        // Null is turned into "none" on both sides below, so a missing language is reported as a
        // mismatch and not dereferenced.
        const Language* l = languageOfTagLine(t.line);
        EXPECT_EQ(l ? l->code : std::string_view("none"), t.code ? t.code : "none") << t.line;
    }
    // The line written for each language reads back as it.
    for (const Language& l : knownLanguages()) {
        const Language* back = languageOfTagLine(tagLineOf(l));
        EXPECT_EQ(back ? back->code : std::string_view("none"), l.code) << tagLineOf(l);
    }
    // The round trip above would pass with any spelling that reads back, so this fixes the one
    // that is written.
    EXPECT_EQ(tagLineOf(*findLanguage("it_IT")), "@LITAL");
    EXPECT_EQ(languageOfLocale("fr_CA.UTF-8")->code, "fr_FR");
    // "C" and "POSIX" are locales that name no language, which lets defaultLanguage go on to
    // English.
    EXPECT_EQ(languageOfLocale("C"), nullptr);
    EXPECT_EQ(languageOfLocale("POSIX"), nullptr);
}

TEST(Language, TheDefaultComesFromTheSongThenTheDesktopThenEnglish)
{
    // Both sources are usable here, so this shows that the song's line wins over the locale.
    EXPECT_EQ(defaultLanguage("@LFREN", "de_DE.UTF-8").code, "fr_FR");
    EXPECT_EQ(defaultLanguage("", "de_DE.UTF-8").code, "de_DE");
    // A tag line that names no known language counts as absent, so the locale decides: es_MX gives
    // es_ES.
    EXPECT_EQ(defaultLanguage("@LKLINGON", "es_MX").code, "es_ES");
    EXPECT_EQ(defaultLanguage("", "C").code, "en_US");
    // Without any dictionary installed nothing is usable but the fallback.
    EXPECT_EQ(defaultLanguage("@LFREN", "de_DE", "/nonexistent").code, "en_US");
}

TEST(Language, AKaraokeFileNamesItsLanguageInItsWordsTrack)
{
    test::MidiBuilder b(1, 96);
    b.addTrack().tempo(0, 500000).endOfTrack();
    b.addTrack().text(0, "@KMIDI KARAOKE FILE").endOfTrack();
    b.addTrack().trackName(0, "Words").text(0, "@LFREN").text(0, "@LENGL").text(0, "\\La").endOfTrack();
    b.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack();
    const test::Bytes bytes = b.bytes();
    MemorySource source(bytes);
    test::QuietSink sink;
    Song song;
    ASSERT_TRUE(loadSong(song, "song.kar", source, true, sink).ok);
    EXPECT_EQ(song.LanguageLine, "@LFREN"); // the first one counts
    EXPECT_EQ(defaultLanguage(song.LanguageLine, "C").code, "fr_FR");

    // A karaoke file of another layout (its second chunk sounds) keeps its "@L" line too.
    test::MidiBuilder other(1, 96);
    other.addTrack().tempo(0, 500000).endOfTrack();
    other.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack();
    other.addTrack().trackName(0, "Words").text(0, "@LGERM").lyric(0, "Hal").lyric(24, "lo").endOfTrack();
    const test::Bytes otherBytes = other.bytes();
    MemorySource otherSource(otherBytes);
    ASSERT_TRUE(loadSong(song, "other.kar", otherSource, true, sink).ok);
    // At 96 ticks a quarter a slot is 24 ticks, so the syllable at tick 24 stands on slot 1. It
    // shows that the lyrics were read as well as the tag line.
    ASSERT_EQ(song.Lyrics()(1), "lo");
    EXPECT_EQ(song.LanguageLine, "@LGERM");

    // This song has no "@L" line and is loaded into the Song that still holds "@LGERM", so a value
    // left from the load before would show.
    const test::Bytes midi = test::songBytes({{"", 0, 0, test::line({0})}});
    MemorySource midiSource(midi);
    ASSERT_TRUE(loadSong(song, "song.mid", midiSource, false, sink).ok);
    EXPECT_EQ(song.LanguageLine, ""); // every load starts afresh
}

TEST(Language, AvailableOnesHaveTheirDictionary)
{
    // The search below compares pointers: availableLanguages and findLanguage must hand out the
    // same table entries, not copies.
    const std::vector<const Language*> available = availableLanguages();
    for (const char* code : {"en_US", "en_GB", "fr_FR", "de_DE", "es_ES", "it_IT", "pt_BR", "nl_NL"})
        EXPECT_NE(std::ranges::find(available, findLanguage(code)), available.end()) << code;
    // Languages split by their script alone need no dictionary.
    for (const Language* l : availableLanguages("/nonexistent"))
        EXPECT_TRUE(l->dictionary.empty()) << l->code;
    // The loop above would also pass on an empty list; finding Japanese proves that languages
    // without a dictionary are still offered.
    const std::vector<const Language*> without = availableLanguages("/nonexistent");
    EXPECT_NE(std::ranges::find(without, findLanguage("ja_JP")), without.end());
}

TEST(SyllableSplitter, EveryScriptSplitsByItsOwnRules)
{
    // Closing punctuation stays with the last syllable, and a change of script inside a word is a
    // break: "LOVE" stays whole before the kana.
    const WordCase cases[] = {
        {"ru_RU", "\u043B\u044E\u0431\u0438\u043C\u0430\u044F", "\u043B\u044E|\u0431\u0438|\u043C\u0430|\u044F"},
        {"ru_RU", "\u041C\u041E\u042F", "\u041C\u041E|\u042F"}, // capitals
        {"uk_UA", "\u0423\u043A\u0440\u0430\u0457\u043D\u0438", "\u0423\u043A|\u0440\u0430|\u0457|\u043D\u0438"},
        {"el_GR", "\u03BF\u03C5\u03C1\u03B1\u03BD\u03CC\u03C2", "\u03BF\u03C5|\u03C1\u03B1|\u03BD\u03CC\u03C2"},
        {"el_GR", "\u03C0\u03B1\u03B9\u03B4\u03AF", "\u03C0\u03B1\u03B9|\u03B4\u03AF"}, // "αι" is one vowel
        // Kana by mora: the small ones go with the one before, "っ" and "ー" are morae of their
        // own; kanji one each.
        {"ja_JP", "\u304D\u3063\u3068", "\u304D|\u3063|\u3068"},
        {"ja_JP", "\u3057\u3083\u3057\u3093", "\u3057\u3083|\u3057|\u3093"},
        {"ja_JP", "\u30E9\u30FC\u30E1\u30F3", "\u30E9|\u30FC|\u30E1|\u30F3"},
        {"ja_JP", "\u6771\u4EAC\u3078\u3002", "\u6771|\u4EAC|\u3078\u3002"},
        {"zh_CN", "\u6211\u7231\u4F60\uFF0C", "\u6211|\u7231|\u4F60\uFF0C"},
        {"ko_KR", "\uC0AC\uB791\uD574\uC694", "\uC0AC|\uB791|\uD574|\uC694"},
        // Another script than the language's: its own rules.
        {"en_US", "\u043B\u044E\u0431\u0438\u043C\u0430\u044F", "\u043B\u044E|\u0431\u0438|\u043C\u0430|\u044F"},
        {"en_US", "LOVE\u3057\u3066\u308B", "LOVE|\u3057|\u3066|\u308B"},
        {"ja_JP", "wonderful", "won|der|ful"},
    };
    for (const WordCase& c : cases) {
        const SyllableSplitter splitter(*findLanguage(c.language));
        EXPECT_EQ(joined(splitter.splitWord(c.word)), c.syllables) << c.language << " " << c.word;
    }
    // Split says which other rules it used.
    const SyllableSplitter english(*findLanguage("en_US"));
    // The set gathers over both calls. Only the Cyrillic word adds to it, since "love" is split by
    // the splitter's own language.
    std::set<const Language*> others;
    english.splitWord("\u043C\u043E\u044F", &others);
    english.splitWord("love", &others);
    EXPECT_EQ(others, (std::set<const Language*>{findLanguage("ru_RU")}));
}

TEST(Language, TheLyricsScriptChoosesWhenTheSongNamesNone)
{
    struct Case {
        const char* tagLine;
        const char* lyrics;
        const char* code;
    };
    // The second row holds U+0457, a letter the Russian alphabet lacks. In the last two rows the
    // tag line decides, against Latin lyrics and with no lyrics at all.
    const Case cases[] = {
        {"", "\u041C\u043E\u0441\u043A\u0432\u0430", "ru_RU"},
        {"", "\u0423\u043A\u0440\u0430\u0457\u043D\u0438", "uk_UA"},
        {"", "\u03B1\u03B3\u03AC\u03C0\u03B7", "el_GR"},
        {"", "\u6771\u4EAC\u3078\u884C\u304F", "ja_JP"}, // kanji with kana: Japanese
        {"", "\u6211\u7231\u4F60", "zh_CN"},
        {"", "\uC0AC\uB791", "ko_KR"},
        {"", "love me tender", "de_DE"}, // Latin letters: the desktop's
        {"@LRUSS", "love", "ru_RU"},
        {"@LJAPANESE", "", "ja_JP"},
    };
    // The locale is German in every row, so any answer but de_DE comes from the tag line or the
    // script.
    for (const Case& c : cases)
        EXPECT_EQ(defaultLanguage(c.tagLine, "de_DE.UTF-8", kDictionaryFolder, c.lyrics).code, c.code) << c.lyrics;
}

} // namespace
} // namespace tw::lyrics
