// Bounded reads of a file's bytes.
#include "ByteCursor.h"

#include "model/Failure.h"

#include <algorithm>

namespace tw {

namespace {

// Bytes asked of the source at a time; the walk reads a handful per event.
constexpr std::size_t kMinWindow = 64;

const char* const kFileEnds = "the file ends in the middle of its data";

} // namespace

// The window starts empty, so the first read goes through slowAt. The source is held by reference
// and must outlive the cursor.
ByteCursor::ByteCursor(ByteSource& source)
    : m_source(source), m_fileSize(source.size()), m_limit(m_fileSize), m_reason(kFileEnds)
{
}

void ByteCursor::limitTo(std::uint64_t end, std::string reason)
{
    // The limit never passes the file's end; there the caller's reason is dropped, because it is
    // the file that runs out.
    if (end >= m_fileSize) {
        m_limit = m_fileSize;
        m_reason = kFileEnds;
    } else {
        m_limit = end;
        m_reason = std::move(reason);
    }
    // at() compares only with the window's length, so without this a lowered limit would leave
    // buffered bytes beyond it readable.
    clipWindow();
}

void ByteCursor::limitToFile()
{
    m_limit = m_fileSize;
    m_reason = kFileEnds;
    clipWindow();
}

void ByteCursor::clipWindow()
{
    // Clipping starts from the raw length, so raising the limit again gives bytes back without a
    // new read: 64 raw bytes from 100 clip to 20 under a limit of 120, and return to 64 under 500.
    // The comparison keeps the subtraction from wrapping.
    m_windowLength = m_limit > m_windowStart ? std::min(m_windowRaw, m_limit - m_windowStart) : 0;
}

void ByteCursor::fail(std::uint64_t pos) const
{
    throw RuntimeFailure(m_reason + " (reading byte " + std::to_string(pos) + " of " + std::to_string(m_fileSize) +
        ")");
}

std::uint8_t ByteCursor::slowAt(std::uint64_t pos)
{
    // Tested before the source is asked, since window() needs a position inside the file. The new
    // window then starts at pos and keeps at least that byte after clipping.
    if (pos >= m_limit)
        fail(pos);
    std::span<const std::uint8_t> w = m_source.window(pos, kMinWindow);
    if (w.empty())
        fail(pos);
    m_window = w.data();
    m_windowStart = pos;
    m_windowRaw = w.size();
    clipWindow();
    return m_window[0];
}

std::uint16_t ByteCursor::bigEndian16(std::uint64_t pos)
{
    return static_cast<std::uint16_t>((at(pos) << 8) | at(pos + 1));
}

std::uint32_t ByteCursor::bigEndian32(std::uint64_t pos)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | at(pos + static_cast<std::uint64_t>(i));
    return value;
}

bool ByteCursor::tagAt(std::uint64_t pos, std::string_view tag)
{
    // The first test keeps m_limit - pos from wrapping.
    if (pos > m_limit || m_limit - pos < tag.size())
        return false;
    for (std::size_t i = 0; i < tag.size(); ++i)
        if (at(pos + i) != static_cast<std::uint8_t>(tag[i]))
            return false;
    return true;
}

// Each byte gives seven bits, highest first, and its top bit says another follows: 0x81 0x48 is (1
// << 7) | 0x48 = 200. The data after the quantity starts at last + 1.
ByteCursor::Vlq ByteCursor::vlq(std::uint64_t pos)
{
    const std::uint64_t first = pos;
    std::uint8_t b = at(pos);
    std::uint64_t value = b & 0x7F;
    for (int bytes = 1; b & 0x80; ++bytes) {
        if (bytes == kMaxVlqBytes)
            throw RuntimeFailure("the variable-length quantity at byte " + std::to_string(first) + " is longer than " +
                std::to_string(kMaxVlqBytes) + " bytes");
        b = at(++pos);
        value = (value << 7) | (b & 0x7F);
    }
    return {value, pos};
}

std::optional<ByteCursor::Vlq> ByteCursor::tryVlq(std::uint64_t pos)
{
    if (pos >= m_limit)
        return std::nullopt;
    std::uint8_t b = at(pos);
    std::uint64_t value = b & 0x7F;
    for (int bytes = 1; b & 0x80; ++bytes) {
        // The length is tested before pos moves on, and the limit before at() would throw. A
        // failing source still throws.
        if (bytes == kMaxVlqBytes || ++pos >= m_limit)
            return std::nullopt;
        b = at(pos);
        value = (value << 7) | (b & 0x7F);
    }
    return Vlq{value, pos};
}

void ByteCursor::require(std::uint64_t end)
{
    // Names the limit itself, the first position that may not be read.
    if (end > m_limit)
        fail(m_limit);
}

std::span<const std::uint8_t> ByteCursor::span(std::uint64_t pos, std::uint64_t n)
{
    // An empty range returns before the limit test, so pos may lie past the limit; decodeChunk can
    // ask this for a chunk with no bytes left.
    if (n == 0)
        return {};
    require(pos + n);
    // The held window serves only if it covers the whole range; otherwise all n bytes are asked
    // for again from pos, as the result must be one piece.
    if (pos < m_windowStart || pos + n > m_windowStart + m_windowLength) {
        std::span<const std::uint8_t> w = m_source.window(pos, static_cast<std::size_t>(n));
        if (w.size() < n)
            fail(pos + w.size());
        m_window = w.data();
        m_windowStart = pos;
        m_windowRaw = w.size();
        clipWindow();
    }
    return {m_window + (pos - m_windowStart), static_cast<std::size_t>(n)};
}

std::string ByteCursor::text(std::uint64_t pos, std::uint64_t n)
{
    require(pos + n);
    std::string out;
    out.reserve(static_cast<std::size_t>(n));
    while (n > 0) {
        at(pos); // brings pos into the window
        // Takes what the clipped window still holds, so a long text is gathered over several
        // windows: with 10 bytes left of 25 wanted, 10 are copied and the next at() loads more.
        std::uint64_t take = std::min(n, m_windowLength - (pos - m_windowStart));
        const std::uint8_t* first = m_window + (pos - m_windowStart);
        out.append(reinterpret_cast<const char*>(first), static_cast<std::size_t>(take));
        pos += take;
        n -= take;
    }
    return out;
}

} // namespace tw
