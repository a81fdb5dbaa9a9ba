// UTF-8 decoding and encoding, and the letter tests of word splitting.
#include "Utf8.h"

namespace tw::lyrics {

// Converts between UTF-8 and code points, and sorts and lower-cases single code points by fixed
// ranges, with no locale and no state between calls. Decoding asks utf8SequenceAt for one sequence
// at a time; a length of 0 marks a malformed one, which uses up a single byte so that the loop
// still advances. The U+FFFD left in its place is no letter to isLetter.
std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Sequence sequence = utf8SequenceAt(text, i);
        if (sequence.length == 0) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(sequence.codePoint);
        i += sequence.length;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        appendUtf8(out, c);
    return out;
}

bool isLetter(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // From U+0080 to U+00BF only the two ordinal signs and the micro sign count.
    if (c < 0xC0)
        return c == 0xAA || c == 0xB5 || c == 0xBA;
    if (c == 0xD7 || c == 0xF7)
        return false;
    // The curly apostrophe U+2019 falls in this range, so it is no letter either.
    if (c >= 0x2000 && c <= 0x2BFF) // punctuation, symbols, arrows...
        return false;
    if (c >= 0x3000 && c <= 0x303F)
        return false;
    // Full-width punctuation and symbols (the letters and digits between them count).
    if ((c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
        (c >= 0xFF5B && c <= 0xFF65))
        return false;
    if (c == 0xFEFF || c == 0xFFFD)
        return false;
    return true;
}

char32_t toLower(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    // U+00D7 is the multiplication sign; adding 0x20 would make it the division sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0)
        return c + 1;
    // U+0138 is a small letter without a capital here, so from U+0139 the capitals are odd: 0x141
    // gives 0x142. U+0149 turns the parity back.
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1)
        return c + 1;
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0)
        return c + 1;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x179 && c <= 0x17E && c % 2 == 1)
        return c + 1;
    // Cyrillic and Greek capitals.
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c == 0x490)
        return 0x491;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;
    // These accented Greek capitals share no single offset: 0x386 is 0x26 below its small letter,
    // 0x38C is 0x40 below.
    switch (c) {
    case 0x386: return 0x3AC;
    case 0x388: return 0x3AD;
    case 0x389: return 0x3AE;
    case 0x38A: return 0x3AF;
    case 0x38C: return 0x3CC;
    case 0x38E: return 0x3CD;
    case 0x38F: return 0x3CE;
    default: break;
    }
    return c;
}

} // namespace tw::lyrics
