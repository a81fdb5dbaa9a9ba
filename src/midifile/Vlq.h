// Big-endian integers and variable-length quantities as Standard MIDI Files write them.
#pragma once

#include <cstdint>
#include <vector>

namespace tw {

// Appends value as a variable-length quantity: 7 bits a byte, most significant group first,
// bit 7 set on every byte but the last. 0 gives 00, 128 gives 81 00, 0x0FFFFFFF gives FF FF FF 7F.
inline void appendVlq(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    std::uint8_t groups[10];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value > 0);
    while (n > 1)
        out.push_back(static_cast<std::uint8_t>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

inline void appendBigEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

} // namespace tw
