// A CD+G player for the tests: plays packets into a screen the way a karaoke player does,
// written from the packet format alone, so that what the encoder sends is checked by what
// it shows rather than by how it was put together.
#pragma once

#include "export/CdgScreen.h"

#include <cstdint>
#include <span>

namespace tw::cdg::test {

class CdgPlayer {
public:
    // Whole packets; an incomplete one at the end fails the test.
    void play(std::span<const std::uint8_t> bytes);
    const CdgScreen& screen() const { return m_screen; }
    std::uint64_t packetsPlayed() const { return m_played; }

private:
    void playPacket(std::span<const std::uint8_t, 24> packet);

    CdgScreen m_screen;
    std::uint64_t m_played = 0;
};

} // namespace tw::cdg::test
