// The tests' CD+G player: each packet played into the screen as a karaoke player plays it.
#include "support/CdgPlayer.h"

#include <gtest/gtest.h>

namespace tw::cdg::test {

// Cuts the bytes into 24-byte packets and plays them in order. A failed ASSERT returns before the
// loop, so a run with a ragged end leaves the screen untouched; an empty span passes and plays
// nothing.
void CdgPlayer::play(std::span<const std::uint8_t> bytes)
{
    ASSERT_EQ(bytes.size() % 24, 0u) << "an incomplete packet";
    for (std::size_t at = 0; at < bytes.size(); at += 24)
        playPacket(bytes.subspan(at).first<24>());
}

void CdgPlayer::playPacket(std::span<const std::uint8_t, 24> packet)
{
    // Counted before the command is looked at, so packets ignored below are counted as well.
    ++m_played;
    // Only the low six bits of each byte belong to the graphics, hence the masks here and below.
    if ((packet[0] & 0x3F) != 0x09)
        return;
    const std::uint8_t* data = packet.data() + 4;
    const auto colour = [&](int k) { return static_cast<std::uint8_t>(data[k] & 0x0F); };
    switch (packet[1] & 0x3F) {
    case 1: // memory preset: the whole screen
        m_screen.fill(colour(0));
        break;
    case 2: // border preset: the ring of tiles around the 288 x 192 inside
        m_screen.setBorder(colour(0));
        break;
    case 6:
    case 38: {
        const int row = data[2] & 0x1F;
        const int column = data[3] & 0x3F;
        // Five bits reach row 31 and six reach column 63, so a packet can name a tile off the
        // screen; it is dropped whole.
        if (row >= CdgScreen::kRows || column >= CdgScreen::kColumns)
            return;
        const bool xorMode = (packet[1] & 0x3F) == 38;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 6; ++x) {
                // Bit 5 is the leftmost pixel of the row: 0x20 sets only x = 0.
                const bool set = (data[4 + y] >> (5 - x)) & 1;
                const std::uint8_t index = set ? colour(1) : colour(0);
                const int px = column * 6 + x;
                const int py = row * 12 + y;
                // XOR works on colour indices: 3 over 5 gives 6, and the same tile sent again
                // brings 5 back.
                m_screen.setPixel(px, py, xorMode ? static_cast<std::uint8_t>(m_screen.pixel(px, py) ^ index) : index);
            }
        }
        break;
    }
    case 30:
    case 31: {
        const int first = (packet[1] & 0x3F) == 31 ? 8 : 0;
        for (int k = 0; k < 8; ++k) {
            const int high = data[2 * k] & 0x3F;
            const int low = data[2 * k + 1] & 0x3F;
            // Four bits a component, with green split over both bytes: high 0x2D and low 0x1A give
            // red 11, green 5 and blue 10.
            m_screen.setColour(first + k, {static_cast<std::uint8_t>(high >> 2),
                static_cast<std::uint8_t>(((high & 3) << 2) | (low >> 4)), static_cast<std::uint8_t>(low & 0x0F)});
        }
        break;
    }
    default: // what the encoder never sends
        break;
    }
}

} // namespace tw::cdg::test
