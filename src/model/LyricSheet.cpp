// The lyric events and their column view.
#include "LyricSheet.h"

#include "Failure.h"

#include <algorithm>

namespace tw {

// Keeps the lyrics in one vector sorted by tick, where a slot's column is a range found by binary
// search and not stored. The slot count and division set by recreate come first: until then the
// range check throws for every slot. Edits end in setColumn or add, which both preserve the order
// the searches rely on. The sheet's selection is turned into an index in the same vector, and
// stepping to a neighbouring syllable is a step of one there.
void LyricArray::recreate(Slot songLength, int division)
{
    m_size = songLength + 1;
    m_division = division > 0 ? division : 4; // a song without a division yet: a tick a slot
    m_events.clear();
}

void LyricArray::check(Slot s) const
{
    if (!holds(s))
        throw RuntimeFailure("a lyric at slot " + std::to_string(s) + " lies beyond the song's length");
}

// A slot without lyrics gives the same index as the slot after it, so its column comes out empty.
std::size_t LyricArray::firstIndexOf(Slot s) const
{
    const Tick from = firstTick(s);
    return static_cast<std::size_t>(
        std::partition_point(m_events.begin(), m_events.end(), [&](const LyricEvent& e) { return e.tick < from; }) -
        m_events.begin());
}

std::span<const LyricEvent> LyricArray::column(Slot s) const
{
    const std::size_t first = firstIndexOf(s);
    const std::size_t end = firstIndexOf(s + 1);
    return std::span<const LyricEvent>(m_events).subspan(first, end - first);
}

std::string LyricArray::operator()(Slot s) const
{
    check(s);
    std::string joined;
    for (const LyricEvent& e : column(s))
        joined += e.text;
    return joined;
}

void LyricArray::set(Slot s, std::string text)
{
    check(s);
    if (slotOf(firstTick(s)) != s) {
        // Below four ticks a quarter note some slots hold no tick: the lyric goes on the
        // slot's first tick, which a later slot holds.
        if (!text.empty() && holds(slotOf(firstTick(s))))
            add({firstTick(s), std::move(text)});
        return;
    }
    const std::span<const LyricEvent> now = column(s);
    LyricEvents events;
    // The span points into m_events, so the tick is copied out before setColumn erases that range.
    if (!text.empty())
        events.push_back({now.empty() ? firstTick(s) : now.front().tick, std::move(text)});
    setColumn(s, std::move(events));
}

void LyricArray::setColumn(Slot s, LyricEvents events)
{
    check(s);
    std::erase_if(events, [](const LyricEvent& e) { return e.text.empty(); });
    // Checked before anything is erased, so a throw leaves the stored lyrics unchanged.
    for (const LyricEvent& e : events)
        if (slotOf(e) != s)
            throw RuntimeFailure("a lyric at tick " + std::to_string(e.tick) + " does not lie in slot " + std::to_string(s));
    std::stable_sort(events.begin(), events.end(), [](const LyricEvent& a, const LyricEvent& b) { return a.tick < b.tick; });
    const auto first = m_events.begin() + static_cast<std::ptrdiff_t>(firstIndexOf(s));
    const auto end = m_events.begin() + static_cast<std::ptrdiff_t>(firstIndexOf(s + 1));
    // Erasing yields the place where the column stood; inserting there keeps the whole vector
    // sorted, as the new ticks all belong to this slot.
    const auto at = m_events.erase(first, end);
    m_events.insert(at, std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
}

void LyricArray::add(LyricEvent e)
{
    check(slotOf(e));
    if (e.text.empty())
        return;
    if (m_events.empty() || m_events.back().tick <= e.tick) {
        m_events.push_back(std::move(e)); // a file's lyrics come in order
        return;
    }
    // With ticks 0, 10, 10, 20 a new lyric at 10 goes to index 3, after its equals.
    const auto at =
        std::upper_bound(m_events.begin(), m_events.end(), e.tick, [](Tick t, const LyricEvent& x) { return t < x.tick; });
    m_events.insert(at, std::move(e));
}

std::map<Slot, std::string> LyricArray::nonEmpty() const
{
    std::map<Slot, std::string> columns;
    for (const LyricEvent& e : m_events)
        columns[slotOf(e)] += e.text;
    return columns;
}

std::optional<std::size_t> LyricSheet::selected() const
{
    if (!Lyrics.holds(Current) || CurrentPart >= Lyrics.countIn(Current))
        return std::nullopt;
    return Lyrics.firstIndexOf(Current) + CurrentPart;
}

namespace {

LyricSheet::Syllable syllableAt(const LyricArray& lyrics, std::size_t index)
{
    // The index has to be below events().size(); both callers make sure of it.
    const Slot s = lyrics.slotOf(lyrics.events()[index]);
    return {s, index - lyrics.firstIndexOf(s)};
}

} // namespace

std::optional<LyricSheet::Syllable> LyricSheet::nextSyllable() const
{
    if (!Lyrics.holds(Current))
        return std::nullopt;
    const std::size_t count = Lyrics.countIn(Current);
    // Past the slot's syllables the next one is the first after the slot.
    const std::size_t next = Lyrics.firstIndexOf(Current) + std::min(CurrentPart + 1, count);
    if (next >= Lyrics.events().size())
        return std::nullopt;
    return syllableAt(Lyrics, next);
}

std::optional<LyricSheet::Syllable> LyricSheet::previousSyllable() const
{
    if (!Lyrics.holds(Current))
        return std::nullopt;
    // A CurrentPart past the column is cut to its end: with first index 4, two syllables and part
    // 5, here is 6 and the slot's last syllable, index 5, is returned.
    const std::size_t here = Lyrics.firstIndexOf(Current) + std::min(CurrentPart, Lyrics.countIn(Current));
    if (here == 0)
        return std::nullopt;
    return syllableAt(Lyrics, here - 1);
}

} // namespace tw
