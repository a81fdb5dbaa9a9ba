// UTF-8 text as code points and back, and the letter tests and case mapping that splitting
// words needs, for the Latin scripts whose hyphenation dictionaries the program uses.
#pragma once

#include "model/Utf8.h"

#include <string>
#include <string_view>
#include <vector>

namespace tw::lyrics {

// The code points of a UTF-8 text; a malformed sequence gives U+FFFD for its first byte and
// decoding goes on with the next, so every text decodes.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);
using tw::appendUtf8;

// Letters of the Latin, Greek and Cyrillic blocks (and any code point from U+0100 up that is
// not punctuation or a symbol of the general punctuation block), so that a word in a script
// without rules of its own still stays whole.
bool isLetter(char32_t c);
// Lower case of Latin letters (ASCII, Latin-1, Latin Extended-A), Cyrillic and Greek; others
// unchanged.
char32_t toLower(char32_t c);

} // namespace tw::lyrics
