// The picture a CD+G player holds: 300 x 216 pixels, each an index into a palette of 16
// colours of 12 bits. The screen is laid out in tiles of 6 x 12 pixels, 50 across and 18
// down; the outer ring of tiles is the border, which many TVs cut off, so what must be seen
// goes in the 288 x 192 inside it.
#pragma once

#include <array>
#include <cstdint>

namespace tw::cdg {

// A palette entry: 4 bits each of red, green and blue.
struct CdgColour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const CdgColour&) const = default;
};

class CdgScreen {
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 216;
    static constexpr int kTileWidth = 6;
    static constexpr int kTileHeight = 12;
    static constexpr int kColumns = kWidth / kTileWidth;  // 50
    static constexpr int kRows = kHeight / kTileHeight;   // 18
    static constexpr int kColourCount = 16;
    // The area inside the border ring.
    static constexpr int kSafeLeft = kTileWidth;
    static constexpr int kSafeTop = kTileHeight;
    static constexpr int kSafeWidth = kWidth - 2 * kTileWidth;   // 288
    static constexpr int kSafeHeight = kHeight - 2 * kTileHeight; // 192

    using Palette = std::array<CdgColour, kColourCount>;

    // Every pixel index 0, every colour black, the border index 0: a player's screen after
    // a clear to colour 0.
    CdgScreen() = default;

    // Throw std::out_of_range for a point off the screen or an index above 15.
    std::uint8_t pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint8_t index);

    // Every pixel, the border ring's as well (what a player's Memory Preset does).
    void fill(std::uint8_t index);
    // Only where the rectangle lies on the screen.
    void fillRect(int x, int y, int width, int height, std::uint8_t index);

    // The index the border ring was last filled with; setting it fills the ring's pixels
    // (what a player's Border Preset does). The ring's pixels may be drawn over afterwards.
    std::uint8_t border() const { return m_border; }
    void setBorder(std::uint8_t index);

    const Palette& palette() const { return m_palette; }
    const CdgColour& colour(int index) const;
    // Throws std::out_of_range for an index above 15 or a component above 15.
    void setColour(int index, CdgColour colour);

    static bool inBorder(int column, int row)
    {
        return column == 0 || column == kColumns - 1 || row == 0 || row == kRows - 1;
    }

    bool operator==(const CdgScreen&) const = default;

private:
    std::array<std::uint8_t, kWidth * kHeight> m_pixels{};
    Palette m_palette{};
    std::uint8_t m_border = 0;
};

} // namespace tw::cdg
