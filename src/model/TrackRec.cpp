// One music track's sparse note grid.
#include "TrackRec.h"

#include "GmInstruments.h"
#include "TrackInfo.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

namespace tw {

void TrackRec::createSlots(Slot songLength)
{
    m_slotCount = songLength + 1;
    Name.clear();
    FirstProgram.reset();
    Origin = {};
    m_notes.clear();
    m_slotNumbers.clear();
    m_slotStart.clear();
    m_onsets.clear();
    m_counts = {};
}

void TrackRec::boundSlots(Slot songLength)
{
    if (!m_slotNumbers.empty() && m_slotNumbers.back() > songLength)
        throw RuntimeFailure("a note at slot " + std::to_string(m_slotNumbers.back()) + " lies beyond the song's length");
    m_slotCount = songLength + 1;
}

SlotRec TrackRec::Slots(Slot s) const
{
    if (!holdsSlot(s))
        throw RuntimeFailure("slot " + std::to_string(s) + " lies outside the track");
    auto it = std::lower_bound(m_slotNumbers.begin(), m_slotNumbers.end(), s);
    if (it == m_slotNumbers.end() || *it != s)
        return {};
    return {notesOfGroup(static_cast<std::size_t>(it - m_slotNumbers.begin()))};
}

std::size_t TrackRec::addNote(Slot s, NoteRec note) { return addNote(s, note, 0); }

void TrackRec::failAddNote(Slot s) const
{
    if (!holdsSlot(s))
        throw RuntimeFailure("a note at slot " + std::to_string(s) + " lies beyond the song's length");
    if (m_notes.size() >= std::numeric_limits<std::uint32_t>::max())
        throw RuntimeFailure("too many notes in one track");
    throw RuntimeFailure("notes must be added in slot order");
}

Tick TrackRec::onsetTick(Slot s, std::size_t k, int division) const
{
    auto it = std::lower_bound(m_slotNumbers.begin(), m_slotNumbers.end(), s);
    if (it == m_slotNumbers.end() || *it != s)
        throw RuntimeFailure("slot " + std::to_string(s) + " holds no note");
    const std::size_t index = m_slotStart[static_cast<std::size_t>(it - m_slotNumbers.begin())] + k;
    if (k >= notesOfGroup(static_cast<std::size_t>(it - m_slotNumbers.begin())).size())
        throw RuntimeFailure("slot " + std::to_string(s) + " holds no note " + std::to_string(k));
    return firstTickOfSlot(s, division) + m_onsets[index];
}

std::size_t TrackRec::soloSlots() const
{
    std::size_t solo = 0;
    for (std::size_t g = 0; g < m_slotStart.size(); ++g) {
        const std::size_t end = g + 1 < m_slotStart.size() ? m_slotStart[g + 1] : m_notes.size();
        solo += end - m_slotStart[g] == 1 ? 1 : 0;
    }
    return solo;
}

void TrackRec::reserveNotes(std::size_t notes)
{
    std::size_t groups = static_cast<std::size_t>(std::min<Slot>(static_cast<Slot>(notes), m_slotCount));
    m_notes.reserve(m_notes.size() + notes);
    m_slotNumbers.reserve(m_slotNumbers.size() + groups);
    m_slotStart.reserve(m_slotStart.size() + groups);
    m_onsets.reserve(m_onsets.size() + notes);
}

std::optional<Slot> TrackRec::nextSlotWithNotes(Slot after) const
{
    auto it = std::upper_bound(m_slotNumbers.begin(), m_slotNumbers.end(), after);
    if (it == m_slotNumbers.end())
        return std::nullopt;
    return *it;
}

std::optional<Slot> TrackRec::previousSlotWithNotes(Slot before) const
{
    auto it = std::lower_bound(m_slotNumbers.begin(), m_slotNumbers.end(), before);
    if (it == m_slotNumbers.begin())
        return std::nullopt;
    return *std::prev(it);
}

std::span<const NoteRec> TrackRec::notesOfGroup(std::size_t group) const
{
    std::size_t first = m_slotStart[group];
    std::size_t end = group + 1 < m_slotStart.size() ? m_slotStart[group + 1] : m_notes.size();
    return {m_notes.data() + first, end - first};
}

} // namespace tw
