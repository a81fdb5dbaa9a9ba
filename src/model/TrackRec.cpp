// One music track's sparse note grid.
#include "TrackRec.h"

#include "GmInstruments.h"
#include "TrackInfo.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

namespace tw {

// Wipes notes, counts and name as well, so a track used before starts afresh; until this runs the
// slot count is 0 and holdsSlot refuses every slot.
void TrackRec::createSlots(Slot songLength)
{
    m_slotCount = songLength + 1;
    Name.clear();
    FirstProgram.reset();
    Origin = {};
    m_notes.clear();
    m_groups.clear();
    m_onsets.clear();
    m_counts = {};
    m_oneLineNotes = 0;
    m_groupPitchClass = 0;
    m_groupOneLine = false;
}

void TrackRec::boundSlots(Slot songLength)
{
    // Notes arrive in slot order, so the last group has the highest slot and one comparison covers
    // them all.
    if (!m_groups.empty() && m_groups.lastSlot() > songLength)
        throw RuntimeFailure("a note at slot " + std::to_string(m_groups.lastSlot()) + " lies beyond the song's length");
    m_slotCount = songLength + 1;
}

SlotRec TrackRec::Slots(Slot s) const
{
    if (!holdsSlot(s))
        throw RuntimeFailure("slot " + std::to_string(s) + " lies outside the track");
    // The search stops at the first group at or after s, so for an empty slot it lands on a later
    // group or past the end.
    const SlotGroups::Cursor c = m_groups.lowerBound(s);
    if (c.group == m_groups.size() || c.slot != s)
        return {};
    return {notesAt(c)};
}

std::size_t TrackRec::addNote(Slot s, NoteRec note) { return addNote(s, note, 0); }

void TrackRec::failAddNote(Slot s) const
{
    // The caller's tests have merged by now; checked in this order, what remains can only be a
    // slot below the previous one.
    if (!holdsSlot(s))
        throw RuntimeFailure("a note at slot " + std::to_string(s) + " lies beyond the song's length");
    if (m_notes.size() >= std::numeric_limits<std::uint32_t>::max())
        throw RuntimeFailure("too many notes in one track");
    throw RuntimeFailure("notes must be added in slot order");
}

// The first note off its slot's first tick: the notes before it all start on theirs.
void TrackRec::startOnsets(std::uint16_t onsetInSlot)
{
    // Runs before the new note is stored: with three notes held this gives 0, 0, 0 and then the
    // new offset, one entry per note once the caller has added it.
    m_onsets.assign(m_notes.size(), 0);
    m_onsets.push_back(onsetInSlot);
}

Tick TrackRec::onsetTick(Slot s, std::size_t k, int division) const
{
    const SlotGroups::Cursor c = m_groups.lowerBound(s);
    if (c.group == m_groups.size() || c.slot != s)
        throw RuntimeFailure("slot " + std::to_string(s) + " holds no note");
    const std::size_t index = c.first + k;
    if (k >= notesAt(c).size())
        throw RuntimeFailure("slot " + std::to_string(s) + " holds no note " + std::to_string(k));
    return firstTickOfSlot(s, division) + (m_onsets.empty() ? 0 : m_onsets[index]);
}

std::size_t TrackRec::oneLineNotes() const
{
    // The last slot may still gain notes, so its own are added only here: with 10 notes, the last
    // group starting at 8 and still one line, that is 2 more.
    const std::size_t last = m_groupOneLine && !m_groups.empty() ? m_notes.size() - m_groups.lastFirst() : 0;
    return m_oneLineNotes + last;
}

void TrackRec::recountOneLineNotes()
{
    m_oneLineNotes = 0;
    m_groupOneLine = false;
    forEachSlot([&](Slot s, std::span<const NoteRec> notes) {
        bool oneLine = true;
        // Pitches 60 and 72 both give 0 and stay one line; 60 and 64 give 0 and 4, and then none
        // of the slot's notes count.
        for (std::size_t k = 1; k < notes.size() && oneLine; ++k)
            oneLine = notes[k].Pitch % 12 == notes[0].Pitch % 12;
        // The last slot goes back into the running state, so that oneLineNotes doesn't count it
        // twice and addNote can continue it.
        if (s != m_groups.lastSlot()) {
            m_oneLineNotes += oneLine ? notes.size() : 0;
        } else {
            m_groupOneLine = oneLine;
            m_groupPitchClass = notes[0].Pitch % 12u;
        }
    });
}

void TrackRec::transposeNotes(int semitones)
{
    // Adding only ever widens the pitch range, so the old lowest and highest would survive the
    // move.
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
    m_groups.reserve(groups);
    // Reserving leaves the vector empty, so onGrid still holds.
    m_onsets.reserve(m_onsets.size() + notes);
}

std::optional<Slot> TrackRec::nextSlotWithNotes(Slot after) const
{
    // There is no slot after the largest value, and adding 1 to it would overflow.
    if (after == std::numeric_limits<Slot>::max())
        return std::nullopt;
    const SlotGroups::Cursor c = m_groups.lowerBound(after + 1);
    if (c.group == m_groups.size())
        return std::nullopt;
    return c.slot;
}

std::optional<Slot> TrackRec::previousSlotWithNotes(Slot before) const
{
    // With notes in slots 4 and 9, a search for 9 stops at 9 and the group before it gives 4.
    const SlotGroups::Cursor c = m_groups.lowerBound(before);
    if (c.group == 0)
        return std::nullopt;
    return m_groups.at(c.group - 1).slot;
}

} // namespace tw
