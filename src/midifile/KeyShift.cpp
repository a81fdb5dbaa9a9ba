// Finding and moving the keys of a transposed song's notes.
#include "KeyShift.h"

#include "SongPass.h"
#include "model/GmInstruments.h"

#include <algorithm>
#include <array>

namespace tw {

std::optional<std::uint8_t> movedKey(const DecodedEvent& e, int semitones)
{
    const unsigned kind = e.status >> 4u;
    if (semitones == 0 || !e.isChannel() || (kind != 0x8 && kind != 0x9 && kind != 0xA) ||
        (e.status & 0x0F) == kDrumChannel)
        return std::nullopt;
    // Worked out as an int so that both ends can be tested before narrowing: key 120 moved by 12
    // gives 132 and key 5 moved by -12 gives -7, so both are left alone.
    const int key = e.a + semitones;
    if (key < 0 || key > 127)
        return std::nullopt;
    return static_cast<std::uint8_t>(key);
}

KeyShift::KeyShift(ByteSource& file, int semitones) : m_semitones(semitones)
{
    // The list stays empty, which makes touches answer false and apply do nothing, without
    // decoding the file.
    if (semitones == 0)
        return;
    ByteCursor c(file);
    const std::optional<FileHeader> header = readFileHeader(c);
    if (!header)
        return; // no chunk of it can be copied either
    struct Finder final : ChunkReader {
        Finder(int moved, std::vector<std::uint64_t>& found) : semitones(moved), offsets(found) {}
        void chunk(const DecodedChunk& chunk, ByteCursor&) override
        {
            // The key is a channel message's first data byte, with or without running status.
            chunk.forEach([&](Tick, const DecodedEvent& e, std::size_t) {
                // Offsets are added in decoding order; the binary searches in touches and apply
                // need them ascending.
                if (movedKey(e, semitones))
                    offsets.push_back(chunk.fileOffset(e.data));
            });
        }
        int semitones;
        std::vector<std::uint64_t>& offsets;
    } finder(semitones, m_offsets);
    const std::array<ChunkReader*, 1> readers{&finder};
    decodeChunks(c, *header, readers);
}

bool KeyShift::touches(std::uint64_t offset, std::uint64_t length) const
{
    const auto first = std::lower_bound(m_offsets.begin(), m_offsets.end(), offset);
    // The search gives an offset not below `offset`, so the unsigned difference cannot wrap. With
    // a key at 50, 19 bytes from 31 end just before it: 50 - 31 is not below 19.
    return first != m_offsets.end() && *first - offset < length;
}

void KeyShift::apply(std::span<std::uint8_t> bytes, std::uint64_t offset) const
{
    // No range check is needed, since movedKey let in only keys that stay in 0..127. The bytes
    // must still be unmoved: a second call would shift them again.
    for (auto at = std::lower_bound(m_offsets.begin(), m_offsets.end(), offset);
         at != m_offsets.end() && *at - offset < bytes.size(); ++at)
        bytes[static_cast<std::size_t>(*at - offset)] = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(*at - offset)] + m_semitones);
}

} // namespace tw
