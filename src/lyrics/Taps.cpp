// Tap times to ticks, the plan that places syllables on them, and the taps file.
#include "Taps.h"

#include "SlotTimes.h"
#include "model/MelodyNotes.h"

#include <algorithm>

#include <charconv>
#include <cmath>

namespace tw::lyrics {

namespace {

std::string plural(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string_view trimmed(std::string_view line)
{
    // The carriage return is in the set because parseTapTimes splits at "\n" alone, so a file with
    // CRLF line ends leaves one on each line.
    constexpr std::string_view kSpace = " \t\r\f\v";
    const std::size_t start = line.find_first_not_of(kSpace);
    // A blank line has to leave here: substr with npos as its start would throw.
    if (start == std::string_view::npos)
        return {};
    return line.substr(start, line.find_last_not_of(kSpace) - start + 1);
}

} // namespace

// The second field tells whether an onset was found; without one the tap keeps the tick nearest
// its own time.
TapTick tickOfTap(const Song& song, double songSeconds)
{
    const Tick tick = tickNearestTime(song, songSeconds);
    const std::optional<Tick> onset = nearestOnsetTick(song, tick);
    return {onset.value_or(tick), onset.has_value()};
}

namespace {

// The taps that measure how late the tapper is, and the most that is allowed for.
constexpr std::size_t kMeasuringTaps = 4;
constexpr double kMostDelaySeconds = 0.25;

// Two and a half slots either way: the notes a tap may have meant.
bool nearEnough(const Song& song, Tick distance) { return distance * 8 <= 5 * static_cast<Tick>(song.Division); }

// Takes its own copy because nth_element reorders it. The list must not be empty, and an even
// count gives the upper of the two middle values: 0.02, 0.05, 0.08 and 0.30 give 0.08.
double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Each tap on the melody note it meant: of the notes after the previous tap's, the nearest
// within reach, never one before; the first taps measure how late the tapper is and the rest
// allow for it. A tap with no melody note within reach stays on its own tick.
std::vector<TapTick> followMelody(const Song& song, const std::vector<MelodyNote>& notes,
    const std::vector<double>& songSeconds)
{
    std::vector<TapTick> out;
    std::size_t next = 0; // the first note a tap may still take
    std::vector<double> lateness;
    double delay = 0.0;
    for (double seconds : songSeconds) {
        const Tick tick = tickNearestTime(song, seconds - delay);
        // The search starts at `next`, so a note already taken or passed is out of reach. It
        // relies on the notes being in rising tick order.
        auto at = std::lower_bound(notes.begin() + static_cast<std::ptrdiff_t>(next), notes.end(), tick,
            [](const MelodyNote& n, Tick t) { return n.tick < t; });
        std::optional<std::size_t> meant;
        // The nearest note is either the first at or after the tick or the one just before it.
        // When `at` is already the first note allowed, end() stands in for the earlier one and is
        // skipped. With a Division of 480 the reach is 300 ticks.
        for (auto candidate : {at, at == notes.begin() + static_cast<std::ptrdiff_t>(next) ? notes.end() : at - 1}) {
            if (candidate == notes.end() || !nearEnough(song, std::abs(candidate->tick - tick)))
                continue;
            const auto index = static_cast<std::size_t>(candidate - notes.begin());
            // On a tie the earlier note wins: for a tap at 500 between notes at 400 and 600, 600
            // is tried first and 400 then replaces it.
            if (!meant || std::abs(candidate->tick - tick) < std::abs(notes[*meant].tick - tick) ||
                (std::abs(candidate->tick - tick) == std::abs(notes[*meant].tick - tick) && index < *meant))
                meant = index;
        }
        if (!meant) {
            out.push_back({tick, false});
            // Notes up to this tap's tick are given up, so that a later tap cannot land on a note
            // before it.
            next = static_cast<std::size_t>(at - notes.begin());
            while (next < notes.size() && notes[next].tick <= tick)
                ++next;
            continue;
        }
        out.push_back({notes[*meant].tick, true});
        next = *meant + 1;
        if (lateness.size() < kMeasuringTaps) {
            // Measured from the raw time, positive when the tap is late. Taps that found no note
            // are not counted.
            lateness.push_back(seconds - secondsAtTick(song, notes[*meant].tick));
            // Set once, at the fourth matched tap, and kept for the rest; ticks already given out
            // stay as they are. Lateness of 0.04, 0.06, 0.30 and 0.40 has the median 0.30, which
            // is held to 0.25.
            if (lateness.size() == kMeasuringTaps)
                delay = std::clamp(median(lateness), -kMostDelaySeconds, kMostDelaySeconds);
        }
    }
    return out;
}

} // namespace

TapPlan planTaps(const Song& song, const std::vector<Syllable>& syllables, std::size_t firstSyllable,
    const std::vector<double>& songSeconds, Slot songLength, const SongTextEncoder& encoder)
{
    std::vector<TapTick> taps;
    const int melody = song.MelodyTrack;
    // Track numbers count from 1 here. Without a valid melody track or a positive Division, each
    // tap goes by itself to the nearest onset, with no allowance for delay.
    if (melody >= 1 && melody <= static_cast<int>(song.TrackList.size()) && song.Division > 0) {
        taps = followMelody(song, melodyNotes(song, melody, 0, std::min(songLength, song.Lyrics().size() - 1)),
            songSeconds);
    } else {
        for (double seconds : songSeconds)
            taps.push_back(tickOfTap(song, seconds));
    }
    std::vector<Tick> ticks;
    std::vector<bool> onNote;
    ticks.reserve(taps.size());
    for (const TapTick& tap : taps) {
        ticks.push_back(tap.tick);
        onNote.push_back(tap.snapped);
    }
    TapPlan plan;
    plan.placement = planOnTicks(song, syllables, firstSyllable, ticks, songLength, encoder);
    plan.report.placement = plan.placement.report;
    const std::size_t placed = plan.placement.report.placed;
    // A snapped tap that the rising order moved on is no longer on its note.
    for (std::size_t i = 0; i < placed; ++i)
        ++(onNote[i] && plan.placement.lyrics[i].tick == ticks[i] ? plan.report.snapped : plan.report.ownSlot);
    // With problems in the placement, the taps not used are not reported as left over.
    if (plan.placement.problems.empty())
        plan.report.tapsLeftOver = songSeconds.size() - placed;
    return plan;
}

std::string tapReportText(const TapReport& report)
{
    const PlacementReport& p = report.placement;
    std::string out;
    if (p.placed == 0)
        out = "Tapped no syllables";
    else if (p.placed == 1)
        out = "Tapped 1 syllable on slot " + std::to_string(p.firstSlot);
    else
        out = "Tapped " + plural(p.placed, "syllable", "syllables") + " on slots " + std::to_string(p.firstSlot) +
            "-" + std::to_string(p.lastSlot);
    // Reads, for example, "; 2 taps snapped to a note, 1 on its own slot".
    if (p.placed > 0)
        out += "; " + plural(report.snapped, "tap", "taps") + " snapped to a note, " + std::to_string(report.ownSlot) +
            " on " + (report.ownSlot == 1 ? "its" : "their") + " own slot";
    if (p.leftOver > 0)
        out += "; " + plural(p.leftOver, "syllable", "syllables") + " left over";
    if (report.tapsLeftOver > 0)
        out += "; " + plural(report.tapsLeftOver, "tap", "taps") + " left over";
    return out;
}

// The first bad line rejects the whole text, while text with no times gives an empty list, not a
// failure. The times keep the file's order, which is not checked.
std::optional<std::vector<double>> parseTapTimes(std::string_view text, std::string& error)
{
    std::vector<double> times;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // Blank and "#" lines count too, so the number in the error matches the file.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        double seconds = 0;
        const auto [stop, ec] = std::from_chars(line.data(), line.data() + line.size(), seconds);
        // from_chars stops at the first character it cannot use, so the check on `stop` turns away
        // "1.5s". It also accepts "inf" and "nan", which isfinite rules out.
        if (ec != std::errc() || stop != line.data() + line.size() || !std::isfinite(seconds) || seconds < 0) {
            error = "line " + std::to_string(lineNumber) + " of the taps file is not a time in seconds: \"" +
                std::string(line.substr(0, 40)) + "\"";
            return std::nullopt;
        }
        times.push_back(seconds);
    }
    return times;
}

} // namespace tw::lyrics
