// The offered encodings, and the UTF-8 check that detection starts with.
#include "Encodings.h"

#include "Utf8.h"

#include <algorithm>

namespace tw {

namespace {

// Looks up an offered encoding by name, ignoring the case of ASCII letters only, and checks UTF-8
// by stepping from one sequence to the next.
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
    for (std::size_t i = 0; i < bytes.size();) {
        // Length 0 marks a malformed sequence and has to end the loop, since adding it would leave
        // i in place forever.
        const std::size_t length = utf8SequenceAt(bytes, i).length;
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

} // namespace tw
