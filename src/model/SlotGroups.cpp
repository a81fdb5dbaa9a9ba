// The compact index of a track's slots.
#include "SlotGroups.h"

#include <algorithm>

namespace tw {

void SlotGroups::clear()
{
    m_blocks.clear();
    m_entries.clear();
    m_bigSteps.clear();
    m_bigCounts.clear();
    m_lastSlot = kNoSlot;
    m_lastFirst = 0;
}

void SlotGroups::reserve(std::size_t groups)
{
    m_blocks.reserve(m_blocks.size() + groups / kBlock + 1);
    m_entries.reserve(m_entries.size() + groups);
}

void SlotGroups::startBlock(Slot s, std::size_t first)
{
    m_blocks.push_back({s, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(m_bigSteps.size()),
        static_cast<std::uint32_t>(m_bigCounts.size())});
}

SlotGroups::Cursor SlotGroups::blockStart(std::size_t block) const
{
    const Block& b = m_blocks[block];
    return {block * kBlock, b.slot, b.first, b.bigSteps, b.bigCounts};
}

SlotGroups::Cursor SlotGroups::at(std::size_t group) const
{
    Cursor c = blockStart(group / kBlock);
    // The notes' count of the last slot is not needed on the way: it is never passed.
    while (c.group < group)
        next(c, 0);
    return c;
}

SlotGroups::Cursor SlotGroups::lowerBound(Slot s) const
{
    // The last block that starts at or before s; the slot is in it or starts the next one.
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), s,
        [](Slot slot, const Block& b) { return slot < b.slot; });
    if (after == m_blocks.begin())
        return m_blocks.empty() ? Cursor{} : blockStart(0);
    const std::size_t block = static_cast<std::size_t>(after - m_blocks.begin()) - 1;
    Cursor c = blockStart(block);
    const std::size_t end = std::min(m_entries.size(), (block + 1) * kBlock);
    while (c.slot < s && c.group < end) {
        if (c.group + 1 == end) {
            // Past the block's last slot: the answer is the next block's first, or none.
            if (end == m_entries.size())
                return {m_entries.size(), 0, 0, 0, 0};
            return blockStart(block + 1);
        }
        next(c, 0);
    }
    return c;
}

} // namespace tw
