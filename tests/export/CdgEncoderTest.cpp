// The encoder's stream played back: after each picture the player must show exactly that
// picture, sent in the fewest packets and placed to finish when it is due.
#include "support/CdgPlayer.h"
#include "export/CdgEncoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tw::cdg {
namespace {

using test::CdgPlayer;

// An encoder writing into memory, with a player that follows it packet by packet.
struct Recording {
    std::vector<std::uint8_t> bytes;
    CdgEncoder encoder{
        [this](std::span<const std::uint8_t> chunk) { bytes.insert(bytes.end(), chunk.begin(), chunk.end()); }};
    CdgPlayer player;

    std::uint64_t packets() const { return bytes.size() / kPacketSize; }
    const std::uint8_t* packet(std::uint64_t k) const { return bytes.data() + k * kPacketSize; }
    bool empty(std::uint64_t k) const
    {
        return std::all_of(packet(k), packet(k) + kPacketSize, [](std::uint8_t b) { return b == 0; });
    }
    // The instructions of the packets that do something, from packet `from` on: one letter
    // each, so that a case can say what it expects at a glance.
    std::string instructions(std::uint64_t from) const
    {
        std::string letters;
        for (std::uint64_t k = from; k < packets(); ++k) {
            if (empty(k))
                continue;
            switch (packet(k)[1]) {
            case 1: letters += 'M'; break;  // memory preset
            case 2: letters += 'B'; break;  // border preset
            case 6: letters += 'N'; break;  // normal tile block
            case 38: letters += 'X'; break; // XOR tile block
            case 30: letters += 'L'; break; // colours 0-7
            case 31: letters += 'H'; break; // colours 8-15
            default: letters += '?'; break;
            }
        }
        return letters;
    }
    // Shows `screen` at `due` and plays what that wrote; returns the instructions sent.
    std::string show(const CdgScreen& screen, std::uint64_t due)
    {
        const std::uint64_t from = packets();
        encoder.show(screen, due);
        player.play(std::span<const std::uint8_t>(bytes).subspan(from * kPacketSize));
        return instructions(from);
    }
};

using PixelFn = std::function<std::uint8_t(int x, int y)>;

void drawTile(CdgScreen& screen, int row, int column, const PixelFn& pixel)
{
    for (int y = 0; y < CdgScreen::kTileHeight; ++y)
        for (int x = 0; x < CdgScreen::kTileWidth; ++x)
            screen.setPixel(column * CdgScreen::kTileWidth + x, row * CdgScreen::kTileHeight + y, pixel(x, y));
}

// All 16 colours in one tile.
std::uint8_t sixteen(int x, int y) { return static_cast<std::uint8_t>((x + 6 * y) % 16); }

TEST(CdgEncoder, OpensWithSixteenClearsToColourZero)
{
    Recording r;
    EXPECT_EQ(r.instructions(0), std::string(16, 'M'));
    for (std::uint64_t k = 0; k < 16; ++k) {
        EXPECT_EQ(r.packet(k)[4], 0) << "colour";
        EXPECT_EQ(r.packet(k)[5], k) << "repeat";
    }
    EXPECT_EQ(r.encoder.packetsWritten(), 16u);
    EXPECT_EQ(r.show(CdgScreen{}, 1000), "") << "the cleared screen is already shown";
    EXPECT_EQ(r.packets(), 16u) << "nothing to send, nothing padded";
}

TEST(CdgEncoder, EachTileTakesTheFewestBlocks)
{
    struct Case {
        const char* what;
        PixelFn before; // the tile as shown, on a cleared screen when empty
        PixelFn after;
        std::string sent;
        int row = 5;
        int column = 10;
    };
    const auto pick = [](std::vector<std::uint8_t> colours) {
        return [colours](int x, int y) { return colours[static_cast<std::size_t>(x + y) % colours.size()]; };
    };
    const Case cases[] = {
        {"one colour", {}, [](int, int) { return std::uint8_t{7}; }, "N"},
        {"two colours", {}, pick({3, 12}), "N"},
        {"two colours in the border ring", {}, pick({3, 12}), "N", 17, 49},
        {"three colours", {}, pick({5, 9, 14}), "NX"},
        {"four colours two bits apart", {}, pick({4, 5, 6, 7}), "NX"},
        {"four colours three bits apart", {}, pick({1, 2, 4, 8}), "NXX"},
        {"sixteen colours", {}, sixteen, "NXXX"},
        {"the same tile", sixteen, sixteen, ""},
        // Flipping what is there beats drawing anew when the change spans less than the colours.
        {"a stroke across a many-coloured tile", sixteen,
            [](int x, int y) { return static_cast<std::uint8_t>(sixteen(x, y) ^ (x == y % 6 ? 9 : 0)); }, "X"},
        {"two kinds of stroke", sixteen,
            [](int x, int y) { return static_cast<std::uint8_t>(sixteen(x, y) ^ ((x + y) % 3)); }, "XX"},
        {"a many-coloured tile to two colours", sixteen, pick({2, 11}), "N"},
        {"a many-coloured tile to three colours", sixteen, pick({5, 9, 14}), "NX"},
    };
    for (const Case& c : cases) {
        Recording r;
        CdgScreen screen;
        if (c.before) {
            drawTile(screen, c.row, c.column, c.before);
            r.show(screen, 100);
        }
        drawTile(screen, c.row, c.column, c.after);
        EXPECT_EQ(r.show(screen, 1000), c.sent) << c.what;
        EXPECT_EQ(r.player.screen(), screen) << c.what;
    }
}

TEST(CdgEncoder, PaletteAndBorderChanges)
{
    struct Case {
        const char* what;
        std::function<void(CdgScreen&)> change;
        std::string sent;
    };
    const Case cases[] = {
        {"a low colour", [](CdgScreen& s) { s.setColour(3, {15, 0, 7}); }, "L"},
        {"a high colour", [](CdgScreen& s) { s.setColour(12, {1, 2, 3}); }, "H"},
        {"both halves", [](CdgScreen& s) { s.setColour(0, {8, 8, 8}); s.setColour(15, {15, 15, 15}); }, "LH"},
        // The tiles go first, so that the new colours land on the packet they are due.
        {"a tile and a colour", [](CdgScreen& s) { s.fillRect(60, 60, 6, 12, 2); s.setColour(2, {15, 15, 0}); },
            "NL"},
        {"the border", [](CdgScreen& s) { s.setBorder(5); }, "B"},
        {"the border with a tile drawn on it", [](CdgScreen& s) { s.setBorder(5); s.fillRect(0, 0, 3, 3, 1); },
            "BN"},
        // The ring keeps its colour: the new index is set, then the ring cleared back.
        {"the border index alone", [](CdgScreen& s) { s.setBorder(5); s.fill(0); }, "BM"},
    };
    for (const Case& c : cases) {
        Recording r;
        CdgScreen screen;
        c.change(screen);
        EXPECT_EQ(r.show(screen, 5000), c.sent) << c.what;
        EXPECT_EQ(r.player.screen(), screen) << c.what;
    }
}

TEST(CdgEncoder, AScreenOfOneColourIsAMemoryPreset)
{
    struct Case {
        const char* what;
        std::function<void(CdgScreen&)> change;
        std::string sent;
    };
    const auto lines = [](CdgScreen& s) {
        s.fill(7);
        // Three tiles in a row; the first two with a stroke in a third colour.
        s.fillRect(30, 36, 18, 6, 1);
        s.fillRect(31, 41, 10, 5, 2);
    };
    const Case cases[] = {
        {"one colour", [](CdgScreen& s) { s.fill(7); }, "M"},
        {"one colour back to the start", [](CdgScreen& s) { s.fill(0); }, "M"},
        {"one colour in a new border", [](CdgScreen& s) { s.fill(7); s.setBorder(4); }, "MB"},
        {"one colour over a new border", [](CdgScreen& s) { s.setBorder(4); s.fill(7); }, "BM"},
        {"a page of text on one colour", lines, "MNXNXN"},
    };
    for (const Case& c : cases) {
        Recording r;
        // Something in every tile, so that only a clear is cheap.
        CdgScreen screen;
        for (int row = 0; row < CdgScreen::kRows; ++row)
            for (int column = 0; column < CdgScreen::kColumns; ++column)
                drawTile(screen, row, column,
                    [&](int x, int y) { return static_cast<std::uint8_t>((x + y + row + column) % 3 + 1); });
        r.show(screen, 5000);
        c.change(screen);
        EXPECT_EQ(r.show(screen, 10000), c.sent) << c.what;
        EXPECT_EQ(r.player.screen(), screen) << c.what;
    }
}

TEST(CdgEncoder, AChangeEndsWhenItIsDueOrAsSoonAfterAsItCan)
{
    struct Case {
        const char* what;
        int tiles; // two-coloured tiles changed: a packet each
        std::uint64_t due;
        std::uint64_t start; // the packet the change begins at (the stream holds 16 before)
        std::uint64_t late;
    };
    const Case cases[] = {
        {"room to spare", 1, 1000, 999, 0},
        {"just fits", 4, 20, 16, 0},
        {"one too many", 5, 20, 16, 1},
        {"due before the stream's end", 2, 3, 16, 15},
        {"due at the start", 1, 0, 16, 17},
    };
    for (const Case& c : cases) {
        Recording r;
        CdgScreen screen;
        for (int k = 0; k < c.tiles; ++k)
            drawTile(screen, 3, 3 + k, [](int x, int) { return static_cast<std::uint8_t>(x % 2 + 1); });
        EXPECT_EQ(r.show(screen, c.due), std::string(static_cast<std::size_t>(c.tiles), 'N')) << c.what;
        EXPECT_EQ(r.player.screen(), screen) << c.what;
        ASSERT_EQ(r.packets(), c.start + static_cast<std::uint64_t>(c.tiles)) << c.what;
        for (std::uint64_t k = 16; k < r.packets(); ++k)
            EXPECT_EQ(r.empty(k), k < c.start) << c.what << ": packet " << k;
        EXPECT_EQ(r.encoder.latePackets(), c.late) << c.what;
        EXPECT_EQ(r.encoder.maxLateness(), c.late) << c.what;
        EXPECT_EQ(r.encoder.lateChanges(), c.late > 0 ? 1u : 0u) << c.what;

        r.encoder.finish(2000);
        EXPECT_EQ(r.bytes.size(), 2000 * kPacketSize) << c.what;
        EXPECT_TRUE(r.empty(1999)) << c.what;
        r.encoder.finish(1500);
        EXPECT_EQ(r.bytes.size(), 2000 * kPacketSize) << c.what << ": a stream is never cut";
        EXPECT_EQ(r.encoder.packetsWritten(), 2000u) << c.what;
    }
}

TEST(CdgEncoder, LateChangesAddUp)
{
    Recording r;
    CdgScreen screen;
    for (int row = 0; row < CdgScreen::kRows; ++row)
        for (int column = 0; column < CdgScreen::kColumns; ++column)
            drawTile(screen, row, column, sixteen);
    // 900 tiles of four blocks each, due a second in: the stream cannot make it.
    std::string blocks;
    for (int k = 0; k < 900; ++k)
        blocks += "NXXX";
    EXPECT_EQ(r.show(screen, 300), blocks);
    EXPECT_EQ(r.encoder.latePackets(), 16u + 3600u - 300u);
    // The next change is due during the first: it starts straight after it.
    drawTile(screen, 9, 25, [](int, int) { return std::uint8_t{1}; });
    EXPECT_EQ(r.show(screen, 600), "N");
    EXPECT_EQ(r.packets(), 16u + 3600u + 1u);
    EXPECT_EQ(r.encoder.lateChanges(), 2u);
    EXPECT_EQ(r.encoder.latePackets(), (16u + 3600u - 300u) + (16u + 3601u - 600u));
    EXPECT_EQ(r.encoder.maxLateness(), 16u + 3600u - 300u);
    EXPECT_EQ(r.player.screen(), screen);
}

TEST(CdgEncoder, RandomPicturesPlayBackExactly)
{
    std::mt19937 random(20261214);
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto index = [&] { return static_cast<std::uint8_t>(below(16)); };
    Recording r;
    CdgScreen screen;
    std::uint64_t due = 16;
    for (int step = 0; step < 150; ++step) {
        switch (below(8)) {
        case 0: // a new page
            screen.fill(index());
            break;
        case 1:
            screen.setBorder(index());
            break;
        case 2:
            screen.setColour(below(16), {index(), index(), index()});
            break;
        case 3: // noise: tiles of many colours
            for (int k = below(400); k > 0; --k)
                screen.setPixel(below(CdgScreen::kWidth), below(CdgScreen::kHeight), index());
            break;
        case 4: // a few colours scattered over a small area, as anti-aliased text gives
            for (int k = below(200), x = below(280), y = below(200); k > 0; --k)
                screen.setPixel(x + below(20), y + below(16), static_cast<std::uint8_t>(below(4) + 4));
            break;
        default: // strokes and wipes
            for (int k = below(6); k >= 0; --k)
                screen.fillRect(below(320) - 10, below(236) - 10, below(120), below(40), index());
            break;
        }
        due += static_cast<std::uint64_t>(below(900));
        r.show(screen, due);
        ASSERT_EQ(r.player.screen(), screen) << "step " << step;
        ASSERT_EQ(r.encoder.shown(), screen) << "step " << step;
    }
    r.encoder.finish(due + 300);
    EXPECT_EQ(r.bytes.size(), (due + 300) * kPacketSize);
    // The pictures called for every kind of packet, so every way of sending was played back.
    const std::string sent = r.instructions(CdgEncoder::kOpeningPresets);
    for (const char kind : std::string("MBNXLH"))
        EXPECT_NE(sent.find(kind), std::string::npos) << kind;
}

} // namespace
} // namespace tw::cdg
