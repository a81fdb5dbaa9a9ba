// Which slots of a track hold notes, and where each one's notes start in the track's list of
// notes: in two bytes a slot (the step from the slot before and its number of notes), with a
// full entry every kBlock slots, so that the index of a large song is a fraction of its
// notes. A step or a count too large for its byte is kept apart, in order.
#pragma once

#include "SlotMath.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace tw {

class SlotGroups {
public:
    static constexpr std::size_t kBlock = 32;

    // One slot that holds notes: its number, its place in the index, and its first note.
    // A cursor also knows where it stands among the steps and counts kept apart.
    struct Cursor {
        std::size_t group = 0; // size() past the last slot
        Slot slot = 0;
        std::size_t first = 0; // its first note's index in the track's list
        std::size_t bigStep = 0;  // of the steps kept apart, the first after this slot's
        std::size_t bigCount = 0; // of the counts kept apart, this slot's or the first after
    };

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear();
    void reserve(std::size_t groups);

    // Appends slot s, above the last one, whose first note is `first`; the slots before it
    // hold the notes before it.
    [[gnu::always_inline]] void push(Slot s, std::size_t first)
    {
        const std::size_t n = m_entries.size();
        if (n > 0) [[likely]] {
            // The last slot's count of notes, now that the next one's first note is known.
            const std::size_t count = first - m_lastFirst;
            if (count <= 0xFF) [[likely]]
                m_entries.back() = static_cast<std::uint16_t>(m_entries.back() | count << 8);
            else
                m_bigCounts.push_back(static_cast<std::uint32_t>(count));
        }
        std::uint16_t entry = 0;
        if (n % kBlock == 0) [[unlikely]] {
            startBlock(s, first);
        } else if (const Slot step = s - m_lastSlot; step <= 0xFF) [[likely]] {
            entry = static_cast<std::uint16_t>(step);
        } else {
            m_bigSteps.push_back(step);
        }
        m_entries.push_back(entry);
        m_lastSlot = s;
        m_lastFirst = first;
    }
    // The last slot; below any slot a note may have while there is none.
    Slot lastSlot() const { return m_lastSlot; }
    std::size_t lastFirst() const { return m_lastFirst; }

    // The cursor at slot number `group` (< size()).
    Cursor at(std::size_t group) const;
    // The first slot at or after s; at size() when there is none.
    Cursor lowerBound(Slot s) const;
    // How many notes the cursor's slot holds, of the track's `notes`.
    std::size_t countAt(const Cursor& c, std::size_t notes) const
    {
        if (c.group + 1 == m_entries.size())
            return notes - c.first; // the last slot's, still open
        const std::size_t count = m_entries[c.group] >> 8;
        return count != 0 ? count : static_cast<std::size_t>(m_bigCounts[c.bigCount]);
    }
    // Moves the cursor to the next slot (size() after the last), past `count` notes, the
    // count countAt gives.
    void advance(Cursor& c, std::size_t count) const
    {
        c.first += count;
        c.bigCount += count > 0xFF ? 1 : 0; // a count kept apart, or the last slot's
        ++c.group;
        if (c.group >= m_entries.size())
            return;
        if (c.group % kBlock == 0) {
            c.slot = m_blocks[c.group / kBlock].slot;
            return;
        }
        const std::size_t step = m_entries[c.group] & 0xFFu;
        c.slot += step != 0 ? static_cast<Slot>(step) : m_bigSteps[c.bigStep++];
    }
    // The same, the last slot's notes counted of the track's `notes`.
    void next(Cursor& c, std::size_t notes) const { advance(c, countAt(c, notes)); }

private:
    struct Block {
        Slot slot;                 // of its first slot
        std::uint32_t first;       // that slot's first note
        std::uint32_t bigSteps;    // steps kept apart before the block's
        std::uint32_t bigCounts;   // counts kept apart before the block's
    };

    void startBlock(Slot s, std::size_t first);
    Cursor blockStart(std::size_t block) const;

    std::vector<Block> m_blocks; // one for each kBlock slots
    // Of each slot: its step from the slot before in the low byte, its count of notes in the
    // high byte (written when the next slot comes); 0 for one kept apart.
    std::vector<std::uint16_t> m_entries;
    std::vector<Slot> m_bigSteps;
    std::vector<std::uint32_t> m_bigCounts;
    static constexpr Slot kNoSlot = std::numeric_limits<Slot>::min();
    Slot m_lastSlot = kNoSlot;
    std::size_t m_lastFirst = 0;
};

} // namespace tw
