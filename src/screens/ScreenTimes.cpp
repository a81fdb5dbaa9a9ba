// The exported screens' times, from the song's tempo map.
#include "screens/ScreenTimes.h"

#include "lyrics/SlotTimes.h"

#include <algorithm>
#include <cmath>

namespace tw::screens {

// Each line becomes a single syllable with zeros for its numbers. When every text is empty the
// screen has no lines, so check that before taking lines.front().
lyrics::KaraokeScreen titleScreen(const std::vector<std::string>& lines)
{
    lyrics::KaraokeScreen screen;
    for (const std::string& text : lines)
        if (!text.empty())
            screen.lines.push_back({{{0, text, 0}}});
    return screen;
}

double screenSeconds(const Song& song, const std::vector<lyrics::KaraokeScreen>& screens, std::size_t i)
{
    constexpr double kFirstLead = 4.0;
    if (i == 0) {
        const double first = lyrics::secondsAtTick(song, screens[0].lines.front().syllables.front().tick);
        // Words at 20 s show from max(10, 16) = 16 s; words at 6 s from max(3, 2) = 3 s. Below 8 s
        // the half wins, so the result is not negative.
        return std::max(first / 2, first - kFirstLead);
    }
    return lyrics::secondsAtSlot(song, lyrics::screenTurnSlot(screens[i - 1], screens[i]));
}

int CountIn::dotsAt(double seconds) const
{
    // This also covers an empty span: with start equal to end one of the two tests holds, so
    // `beat` below is not zero.
    if (seconds < start || seconds >= end)
        return seconds < start ? kCountInBeats : 0;
    const double beat = (end - start) / kCountInBeats;
    // Rounded up, so a dot goes out when its beat is over: from 10 s to 12 s, at 10.5 s, 1.5 / 0.5
    // leaves 3. The small subtraction keeps a rounding error just above 3 from giving 4.
    return std::clamp(static_cast<int>(std::ceil((end - seconds) / beat - 1e-9)), 0, kCountInBeats);
}

std::optional<CountIn> countIn(const Song& song, const std::vector<lyrics::KaraokeScreen>& screens, std::size_t i)
{
    const Tick first = screens[i].lines.front().syllables.front().tick;
    const double sung = lyrics::secondsAtTick(song, first);
    const double before = i == 0 ? 0.0 : lyrics::secondsAtTick(song, screens[i - 1].lines.back().syllables.back().tick);
    if (sung - before < kCountInBreakSeconds || song.Division <= 0)
        return std::nullopt;
    // A beat is the quarter note before the syllable, at the tempo there.
    const Tick beats = Tick{kCountInBeats} * song.Division;
    // With fewer than four quarters of ticks before the syllable, the length of the quarter after
    // it stands in, and the start may fall below zero.
    const double start = first >= beats ? lyrics::secondsAtTick(song, first - beats)
                                        : sung - kCountInBeats * (lyrics::secondsAtTick(song, first + song.Division) - sung);
    // The count does not begin before the previous syllable or the song's start; dotsAt() then
    // divides the shorter span into equal beats.
    return CountIn{std::max(start, before), sung};
}

} // namespace tw::screens
