// Text files and the language choice of the lyrics subcommands.
#include "LyricsOptions.h"

#include "lyrics/SyllableSplitter.h"
#include "lyrics/Utf8.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace tw::kar {

// Reads lyrics texts and picks the language that splits them into syllables. Raw bytes come from
// one reader, and the text reader builds on it by dropping the byte order mark and checking the
// UTF-8. Failures return nothing or a null pointer and leave the reason in `error`, which is
// meaningful just in that case.
std::optional<std::string> readSmallFile(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the text file " + path;
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    // The last read usually comes up short and fails, yet its bytes count: a 70000-byte file gives
    // 65536, then 4464 from a failed read that gcount still reports.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked after each block, so an oversized file is given up early; exactly 16 MiB passes.
        if (text.size() > kMaxTextBytes) {
            error = "the text file " + path + " is larger than " + std::to_string(kMaxTextBytes / (1024 * 1024)) +
                " MiB";
            return std::nullopt;
        }
    }
    if (in.bad()) {
        error = "cannot read the text file " + path;
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> readTextFile(const std::string& path, std::string& error)
{
    std::optional<std::string> read = readSmallFile(path, error);
    if (!read)
        return std::nullopt;
    std::string& text = *read;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    const std::u32string decoded = lyrics::decodeUtf8(text);
    // A replacement character may stand in the file itself, so finding one proves nothing. If
    // encoding the decoded text again gives other bytes, the character came from a malformed
    // sequence.
    if (std::ranges::find(decoded, U'\uFFFD') != decoded.end() && lyrics::encodeUtf8(decoded) != text) {
        error = "the text file " + path + " is not valid UTF-8";
        return std::nullopt;
    }
    return text;
}

const lyrics::Language* chooseLanguage(const std::optional<std::string>& lang, std::string_view tagLine,
    std::string& error, std::string_view text)
{
    if (lang) {
        const lyrics::Language* l = lyrics::findLanguage(*lang);
        if (!l) {
            error = "unknown language " + *lang + "; the languages installed are";
            for (const lyrics::Language* a : lyrics::availableLanguages())
                error += " " + std::string(a->code);
            return nullptr;
        }
        // A language can be known by its code and still lack its dictionary, hence this second
        // test with its own message.
        const std::vector<const lyrics::Language*> installed = lyrics::availableLanguages();
        if (std::ranges::find(installed, l) == installed.end()) {
            error = "the hyphenation dictionary of " + std::string(l->code) + " is not installed (" +
                std::string(lyrics::kDictionaryFolder) + "/" + std::string(l->dictionary) + ")";
            return nullptr;
        }
        return l;
    }
    std::string locale;
    // The first variable that is set and not empty wins; an empty LC_ALL falls through to the
    // next.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    return &lyrics::defaultLanguage(tagLine, locale, lyrics::kDictionaryFolder, text);
}

std::vector<lyrics::Syllable> sungSyllables(std::string_view text, const lyrics::Language& language)
{
    const lyrics::SyllableSplitter splitter(language);
    return lyrics::parseSyllables(lyrics::splitText(text, splitter));
}

} // namespace tw::kar
