// One hyphenation dictionary, loaded through libhyphen: where a lower-case word may break.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _HyphenDict;

namespace tw::lyrics {

class Hyphenator {
public:
    // Loads the dictionary at path; a missing or unreadable file leaves loaded() false and
    // breaks() empty, so that the sung-syllable rules still split words alone.
    explicit Hyphenator(const std::string& path);

    bool loaded() const { return m_dict != nullptr; }

    // For a word of lower-case letters, true at i when the word may break before letter i,
    // asked with the shortest fragments allowed (one letter either side). All false when the
    // dictionary is missing, cannot hold a letter of the word, or the word is longer than
    // kMaxLetters.
    std::vector<bool> breaks(const std::u32string& lowerWord) const;

    // libhyphen's own limit on the words it hyphenates.
    static constexpr std::size_t kMaxLetters = 90;

private:
    struct Free {
        void operator()(_HyphenDict* dict) const;
    };
    // The word in the dictionary's one-byte character set (KOI8-R, ISO8859-7...), one byte a
    // letter; nothing when a letter has no byte there.
    std::optional<std::string> inDictionaryCharset(const std::u32string& lowerWord) const;

    std::unique_ptr<_HyphenDict, Free> m_dict;
    bool m_utf8 = true;
    std::string m_charset; // of a dictionary not in UTF-8, as its first line names it
};

} // namespace tw::lyrics
