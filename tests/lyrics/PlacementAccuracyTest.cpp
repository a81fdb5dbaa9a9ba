// Placing on songs whose author put each syllable on its note: folk tunes and songs written
// for these tests in ABC with their words, made into MIDI files by abc2midi (melody and lyrics
// in one track, chords and bass in another; some played detached, as most files are). Some
// are arranged as karaoke files are: the melody's track plays an intro, fills between lines
// and an outro, rests through a solo. The words are taken out, and the program is given them,
// the first sung column and the song: does it guess the melody, and put each syllable where
// the author did?
#include "lyrics/LyricsText.h"
#include "lyrics/Placement.h"
#include "lyrics/SyllableSplitter.h"
#include "midifile/SongLoader.h"
#include "model/MelodyGuess.h"
#include "support/Process.h"
#include "support/SongFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace tw::lyrics {
namespace {

namespace fs = std::filesystem;

struct Authored {
    Song song;
    std::vector<LyricEvent> syllables; // the author's, each at its tick
    std::string text;                  // the author's syllables as the lyrics panel shows them
};

Authored authored(const fs::path& abc, const fs::path& folder)
{
    const fs::path midi = folder / (abc.stem().string() + ".mid");
    const test::ProcessResult made = test::runProcess({"abc2midi", abc.string(), "-o", midi.string()});
    if (made.exitCode != 0 || !fs::exists(midi))
        throw std::runtime_error("abc2midi (package abcmidi, scripts/install-deps) did not convert " + abc.string() +
            ": " + made.err);
    Authored a;
    test::QuietSink sink;
    if (!loadSong(a.song, midi.string(), false, sink).ok)
        throw std::runtime_error("the converted song did not load: " + midi.string());
    // abc2midi labels the melody's track with a text, which is no syllable.
    LyricArray& lyrics = a.song.Lyrics();
    LyricEvents firstColumn;
    for (const LyricEvent& e : lyrics.events())
        if (lyrics.slotOf(e) == 0 && e.text != "notes/lyric track")
            firstColumn.push_back(e);
    lyrics.setColumn(0, firstColumn);
    for (const LyricEvent& e : lyrics.events())
        if (e.text.find_first_not_of(" \\/\r\n") != std::string::npos)
            a.syllables.push_back(e);
    // abc2midi starts each words line as a new screen or a new line in turn; a user pastes
    // them as lines.
    std::string text = lyricsToText(a.song.Lyrics(), a.song.Encoding);
    for (std::size_t at; (at = text.find("\n\n")) != std::string::npos;)
        text.erase(at, 1);
    // A user who hears a long instrumental break between two lines (a solo) leaves a blank
    // line there, as between verses.
    const Tick longBreak = 8 * Tick{a.song.Division};
    std::size_t k = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (k > 0 && k < a.syllables.size() && a.syllables[k].tick - a.syllables[k - 1].tick > longBreak)
            a.text += "\n";
        a.text += line + (end < text.size() ? "\n" : "");
        k += parseSyllables(line).size();
        start = end + 1;
    }
    return a;
}

// The same words as a user pastes them: no breaks inside words.
std::string plainWords(const std::vector<Syllable>& syllables)
{
    std::string out;
    for (const Syllable& s : syllables) {
        if (!out.empty())
            out += s.mark == SyllableMark::Continues ? "" : s.mark == SyllableMark::Word ? " " : "\n";
        out += s.text;
    }
    return out;
}

// The first syllable of each word among `syllables`, by index.
std::vector<std::size_t> wordStarts(const std::vector<Syllable>& syllables)
{
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < syllables.size(); ++k)
        if (syllables[k].mark != SyllableMark::Continues)
            out.push_back(k);
    return out;
}

bool nearby(Slot a, Slot b) { return a - b <= 1 && b - a <= 1; }

TEST(PlacementAccuracy, SyllablesLandWhereTheAuthorsPutThem)
{
    test::TempDir dir;
    const SyllableSplitter english(*findLanguage("en_US"));
    std::vector<fs::path> songs;
    for (const fs::directory_entry& e : fs::directory_iterator(test::sourceDir() / "tests/lyrics/songs"))
        if (e.path().extension() == ".abc")
            songs.push_back(e.path());
    std::sort(songs.begin(), songs.end());
    ASSERT_GE(songs.size(), 6u);

    std::size_t guessed = 0, syllables = 0, syllablesHit = 0, words = 0, wordsHit = 0;
    for (const fs::path& abc : songs) {
        Authored a = authored(abc, dir.path());
        Song& song = a.song;
        ASSERT_FALSE(a.syllables.empty()) << abc;
        // The track the author sang on is the file's first music track; the guess does not
        // get to see where the lyrics were.
        const int melody = chooseMelody(song.TrackInfos).track;
        guessed += melody == 1 ? 1 : 0;
        const Slot first = song.Lyrics().slotOf(a.syllables.front().tick);

        const std::vector<Syllable> given = parseSyllables(a.text);
        ASSERT_EQ(given.size(), a.syllables.size()) << abc;
        const PlacementPlan own = planPlacement(song, 1, first, given, 0, song.SongLength);
        std::size_t hit = 0;
        for (std::size_t k = 0; k < own.lyrics.size() && k < given.size(); ++k)
            hit += nearby(own.lyrics[k].slot, song.Lyrics().slotOf(a.syllables[k].tick)) ? 1 : 0;
        if (std::getenv("TW_SHOW_PLACEMENT"))
            for (std::size_t k = 0; k < given.size(); ++k)
                std::cout << "  " << lyricText(given[k]) << " author " << song.Lyrics().slotOf(a.syllables[k].tick)
                          << " placed " << (k < own.lyrics.size() ? own.lyrics[k].slot : -1) << "\n";
        syllables += given.size();
        syllablesHit += hit;

        // From plain words through Split: each word's first syllable against the author's.
        const std::vector<Syllable> split = parseSyllables(splitText(plainWords(given), english));
        const PlacementPlan fromWords = planPlacement(song, 1, first, split, 0, song.SongLength);
        const std::vector<std::size_t> authorWords = wordStarts(given), splitWords = wordStarts(split);
        ASSERT_EQ(authorWords.size(), splitWords.size()) << abc;
        std::size_t wordHit = 0;
        for (std::size_t w = 0; w < splitWords.size(); ++w)
            if (splitWords[w] < fromWords.lyrics.size() &&
                nearby(fromWords.lyrics[splitWords[w]].slot, song.Lyrics().slotOf(a.syllables[authorWords[w]].tick)))
                ++wordHit;
        if (std::getenv("TW_SHOW_PLACEMENT"))
            for (std::size_t w = 0; w < splitWords.size(); ++w)
                std::cout << "  word " << lyricText(split[splitWords[w]]) << " author "
                          << song.Lyrics().slotOf(a.syllables[authorWords[w]].tick) << " placed "
                          << (splitWords[w] < fromWords.lyrics.size() ? fromWords.lyrics[splitWords[w]].slot : -1) << "\n";
        words += splitWords.size();
        wordsHit += wordHit;
        std::cout << abc.filename().string() << ": melody " << (melody == 1 ? "guessed" : "missed") << ", " << hit
                  << " of " << given.size() << " syllables, " << wordHit << " of " << splitWords.size()
                  << " words from plain text\n";
    }
    std::cout << "in all: melody " << guessed << " of " << songs.size() << ", syllables " << syllablesHit << " of "
              << syllables << ", words " << wordsHit << " of " << words << "\n";
    EXPECT_GE(guessed * 10, songs.size() * 9);
    EXPECT_GE(syllablesHit * 10, syllables * 9);
    EXPECT_GE(wordsHit * 10, words * 8);
}

} // namespace
} // namespace tw::lyrics
