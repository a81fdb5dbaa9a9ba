// The bytes of each CD+G packet the encoder sends.
#include "CdgPacket.h"

namespace tw::cdg {
namespace {

// Each builder starts from a zeroed packet that already has its command and instruction, then
// writes its fields through data(), masking each one to its width. Bytes a builder doesn't set
// stay zero.
constexpr std::uint8_t kSixBits = 0x3F;
constexpr std::uint8_t kFourBits = 0x0F;

CdgPacket packet(CdgInstruction instruction)
{
    CdgPacket p{};
    p[0] = kGraphicsCommand;
    p[1] = static_cast<std::uint8_t>(instruction);
    return p;
}

// k is not checked: from 16 on, the write would land past the data, in the closing error check
// bytes.
std::uint8_t& data(CdgPacket& p, std::size_t k) { return p[kDataOffset + k]; }

} // namespace

CdgPacket memoryPreset(std::uint8_t colour, std::uint8_t repeat)
{
    CdgPacket p = packet(CdgInstruction::MemoryPreset);
    data(p, 0) = colour & kFourBits;
    data(p, 1) = repeat & kFourBits;
    return p;
}

CdgPacket borderPreset(std::uint8_t colour)
{
    CdgPacket p = packet(CdgInstruction::BorderPreset);
    data(p, 0) = colour & kFourBits;
    return p;
}

CdgPacket tileBlock(TileMode mode, std::uint8_t colour0, std::uint8_t colour1, int row, int column,
    const TileBits& bits)
{
    CdgPacket p = packet(mode == TileMode::Xor ? CdgInstruction::TileBlockXor : CdgInstruction::TileBlock);
    data(p, 0) = colour0 & kFourBits;
    data(p, 1) = colour1 & kFourBits;
    // The mask wraps and does not clamp to the screen: row 32 becomes 0, while 18 to 31 pass
    // unchanged.
    data(p, 2) = static_cast<std::uint8_t>(row) & 0x1F;
    data(p, 3) = static_cast<std::uint8_t>(column) & kSixBits;
    // Twelve rows fill data bytes 4 to 15, the last ones.
    for (std::size_t k = 0; k < bits.size(); ++k)
        data(p, 4 + k) = bits[k] & kSixBits;
    return p;
}

CdgPacket loadColours(std::span<const CdgColour, 8> entries, bool upper)
{
    CdgPacket p = packet(upper ? CdgInstruction::LoadColoursHigh : CdgInstruction::LoadColoursLow);
    // Eight entries of two bytes use all 16 data bytes. Red 15, green 10, blue 5 gives 0x3E, then
    // 0x25.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const CdgColour& c = entries[k];
        // Red and the top half of green, then the bottom half of green and blue: 6 bits each.
        data(p, 2 * k) = static_cast<std::uint8_t>(((c.r & kFourBits) << 2) | ((c.g & kFourBits) >> 2));
        data(p, 2 * k + 1) = static_cast<std::uint8_t>(((c.g & 3) << 4) | (c.b & kFourBits));
    }
    return p;
}

} // namespace tw::cdg
