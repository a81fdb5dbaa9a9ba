// The offered encodings, and the UTF-8 check that detection starts with.
#include "Encodings.h"

#include <algorithm>

namespace tw {

namespace {

bool sameLetters(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
        return lower(x) == lower(y);
    });
}

} // namespace

const OfferedEncoding* findOfferedEncoding(std::string_view name)
{
    for (const OfferedEncoding& e : kOfferedEncodings)
        if (sameLetters(e.name, name))
            return &e;
    return nullptr;
}

bool isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
        const unsigned char lead = at(i);
        std::size_t n;
        char32_t value;
        char32_t minimum;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
            n = 2, value = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            n = 3, value = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            n = 4, value = lead & 0x07, minimum = 0x10000;
        else
            return false;
        if (bytes.size() - i < n)
            return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((at(i + k) & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (at(i + k) & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

} // namespace tw
