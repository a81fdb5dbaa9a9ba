// Tap times to ticks, the plan that places syllables on them, and the taps file.
#include "Taps.h"

#include "SlotTimes.h"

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
    constexpr std::string_view kSpace = " \t\r\f\v";
    const std::size_t start = line.find_first_not_of(kSpace);
    if (start == std::string_view::npos)
        return {};
    return line.substr(start, line.find_last_not_of(kSpace) - start + 1);
}

} // namespace

TapTick tickOfTap(const Song& song, double songSeconds)
{
    const Tick tick = tickNearestTime(song, songSeconds);
    const std::optional<Tick> onset = nearestOnsetTick(song, tick);
    return {onset.value_or(tick), onset.has_value()};
}

TapPlan planTaps(const Song& song, const std::vector<Syllable>& syllables, std::size_t firstSyllable,
    const std::vector<double>& songSeconds, Slot songLength, const SongTextEncoder& encoder)
{
    std::vector<Tick> ticks;
    std::vector<bool> onNote;
    ticks.reserve(songSeconds.size());
    for (double seconds : songSeconds) {
        const TapTick tap = tickOfTap(song, seconds);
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
    if (p.placed > 0)
        out += "; " + plural(report.snapped, "tap", "taps") + " snapped to a note, " + std::to_string(report.ownSlot) +
            " on " + (report.ownSlot == 1 ? "its" : "their") + " own slot";
    if (p.leftOver > 0)
        out += "; " + plural(p.leftOver, "syllable", "syllables") + " left over";
    if (report.tapsLeftOver > 0)
        out += "; " + plural(report.tapsLeftOver, "tap", "taps") + " left over";
    return out;
}

std::optional<std::vector<double>> parseTapTimes(std::string_view text, std::string& error)
{
    std::vector<double> times;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        double seconds = 0;
        const auto [stop, ec] = std::from_chars(line.data(), line.data() + line.size(), seconds);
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
