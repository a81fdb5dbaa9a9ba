// Windows-1252 <-> UTF-8.
#include "Cp1252.h"

#include "Utf8.h"

#include <array>
#include <cstdint>

namespace tw {

namespace {

// Bytes 0x80..0x9F; everything else is the code point of the same number. The zeros of
// the table are the undefined bytes, which stand for the C1 control of their own number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98..9F
};

// Reads one UTF-8 sequence at `pos`, advancing it. Returns the code point, or -1 for a
// malformed sequence (bad lead byte, missing continuation, overlong form, surrogate, or
// beyond U+10FFFF), in which case pos moves past the bytes that were examined.
std::int32_t nextCodePoint(std::string_view s, std::size_t& pos)
{
    auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byteAt(pos++);
    if (lead < 0x80)
        return lead;
    int extra;
    std::int32_t value;
    std::int32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        return -1;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= s.size() || (byteAt(pos) & 0xC0) != 0x80)
            return -1;
        value = (value << 6) | (byteAt(pos++) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return -1;
    return value;
}

} // namespace

char32_t cp1252CodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0)
        return kHighControls[byte - 0x80];
    return byte;
}

int cp1252ByteOf(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    if (codePoint >= 0x80 && codePoint <= 0x9F)
        return kHighControls[codePoint - 0x80] == 0 ? static_cast<int>(codePoint) : -1;
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == codePoint)
            return static_cast<int>(0x80 + i);
    return -1;
}

std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
        appendUtf8(out, cp1252CodePoint(static_cast<unsigned char>(c)));
    return out;
}

Cp1252Encoding utf8ToCp1252(std::string_view utf8)
{
    Cp1252Encoding result;
    result.bytes.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::int32_t c = nextCodePoint(utf8, pos);
        if (c < 0) {
            ++result.invalid;
            result.bytes.push_back('?');
            continue;
        }
        int b = cp1252ByteOf(static_cast<char32_t>(c));
        if (b < 0) {
            ++result.unmappable;
            result.bytes.push_back('?');
            continue;
        }
        result.bytes.push_back(static_cast<char>(b));
    }
    return result;
}

} // namespace tw
