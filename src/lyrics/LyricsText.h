// The lyrics panel's text: the whole song's words, a line per sung line, a blank line between
// verses, "-" between the syllables of a word and "--" for a hyphen of the word itself; read
// into syllables, split by the splitter, and written back from the song's lyrics. Two marks
// help placing: "~" between syllables a singer may sing as one ("ev-er~y"; "~~" is a tilde of
// the word), and "_" after a syllable for each further note it is held over ("love__", or a
// word of "_" alone after it).
#pragma once

#include "Language.h"
#include "SongText.h"
#include "model/Encodings.h"

#include "model/Song.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tw::lyrics {

class SyllableSplitter;

// How a syllable begins, which its lyric text in the song shows by its first character.
enum class SyllableMark {
    Verse,    // the song's first syllable or a verse's: "\"
    Line,     // a line's first: "/"
    Word,     // another word's first: " "
    Continues // the rest of a word: nothing
};

struct Syllable {
    std::string text;   // UTF-8, as sung and shown: a "--" of the text is one "-" here
    SyllableMark mark;
    std::size_t offset; // byte offset in the text where it begins
    std::size_t holds = 0;  // further notes it is held over ("_")
    bool elidable = false;  // may be sung on the note of the syllable before ("~" before it)
    bool operator==(const Syllable&) const = default;
};

// The syllables of a text in order. A run of hyphens between two letters of a word is a break
// when it is odd, with a hyphen of the word for each pair ("well---known" is "well-" then
// "known"); elsewhere a run of hyphens is kept as written, a pair still standing for one.
// Lines are "\n" or "\r\n"; a line of spaces only counts as blank.
std::vector<Syllable> parseSyllables(std::string_view text);

// The index of the first syllable that begins at or after a byte offset of the UTF-8 text
// (where the panel's cursor is: an editor that counts in UTF-16 units converts first), or the
// number of syllables when none does.
std::size_t syllableAtOffset(const std::vector<Syllable>& syllables, std::size_t offset);

// The lyric text the song stores for a syllable: its mark, then its text (UTF-8).
std::string lyricText(const Syllable& syllable);

// "Split": every word that has no break yet split into its sung syllables, with "~" where a
// singer may sing two as one (mayElide); words with a break stay as written, and lines,
// blank lines and spacing are kept. One word out for each word in.
// Words of another script than the language's are split by their script's language, which
// goes into `others`.
std::string splitText(std::string_view text, const SyllableSplitter& splitter,
    std::set<const Language*>* others = nullptr);

// The song's lyrics as text, in slot order: a lyric beginning with "\" starts a verse, one
// beginning with "/" a line, one beginning with a space (or after a lyric that ends with one)
// a word; any other continues the word before, joined with "-". A hyphen inside a syllable is
// written "--".
// `ticks`, when given, gets the tick of each syllable the text holds, in order. The lyrics'
// bytes are read by `decode` (the window's and the tool's text converters for the song's
// encoding), else by the core's own conversion of `encoding`.
std::string lyricsToText(const LyricArray& lyrics, std::string_view encoding = kDefaultEncoding,
    std::vector<Tick>* ticks = nullptr, const SongTextDecoder& decode = {});

} // namespace tw::lyrics
