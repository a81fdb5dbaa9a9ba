// The languages whose words the program can split into sung syllables: the hyphenation
// dictionary of each, the family of sung-syllable rules it follows, and how a song's "@L"
// line or the desktop's locale names one.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tw::lyrics {

// Languages with rules of their own, and families whose rules are shared.
enum class RuleFamily {
    English,
    French,
    German,
    Spanish,
    Romance,  // Italian, Portuguese, Catalan: strong and weak vowels as in Spanish
    Germanic, // Dutch and the Scandinavian languages: vowel groups as in German
    Generic,  // every group of vowels is one syllable
    Cyrillic, // every vowel letter is a syllable of its own
    Greek,    // as Cyrillic, but for the letter pairs sung as one vowel ("ου", "αι")
};

// The writing a language's words come in. Words of another script than the chosen
// language's are split by their own script's rules.
enum class Script {
    Latin,
    Cyrillic,
    Greek,
    Japanese, // kana by mora, each kanji a syllable
    Chinese,  // each character a syllable
    Korean,   // each syllable block a syllable
};

struct Language {
    std::string_view code;       // "en_US"
    std::string_view name;       // "English (US)", as the language choice shows it
    std::string_view dictionary; // file name in the dictionary folder; empty for none needed
    RuleFamily rules;
    Script script = Script::Latin;
};

// Where Debian's hyphenation packages put their dictionaries.
constexpr std::string_view kDictionaryFolder = "/usr/share/hyphen";

constexpr std::string_view kFallbackLanguage = "en_US";

// Every language the program knows, whether or not its dictionary is installed.
std::span<const Language> knownLanguages();

// The language of a code such as "en_US", "en-us", "fr" or "de_AT.UTF-8": the exact one when
// known, else the first of the same language part; nothing for an unknown language.
const Language* findLanguage(std::string_view code);

// The known languages whose dictionary file exists in `folder` (or that need none), in the
// order of knownLanguages.
std::vector<const Language*> availableLanguages(std::string_view folder = kDictionaryFolder);

// The language a karaoke file's "@L" line names ("@LENGL", "@LFREN", "@LFRA", "@LDEUT",
// "@LGER", "@LESPA", "@LSPA"...), or nothing when the line names none the program knows.
const Language* languageOfTagLine(std::string_view line);

// The "@L" line a karaoke file of the language carries ("@LENGL", "@LFREN"...), which
// languageOfTagLine reads back as the same language.
std::string tagLineOf(const Language& language);

// The language of a locale name ("fr_FR.UTF-8", "de_DE@euro", "C"), or nothing.
const Language* languageOfLocale(std::string_view locale);

// The script most of a UTF-8 text's letters are written in, Latin when it has none: kana make
// it Japanese even among kanji, and Cyrillic with the letters only Ukrainian has is Ukrainian
// (`language` tells: "uk_UA" then, else the script's first language).
Script scriptOfText(std::string_view text, std::string_view* language = nullptr);

// The language a script's words are split in when the chosen language is of another script:
// English (US), Russian, Greek, Japanese, Chinese, Korean.
const Language& languageOfScript(Script script);

// The song's language as the lyrics panel first chooses it: the "@L" line's when it names a
// language whose dictionary is installed, else the one of the lyrics' script when that is not
// Latin, else the locale's, else English (US).
const Language& defaultLanguage(std::string_view tagLine, std::string_view locale,
    std::string_view folder = kDictionaryFolder, std::string_view lyrics = {});

} // namespace tw::lyrics
