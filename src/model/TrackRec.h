// One music track's note grid: the notes that start in each slot, stored sparsely so that
// memory grows with the notes and not with the song's length in slots.
#pragma once

#include "Failure.h"
#include "GmInstruments.h"
#include "SlotGroups.h"
#include "SlotMath.h"
#include "TrackInfo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tw {

// One sounding note, filed under the slot of its note-on. While the note is open `Time`
// holds the absolute tick of its note-on; its note-off replaces it with the duration.
// Packed into 8 bytes: a large song holds millions of these.
struct NoteRec {
    std::int64_t Time : 48;
    std::uint8_t Status; // the note-on status byte 0x90..0x9F; low four bits are the channel
    std::uint8_t Pitch;  // MIDI note number, 60 is middle C
};
static_assert(sizeof(NoteRec) == 8);

// NoteRec{onset, status, pitch} built in one register and stored whole, for the note reader,
// which makes millions: the fields stand as the compiler lays them out on this platform
// (Time in the low 48 bits, then Status and Pitch), which TrackRecTest checks.
[[gnu::always_inline]] inline NoteRec makeNote(std::int64_t onset, std::uint8_t status, std::uint8_t pitch)
{
    const std::uint64_t bits = (static_cast<std::uint64_t>(onset) & 0xFFFFFFFFFFFFu) |
        static_cast<std::uint64_t>(status) << 48 | static_cast<std::uint64_t>(pitch) << 56;
    NoteRec note;
    std::memcpy(&note, &bits, sizeof note);
    return note;
}

// The notes of one slot of one track, numbered from 0 in the order their note-ons were read.
struct SlotRec {
    std::span<const NoteRec> Notes;
    int Count() const { return static_cast<int>(Notes.size()); }
};

// Where a music track came from in the loaded file: a track chunk (0 for the first), or one
// channel of the only chunk of a format-0 file. The player mutes and solos tracks by it.
struct TrackOrigin {
    int Chunk = -1;   // -1 for a track no file gave
    int Channel = -1; // 0..15 for a channel of a split format-0 file; -1 for the whole chunk
    bool operator==(const TrackOrigin&) const = default;
};

// What the track survey needs of a track's notes, counted as they are added.
struct NoteCounts {
    std::uint16_t Channels = 0;          // bit c set when a note is on channel c (0..15)
    std::size_t DrumNotes = 0;           // on channel 10
    std::size_t NotesInSingingRange = 0; // from C3 to C6
    int LowestPitch = -1;                // -1 while there are none
    int HighestPitch = -1;

    // Counts `n` more notes of one pitch, of note-on status `status`.
    [[gnu::always_inline]] void add(std::uint8_t status, std::uint8_t pitch, std::size_t n = 1)
    {
        const unsigned channel = status & 0x0Fu;
        Channels = static_cast<std::uint16_t>(Channels | (1u << channel));
        DrumNotes += channel == static_cast<unsigned>(kDrumChannel) ? n : 0;
        NotesInSingingRange += static_cast<unsigned>(pitch) - static_cast<unsigned>(kSingingLowest) <=
                static_cast<unsigned>(kSingingHighest - kSingingLowest) ? n : 0;
        // Unsigned, -1 is above every pitch.
        LowestPitch = static_cast<int>(std::min(static_cast<unsigned>(pitch), static_cast<unsigned>(LowestPitch)));
        HighestPitch = std::max<int>(pitch, HighestPitch);
    }
    // Adds the counts of other notes of the same track.
    void add(const NoteCounts& more)
    {
        Channels = static_cast<std::uint16_t>(Channels | more.Channels);
        DrumNotes += more.DrumNotes;
        NotesInSingingRange += more.NotesInSingingRange;
        if (more.LowestPitch >= 0 && (LowestPitch < 0 || more.LowestPitch < LowestPitch))
            LowestPitch = more.LowestPitch;
        HighestPitch = std::max(HighestPitch, more.HighestPitch);
    }
};

// A track's first program change, as its chunk holds it.
struct ProgramChange {
    std::uint8_t Channel; // 0..15, as in the status byte
    std::uint8_t Program; // 0..127, General MIDI numbering from 0
};

class TrackRec {
public:
    TrackRec() = default;

    // What the note reader finds in the chunk besides notes, for telling tracks apart: the
    // text of its first track-name event (FF 03), in the song's bytes and cut to
    // kTrackNameMaxBytes, and its first program change.
    std::string Name;
    std::optional<ProgramChange> FirstProgram;
    TrackOrigin Origin;
    static constexpr std::size_t kTrackNameMaxBytes = 255;

    // Gives the track its slots 0..songLength, all empty.
    void createSlots(Slot songLength);
    // Sets the song length of a track filled before it was known: no note may lie beyond it.
    void boundSlots(Slot songLength);
    // False for a track that a failed load never reached: it has no slots at all.
    bool hasSlots() const { return m_slotCount > 0; }
    // Number of slots the track was created with (SongLength + 1), 0 when it has none.
    Slot slotCount() const { return m_slotCount; }
    bool holdsSlot(Slot s) const { return s >= 0 && s < m_slotCount; }

    // The notes of slot s; a slot outside the track is a run-time failure.
    SlotRec Slots(Slot s) const;

    // Adds a note at the end of slot s. Notes arrive in slot order (the reader walks time
    // forward), so s is never below the slot of the previous note. Returns its index.
    std::size_t addNote(Slot s, NoteRec note);
    // The same for a note whose note-on lies `onsetInSlot` ticks after the first tick of slot
    // s (firstTickOfSlot), which a slot of any division holds in 16 bits.
    // Inline: the note reader calls it for every note of the file.
    [[gnu::always_inline]] std::size_t addNote(Slot s, NoteRec note, std::uint16_t onsetInSlot)
    {
        const std::size_t index = addUncountedNote(s, note, onsetInSlot);
        m_counts.add(note.Status, note.Pitch);
        return index;
    }
    // The same without the survey's counts, for a reader that counts the notes it adds
    // itself and gives the counts with addCounts.
    [[gnu::always_inline]] std::size_t addUncountedNote(Slot s, NoteRec note, std::uint16_t onsetInSlot)
    {
        const std::size_t index = m_notes.size();
        if (index >= std::numeric_limits<std::uint32_t>::max()) [[unlikely]]
            failAddNote(s);
        const unsigned pitchClass = kPitchClass[note.Pitch];
        if (s != m_groups.lastSlot()) {
            if (!holdsSlot(s) || s < m_groups.lastSlot()) [[unlikely]]
                failAddNote(s);
            startGroup(s, index, pitchClass);
        }
        m_groupOneLine = m_groupOneLine && pitchClass == m_groupPitchClass;
        if (!m_onsets.empty())
            m_onsets.push_back(onsetInSlot);
        else if (onsetInSlot != 0) [[unlikely]]
            startOnsets(onsetInSlot);
        m_notes.push_back(note);
        return index;
    }
    void addCounts(const NoteCounts& counts) { m_counts.add(counts); }
    // Room for up to `notes` more notes, for a reader that knows an upper bound: the track
    // then grows without copying. Room never written to takes address space, not memory.
    void reserveNotes(std::size_t notes);
    NoteRec& noteAt(std::size_t index) { return m_notes[index]; }
    const NoteRec& noteAt(std::size_t index) const { return m_notes[index]; }
    std::size_t noteCount() const { return m_notes.size(); }
    // The tick of the note-on of the k-th note of slot s (numbered as in Slots(s).Notes).
    Tick onsetTick(Slot s, std::size_t k, int division) const;
    // Notes of a single line: alone in their slot, or one pitch doubled at the octave. The
    // other counts of the survey are kept as the notes are read.
    std::size_t oneLineNotes() const;
    const NoteCounts& counts() const { return m_counts; }
    // Moves every note but the drums' (channel 10) by `semitones`, and counts the notes'
    // pitches again. The caller has made sure that every moved pitch stays within 0..127.
    void transposeNotes(int semitones);

    // The first slot after `after` that holds a note, if any.
    std::optional<Slot> nextSlotWithNotes(Slot after) const;
    // The last slot before `before` that holds a note, if any.
    std::optional<Slot> previousSlotWithNotes(Slot before) const;

    // True while every note starts on its slot's first tick, as in most songs.
    bool onGrid() const { return m_onsets.empty(); }

    // Every slot that holds notes, in order, for code that walks the whole track.
    template <typename Visit> void forEachSlot(Visit visit) const
    {
        forEachSlotFrom(0, [&](Slot s, std::span<const NoteRec> notes, std::span<const std::uint16_t>) {
            visit(s, notes);
            return true;
        });
    }
    // visit(slot, notes, offsets) for the slots from `from` on that hold notes, in order, until
    // visit returns false: offsets[k] is note k's ticks after its slot's first tick, and
    // offsets is empty where every note of the track starts on its slot's first tick.
    template <typename Visit> void forEachSlotFrom(Slot from, Visit visit) const
    {
        for (SlotGroups::Cursor c = m_groups.lowerBound(from); c.group < m_groups.size();) {
            const std::size_t count = m_groups.countAt(c, m_notes.size());
            const std::span<const NoteRec> notes(m_notes.data() + c.first, count);
            const std::span<const std::uint16_t> offsets = m_onsets.empty()
                ? std::span<const std::uint16_t>{}
                : std::span<const std::uint16_t>(m_onsets).subspan(c.first, count);
            if (!visit(c.slot, notes, offsets))
                return;
            m_groups.advance(c, count);
        }
    }

private:
    std::span<const NoteRec> notesAt(const SlotGroups::Cursor& c) const
    {
        return {m_notes.data() + c.first, m_groups.countAt(c, m_notes.size())};
    }
    [[noreturn]] void failAddNote(Slot s) const;
    void startOnsets(std::uint16_t onsetInSlot);
    // A new slot's first note, at `index`: the slot before is done.
    [[gnu::always_inline]] void startGroup(Slot s, std::size_t index, unsigned pitchClass)
    {
        if (m_groupOneLine && !m_groups.empty())
            m_oneLineNotes += index - m_groups.lastFirst();
        m_groups.push(s, index);
        m_groupPitchClass = pitchClass;
        m_groupOneLine = true;
    }
    // A pitch's class (C, C#, ... as 0..11), without a division per note.
    static constexpr auto kPitchClass = [] {
        std::array<std::uint8_t, 256> classes{};
        for (unsigned p = 0; p < classes.size(); ++p)
            classes[p] = static_cast<std::uint8_t>(p % 12);
        return classes;
    }();
    // Counts the notes of a single line again, slot by slot (after the pitches moved).
    void recountOneLineNotes();

    Slot m_slotCount = 0;
    std::vector<NoteRec> m_notes;           // all notes of the track, in slot order
    SlotGroups m_groups;                    // the slots that hold notes, and their first notes
    // Of each note: its note-on's ticks into its slot. Empty while every note starts on its
    // slot's first tick, as in most songs, which are written on the grid.
    std::vector<std::uint16_t> m_onsets;
    NoteCounts m_counts;
    // Of a single line (see oneLineNotes): the count in the slots before the last, and
    // whether the last one's notes are so far.
    std::size_t m_oneLineNotes = 0;
    unsigned m_groupPitchClass = 0;
    bool m_groupOneLine = false;
};

} // namespace tw
