// Reading and writing the lyrics panel's text.
#include "LyricsText.h"

#include "Elisions.h"
#include "SongText.h"
#include "SyllableSplitter.h"
#include "Utf8.h"

#include <algorithm>

namespace tw::lyrics {

namespace {

// "\n" is left out on purpose: the callers treat it as a line end and test for it themselves. "\r"
// counts as space, so the "\r" of a "\r\n" line end falls away like any trailing space.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Japanese and Chinese texts part words with the full-width (ideographic) space.
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

// How many bytes of word-parting space start at i: 0 where a word's text does.
std::size_t spaceAt(std::string_view text, std::size_t i)
{
    // text[i] is read without a check, so i must lie inside the text; the loops here test that
    // before they call.
    if (isSpace(text[i]))
        return 1;
    // The size returned is 1 or 3 bytes, and callers step by it, so a full-width space is passed
    // whole and its bytes never end up in a word.
    return text.substr(i).starts_with(kIdeographicSpace) ? kIdeographicSpace.size() : 0;
}

bool endsWithSpace(std::string_view text)
{
    return !text.empty() && (isSpace(text.back()) || text.ends_with(kIdeographicSpace));
}

bool isBlank(std::string_view text)
{
    // An empty text runs no round and counts as blank, which is what makes an empty line part two
    // verses.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t space = spaceAt(text, i);
        if (space == 0)
            return false;
        i += space;
    }
    return true;
}

// The text without the spaces (and line ends) around it.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty()) {
        if (text.front() == '\n')
            text.remove_prefix(1);
        else if (const std::size_t space = spaceAt(text, 0))
            text.remove_prefix(space);
        else
            break;
    }
    // The last character decides how much goes: one byte for an ASCII space or line end, three for
    // the full-width space, so no half of a UTF-8 sequence is left behind.
    while (!text.empty() && (text.back() == '\n' || endsWithSpace(text)))
        text.remove_suffix(isSpace(text.back()) || text.back() == '\n' ? 1 : kIdeographicSpace.size());
    return text;
}

struct Piece {
    std::string text;
    std::size_t offset; // in the word
    bool elidable = false; // the break before it was "~"
    std::size_t holds = 0;
};

bool isBreakMark(char32_t c) { return c == U'-' || c == U'~'; }

// The "_" ending a piece are its holds, when something else stands before them.
void takeHolds(Piece& piece)
{
    // For "love__" the last other character is at 3, so holds is 6 - 3 - 1 = 2 and the text
    // becomes "love". A piece that is empty or only "_" finds none and stays as it is.
    const std::size_t kept = piece.text.find_last_not_of('_');
    if (kept == std::string::npos)
        return;
    piece.holds = piece.text.size() - kept - 1;
    piece.text.resize(kept + 1);
}

// The syllables of one word as written; `breaks` tells whether the word had a break.
std::vector<Piece> wordPieces(std::string_view word, bool* hadBreak = nullptr)
{
    // Working on code points lets isLetter judge accented and non-Latin letters next to a mark;
    // the byte offsets are kept beside them because Syllable::offset counts bytes.
    const std::u32string cps = decodeUtf8(word);
    std::vector<std::size_t> offsets; // byte offset of each code point
    {
        std::size_t at = 0;
        for (char32_t c : cps) {
            offsets.push_back(at);
            std::string one;
            appendUtf8(one, c);
            at += c == U'\uFFFD' ? 1 : one.size(); // a malformed byte stands for itself
        }
    }
    std::vector<Piece> out;
    Piece current{"", 0};
    bool broke = false;
    std::size_t i = 0;
    while (i < cps.size()) {
        if (!isBreakMark(cps[i])) {
            appendUtf8(current.text, cps[i]);
            ++i;
            continue;
        }
        const char mark = static_cast<char>(cps[i]);
        std::size_t j = i;
        // A run is made of one mark only: "-~" is two runs, and since neither has a letter on both
        // sides, neither is a break.
        while (j < cps.size() && cps[j] == cps[i])
            ++j;
        const std::size_t run = j - i;
        // A held syllable's "_" stand between its letters and the break.
        std::size_t letterBefore = i;
        while (letterBefore > 0 && cps[letterBefore - 1] == U'_')
            --letterBefore;
        const bool between = letterBefore > 0 && j < cps.size() && isLetter(cps[letterBefore - 1]) && isLetter(cps[j]);
        if (between) {
            // Each pair of marks stands for one mark of the word, so half the run goes into the
            // piece before any break. An even run ends here: "a--b" gives the single piece "a-b".
            current.text.append(run / 2, mark);
            if (run % 2 == 1) {
                // The holds must be taken before the piece is moved into the list; in "lo_-ve"
                // this turns "lo_" into "lo" with one hold.
                takeHolds(current);
                out.push_back(std::move(current));
                current = Piece{"", offsets[j], mark == '~'};
                broke = true;
            }
        } else {
            // At the edge of a word or beside a non-letter the odd mark cannot be a break, so it
            // is kept by rounding up: runs of 1, 2 and 3 give 1, 1 and 2 marks.
            current.text.append((run + 1) / 2, mark);
        }
        i = j;
    }
    takeHolds(current);
    // The last piece goes in even when it is empty, so the result always has at least one element;
    // splitText relies on that when it calls front().
    out.push_back(std::move(current));
    if (hadBreak)
        *hadBreak = broke;
    return out;
}

// A syllable as the text writes it: each hyphen and tilde of its own doubled.
std::string escaped(std::string_view syllable)
{
    std::string out;
    // Going byte by byte is enough, since "-" and "~" are ASCII and never occur inside a
    // multi-byte UTF-8 sequence.
    for (char c : syllable) {
        out.push_back(c);
        if (c == '-' || c == '~')
            out.push_back(c);
    }
    return out;
}

} // namespace

std::vector<Syllable> parseSyllables(std::string_view text)
{
    std::vector<Syllable> out;
    bool verseStart = true;
    std::size_t pos = 0;
    // The "<=" lets an empty last line through as a blank one; pos then becomes text.size() + 1
    // and ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        if (isBlank(line)) {
            if (!out.empty())
                verseStart = true;
        } else {
            bool firstWord = true;
            std::size_t i = 0;
            while (i < line.size()) {
                if (const std::size_t space = spaceAt(line, i)) {
                    i += space;
                    continue;
                }
                std::size_t j = i;
                while (j < line.size() && spaceAt(line, j) == 0)
                    ++j;
                const std::string_view word = line.substr(i, j - i);
                // A word of "_" makes no syllable and leaves firstWord alone, so a real word after
                // it at the start of a line still gets the line or verse mark. With no syllable
                // before it there is nothing to hold, and it is read as an ordinary word.
                if (!out.empty() && word.find_first_not_of('_') == std::string_view::npos) {
                    out.back().holds += word.size(); // "_" alone: the syllable before held on
                    i = j;
                    continue;
                }
                std::vector<Piece> pieces = wordPieces(word);
                for (std::size_t k = 0; k < pieces.size(); ++k) {
                    SyllableMark mark = SyllableMark::Continues;
                    // Only the first piece of a word carries a mark. "Twin-kle twin" gives Verse
                    // "Twin", Continues "kle" and Word "twin".
                    if (k == 0)
                        mark = !firstWord ? SyllableMark::Word : verseStart ? SyllableMark::Verse : SyllableMark::Line;
                    // The offset adds the line's start, the word's place in the line and the
                    // piece's place in the word: in "a b-c" the "c" is at 0 + 2 + 2 = 4.
                    out.push_back({std::move(pieces[k].text), mark, pos + i + pieces[k].offset, pieces[k].holds,
                        pieces[k].elidable});
                }
                firstWord = false;
                verseStart = false;
                i = j;
            }
        }
        pos = end + 1;
    }
    return out;
}

std::size_t syllableAtOffset(const std::vector<Syllable>& syllables, std::size_t offset)
{
    // The binary search needs offsets in rising order, as parseSyllables gives them. With offsets
    // 0, 5 and 9, a cursor at 6 gives index 2.
    auto it = std::lower_bound(syllables.begin(), syllables.end(), offset,
        [](const Syllable& s, std::size_t at) { return s.offset < at; });
    return static_cast<std::size_t>(it - syllables.begin());
}

std::string lyricText(const Syllable& syllable)
{
    switch (syllable.mark) {
    case SyllableMark::Verse:
        return "\\" + syllable.text;
    case SyllableMark::Line:
        return "/" + syllable.text;
    case SyllableMark::Word:
        return " " + syllable.text;
    case SyllableMark::Continues:
        break;
    }
    return syllable.text;
}

std::string splitText(std::string_view text, const SyllableSplitter& splitter, std::set<const Language*>* others)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            out.push_back(text[i++]);
            continue;
        }
        if (const std::size_t space = spaceAt(text, i)) {
            out.append(text.substr(i, space));
            i += space;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && spaceAt(text, j) == 0 && text[j] != '\n')
            ++j;
        const std::string_view word = text.substr(i, j - i);
        i = j;
        bool hadBreak = false;
        const std::vector<Piece> asWritten = wordPieces(word, &hadBreak);
        // Without a break there is exactly one piece, and its text has doubled marks undone and
        // trailing "_" removed, so the splitter gets the word as it is sung.
        const std::vector<std::string> syllables = hadBreak ? std::vector<std::string>{} : splitter.splitWord(asWritten.front().text, others);
        // Fewer than two syllables means there is nothing to part: the word goes out exactly as
        // typed, doubled marks and "_" included. Words that already had a break come this way too,
        // through the empty list.
        if (syllables.size() < 2) {
            out.append(word);
            continue;
        }
        for (std::size_t k = 0; k < syllables.size(); ++k) {
            if (k > 0)
                out += mayElide(splitter.language(), syllables, k) ? "~" : "-";
            // The pieces were unescaped by wordPieces, so the word's own hyphens are doubled
            // again; otherwise the next reading would take them for breaks.
            out += escaped(syllables[k]);
        }
    }
    return out;
}

std::string lyricsToText(const LyricArray& lyrics, std::string_view encoding, std::vector<Tick>* ticks,
    const SongTextDecoder& decode)
{
    std::string out;
    bool any = false;
    bool wordEnded = false;
    SyllableMark pending = SyllableMark::Continues; // a mark whose lyric held no text
    for (const LyricEvent& lyric : lyrics.events()) {
        const std::string& bytes = lyric.text;
        std::string s = decode ? decode(bytes) : decodeSongText(bytes, encoding);
        SyllableMark mark = wordEnded ? SyllableMark::Word : SyllableMark::Continues;
        if (s.starts_with('\\')) {
            mark = SyllableMark::Verse;
            s.erase(0, 1);
        } else if (s.starts_with('/') || s.starts_with('\r') || s.starts_with('\n')) {
            mark = SyllableMark::Line;
            s.erase(0, 1);
        } else if (!s.empty() && spaceAt(s, 0) > 0) {
            mark = SyllableMark::Word;
        }
        // A lyric that ends with a space ends its word (some files mark words that way).
        wordEnded = endsWithSpace(s);
        s = std::string(trimmed(s));
        if (s.empty()) {
            // A mark without text passes to the next lyric that has some: "\" alone, then "love",
            // gives min(Verse, Continues) = Verse, so "love" still opens the verse.
            pending = std::min(pending, mark); // the enum runs from the strongest mark
            continue;
        }
        mark = std::min(pending, mark);
        pending = SyllableMark::Continues;
        // The first text gets no separator whatever its mark, so the output never begins with
        // blank lines or a hyphen.
        if (any) {
            switch (mark) {
            case SyllableMark::Verse:
                out += "\n\n";
                break;
            case SyllableMark::Line:
                out += "\n";
                break;
            case SyllableMark::Word:
                out += " ";
                break;
            case SyllableMark::Continues:
                out += "-";
                break;
            }
        }
        // Spaces inside a lyric (a whole phrase on one note) become the words' spaces.
        out += escaped(s);
        if (ticks) {
            // One tick for each word the lyric holds, as the text's reader parts them.
            bool inWord = false;
            for (std::size_t k = 0; k < s.size();) {
                const std::size_t space = spaceAt(s, k);
                if (space == 0 && !inWord)
                    ticks->push_back(lyric.tick);
                inWord = space == 0;
                k += std::max<std::size_t>(space, 1);
            }
        }
        any = true;
    }
    if (any)
        out += "\n";
    return out;
}

} // namespace tw::lyrics
