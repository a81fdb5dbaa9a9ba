// One music track's sparse note grid.
#include "TrackRec.h"

#include "GmInstruments.h"
#include "TrackInfo.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

namespace tw {

// The narrow slots come first and the wide ones after them: a bound among the narrow ones is
// the answer, else it lies among the wide ones.
std::size_t SlotNumbers::lowerBound(Slot s) const
{
    const std::size_t i = s <= 0 ? 0
        : s > kNarrowMax        ? m_narrow.size()
                                : static_cast<std::size_t>(std::lower_bound(m_narrow.begin(), m_narrow.end(),
                                      static_cast<std::uint32_t>(s)) - m_narrow.begin());
    if (i < m_narrow.size())
        return i;
    return m_narrow.size() + static_cast<std::size_t>(std::lower_bound(m_wide.begin(), m_wide.end(), s) - m_wide.begin());
}

std::size_t SlotNumbers::upperBound(Slot s) const
{
    const std::size_t i = s < 0 ? 0
        : s >= kNarrowMax      ? m_narrow.size()
                               : static_cast<std::size_t>(std::upper_bound(m_narrow.begin(), m_narrow.end(),
                                     static_cast<std::uint32_t>(s)) - m_narrow.begin());
    if (i < m_narrow.size())
        return i;
    return m_narrow.size() + static_cast<std::size_t>(std::upper_bound(m_wide.begin(), m_wide.end(), s) - m_wide.begin());
}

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
    m_lastSlot = kNoSlot;
    m_oneLineNotes = 0;
    m_groupPitchClass = 0;
    m_groupOneLine = false;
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
    const std::size_t group = m_slotNumbers.lowerBound(s);
    if (group == m_slotNumbers.size() || m_slotNumbers[group] != s)
        return {};
    return {notesOfGroup(group)};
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

// The first note off its slot's first tick: the notes before it all start on theirs.
void TrackRec::startOnsets(std::uint16_t onsetInSlot)
{
    m_onsets.assign(m_notes.size(), 0);
    m_onsets.push_back(onsetInSlot);
}

Tick TrackRec::onsetTick(Slot s, std::size_t k, int division) const
{
    const std::size_t group = m_slotNumbers.lowerBound(s);
    if (group == m_slotNumbers.size() || m_slotNumbers[group] != s)
        throw RuntimeFailure("slot " + std::to_string(s) + " holds no note");
    const std::size_t index = m_slotStart[group] + k;
    if (k >= notesOfGroup(group).size())
        throw RuntimeFailure("slot " + std::to_string(s) + " holds no note " + std::to_string(k));
    return firstTickOfSlot(s, division) + (m_onsets.empty() ? 0 : m_onsets[index]);
}

std::size_t TrackRec::oneLineNotes() const
{
    const std::size_t last = m_groupOneLine && !m_slotStart.empty() ? m_notes.size() - m_slotStart.back() : 0;
    return m_oneLineNotes + last;
}

void TrackRec::recountOneLineNotes()
{
    // Each slot's notes run from its start to the next slot's, the last slot's to the end.
    m_oneLineNotes = 0;
    m_groupOneLine = false;
    for (std::size_t g = 0; g < m_slotStart.size(); ++g) {
        const std::size_t first = m_slotStart[g];
        const std::size_t end = g + 1 < m_slotStart.size() ? m_slotStart[g + 1] : m_notes.size();
        bool oneLine = true;
        for (std::size_t k = first + 1; k < end && oneLine; ++k)
            oneLine = m_notes[k].Pitch % 12 == m_notes[first].Pitch % 12;
        if (g + 1 < m_slotStart.size()) {
            m_oneLineNotes += oneLine ? end - first : 0;
        } else {
            m_groupOneLine = oneLine;
            m_groupPitchClass = m_notes[first].Pitch % 12u;
        }
    }
}

void TrackRec::transposeNotes(int semitones)
{
    m_counts = {};
    for (NoteRec& note : m_notes) {
        if ((note.Status & 0x0F) != kDrumChannel)
            note.Pitch = static_cast<std::uint8_t>(note.Pitch + semitones);
        m_counts.add(note.Status, note.Pitch);
    }
    // A drum note beside a moved one may match it now, or no longer.
    recountOneLineNotes();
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
    const std::size_t group = m_slotNumbers.upperBound(after);
    if (group == m_slotNumbers.size())
        return std::nullopt;
    return m_slotNumbers[group];
}

std::optional<Slot> TrackRec::previousSlotWithNotes(Slot before) const
{
    const std::size_t group = m_slotNumbers.lowerBound(before);
    if (group == 0)
        return std::nullopt;
    return m_slotNumbers[group - 1];
}


} // namespace tw
