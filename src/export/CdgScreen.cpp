// The indexed picture a CD+G player holds.
#include "CdgScreen.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tw::cdg {
namespace {

// Checks arguments before anything is stored, so a call that throws leaves the picture as it was.
// Pixels lie row by row, at y * kWidth + x. Single points off the screen throw, while rectangles
// are clipped, and the border is drawn as clipped rectangles too.
void checkIndex(int index, const char* what)
{
    if (index < 0 || index >= CdgScreen::kColourCount) {
        std::string message = what;
        message += " out of range: ";
        message += std::to_string(index);
        throw std::out_of_range(message);
    }
}

void checkPoint(int x, int y)
{
    // Each coordinate is checked by itself: x = 300 with y = 0 would otherwise give offset 300,
    // the first pixel of the next row.
    if (x < 0 || x >= CdgScreen::kWidth || y < 0 || y >= CdgScreen::kHeight) {
        std::string message = "point off the screen: ";
        message += std::to_string(x);
        message += ',';
        message += std::to_string(y);
        throw std::out_of_range(message);
    }
}

} // namespace

std::uint8_t CdgScreen::pixel(int x, int y) const
{
    checkPoint(x, y);
    return m_pixels[static_cast<std::size_t>(y * kWidth + x)];
}

void CdgScreen::setPixel(int x, int y, std::uint8_t index)
{
    checkPoint(x, y);
    checkIndex(index, "colour index");
    m_pixels[static_cast<std::size_t>(y * kWidth + x)] = index;
}

void CdgScreen::fill(std::uint8_t index)
{
    checkIndex(index, "colour index");
    m_pixels.fill(index);
}

void CdgScreen::fillRect(int x, int y, int width, int height, std::uint8_t index)
{
    checkIndex(index, "colour index");
    // A negative start is cut to 0 while the end still counts from the original x: x = -4 with
    // width 10 fills columns 0 to 5.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    // In 64 bits: a rectangle reaching past INT_MAX still ends at the screen's edge.
    const int right = static_cast<int>(std::min<long long>(static_cast<long long>(x) + width, kWidth));
    const int bottom = static_cast<int>(std::min<long long>(static_cast<long long>(y) + height, kHeight));
    // A rectangle that is empty, negative in size or wholly off the screen leaves an end at or
    // before its start, so nothing is drawn.
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            m_pixels[static_cast<std::size_t>(row * kWidth + column)] = index;
}

void CdgScreen::setBorder(std::uint8_t index)
{
    checkIndex(index, "border index");
    m_border = index;
    // Top and bottom strips span the full width; the side strips cover only rows 12 to 203 between
    // them, so no corner is filled twice.
    fillRect(0, 0, kWidth, kTileHeight, index);
    fillRect(0, kHeight - kTileHeight, kWidth, kTileHeight, index);
    fillRect(0, kTileHeight, kTileWidth, kSafeHeight, index);
    fillRect(kWidth - kTileWidth, kTileHeight, kTileWidth, kSafeHeight, index);
}

const CdgColour& CdgScreen::colour(int index) const
{
    checkIndex(index, "palette index");
    return m_palette[static_cast<std::size_t>(index)];
}

void CdgScreen::setColour(int index, CdgColour colour)
{
    checkIndex(index, "palette index");
    // Components share the index limit, as both are 4 bits.
    checkIndex(colour.r, "red component");
    checkIndex(colour.g, "green component");
    checkIndex(colour.b, "blue component");
    m_palette[static_cast<std::size_t>(index)] = colour;
}

} // namespace tw::cdg
