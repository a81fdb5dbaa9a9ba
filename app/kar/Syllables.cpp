// `tunewright-kar syllables [--lang LL_CC] FILE`: the text of FILE with its words split into
// sung syllables, as the lyrics panel's Split does.
#include "LyricsOptions.h"
#include "Tool.h"

#include "lyrics/LyricsText.h"
#include "lyrics/SyllableSplitter.h"

#include <cstdio>

namespace {

// Reads one text file, picks a language for it and writes the text back to standard output with
// its words split. The arguments are settled first, then the file is read, then the splitter runs
// over the whole text at once.
constexpr std::string_view kUsage = "syllables [--lang LL_CC] FILE";

} // namespace

int runSyllables(const std::vector<std::string>& args)
{
    using namespace tw::kar;

    std::optional<std::string> lang;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--lang") {
            if (i + 1 == args.size())
                return usageError("syllables", kUsage, "--lang needs a value");
            lang = args[++i];
        } else if (args[i].starts_with("--")) {
            return usageError("syllables", kUsage, "unknown option " + args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 1)
        return usageError("syllables", kUsage, files.empty() ? "give the text file" : "give one text file");

    std::string error;
    // Checked before the file is opened, so a bad --lang is a usage error even when the file is
    // unreadable too.
    if (lang && !chooseLanguage(lang, "", error))
        return usageError("syllables", kUsage, error);
    const std::optional<std::string> text = readTextFile(files[0], error);
    if (!text) {
        std::fprintf(stderr, "tunewright-kar syllables: %s\n", error.c_str());
        return kExitFailed;
    }
    // This second call also passes the text, which matters when no --lang was given; a given code
    // has already been accepted above.
    const tw::lyrics::Language* language = chooseLanguage(lang, "", error, *text);
    const tw::lyrics::SyllableSplitter splitter(*language);
    if (!writeOut(tw::lyrics::splitText(*text, splitter)) || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tunewright-kar syllables: cannot write to standard output\n");
        return kExitFailed;
    }
    return kExitOk;
}
