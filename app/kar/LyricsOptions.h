// What the lyrics subcommands share: reading a text file and choosing the language.
#pragma once

#include "lyrics/Language.h"
#include "lyrics/LyricsText.h"

#include <optional>
#include <string>
#include <string_view>

namespace tw::kar {

// A lyrics text is small; a larger file is refused rather than read into memory.
constexpr std::size_t kMaxTextBytes = 16 * 1024 * 1024;

// The bytes of a file, as they are; nothing with the reason in `error` when it cannot be read
// or is larger than kMaxTextBytes.
std::optional<std::string> readSmallFile(const std::string& path, std::string& error);

// The UTF-8 text of a file, without a byte order mark; nothing with the reason in `error`
// when it cannot be read, is larger than kMaxTextBytes or is not valid UTF-8.
std::optional<std::string> readTextFile(const std::string& path, std::string& error);

// The language of --lang when given (nothing, with `error`, for an unknown one or one whose
// dictionary is not installed), else defaultLanguage of the song's "@L" line, the text's
// script and the environment's locale (LC_ALL, LC_MESSAGES, LANG).
const lyrics::Language* chooseLanguage(const std::optional<std::string>& lang, std::string_view tagLine,
    std::string& error, std::string_view text = {});

// The text's syllables as the window's Split then Place Lyrics see them: words without a
// break split by the language's rules.
std::vector<lyrics::Syllable> sungSyllables(std::string_view text, const lyrics::Language& language);

} // namespace tw::kar
