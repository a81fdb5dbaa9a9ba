// Writes a .cdg stream from a series of pictures, each due at a packet index (its time in
// seconds x 300). The encoder keeps only the picture the player shows, so a song of any
// length is streamed a picture at a time; each picture is sent as the few packets that turn
// the shown one into it, placed to finish just as it is due.
#pragma once

#include "CdgPacket.h"
#include "CdgScreen.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tw::cdg {

// Receives the stream's bytes in order, always whole packets.
using CdgSink = std::function<void(std::span<const std::uint8_t>)>;

class CdgEncoder {
public:
    // How often the opening clear is sent: players expect it repeated.
    static constexpr int kOpeningPresets = 16;

    // Writes the opening clear to colour 0 (packets 0-15): from there on the player shows a
    // default CdgScreen, whatever it showed before.
    explicit CdgEncoder(CdgSink sink);

    // Sends what it takes to have the player show `screen` (pixels, palette, border index)
    // once packets up to `packetIndex` have played: the change takes the packets just before
    // `packetIndex`, the stream padded with empty packets up to it. A change that does not fit
    // between the end of the stream and `packetIndex` is written straight after the stream
    // and finishes late (see latePackets()). Palette loads come last, so that a colour change
    // lands on its packet.
    void show(const CdgScreen& screen, std::uint64_t packetIndex);

    // Pads the stream with empty packets up to `packetIndex` (the song's length x 300); the
    // stream is left as it is when it is already that long.
    void finish(std::uint64_t packetIndex);

    const CdgScreen& shown() const { return m_shown; }
    std::uint64_t packetsWritten() const { return m_written; }
    // Changes that finished after they were due, the packets they ran over by in all, and
    // the longest such overrun.
    std::uint64_t lateChanges() const { return m_lateChanges; }
    std::uint64_t latePackets() const { return m_latePackets; }
    std::uint64_t maxLateness() const { return m_maxLateness; }

private:
    void encodeChange(const CdgScreen& screen);
    void append(const CdgPacket& packet);
    void pad(std::uint64_t packetIndex);

    CdgSink m_sink;
    CdgScreen m_shown;
    std::vector<std::uint8_t> m_change; // the packets of the change being sent, kept for reuse
    std::uint64_t m_written = 0;
    std::uint64_t m_lateChanges = 0;
    std::uint64_t m_latePackets = 0;
    std::uint64_t m_maxLateness = 0;
};

} // namespace tw::cdg
