// The song's checks, their messages, and the rests between the syllables of a word.
#include "SongChecks.h"

#include "SlotTimes.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tw::lyrics {

namespace {

// The kinds, in the order that problems of one slot are listed.
constexpr std::array<std::string_view, 8> kKinds = {"no-note", "tick-zero", "before-first-note", "line-too-long",
    "screen-too-long", "no-marks", "run-together", "unencodable"};

// What the Problems pane and the tool show for each kind.
namespace message {

constexpr std::string_view kNoMelodyNote = "No melody note starts on this slot.";
constexpr std::string_view kNoShownNote = "No note of a shown track starts on this slot.";
constexpr std::string_view kTickZero = "Lyric stands at the very first tick, which some players drop.";
constexpr std::string_view kBeforeFirstNote = "Lyric comes before the song's first note.";
constexpr std::string_view kNoMarks = "No lyric starts a line or a screen, so players cannot break the lines.";
constexpr std::string_view kRunTogether = "Lyric continues the word before it across a rest of more than a beat.";

std::string lineTooLong(std::size_t chars)
{
    return "Line is " + std::to_string(chars) + " characters long; players show about " +
        std::to_string(kLineMaxChars) + ".";
}

std::string screenTooLong(std::size_t lines)
{
    return "Screen has " + std::to_string(lines) + " lines; players show about " + std::to_string(kScreenMaxLines) +
        ".";
}

std::string unencodable(std::string_view what, std::string_view encoding)
{
    return std::string(what) + " is not valid text in " + std::string(encoding) + ".";
}

} // namespace message

std::size_t kindOrder(std::string_view kind)
{
    return static_cast<std::size_t>(std::find(kKinds.begin(), kKinds.end(), kind) - kKinds.begin());
}

std::size_t characters(std::string_view utf8)
{
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

struct Lyric {
    Slot slot;
    std::string text; // UTF-8
};

// A stretch of ticks between two syllables of one word, and the beat in force at its start.
struct WordGap {
    Tick from;
    Tick to;
    Slot slot; // of the second syllable
    int beatPower; // the beat is a 1/2^power note
};

struct Sounding {
    Tick from;
    Tick to;
};

// The notes of the followed tracks that sound during some gap, by onset (a note starts at its
// slot's first tick: the grid keeps no finer time).
std::vector<Sounding> notesInGaps(const Song& song, const std::vector<WordGap>& gaps)
{
    std::vector<Sounding> out;
    const std::vector<int> tracks = followedTracks(song);
    const Tick songEnd = firstTickOfSlot(song.SongLength + 1, song.Division);
    for (int track : tracks) {
        std::size_t g = 0;
        song.Tracks(track).forEachSlot([&](Slot s, std::span<const NoteRec> notes) {
            const Tick on = firstTickOfSlot(s, song.Division);
            while (g < gaps.size() && gaps[g].to <= on)
                ++g;
            for (const NoteRec& n : notes) {
                const Tick off = on + std::clamp<Tick>(n.Time, 0, songEnd);
                // Gaps come in order, so the first that ends after the onset is the only one
                // that can start before the note ends.
                if (g < gaps.size() && gaps[g].from < off)
                    out.push_back({on, off});
            }
        });
    }
    if (tracks.size() > 1)
        std::sort(out.begin(), out.end(), [](const Sounding& a, const Sounding& b) { return a.from < b.from; });
    return out;
}

// The gaps over which the followed tracks rest for more than a beat, in one sweep over the
// notes and the gaps together.
std::vector<Slot> restingGaps(const Song& song, const std::vector<WordGap>& gaps)
{
    std::vector<Slot> out;
    const std::vector<Sounding> notes = notesInGaps(song, gaps);
    std::size_t n = 0;
    Tick reach = std::numeric_limits<Tick>::min();
    for (const WordGap& gap : gaps) {
        for (; n < notes.size() && notes[n].from <= gap.from; ++n)
            reach = std::max(reach, notes[n].to);
        Tick covered = std::max(gap.from, reach);
        Tick longest = 0;
        for (; n < notes.size() && notes[n].from < gap.to; ++n) {
            longest = std::max(longest, notes[n].from - covered);
            covered = std::max(covered, notes[n].to);
            reach = std::max(reach, notes[n].to);
        }
        longest = std::max(longest, gap.to - covered);
        // Longer than a beat of 4 * division / 2^power ticks, without rounding the beat.
        if ((longest << gap.beatPower) > 4 * static_cast<Tick>(song.Division))
            out.push_back(gap.slot);
    }
    return out;
}

} // namespace

std::vector<Problem> checkSong(const Song& song, const SongTextCheck& check, const SongTextDecoder& decoder)
{
    std::vector<Problem> problems;
    const auto add = [&](Slot slot, std::string_view kind, std::string_view text) {
        problems.push_back({slot, std::string(kind), std::string(text)});
    };
    const auto valid = [&](std::string_view bytes) { return check ? check(bytes) : isWholeSongText(bytes, song.Encoding); };

    const std::pair<const std::string*, std::string_view> infoTexts[] = {{&song.FileInfo1, "File Info line 1"},
        {&song.FileInfo2, "File Info line 2"}, {&song.SongInfo1, "Song Info line 1"},
        {&song.SongInfo2, "Song Info line 2"}, {&song.SongInfo3, "Song Info line 3"}};
    for (const auto& [text, name] : infoTexts)
        if (!valid(*text))
            add(0, "unencodable", message::unencodable(name, song.Encoding));

    std::vector<Lyric> lyrics;
    lyrics.reserve(song.Lyrics().events().size());
    for (const LyricEvent& lyric : song.Lyrics().events()) {
        const Slot slot = song.Lyrics().slotOf(lyric);
        const std::string& bytes = lyric.text;
        if (!valid(bytes))
            add(slot, "unencodable", message::unencodable("Lyric", song.Encoding));
        lyrics.push_back({slot, decoder ? decoder(bytes) : decodeSongText(bytes, song.Encoding)});
    }
    if (lyrics.empty())
        return problems;

    std::optional<Slot> firstNote;
    for (const TrackRec& track : song.TrackList) {
        if (!track.hasSlots())
            continue;
        const std::optional<Slot> first = track.holdsSlot(0) && track.Slots(0).Count() > 0 ? Slot{0}
                                                                                            : track.nextSlotWithNotes(0);
        if (first && (!firstNote || *first < *firstNote))
            firstNote = first;
    }
    for (const Lyric& l : lyrics) {
        if (!onsetAt(song, l.slot))
            add(l.slot, "no-note", song.MelodyTrack != 0 ? message::kNoMelodyNote : message::kNoShownNote);
        if (l.slot == 0)
            add(l.slot, "tick-zero", message::kTickZero);
        if (firstNote && l.slot < *firstNote)
            add(l.slot, "before-first-note", message::kBeforeFirstNote);
    }

    // Lines and screens, as players break them.
    Slot lineStart = 0;
    Slot screenStart = 0;
    std::size_t lineChars = 0;
    std::size_t screenLines = 0;
    bool anyMark = false;
    const auto endLine = [&] {
        if (lineChars > kLineMaxChars)
            add(lineStart, "line-too-long", message::lineTooLong(lineChars));
    };
    const auto endScreen = [&] {
        if (screenLines > kScreenMaxLines)
            add(screenStart, "screen-too-long", message::screenTooLong(screenLines));
    };
    for (std::size_t i = 0; i < lyrics.size(); ++i) {
        const Lyric& l = lyrics[i];
        const bool verse = l.text.starts_with('\\');
        const bool line = verse || l.text.starts_with('/');
        anyMark = anyMark || line;
        if (i == 0 || line) {
            if (i > 0)
                endLine();
            lineStart = l.slot;
            lineChars = 0;
            if (i == 0 || verse) {
                if (i > 0)
                    endScreen();
                screenStart = l.slot;
                screenLines = 0;
            }
            ++screenLines;
        }
        lineChars += characters(l.text) - (line ? 1 : 0);
    }
    endLine();
    endScreen();
    if (!anyMark)
        add(lyrics.front().slot, "no-marks", message::kNoMarks);

    // Syllables of one word with a rest of more than a beat between them.
    if (song.Division > 0) {
        std::vector<WordGap> gaps;
        std::vector<MeterMap::Signature> signatures = song.Meter.signatures();
        std::size_t signature = 0;
        for (std::size_t i = 1; i < lyrics.size(); ++i) {
            const std::string& before = lyrics[i - 1].text;
            const std::string& text = lyrics[i].text;
            const bool continues = !text.empty() && !isBlank(text.front()) && text.front() != '\\' &&
                text.front() != '/' && !before.empty() && !isBlank(before.back());
            if (!continues)
                continue;
            const Tick from = firstTickOfSlot(lyrics[i - 1].slot, song.Division);
            while (signature + 1 < signatures.size() && signatures[signature + 1].tick <= from)
                ++signature;
            gaps.push_back({from, firstTickOfSlot(lyrics[i].slot, song.Division), lyrics[i].slot,
                signatures[signature].denominatorPower});
        }
        for (Slot slot : restingGaps(song, gaps))
            add(slot, "run-together", message::kRunTogether);
    }

    std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
        return a.slot != b.slot ? a.slot < b.slot : kindOrder(a.kind) < kindOrder(b.kind);
    });
    return problems;
}

} // namespace tw::lyrics
