// The placement plan, its report, and the live count.
#include "Placement.h"

#include "Alignment.h"
#include "SongText.h"
#include "SlotTimes.h"
#include "model/LyricTicks.h"
#include "model/MelodyNotes.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace tw::lyrics {

namespace {

// Zero takes the plural form, as in "0 notes".
std::string plural(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Tracks count from 1. The number is checked against both TrackCount and the list's real size
// before song.Tracks is called, so the order of the tests matters.
bool holdsTrack(const Song& song, int track)
{
    return track >= 1 && track <= song.TrackCount && track <= static_cast<int>(song.TrackList.size()) &&
        song.Tracks(track).hasSlots();
}

} // namespace

std::vector<Slot> melodySlots(const Song& song, int track, Slot from, Slot songLength, std::size_t limit)
{
    std::vector<Slot> out;
    if (!holdsTrack(song, track) || from < 0 || from > songLength)
        return out;
    const TrackRec& t = song.Tracks(track);
    // The start slot is tested on its own because nextSlotWithNotes looks past the slot it is
    // given; the loop below depends on the same to move forward.
    std::optional<Slot> next = t.holdsSlot(from) && t.Slots(from).Count() > 0 ? std::optional<Slot>(from)
                                                                                : t.nextSlotWithNotes(from);
    while (next && *next <= songLength && out.size() < limit) {
        out.push_back(*next);
        next = t.nextSlotWithNotes(*next);
    }
    return out;
}

std::vector<Tick> melodyOnsets(const Song& song, int track, Slot from, Slot songLength, std::size_t limit)
{
    std::vector<Tick> out;
    for (Slot s : melodySlots(song, track, from, songLength, limit))
        for (Tick t : noteOnsetsIn(song, track, s)) {
            // melodySlots limits slots, not onsets, so the limit is tested again for each tick:
            // with a limit of 3 and two onsets in each slot, the second slot gives only its first.
            if (out.size() == limit)
                return out;
            out.push_back(t);
        }
    return out;
}

namespace {

// Syllables[first + k] on ticks[k] for every tick given; the report's counts of what is
// left are the caller's.
PlacementPlan planOn(const Song& song, const std::vector<Syllable>& syllables, std::size_t first,
    const std::vector<Tick>& ticks, const SongTextEncoder& encoder)
{
    PlacementPlan plan;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        // No bounds check here: callers must give at most as many ticks as there are syllables
        // from `first` on.
        const Syllable& syllable = syllables[first + k];
        const std::string utf8 = lyricText(syllable);
        const std::optional<std::string> bytes = encoder ? encoder(utf8) : encodeSongText(utf8, song.Encoding);
        // The two failures are told apart by whether there are bytes: none means the encoding
        // lacks a character, some means the text with its mark is too long. has_value() therefore
        // fills tooLong.
        if (!bytes || bytes->size() > kLyricMaxBytes) {
            plan.problems.push_back({first + k, utf8, bytes.has_value()});
            // The loop goes on after a failure so that the plan lists every syllable that has to
            // be corrected, not just the first.
            continue;
        }
        const Slot slot = song.Lyrics().slotOf(ticks[k]);
        const std::span<const LyricEvent> before = song.Lyrics().column(slot);
        // The slot's whole former column is copied into each of its lyrics, which is what lets
        // undoPlacement restore it without looking at the song's history.
        plan.lyrics.push_back({slot, ticks[k], *bytes, LyricEvents(before.begin(), before.end())});
    }
    // All or nothing: a single problem empties the plan, so a text is never placed with gaps. The
    // report then shows 0 placed.
    if (!plan.problems.empty())
        plan.lyrics.clear();
    plan.report.placed = plan.lyrics.size();
    if (!plan.lyrics.empty()) {
        // First and last slot come from the ends of the list, which holds because the ticks arrive
        // in order.
        plan.report.firstSlot = plan.lyrics.front().slot;
        plan.report.lastSlot = plan.lyrics.back().slot;
    }
    return plan;
}

std::size_t wantedFrom(const std::vector<Syllable>& syllables, std::size_t first)
{
    // The sizes are unsigned, so a start past the end must give 0 here instead of wrapping round
    // to a huge count.
    return first < syllables.size() ? syllables.size() - first : 0;
}

// The placed lyrics slot by slot: what each touched slot holds once the plan is applied.
std::map<Slot, LyricEvents> placedColumns(const PlacementPlan& plan)
{
    std::map<Slot, LyricEvents> out;
    // Several lyrics of one slot are gathered in plan order, so each column can be written once
    // and whole; setting them one by one would lose all but the last.
    for (const PlacedLyric& l : plan.lyrics)
        out[l.slot].push_back({l.tick, l.text});
    return out;
}

} // namespace

PlacementPlan planPlacement(const Song& song, int track, Slot from, const std::vector<Syllable>& syllables,
    std::size_t firstSyllable, Slot songLength, const SongTextEncoder& encoder)
{
    const std::size_t wanted = wantedFrom(syllables, firstSyllable);
    // The end is capped by the lyric array as well as by the song's length, so that no lyric is
    // planned for a slot the array does not have.
    const Slot last = std::min(songLength, song.Lyrics().size() - 1);
    const std::vector<MelodyNote> notes = from >= 0 && from <= last && holdsTrack(song, track)
        ? melodyNotes(song, track, from, last) : std::vector<MelodyNote>{};
    // Counting back from the end keeps subspan within range: 10 syllables from index 4 want 6 and
    // start at 10 - 6 = 4, while a start past the end gives an empty span.
    const std::span<const Syllable> text = std::span(syllables).subspan(syllables.size() - wanted);
    const Alignment alignment = alignSyllables(text, notes, lyricDivision(song));
    std::vector<Tick> ticks;
    std::size_t lastNote = 0;
    for (const std::optional<std::size_t>& note : alignment.noteOf) {
        // Stopping at the first syllable without a note keeps ticks[k] matched to syllable
        // firstSyllable + k, which planOn needs.
        if (!note)
            break; // the rest are left over
        ticks.push_back(notes[*note].tick);
        lastNote = *note;
    }
    PlacementPlan plan = planOn(song, syllables, firstSyllable, ticks, encoder);
    if (plan.problems.empty()) {
        plan.report.leftOver = wanted - ticks.size();
        // Only notes after the last one used are counted, not those skipped on the way: with 10
        // notes and the last syllable on index 7, 10 - 7 - 1 = 2.
        plan.report.notesWithout = ticks.empty() ? notes.size() : notes.size() - lastNote - 1;
        plan.report.joined = alignment.joinedCount;
        for (const AlignedLine& line : alignment.lines)
            if (line.uncertain() && line.firstSyllable < ticks.size())
                plan.report.uncertain.push_back({firstSyllable + line.firstSyllable,
                    song.Lyrics().slotOf(ticks[line.firstSyllable]), ticks[line.firstSyllable],
                    text[line.firstSyllable].text, line.syllables, line.notes});
    }
    return plan;
}

void replaceLyricsFrom(const Song& song, PlacementPlan& plan, Slot from)
{
    std::vector<Slot> placed;
    for (const PlacedLyric& l : plan.lyrics)
        placed.push_back(l.slot);
    const LyricArray& lyrics = song.Lyrics();
    lyrics.forEachColumn([&](Slot s, std::span<const LyricEvent> column) {
        // The binary search works because the plan's lyrics are in tick order, and so in slot
        // order; repeated slots do no harm. Slots the plan places on are left out, since applying
        // it overwrites them. The list is appended to, so call this once for a plan.
        if (s >= from && !std::binary_search(placed.begin(), placed.end(), s))
            plan.cleared.emplace_back(s, LyricEvents(column.begin(), column.end()));
    });
}

PlacementPlan planOnSlots(const Song& song, const std::vector<Syllable>& syllables, std::size_t firstSyllable,
    std::vector<Slot> slots, Slot songLength, const SongTextEncoder& encoder)
{
    const std::size_t wanted = wantedFrom(syllables, firstSyllable);
    const Slot last = std::min(songLength, song.Lyrics().size() - 1);
    std::size_t usable = 0;
    for (; usable < std::min(wanted, slots.size()); ++usable) {
        // The caller's slots are corrected in place on the by-value copy, each against the already
        // corrected one before it: 4, 4, 3 becomes 4, 5, 6.
        Slot& s = slots[usable];
        s = std::max<Slot>(s, 0);
        if (usable > 0 && s <= slots[usable - 1])
            s = slots[usable - 1] + 1;
        // Tested after the shift, because pushing a slot forward can itself carry it past the end.
        // Later slots would lie further on still, so the loop stops.
        if (s > last)
            break;
    }
    slots.resize(usable);
    std::vector<Tick> ticks;
    ticks.reserve(slots.size());
    for (Slot s : slots)
        ticks.push_back(lyricTickIn(song, s));
    PlacementPlan plan = planOn(song, syllables, firstSyllable, ticks, encoder);
    if (plan.problems.empty())
        plan.report.leftOver = wanted - usable;
    return plan;
}

PlacementPlan planOnTicks(const Song& song, const std::vector<Syllable>& syllables, std::size_t firstSyllable,
    std::vector<Tick> ticks, Slot songLength, const SongTextEncoder& encoder)
{
    const std::size_t wanted = wantedFrom(syllables, firstSyllable);
    const Slot last = std::min(songLength, song.Lyrics().size() - 1);
    std::size_t usable = 0;
    for (; usable < std::min(wanted, ticks.size()); ++usable) {
        Tick& t = ticks[usable];
        t = std::max<Tick>(t, 0);
        if (usable > 0 && t <= ticks[usable - 1])
            t = tickAfter(song, ticks[usable - 1]);
        // The limit is a slot, so the corrected tick is turned into its slot before comparing;
        // ticks in the last slot itself are still used.
        if (song.Lyrics().slotOf(t) > last)
            break;
    }
    ticks.resize(usable);
    PlacementPlan plan = planOn(song, syllables, firstSyllable, ticks, encoder);
    if (plan.problems.empty())
        plan.report.leftOver = wanted - usable;
    return plan;
}

void applyPlacement(Song& song, const PlacementPlan& plan)
{
    // setColumn replaces a whole slot, so whatever a touched slot held before is gone after this;
    // only the plan keeps it.
    for (const auto& [slot, events] : plan.cleared)
        song.Lyrics().setColumn(slot, {});
    for (auto& [slot, events] : placedColumns(plan))
        song.Lyrics().setColumn(slot, std::move(events));
}

void undoPlacement(Song& song, const PlacementPlan& plan)
{
    // Lyrics that share a slot carry the same former column, so setting it more than once gives
    // the same result. Edits made to these slots since the plan was applied are overwritten.
    for (const PlacedLyric& l : plan.lyrics)
        song.Lyrics().setColumn(l.slot, l.replaced);
    for (const auto& [slot, events] : plan.cleared)
        song.Lyrics().setColumn(slot, events);
}

SongEdit placementEdit(const PlacementPlan& plan)
{
    SongEdit edit;
    std::map<Slot, LyricEvents> after = placedColumns(plan);
    // Slots that would end up holding what they already hold are left out, so placing the same
    // text again adds no change for them. Several lyrics of one slot write the same entry.
    for (const PlacedLyric& l : plan.lyrics)
        if (after[l.slot] != l.replaced)
            edit.lyrics[l.slot] = {l.replaced, after[l.slot]};
    for (const auto& [slot, events] : plan.cleared)
        edit.lyrics[slot] = {events, {}};
    // The focus is the first slot placed on, or the first one cleared when nothing is placed; an
    // empty plan leaves it at its default.
    if (!plan.lyrics.empty())
        edit.focus = plan.lyrics.front().slot;
    else if (!plan.cleared.empty())
        edit.focus = plan.cleared.front().first;
    return edit;
}

std::string reportText(const PlacementReport& report)
{
    std::string out;
    if (report.placed == 0)
        out = "Placed no syllables";
    else if (report.placed == 1)
        out = "Placed 1 syllable on slot " + std::to_string(report.firstSlot);
    else if (report.firstSlot == report.lastSlot) // the notes of one slot
        out = "Placed " + plural(report.placed, "syllable", "syllables") + " on slot " +
            std::to_string(report.firstSlot);
    else
        out = "Placed " + plural(report.placed, "syllable", "syllables") + " on slots " +
            std::to_string(report.firstSlot) + "-" + std::to_string(report.lastSlot);
    if (report.leftOver > 0)
        out += "; " + plural(report.leftOver, "syllable", "syllables") + " left over";
    if (report.notesWithout > 0)
        out += "; " + plural(report.notesWithout, "melody note", "melody notes") + " without a syllable";
    if (report.joined > 0)
        out += "; " + plural(report.joined, "syllable", "syllables") + " joined to the one before";
    if (!report.uncertain.empty()) {
        out += "; " + plural(report.uncertain.size(), "line", "lines") + " uncertain (slot" +
            (report.uncertain.size() == 1 ? " " : "s ");
        constexpr std::size_t kNamed = 5;
        // At most five slots are named, to keep the line short: seven uncertain lines read "7
        // lines uncertain (slots 8, 16, 24, 32, 40, ...)".
        for (std::size_t k = 0; k < std::min(kNamed, report.uncertain.size()); ++k)
            out += (k > 0 ? ", " : "") + std::to_string(report.uncertain[k].slot);
        out += report.uncertain.size() > kNamed ? ", ...)" : ")";
    }
    return out;
}

std::vector<Problem> uncertainPlacementProblems(const Song& song, const std::vector<UncertainLine>& lines)
{
    std::vector<Problem> out;
    for (const UncertainLine& line : lines) {
        if (!song.Lyrics().holds(line.slot))
            continue;
        const std::span<const LyricEvent> column = song.Lyrics().column(line.slot);
        // The lyric is looked up by tick alone; a change to its text at the same tick does not
        // drop the row.
        const auto at = std::find_if(column.begin(), column.end(), [&](const LyricEvent& e) { return e.tick == line.tick; });
        if (at == column.end())
            continue; // edited since
        Problem p;
        p.slot = line.slot;
        p.tick = line.tick;
        // The position within the slot's column, which tells apart several lyrics of one slot.
        p.part = static_cast<std::size_t>(at - column.begin());
        p.lyric = line.text;
        p.kind = "uncertain-placement";
        p.message = "Uncertain placement: " + plural(line.syllables, "syllable", "syllables") + " on " +
            plural(line.notes, "note", "notes") + "; check this line first.";
        out.push_back(std::move(p));
    }
    return out;
}

bool holdsTexts(const Song& song)
{
    if (!song.Lyrics().empty() || !song.InfoExtras.empty() || !song.WordsExtras.empty())
        return true;
    for (const std::string& text : infoTextsOf(song))
        if (!text.empty())
            return true;
    const auto beyondAscii = [](const std::string& text) {
        // The cast is needed where char is signed: a byte such as 0xE9 would be negative there and
        // never reach 0x80.
        return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    };
    // Track names count only when they go beyond ASCII, unlike the lyrics and information lines
    // above, where any text at all is enough.
    for (const TrackInfo& t : song.TrackInfos)
        if (beyondAscii(t.Name))
            return true;
    return false;
}

bool takeUtf8For(Song& song, const PlacementPlan& plan)
{
    // The empty test has to come first, since front() on an empty vector is undefined. A syllable
    // that is too long would not fit in UTF-8 either, so switching is no help there.
    if (plan.problems.empty() || plan.problems.front().tooLong || song.Encoding == kUtf8 || holdsTexts(song))
        return false;
    song.Encoding = std::string(kUtf8);
    // Only the encoding has changed; the plan passed in still holds its problems and places
    // nothing until the caller makes a new one.
    return true;
}

std::string problemText(const SyllableProblem& problem)
{
    // Indexes start at 0 but people count from 1, so index 0 reads "syllable 1". The 255 is
    // written out in the message and must be kept in step with kLyricMaxBytes, the limit planOn
    // tests.
    return "Nothing placed: syllable " + std::to_string(problem.syllable + 1) + " \"" + problem.text + "\" " +
        (problem.tooLong ? "is longer than a lyric may be (255 bytes)"
                         : "has a character the song's text cannot hold");
}

SyllableCount countForPanel(const Song& song, int track, Slot from, std::string_view text, Slot songLength)
{
    // SIZE_MAX stands for no limit. These are raw counts without any alignment: "love__" is one
    // syllable here although it is held over two further notes, so equal counts do not promise
    // that every line fits.
    return {parseSyllables(text).size(), melodyOnsets(song, track, from, songLength, SIZE_MAX).size()};
}

} // namespace tw::lyrics
