// UTF-8 sequences read and written, in one place for the core, the tool and the lyrics text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

struct Utf8Sequence {
    char32_t codePoint = 0;
    std::size_t length = 0; // bytes; 0 when the sequence is malformed
};

// The sequence at text[i] (i < text.size()). Malformed: a bad lead byte, a missing
// continuation byte, an overlong form, a surrogate or a value beyond U+10FFFF.
Utf8Sequence utf8SequenceAt(std::string_view text, std::size_t i);

void appendUtf8(std::string& out, char32_t codePoint);

} // namespace tw
