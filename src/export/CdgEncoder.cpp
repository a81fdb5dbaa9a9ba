// The CD+G encoder: pictures turned into the fewest tile blocks, each change due on its packet.
#include "CdgEncoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace tw::cdg {
namespace {

constexpr int kTilePixels = CdgScreen::kTileWidth * CdgScreen::kTileHeight;
constexpr int kTileCount = CdgScreen::kColumns * CdgScreen::kRows;

using Tile = std::array<std::uint8_t, kTilePixels>;

Tile tileOf(const CdgScreen& screen, int row, int column)
{
    Tile tile;
    const int left = column * CdgScreen::kTileWidth;
    const int top = row * CdgScreen::kTileHeight;
    for (int y = 0; y < CdgScreen::kTileHeight; ++y)
        for (int x = 0; x < CdgScreen::kTileWidth; ++x)
            tile[static_cast<std::size_t>(y * CdgScreen::kTileWidth + x)] = screen.pixel(left + x, top + y);
    return tile;
}

Tile uniformTile(std::uint8_t index)
{
    Tile tile;
    tile.fill(index);
    return tile;
}

// Which of the 16 values occur, a bit each.
template <typename Value>
std::uint16_t valuesIn(Value&& valueAt)
{
    std::uint16_t present = 0;
    for (int k = 0; k < kTilePixels; ++k)
        present = static_cast<std::uint16_t>(present | (1u << valueAt(k)));
    return present;
}

std::uint16_t colours(const Tile& tile)
{
    return valuesIn([&](int k) { return tile[static_cast<std::size_t>(k)]; });
}

std::uint16_t differences(const Tile& from, const Tile& to)
{
    return valuesIn([&](int k) { return from[static_cast<std::size_t>(k)] ^ to[static_cast<std::size_t>(k)]; });
}

// Colour indices seen as 4-bit vectors over the two-element field: the values present lie
// in base ^ (an XOR of some of the basis vectors). A tile takes a block per basis vector (at
// least one): a normal block lays down base and base ^ basis[0]; each XOR block after it
// flips in, pixel by pixel, one more vector or not.
struct AffineSpan {
    std::uint8_t base = 0;
    std::array<std::uint8_t, 4> basis{};
    int dimension = 0;
    // For each value in the span, the basis vectors it takes, a bit each.
    std::array<std::uint8_t, 16> coordinates{};
};

AffineSpan affineSpan(std::uint16_t present)
{
    AffineSpan span;
    while (!(present & (1u << span.base)))
        ++span.base;
    std::array<std::uint8_t, 4> byTopBit{}; // Gaussian elimination, a vector per leading bit
    for (int value = 0; value < 16; ++value) {
        if (!(present & (1u << value)))
            continue;
        auto x = static_cast<std::uint8_t>(value ^ span.base);
        for (int bit = 3; bit >= 0 && x != 0; --bit) {
            if (!(x & (1u << bit)))
                continue;
            auto& vector = byTopBit[static_cast<std::size_t>(bit)];
            if (vector == 0) {
                vector = x;
                span.basis[static_cast<std::size_t>(span.dimension++)] = x;
                x = 0;
            } else {
                x = static_cast<std::uint8_t>(x ^ vector);
            }
        }
    }
    for (unsigned choice = 0; choice < (1u << span.dimension); ++choice) {
        std::uint8_t value = span.base;
        for (int k = 0; k < span.dimension; ++k)
            if (choice & (1u << k))
                value = static_cast<std::uint8_t>(value ^ span.basis[static_cast<std::size_t>(k)]);
        span.coordinates[value] = static_cast<std::uint8_t>(choice);
    }
    return span;
}

// Blocks for a span: a constant still takes one.
int blocksFor(const AffineSpan& span) { return std::max(span.dimension, 1); }

// The fewest tile blocks that turn `from` into `to`: XOR blocks from what is there, or a
// normal block (which sets the tile whatever it showed) and XOR blocks after it; a tie goes
// to the normal block, which also mends whatever the player got wrong before.
struct TilePlan {
    int blocks = 0;
    bool fromScratch = false;
    AffineSpan span;
};

TilePlan planTile(const Tile& from, const Tile& to)
{
    const std::uint16_t changes = differences(from, to);
    if (changes == 1) // only "XOR 0": the same tile
        return {};
    TilePlan scratch{0, true, affineSpan(colours(to))};
    scratch.blocks = blocksFor(scratch.span);
    if (scratch.blocks == 1)
        return scratch;
    TilePlan flips{0, false, affineSpan(changes)};
    flips.blocks = blocksFor(flips.span);
    return flips.blocks < scratch.blocks ? flips : scratch;
}

std::optional<std::uint8_t> uniformColour(const Tile& tile)
{
    const std::uint16_t present = colours(tile);
    if (present & (present - 1))
        return std::nullopt;
    for (std::uint8_t index = 0; index < 16; ++index)
        if (present == (1u << index))
            return index;
    return std::nullopt;
}

// Appends the blocks of `plan` that turn `from` into `to` at a tile's place.
template <typename Append>
void sendTile(const TilePlan& plan, const Tile& from, const Tile& to, int row, int column, Append&& append)
{
    const AffineSpan& span = plan.span;
    for (int block = 0; block < plan.blocks; ++block) {
        TileBits bits{};
        for (std::size_t k = 0; k < to.size(); ++k) {
            const int value = plan.fromScratch ? to[k] : from[k] ^ to[k];
            if (span.coordinates[static_cast<std::size_t>(value)] & (1u << block)) {
                auto& rowBits = bits[k / CdgScreen::kTileWidth];
                rowBits = static_cast<std::uint8_t>(rowBits | (0x20u >> (k % CdgScreen::kTileWidth)));
            }
        }
        // The base goes in with the first block; the later ones flip a vector or nothing.
        const bool first = block == 0;
        const std::uint8_t colour0 = first ? span.base : 0;
        const auto colour1 = static_cast<std::uint8_t>(colour0 ^ span.basis[static_cast<std::size_t>(block)]);
        const TileMode mode = first && plan.fromScratch ? TileMode::Normal : TileMode::Xor;
        append(tileBlock(mode, colour0, colour1, row, column, bits));
    }
}

} // namespace

CdgEncoder::CdgEncoder(CdgSink sink) : m_sink(std::move(sink))
{
    for (int repeat = 0; repeat < kOpeningPresets; ++repeat)
        append(memoryPreset(0, static_cast<std::uint8_t>(repeat)));
    m_sink(m_change);
    m_written = kOpeningPresets;
    m_change.clear();
}

void CdgEncoder::append(const CdgPacket& packet)
{
    m_change.insert(m_change.end(), packet.begin(), packet.end());
}

void CdgEncoder::pad(std::uint64_t packetIndex)
{
    // A second's worth at a time: a long instrumental break is many packets.
    static constexpr std::array<std::uint8_t, kPacketSize * kPacketsPerSecond> kEmpty{};
    while (m_written < packetIndex) {
        const std::uint64_t count = std::min<std::uint64_t>(packetIndex - m_written, kPacketsPerSecond);
        m_sink(std::span<const std::uint8_t>(kEmpty.data(), static_cast<std::size_t>(count * kPacketSize)));
        m_written += count;
    }
}

void CdgEncoder::show(const CdgScreen& screen, std::uint64_t packetIndex)
{
    m_change.clear();
    encodeChange(screen);
    const std::uint64_t count = m_change.size() / kPacketSize;
    if (count == 0)
        return;
    pad(packetIndex > count ? packetIndex - count : 0);
    m_sink(m_change);
    m_written += count;
    if (m_written > packetIndex) {
        const std::uint64_t late = m_written - packetIndex;
        ++m_lateChanges;
        m_latePackets += late;
        m_maxLateness = std::max(m_maxLateness, late);
    }
}

void CdgEncoder::finish(std::uint64_t packetIndex) { pad(packetIndex); }

void CdgEncoder::encodeChange(const CdgScreen& screen)
{
    struct TileState {
        Tile wanted;
        std::optional<std::uint8_t> uniform;
        bool ring = false;
        int fromShown = 0;
        int fromScratch = 0;
    };
    const bool borderChanges = screen.border() != m_shown.border();
    // Tiles as they are wanted, in the order they are sent (row by row).
    std::vector<TileState> tiles;
    tiles.reserve(kTileCount);
    // For each colour, the tiles to be sent that a clear to it would spare.
    std::array<int, 16> spared{};
    for (int row = 0; row < CdgScreen::kRows; ++row) {
        for (int column = 0; column < CdgScreen::kColumns; ++column) {
            TileState& tile = tiles.emplace_back();
            tile.wanted = tileOf(screen, row, column);
            tile.uniform = uniformColour(tile.wanted);
            tile.ring = CdgScreen::inBorder(column, row);
            tile.fromShown = planTile(tileOf(m_shown, row, column), tile.wanted).blocks;
            tile.fromScratch = blocksFor(affineSpan(colours(tile.wanted)));
            // A new border index repaints the ring: its tiles change even when their pixels do not.
            const bool sent = tile.fromShown > 0 || (borderChanges && tile.ring && tile.uniform != screen.border());
            if (sent && tile.uniform)
                ++spared[*tile.uniform];
        }
    }

    // Clearing the screen first pays when many changed tiles become a single colour (a new
    // page of lyrics on a plain background). The border preset is sent when the border index
    // changes, or when it saves redrawing the ring; before the clear when the clear paints the
    // ring as wanted, after it otherwise.
    struct Choice {
        std::optional<std::uint8_t> clear;
        bool border = false;
        bool borderFirst = false;
        int packets = 0;
    };
    // On a single colour a tile costs what it costs from scratch (XOR by a constant spans
    // what the colours span), unless it is that colour.
    const auto evaluate = [&](std::optional<std::uint8_t> clear) {
        Choice choice{clear, false, false, clear ? 1 : 0};
        int ringAsIs = 0;
        int ringFromBorder = 0;
        for (const TileState& tile : tiles) {
            const int blocks = !clear ? tile.fromShown : tile.uniform == clear ? 0 : tile.fromScratch;
            if (!tile.ring) {
                choice.packets += blocks;
                continue;
            }
            ringAsIs += blocks;
            ringFromBorder += tile.uniform == screen.border() ? 0 : tile.fromScratch;
        }
        choice.border = borderChanges || ringFromBorder + 1 < ringAsIs;
        choice.borderFirst = choice.border && clear && ringAsIs < ringFromBorder;
        choice.packets += !choice.border ? ringAsIs : 1 + (choice.borderFirst ? ringAsIs : ringFromBorder);
        return choice;
    };
    Choice best = evaluate(std::nullopt);
    const auto most = std::max_element(spared.begin(), spared.end());
    if (*most >= 2) {
        const Choice cleared = evaluate(static_cast<std::uint8_t>(most - spared.begin()));
        if (cleared.packets < best.packets)
            best = cleared;
    }

    if (best.border && best.borderFirst)
        append(borderPreset(screen.border()));
    if (best.clear)
        append(memoryPreset(*best.clear, 0));
    if (best.border && !best.borderFirst)
        append(borderPreset(screen.border()));
    const auto appendPacket = [this](const CdgPacket& packet) { append(packet); };
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        const TileState& tile = tiles[k];
        const int row = static_cast<int>(k) / CdgScreen::kColumns;
        const int column = static_cast<int>(k) % CdgScreen::kColumns;
        const Tile from = tile.ring && best.border && !best.borderFirst ? uniformTile(screen.border())
            : best.clear                                                 ? uniformTile(*best.clear)
                                                                         : tileOf(m_shown, row, column);
        sendTile(planTile(from, tile.wanted), from, tile.wanted, row, column, appendPacket);
    }

    const CdgScreen::Palette& wanted = screen.palette();
    const CdgScreen::Palette& had = m_shown.palette();
    for (const bool upper : {false, true}) {
        const std::size_t first = upper ? 8 : 0;
        if (!std::equal(wanted.begin() + first, wanted.begin() + first + 8, had.begin() + first))
            append(loadColours(std::span<const CdgColour, 8>(wanted.data() + first, 8), upper));
    }
    m_shown = screen;
}

} // namespace tw::cdg
