// Bars, beats and seconds from the song's time signatures and tempo changes.
#include "SongTiming.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tw {

namespace {

constexpr int kMaxDenominatorPower = 8; // a 256th note

void checkDivision(int division)
{
    if (division <= 0)
        throw RuntimeFailure("the song's division is " + std::to_string(division));
}

// Sorted by tick, one entry per tick: the one added last at that tick.
template <typename Entry> std::vector<Entry> lastPerTick(std::vector<Entry> entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tick < b.tick; });
    std::vector<Entry> kept;
    for (const Entry& e : entries) {
        if (!kept.empty() && kept.back().tick == e.tick)
            kept.back() = e;
        else
            kept.push_back(e);
    }
    return kept;
}

// One signature's stretch of the song, with lengths scaled by 2^power so that a bar of
// any signature is a whole number: a bar is `bar` scaled ticks, a beat `beat`.
struct Stretch {
    Tick start;
    Tick end; // the next signature's tick; the largest tick for the last
    std::int64_t bar;
    std::int64_t beat;
    int power;
    std::int64_t firstBar; // the number of the bar that begins at start

    Tick barTick(std::int64_t k) const { return start + ((k * bar) >> power); }
    // Bars that begin in the stretch.
    std::int64_t barCount() const { return (((end - start) << power) + bar - 1) / bar; }
};

std::vector<Stretch> stretchesOf(const std::vector<MeterMap::Signature>& signatures, int division)
{
    std::vector<Stretch> stretches;
    std::int64_t number = 1;
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        const MeterMap::Signature& s = signatures[i];
        Stretch stretch{s.tick, i + 1 < signatures.size() ? signatures[i + 1].tick : kMaxTick + 1,
            std::int64_t{s.numerator} * 4 * division, std::int64_t{4} * division, s.denominatorPower, number};
        if (i + 1 < signatures.size())
            number += stretch.barCount();
        stretches.push_back(stretch);
    }
    return stretches;
}

} // namespace

void MeterMap::add(Tick tick, int numerator, int denominatorPower)
{
    if (numerator <= 0 || denominatorPower < 0 || denominatorPower > kMaxDenominatorPower)
        return;
    m_added.push_back({tick, numerator, denominatorPower});
}

std::vector<MeterMap::Signature> MeterMap::signatures() const
{
    std::vector<Signature> sorted = lastPerTick(m_added);
    if (sorted.empty() || sorted.front().tick > 0)
        sorted.insert(sorted.begin(), Signature{});
    return sorted;
}

BarBeat MeterMap::barBeatAt(Tick t, int division) const
{
    checkDivision(division);
    const std::vector<Stretch> stretches = stretchesOf(signatures(), division);
    const auto in = std::prev(std::upper_bound(stretches.begin(), stretches.end(), t,
        [](Tick tick, const Stretch& s) { return tick < s.start; }));
    const std::int64_t scaled = (t - in->start) << in->power;
    const std::int64_t k = scaled / in->bar;
    // Measured from the unrounded bar start, so the beat never passes the signature's count.
    return {in->firstBar + k, (scaled - k * in->bar) / in->beat + 1};
}

std::vector<BarStart> MeterMap::barsBetween(Tick from, Tick to, int division) const
{
    checkDivision(division);
    std::vector<BarStart> bars;
    for (const Stretch& s : stretchesOf(signatures(), division)) {
        if (s.end <= from || s.start > to)
            continue;
        std::int64_t k = from > s.start ? (((from - s.start) << s.power) + s.bar - 1) / s.bar : 0;
        for (; s.barTick(k) <= to && s.barTick(k) < s.end; ++k)
            if (s.barTick(k) >= from)
                bars.push_back({s.barTick(k), s.firstBar + k});
    }
    return bars;
}

TempoMap::TempoMap(const std::vector<Change>& changes)
{
    for (const Change& c : changes)
        if (c.tempo > 0)
            m_added.push_back(c);
    rebuild();
}

void TempoMap::add(Tick tick, std::int64_t microsecondsPerQuarter)
{
    if (microsecondsPerQuarter <= 0)
        return;
    m_added.push_back({tick, microsecondsPerQuarter});
    rebuild();
}

void TempoMap::rebuild()
{
    std::vector<Change> sorted = lastPerTick(m_added);
    if (sorted.empty() || sorted.front().tick > 0)
        sorted.insert(sorted.begin(), Change{0, kDefaultTempo});
    std::vector<long double> totals(sorted.size(), 0.0L);
    for (std::size_t i = 1; i < sorted.size(); ++i)
        totals[i] = totals[i - 1] + static_cast<long double>(sorted[i].tick - sorted[i - 1].tick) * sorted[i - 1].tempo;
    m_changes = std::move(sorted);
    m_startTotals = std::move(totals);
}

double TempoMap::secondsAt(Tick t, int division) const
{
    checkDivision(division);
    if (t <= 0)
        return 0.0;
    // Tick-microseconds summed exactly enough in long double: ticks stay below 2^47.
    const auto after = std::lower_bound(m_changes.begin(), m_changes.end(), t,
        [](const Change& c, Tick tick) { return c.tick < tick; });
    const std::size_t i = static_cast<std::size_t>(after - m_changes.begin()) - 1; // the last before t
    const long double total =
        m_startTotals[i] + static_cast<long double>(t - m_changes[i].tick) * m_changes[i].tempo;
    return static_cast<double>(total / (static_cast<long double>(division) * 1e6L));
}

Tick TempoMap::tickAt(double seconds, int division) const
{
    checkDivision(division);
    if (!(seconds > 0))
        return 0;
    const long double total = static_cast<long double>(seconds) * division * 1e6L; // tick-microseconds
    // The last change whose start the time reaches.
    const std::size_t i =
        static_cast<std::size_t>(std::upper_bound(m_startTotals.begin(), m_startTotals.end(), total) -
            m_startTotals.begin()) - 1;
    const long double reached =
        std::floor(m_changes[i].tick + (total - m_startTotals[i]) / m_changes[i].tempo + 1e-9L);
    return reached > kMaxTick ? kMaxTick : static_cast<Tick>(reached);
}

} // namespace tw
