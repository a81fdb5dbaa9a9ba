// The packets of a .cdg file: 24 bytes each, played 300 a second. A packet is a command
// byte, an instruction, two bytes of error check, 16 of data and four more of error check;
// a file needs no error check, so those stay zero, and of each data byte only the low 6
// bits count. A packet of zeros does nothing: it is what fills the time between changes.
#pragma once

#include "CdgScreen.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tw::cdg {

inline constexpr std::size_t kPacketSize = 24;
inline constexpr std::uint64_t kPacketsPerSecond = 300;
inline constexpr std::uint8_t kGraphicsCommand = 0x09;
inline constexpr std::size_t kDataOffset = 4;
inline constexpr std::size_t kDataSize = 16;

enum class CdgInstruction : std::uint8_t {
    MemoryPreset = 1,     // data: colour, repeat
    BorderPreset = 2,     // data: colour
    TileBlock = 6,        // data: colour 0, colour 1, row, column, 12 rows of 6 bits
    LoadColoursLow = 30,  // data: palette entries 0-7, two bytes each
    LoadColoursHigh = 31, // data: palette entries 8-15
    TileBlockXor = 38,    // as TileBlock, XORing the indices already there
};

using CdgPacket = std::array<std::uint8_t, kPacketSize>;

// One tile's pixels as a tile block carries them: a row a byte, bit 5 the leftmost pixel,
// a set bit taking colour 1 and a clear one colour 0.
using TileBits = std::array<std::uint8_t, CdgScreen::kTileHeight>;

enum class TileMode { Normal, Xor };

// Colours and rows are masked to what the packet holds (4 bits, 6 bits), as a player reads them.
CdgPacket memoryPreset(std::uint8_t colour, std::uint8_t repeat);
CdgPacket borderPreset(std::uint8_t colour);
CdgPacket tileBlock(TileMode mode, std::uint8_t colour0, std::uint8_t colour1, int row, int column,
    const TileBits& bits);
// Eight palette entries: 0-7, or 8-15 when `upper`.
CdgPacket loadColours(std::span<const CdgColour, 8> entries, bool upper);

} // namespace tw::cdg
