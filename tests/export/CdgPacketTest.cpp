// The byte layout of each packet the encoder sends: it is what every player reads.
#include "export/CdgPacket.h"

#include <gtest/gtest.h>

namespace tw::cdg {
namespace {

TEST(CdgPacket, ATileBlockLaysOutColoursPlaceAndRows)
{
    // A letter "A" in colour 12 on colour 3, in tile row 5, column 17.
    const TileBits bits = {
        0b001100, 0b010010, 0b100001, 0b100001, 0b111111, 0b100001,
        0b100001, 0b100001, 0b000000, 0b000000, 0b000000, 0b000000,
    };
    const CdgPacket expected = {
        0x09, 0x06,             // TV graphics, tile block
        0x00, 0x00,             // parity Q
        0x03, 0x0C,             // colour 0, colour 1
        0x05, 0x11,             // row 5, column 17
        0x0C, 0x12, 0x21, 0x21, // pixel rows, bit 5 the leftmost pixel
        0x3F, 0x21, 0x21, 0x21,
        0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, // parity P
    };
    EXPECT_EQ(tileBlock(TileMode::Normal, 3, 12, 5, 17, bits), expected);

    CdgPacket xorExpected = expected;
    xorExpected[1] = 0x26; // the XOR tile block, instruction 38
    EXPECT_EQ(tileBlock(TileMode::Xor, 3, 12, 5, 17, bits), xorExpected);
}

TEST(CdgPacket, PresetsAndColourTables)
{
    struct Case {
        const char* what;
        CdgPacket packet;
        CdgPacket expected;
    };
    const std::array<CdgColour, 8> colours = {{
        {15, 0, 0}, {0, 15, 0}, {0, 0, 15}, {10, 5, 12}, {15, 15, 15}, {0, 0, 0}, {1, 2, 3}, {8, 8, 8},
    }};
    const Case cases[] = {
        {"memory preset colour 5, repeat 3", memoryPreset(5, 3),
            {0x09, 0x01, 0, 0, 0x05, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"border preset colour 9", borderPreset(9),
            {0x09, 0x02, 0, 0, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Each entry as red:green-top / green-bottom:blue, e.g. (10,5,12) = 101001 011100.
        {"colours 0-7", loadColours(colours, false),
            {0x09, 0x1E, 0, 0, 0x3C, 0x00, 0x03, 0x30, 0x00, 0x0F, 0x29, 0x1C, 0x3F, 0x3F, 0x00, 0x00, 0x04,
                0x23, 0x22, 0x08, 0, 0, 0, 0}},
        {"colours 8-15", loadColours(colours, true),
            {0x09, 0x1F, 0, 0, 0x3C, 0x00, 0x03, 0x30, 0x00, 0x0F, 0x29, 0x1C, 0x3F, 0x3F, 0x00, 0x00, 0x04,
                0x23, 0x22, 0x08, 0, 0, 0, 0}},
        // What does not fit its field is cut to the bits a player reads.
        {"masked tile block", tileBlock(TileMode::Normal, 0x13, 0xF2, 18 + 32, 49 + 64, TileBits{0xFF, 0x40}),
            {0x09, 0x06, 0, 0, 0x03, 0x02, 0x12, 0x31, 0x3F, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.packet, c.expected) << c.what;
}

} // namespace
} // namespace tw::cdg
