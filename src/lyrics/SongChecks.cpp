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

// A kind that is not in kKinds gets the index past the end and so sorts after the known ones.
std::size_t kindOrder(std::string_view kind)
{
    return static_cast<std::size_t>(std::find(kKinds.begin(), kKinds.end(), kind) - kKinds.begin());
}

std::size_t characters(std::string_view utf8)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so a two-byte letter
    // such as é counts once. A separate combining mark still counts as a character of its own.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

struct Lyric {
    Slot slot;
    Tick tick;
    std::size_t part; // its index among the lyrics of its slot
    std::string text; // UTF-8
};

// A stretch of ticks between two syllables of one word, and the beat in force at its start.
struct WordGap {
    // Both ends are lyric ticks: the gap starts where the first syllable is sung, not where its
    // note ends.
    Tick from;
    Tick to;
    std::size_t lyric; // the second syllable
    int beatPower; // the beat is a 1/2^power note
};

// The note sounds from its onset up to, but not including, the tick in `to`.
struct Sounding {
    Tick from;
    Tick to;
};

// The notes of the followed tracks that sound during some gap, by onset.
std::vector<Sounding> notesInGaps(const Song& song, const std::vector<WordGap>& gaps)
{
    // The gaps must be in time order and must not overlap, which holds for checkSong because it
    // builds them from consecutive lyrics. The index g only moves forward within a track and
    // starts again at 0 for the next one.
    std::vector<Sounding> out;
    const std::vector<int> tracks = followedTracks(song);
    const Tick songEnd = firstTickOfSlot(song.SongLength + 1, song.Division);
    for (int track : tracks) {
        std::size_t g = 0;
        const TrackRec& t = song.Tracks(track);
        t.forEachSlot([&](Slot s, std::span<const NoteRec> notes) {
            // The slot's first tick, at or before each of its onsets, keeps the gaps in step.
            const Tick slotStart = firstTickOfSlot(s, song.Division);
            while (g < gaps.size() && gaps[g].to <= slotStart)
                ++g;
            for (std::size_t k = 0; k < notes.size(); ++k) {
                const Tick on = t.onsetTick(s, k, song.Division);
                // A negative length counts as 0 and a huge one is cut to the length of the song,
                // which keeps the end tick within bounds.
                const Tick off = on + std::clamp<Tick>(notes[k].Time, 0, songEnd);
                // Gaps come in order, so the first that ends after the onset is the only one
                // that can start before the note ends.
                if (g < gaps.size() && gaps[g].from < off)
                    out.push_back({on, off});
            }
        });
    }
    // The list was filled track by track, but restingGaps needs the onsets of all tracks in one
    // ascending order.
    std::stable_sort(out.begin(), out.end(), [](const Sounding& a, const Sounding& b) { return a.from < b.from; });
    return out;
}

// The gaps over which the followed tracks rest for more than a beat, in one sweep over the
// notes and the gaps together.
std::vector<std::size_t> restingGaps(const Song& song, const std::vector<WordGap>& gaps)
{
    std::vector<std::size_t> out;
    const std::vector<Sounding> notes = notesInGaps(song, gaps);
    // n and reach carry over from gap to gap, so each note is passed once. reach is the latest end
    // among the notes passed so far, which lets a long note begun before a gap still cover its
    // start.
    std::size_t n = 0;
    Tick reach = std::numeric_limits<Tick>::min();
    for (const WordGap& gap : gaps) {
        for (; n < notes.size() && notes[n].from <= gap.from; ++n)
            reach = std::max(reach, notes[n].to);
        // Everything up to covered is either before the gap or filled by a note. The rest before
        // the next onset is measured from here.
        Tick covered = std::max(gap.from, reach);
        Tick longest = 0;
        for (; n < notes.size() && notes[n].from < gap.to; ++n) {
            // Overlapping notes make this difference negative, and the maximum then leaves longest
            // as it was.
            longest = std::max(longest, notes[n].from - covered);
            covered = std::max(covered, notes[n].to);
            reach = std::max(reach, notes[n].to);
        }
        // The stretch from the last note's end to the second syllable is a rest too. With a
        // division of 480 and a beatPower of 2, a rest of 480 ticks gives 1920 below, which is not
        // more than 4 * 480, so it passes; 481 is reported.
        longest = std::max(longest, gap.to - covered);
        // Longer than a beat of 4 * division / 2^power ticks, without rounding the beat.
        if ((longest << gap.beatPower) > 4 * static_cast<Tick>(song.Division))
            out.push_back(gap.lyric);
    }
    return out;
}

} // namespace

std::vector<Problem> checkSong(const Song& song, const SongTextCheck& check, const SongTextDecoder& decoder)
{
    std::vector<Problem> problems;
    // The empty lyric text is what makes problemMessage return the message alone for these.
    const auto addText = [&](std::string_view kind, std::string_view text) {
        problems.push_back({0, 0, 0, {}, std::string(kind), std::string(text)});
    };
    // A check given by the caller replaces the core's own entirely; the two are not combined.
    const auto valid = [&](std::string_view bytes) { return check ? check(bytes) : isWholeSongText(bytes, song.Encoding); };

    const std::pair<const std::string*, std::string_view> infoTexts[] = {{&song.FileInfo1, "File Info line 1"},
        {&song.FileInfo2, "File Info line 2"}, {&song.SongInfo1, "Song Info line 1"},
        {&song.SongInfo2, "Song Info line 2"}, {&song.SongInfo3, "Song Info line 3"}};
    for (const auto& [text, name] : infoTexts)
        if (!valid(*text))
            addText("unencodable", message::unencodable(name, song.Encoding));

    std::vector<Lyric> lyrics;
    lyrics.reserve(song.Lyrics().events().size());
    const auto add = [&](const Lyric& l, std::string_view kind, std::string_view text) {
        problems.push_back({l.slot, l.tick, l.part, l.text, std::string(kind), std::string(text)});
    };
    // Runs parallel to lyrics. Validity is judged on the song's own bytes, since the decoded text
    // kept in Lyric no longer shows whether they were whole.
    std::vector<bool> unencodable;
    for (const LyricEvent& lyric : song.Lyrics().events()) {
        const Slot slot = song.Lyrics().slotOf(lyric);
        // Counts up while the slot stays the same, which relies on the events of one slot standing
        // together: slots 4, 4, 5 give parts 0, 1, 0.
        const std::size_t part = !lyrics.empty() && lyrics.back().slot == slot ? lyrics.back().part + 1 : 0;
        const std::string& bytes = lyric.text;
        unencodable.push_back(!valid(bytes));
        lyrics.push_back({slot, lyric.tick, part, decoder ? decoder(bytes) : decodeSongText(bytes, song.Encoding)});
    }
    for (std::size_t i = 0; i < lyrics.size(); ++i)
        if (unencodable[i])
            add(lyrics[i], "unencodable", message::unencodable("Lyric", song.Encoding));
    // The code below reads the first lyric without asking whether there is one, so an empty list
    // has to leave here. The problems found so far all stand at slot 0 and need no sorting.
    if (lyrics.empty())
        return problems;

    // The onset of the song's first note, of any track.
    std::optional<Tick> firstNote;
    for (const TrackRec& track : song.TrackList) {
        if (!track.hasSlots() || song.Division <= 0)
            continue;
        // nextSlotWithNotes(0) looks only after slot 0, so slot 0 itself is tested separately.
        const std::optional<Slot> first = track.holdsSlot(0) && track.Slots(0).Count() > 0 ? Slot{0}
                                                                                            : track.nextSlotWithNotes(0);
        if (!first)
            continue;
        // No onset comes before its slot's first tick, so the track's first slot with notes is
        // enough. Within that slot each note is compared, because the first one listed need not be
        // the earliest.
        for (std::size_t k = 0; k < track.Slots(*first).Notes.size(); ++k) {
            const Tick on = track.onsetTick(*first, k, song.Division);
            if (!firstNote || on < *firstNote)
                firstNote = on;
        }
    }
    for (const Lyric& l : lyrics) {
        // This test is by slot, so a lyric a few ticks off its note still passes when a followed
        // track starts a note in the same slot.
        if (!onsetAt(song, l.slot))
            add(l, "no-note", song.MelodyTrack != 0 ? message::kNoMelodyNote : message::kNoShownNote);
        if (l.tick == 0)
            add(l, "tick-zero", message::kTickZero);
        // A lyric on the very tick of the first note passes.
        if (firstNote && l.tick < *firstNote)
            add(l, "before-first-note", message::kBeforeFirstNote);
    }

    // Lines and screens, as players break them.
    std::size_t lineStart = 0;
    std::size_t screenStart = 0;
    std::size_t lineChars = 0;
    std::size_t screenLines = 0;
    bool anyMark = false;
    // The problem is attached to the lyric that opened the line, so this must run before lineStart
    // moves on. A line of 40 characters passes, one of 41 is reported.
    const auto endLine = [&] {
        if (lineChars > kLineMaxChars)
            add(lyrics[lineStart], "line-too-long", message::lineTooLong(lineChars));
    };
    const auto endScreen = [&] {
        if (screenLines > kScreenMaxLines)
            add(lyrics[screenStart], "screen-too-long", message::screenTooLong(screenLines));
    };
    for (std::size_t i = 0; i < lyrics.size(); ++i) {
        const Lyric& l = lyrics[i];
        // A backslash starts a new screen and with it a new line; a slash starts only a line. The
        // lyrics "\Twin", "kle", "/lit" make one screen of two lines, the first 7 characters long.
        const bool verse = l.text.starts_with('\\');
        const bool line = verse || l.text.starts_with('/');
        anyMark = anyMark || line;
        // The first lyric opens a line and a screen even without a mark. The i > 0 tests keep it
        // from closing ones that never began.
        if (i == 0 || line) {
            if (i > 0)
                endLine();
            lineStart = i;
            lineChars = 0;
            if (i == 0 || verse) {
                if (i > 0)
                    endScreen();
                screenStart = i;
                screenLines = 0;
            }
            ++screenLines;
        }
        // The mark is not sung text and is taken off. It is a single-byte character that
        // characters() has counted, so the subtraction cannot go below zero.
        lineChars += characters(l.text) - (line ? 1 : 0);
    }
    // No mark follows the last line and screen, so they are closed here.
    endLine();
    endScreen();
    if (!anyMark)
        add(lyrics.front(), "no-marks", message::kNoMarks);

    // Syllables of one word with a rest of more than a beat between them.
    if (song.Division > 0) {
        std::vector<WordGap> gaps;
        std::vector<MeterMap::Signature> signatures = song.Meter.signatures();
        std::size_t signature = 0;
        for (std::size_t i = 1; i < lyrics.size(); ++i) {
            const std::string& before = lyrics[i - 1].text;
            const std::string& text = lyrics[i].text;
            // A syllable continues the word when neither side of the seam has a blank and the
            // second has no mark: "Twin" and "kle" join, "Twin " and "kle" do not.
            const bool continues = !text.empty() && !isBlank(text.front()) && text.front() != '\\' &&
                text.front() != '/' && !before.empty() && !isBlank(before.back());
            if (!continues)
                continue;
            const Tick from = lyrics[i - 1].tick;
            // Moves to the last signature at or before the gap's start. The index never goes back,
            // which works because the lyrics come in tick order.
            while (signature + 1 < signatures.size() && signatures[signature + 1].tick <= from)
                ++signature;
            gaps.push_back({from, lyrics[i].tick, i, signatures[signature].denominatorPower});
        }
        for (std::size_t i : restingGaps(song, gaps))
            add(lyrics[i], "run-together", message::kRunTogether);
    }

    // The sort is stable, so unencodable information texts keep the order they were added in. They
    // share slot 0, tick 0 and part 0 with a lyric at the very start, whose problems of earlier
    // kinds are therefore listed before them.
    std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
        if (a.slot != b.slot)
            return a.slot < b.slot;
        if (a.tick != b.tick)
            return a.tick < b.tick;
        return a.part != b.part ? a.part < b.part : kindOrder(a.kind) < kindOrder(b.kind);
    });
    return problems;
}

std::string problemMessage(const Problem& problem)
{
    // The view is only narrowed, so problem.lyric itself stays whole. The mark goes first and the
    // blanks after it, which turns "/ kle" into "kle".
    std::string_view text = problem.lyric;
    if (!text.empty() && (text.front() == '\\' || text.front() == '/'))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // A lyric of nothing but a mark or blanks also ends here, as there is no text to quote.
    if (text.empty())
        return problem.message;
    return "\"" + std::string(text) + "\": " + problem.message;
}

} // namespace tw::lyrics
