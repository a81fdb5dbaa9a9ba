// Bounded reads of a file's bytes: every byte the readers look at goes through a cursor,
// which refuses (RuntimeFailure) to read at or past its limit.
#pragma once

#include "ByteSource.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tw {

class ByteCursor {
public:
    explicit ByteCursor(ByteSource& source);

    std::uint64_t fileSize() const { return m_fileSize; }

    // Reads at or past `end` (or past the file's end, whichever comes first) fail with
    // RuntimeFailure(reason + where). The limit starts at the file's end.
    void limitTo(std::uint64_t end, std::string reason);
    void limitToFile();
    std::uint64_t limit() const { return m_limit; }

    std::uint8_t at(std::uint64_t pos)
    {
        std::uint64_t offset = pos - m_windowStart; // wraps for pos before the window
        if (offset < m_windowLength) [[likely]]
            return m_window[offset];
        return slowAt(pos);
    }

    std::uint16_t bigEndian16(std::uint64_t pos);
    std::uint32_t bigEndian32(std::uint64_t pos);

    // True when the four bytes at pos are `tag`; false also when the file ends first
    // (the chunk is missing, which the readers report as such).
    bool tagAt(std::uint64_t pos, std::string_view tag);

    struct Vlq {
        std::uint64_t value;
        std::uint64_t last; // position of its last byte
    };
    // A variable-length quantity at pos: at most kMaxVlqBytes bytes, the standard's limit. A
    // longer one is a fault of the file, a run-time failure, as is running past the limit.
    Vlq vlq(std::uint64_t pos);
    // The same, but nothing when it would run past the limit or be too long.
    std::optional<Vlq> tryVlq(std::uint64_t pos);

    // The n bytes from pos (within the limit) in one piece, for a reader that walks them by
    // index; they stay valid until the cursor is next asked for a byte outside them.
    std::span<const std::uint8_t> span(std::uint64_t pos, std::uint64_t n);

    // n bytes from pos as text, one byte per character.
    std::string text(std::uint64_t pos, std::uint64_t n);

    // Fails unless every position before `end` may be read.
    void require(std::uint64_t end);

    [[noreturn]] void fail(std::uint64_t pos) const;

    static constexpr int kMaxVlqBytes = 4;
    static constexpr std::uint64_t kMaxVlq = 0x0FFFFFFF;

private:
    std::uint8_t slowAt(std::uint64_t pos);
    void clipWindow();

    ByteSource& m_source;
    std::uint64_t m_fileSize;
    std::uint64_t m_limit;
    std::string m_reason;
    const std::uint8_t* m_window = nullptr;
    std::uint64_t m_windowStart = 0;
    std::uint64_t m_windowLength = 0; // clipped to the limit
    std::uint64_t m_windowRaw = 0;    // as the source gave it
};

} // namespace tw
