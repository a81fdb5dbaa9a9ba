// How often the splitter gives the syllables a singer sings, on a list of common lyric words
// per language kept in words/: each line is a word split as sung, with "|" between splits
// that are equally right.
#include "lyrics/SyllableSplitter.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tw::lyrics {
namespace {

// Measures the splitter against a word list for each language and fails when fewer than 95 percent
// agree. The first split on a line, without its hyphens, is the word given to the splitter; the
// result is joined with hyphens and looked up among all the splits of that line. A second share
// compares only the number of syllables. Misses are gathered and printed with the shares, even
// when the test passes.
struct Expected {
    std::vector<std::string> splits; // the first is the word as listed
};

// A file that cannot be opened gives an empty list, which the size check in the test turns into a
// failure.
std::vector<Expected> readList(const std::string& code)
{
    std::ifstream in(test::sourceDir() / "tests/lyrics/words" / (code + ".txt"));
    std::vector<Expected> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        Expected e;
        std::stringstream parts(line);
        std::string split;
        while (std::getline(parts, split, '|'))
            e.splits.push_back(split);
        out.push_back(e);
    }
    return out;
}

std::string joined(const std::vector<std::string>& syllables)
{
    std::string out;
    for (const std::string& s : syllables)
        out += (out.empty() ? "" : "-") + s;
    return out;
}

// A hyphen in a list is always a break, never part of the word: "won-der-ful" becomes "wonderful".
std::string unsplit(const std::string& split)
{
    std::string out;
    for (char c : split)
        if (c != '-')
            out.push_back(c);
    return out;
}

std::size_t syllableCount(const std::string& split)
{
    return static_cast<std::size_t>(std::count(split.begin(), split.end(), '-')) + 1;
}

class SyllableAccuracy : public testing::TestWithParam<const char*> {};

TEST_P(SyllableAccuracy, AtLeast95PercentOfLyricWordsSplitAsSung)
{
    const std::string code = GetParam();
    const Language* language = findLanguage(code);
    ASSERT_NE(language, nullptr);
    const SyllableSplitter splitter(*language);
    ASSERT_TRUE(splitter.hasDictionary()) << "install the hyphenation package for " << code;

    const std::vector<Expected> list = readList(code);
    // Also keeps the divisions below from dividing by zero. With 150 words, 7 misses pass (95.3
    // percent) and 8 fail (94.7).
    ASSERT_GE(list.size(), 150u) << "the word list of " << code;
    std::size_t exact = 0;
    std::size_t counted = 0;
    std::string wrong;
    for (const Expected& e : list) {
        const std::string got = joined(splitter.splitWord(unsplit(e.splits.front())));
        if (std::find(e.splits.begin(), e.splits.end(), got) != e.splits.end())
            ++exact;
        else
            wrong += "  " + e.splits.front() + " -> " + got + "\n";
        // Only the first split sets the number, so a word that matches an alternative with more or
        // fewer syllables is exact but not counted here.
        if (syllableCount(got) == syllableCount(e.splits.front()))
            ++counted;
    }
    const double exactShare = 100.0 * static_cast<double>(exact) / static_cast<double>(list.size());
    const double countShare = 100.0 * static_cast<double>(counted) / static_cast<double>(list.size());
    std::printf("%s: %zu words, %.1f %% split as sung, %.1f %% with the sung number of syllables\n%s", code.c_str(),
        list.size(), exactShare, countShare, wrong.c_str());
    EXPECT_GE(exactShare, 95.0);
    EXPECT_GE(countShare, 95.0);
}

INSTANTIATE_TEST_SUITE_P(Languages, SyllableAccuracy, testing::Values("en_US", "fr_FR", "de_DE", "es_ES"));

} // namespace
} // namespace tw::lyrics
