// The sung-syllable rules of each language family: vowel groups, the vowels that part them,
// silent letters, and how consonants between two syllables are shared out.
#include "SungSyllables.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tw::lyrics {

namespace {

using Word = std::u32string;

bool in(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

std::u32string_view vowelLetters(RuleFamily rules)
{
    switch (rules) {
    case RuleFamily::English:
        return U"aeiouy";
    case RuleFamily::French:
        return U"aeiouy\u00E0\u00E2\u00E4\u00E9\u00E8\u00EA\u00EB\u00EE\u00EF\u00F4\u00F6\u00F9\u00FB\u00FC\u0153\u00E6";
    case RuleFamily::German:
        return U"aeiouy\u00E4\u00F6\u00FC";
    case RuleFamily::Spanish:
        return U"aeiouy\u00E1\u00E9\u00ED\u00F3\u00FA\u00FC";
    case RuleFamily::Cyrillic:
        return U"\u0430\u0435\u0451\u0438\u043E\u0443\u044B\u044D\u044E\u044F\u0456\u0457\u0454";
    case RuleFamily::Greek:
        return U"\u03B1\u03B5\u03B7\u03B9\u03BF\u03C5\u03C9\u03AC\u03AD\u03AE\u03AF\u03CC\u03CD\u03CE"
               U"\u03CA\u03CB\u0390\u03B0";
    case RuleFamily::Romance:
    case RuleFamily::Germanic:
    case RuleFamily::Generic:
        break;
    }
    return U"aeiouy\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6\u00E8\u00E9\u00EA\u00EB\u00EC\u00ED\u00EE\u00EF\u00F2"
           U"\u00F3\u00F4\u00F5\u00F6\u00F8\u00F9\u00FA\u00FB\u00FC\u0103\u0105\u0119\u0153";
}

class Rules {
public:
    Rules(const Word& w, RuleFamily family, const std::vector<bool>& breaks)
        : m_w(w), m_family(family), m_breaks(breaks), m_vowels(vowelLetters(family))
    {
    }

    std::vector<Nucleus> nuclei() const
    {
        std::vector<Nucleus> out;
        const std::size_t n = m_w.size();
        std::size_t i = 0;
        while (i < n) {
            if (!vowelAt(i)) {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < n && vowelAt(end))
                ++end;
            splitRun(i, end, out);
            i = end;
        }
        if (m_family == RuleFamily::English) {
            dropEnglishSilentLetters(out);
            // A final "m" after "th" or "s" is sung as a syllable of its own: "rhy-thm", "pri-sm".
            const std::u32string_view w(m_w);
            const std::size_t cluster = w.ends_with(U"thm") ? 3 : w.ends_with(U"sm") ? 2 : 0;
            if (cluster > 0 && !out.empty() && out.back().end + cluster <= n)
                out.push_back({n - 1, n});
        }
        return out;
    }

    std::size_t cut(const Nucleus& before, const Nucleus& after) const
    {
        const std::size_t from = before.end;
        const std::size_t to = after.begin;
        if (const std::size_t suffix = englishSuffixCut(from, to))
            return suffix;
        const std::size_t rule = ruleCut(from, to);
        // The dictionary knows where a word's parts meet ("Sonnen-schein", "some-times"),
        // which no rule of letters can see; the nearest of its breaks wins.
        std::size_t best = rule;
        std::size_t bestDistance = SIZE_MAX;
        for (std::size_t p = from; p <= to; ++p) {
            if (p == 0 || p >= m_w.size() || !m_breaks[p])
                continue;
            const std::size_t distance = p > rule ? p - rule : rule - p;
            if (distance < bestDistance) {
                best = p;
                bestDistance = distance;
            }
        }
        return best;
    }

private:
    bool plainVowel(std::size_t i) const { return i < m_w.size() && in(m_w[i], m_vowels); }
    char32_t at(std::size_t i) const { return i < m_w.size() ? m_w[i] : U'\0'; }

    bool vowelAt(std::size_t i) const
    {
        const char32_t c = m_w[i];
        const std::size_t n = m_w.size();
        if (m_family == RuleFamily::English && c == U'w')
            // The "w" of "now", "saw", "new" ends the vowel before it.
            return i > 0 && plainVowel(i - 1) && !plainVowel(i + 1) && at(i + 1) != U'h';
        if (!in(c, m_vowels))
            return false;
        if ((c == U'u' || c == U'\u00FC') && i > 0) {
            if (m_w[i - 1] == U'q')
                return false;
            if (c == U'u' && m_w[i - 1] == U'g' && m_family != RuleFamily::German &&
                in(at(i + 1), U"eiy\u00E9\u00E8\u00EA\u00ED"))
                return false;
        }
        // "y" before a vowel starts the syllable ("you", "beyond", "voyage", "ayer") unless
        // a consonant comes before it ("flying").
        if (c == U'y' && i + 1 < n && plainVowel(i + 1) && (i == 0 || plainVowel(i - 1)))
            return false;
        return true;
    }

    // A vowel group of several letters is one nucleus or several, by the language's pairs.
    void splitRun(std::size_t begin, std::size_t end, std::vector<Nucleus>& out) const
    {
        if (m_family == RuleFamily::German || m_family == RuleFamily::Germanic) {
            std::size_t i = begin;
            while (i < end) {
                const std::size_t len = i + 1 < end && germanPair(m_w[i], m_w[i + 1]) ? 2 : 1;
                out.push_back({i, i + len});
                i += len;
            }
            return;
        }
        std::size_t start = begin;
        for (std::size_t k = begin + 1; k < end; ++k) {
            if (partsBefore(k, begin, end)) {
                out.push_back({start, k});
                start = k;
            }
        }
        out.push_back({start, end});
    }

    bool germanPair(char32_t a, char32_t b) const
    {
        static constexpr std::array<std::u32string_view, 11> kGerman{
            U"ei", U"ai", U"au", U"eu", U"\u00E4u", U"ie", U"ey", U"ay", U"aa", U"ee", U"oo"};
        static constexpr std::array<std::u32string_view, 5> kDutch{U"oe", U"ou", U"ui", U"uu", U"ij"};
        const char32_t pair[] = {a, b};
        const std::u32string_view p(pair, 2);
        for (std::u32string_view d : kGerman)
            if (d == p)
                return true;
        if (m_family == RuleFamily::Germanic)
            for (std::u32string_view d : kDutch)
                if (d == p)
                    return true;
        return false;
    }

    bool partsBefore(std::size_t k, std::size_t runBegin, std::size_t runEnd) const
    {
        switch (m_family) {
        case RuleFamily::English:
            return englishPartsBefore(k, runBegin, runEnd);
        case RuleFamily::French:
            return frenchPartsBefore(k);
        case RuleFamily::Spanish:
        case RuleFamily::Romance:
            return spanishPartsBefore(m_w[k - 1], m_w[k]);
        case RuleFamily::Cyrillic:
            return true;
        case RuleFamily::Greek:
            return !greekPair(m_w[k - 1], m_w[k]);
        case RuleFamily::German:
        case RuleFamily::Germanic:
        case RuleFamily::Generic:
            break;
        }
        return false;
    }

    // Greek letter pairs sung as one vowel: "αι", "ει", "οι", "υι", "ου", "αυ", "ευ", "ηυ",
    // the accent on the second letter or none; a diaeresis parts them.
    static bool greekPair(char32_t a, char32_t b)
    {
        const bool iota = b == U'\u03B9' || b == U'\u03AF';
        const bool upsilon = b == U'\u03C5' || b == U'\u03CD';
        if (iota)
            return a == U'\u03B1' || a == U'\u03B5' || a == U'\u03BF' || a == U'\u03C5';
        if (upsilon)
            return a == U'\u03BF' || a == U'\u03B1' || a == U'\u03B5' || a == U'\u03B7';
        return false;
    }

    bool englishPartsBefore(std::size_t k, std::size_t runBegin, std::size_t) const
    {
        const std::size_t n = m_w.size();
        const char32_t a = m_w[k - 1];
        const char32_t c = m_w[k];
        const char32_t before = k >= 2 ? m_w[k - 2] : U'\0';
        const bool vowelBeforeRun = [&] {
            for (std::size_t i = 0; i < runBegin; ++i)
                if (vowelAt(i))
                    return true;
            return false;
        }();
        // "go-ing", "be-ing", "see-ing"
        if (c == U'i' && at(k + 1) == U'n' && at(k + 2) == U'g' && (k + 3 == n || (k + 4 == n && at(k + 3) == U's')))
            return true;
        if (a == U'y') // "fly-er", but "good-bye"
            return k + 1 < n && !plainVowel(k + 1);
        if (a == U'i' && c == U'a') // "di-a-mond", but "spe-cial", "A-sia"
            return !in(before, U"cts");
        if (a == U'i' && c == U'o') { // "li-on", "ra-di-o", but "na-tion", "re-gion", "mil-lion"
            if (in(before, U"ctsxgn"))
                return false;
            return !(before == U'l' && k >= 3 && m_w[k - 3] == U'l');
        }
        if (a == U'i' && c == U'u') // "sta-di-um"
            return !in(before, U"ct");
        if (a == U'e' && c == U'o') // "vid-e-o", but "peo-ple", "gor-geous"
            return !in(before, U"gc") && at(k + 1) != U'p';
        if (a == U'u' && (c == U'a' || c == U'o')) // "ac-tu-al", "du-o"
            return true;
        if (a == U'u' && c == U'e') // "cru-el", but "blue", "blues", "glued"
            return k + 1 < n && !plainVowel(k + 1) && !(k + 2 == n && in(at(k + 1), U"sd"));
        if (a == U'o' && c == U'e') // "po-em", "po-et-ry", but "goes", "shoe", "toed"
            return k + 1 < n && !plainVowel(k + 1) && !(k + 2 == n && in(at(k + 1), U"sd"));
        if (a == U'e' && c == U'a') // "i-de-a", "cre-ate"
            return k + 1 == n || std::u32string_view(m_w).substr(k + 1) == U"te";
        if (a == U'i' && c == U'e') {
            if (k + 2 == n && at(k + 1) == U't') // "qui-et", "di-et"
                return true;
            if (k + 3 == n && at(k + 1) == U't' && at(k + 2) == U'y') // "so-ci-e-ty", "va-ri-e-ty"
                return true;
            // "hap-pi-er", "hap-pi-est", but "pier", "fierce"
            const bool comparative =
                (k + 2 == n && at(k + 1) == U'r') || (k + 3 == n && at(k + 1) == U's' && at(k + 2) == U't');
            return comparative && vowelBeforeRun;
        }
        return false;
    }

    bool frenchPartsBefore(std::size_t k) const
    {
        const char32_t a = m_w[k - 1];
        const char32_t c = m_w[k];
        // "cré-é", "po-è-me", "na-ïf", "No-ël", but "lu-miè-re", "pié-ton"
        if (in(c, U"\u00E9\u00E8\u00EB\u00EF") && !in(a, U"iu"))
            return true;
        // "jou-er", "jou-ez", "é-chou-a", but "oui", "ouest", "jouent"
        if (a == U'u' && k >= 2 && m_w[k - 2] == U'o') {
            if (c == U'a' || c == U'\u00E9')
                return true;
            const std::u32string_view rest = std::u32string_view(m_w).substr(k);
            return rest == U"er" || rest == U"ez" || rest == U"ers";
        }
        // "pa-ys", "pa-y-sage": "ay" before a consonant is two vowels
        if (a == U'a' && c == U'y' && k + 1 < m_w.size() && !plainVowel(k + 1))
            return true;
        // "thé-â-tre", "ré-u-nion", "gé-ant"
        if (a == U'\u00E9' && in(c, U"a\u00E2o\u00F4ui\u00EE"))
            return true;
        // After a consonant and "l" or "r", "i" and "u" are vowels of their own: "ou-bli-er",
        // "cri-er", "cru-el"; a final mute "e" stays silent ("crie", "crient"), and "ui" is
        // one ("pluie", "fruit").
        if ((a == U'i' || (a == U'u' && c != U'i')) && k >= 3 && obstruentLiquid(m_w[k - 3], m_w[k - 2]) &&
            !silentFrenchE(k))
            return true;
        return false;
    }

    // The "e" at k is a French final mute e after a vowel: "-e", "-es", "-ent" at the end.
    bool silentFrenchE(std::size_t k) const
    {
        if (m_w[k] != U'e')
            return false;
        const std::size_t rest = m_w.size() - k;
        return rest == 1 || (rest == 2 && m_w[k + 1] == U's') || (rest == 3 && m_w[k + 1] == U'n' && m_w[k + 2] == U't');
    }

    static bool spanishPartsBefore(char32_t a, char32_t c)
    {
        constexpr std::u32string_view kStrong = U"aeo\u00E1\u00E9\u00F3\u00E0\u00E8\u00F2\u00E2\u00EA\u00F4";
        constexpr std::u32string_view kStressedWeak = U"\u00ED\u00FA\u00EC\u00F9";
        // Portuguese nasal diphthongs: "cora-ção", "pões"
        if (in(a, U"\u00E3\u00F5"))
            return false;
        // The ü of "güe" and "güi" glides into the vowel after it: "lin-güís-ti-ca".
        if (a == U'\u00FC')
            return false;
        if (in(a, kStressedWeak) || in(c, kStressedWeak))
            return true;
        auto strong = [&](char32_t x) { return in(x, kStrong) || x == U'\u00E3' || x == U'\u00F5'; };
        return strong(a) && strong(c);
    }

    static bool obstruentLiquid(char32_t a, char32_t b)
    {
        return in(b, U"lr") && in(a, U"pbfcgtdkv") && !(in(a, U"td") && b == U'l');
    }

    void dropEnglishSilentLetters(std::vector<Nucleus>& nuclei) const
    {
        const std::size_t n = m_w.size();
        if (nuclei.size() < 2)
            return;
        auto consonant = [&](std::size_t i) { return i < n && !vowelAt(i); };
        // "ev-ery", "eve-ning": vowels that English spelling keeps and singers do not.
        for (std::u32string_view stem : {std::u32string_view(U"every"), std::u32string_view(U"evening")})
            if (std::u32string_view(m_w).starts_with(stem))
                std::erase_if(nuclei, [](const Nucleus& nu) { return nu.begin == 2; });
        if (nuclei.size() < 2)
            return;
        Nucleus& last = nuclei.back();
        const bool finalE = last.begin == n - 1 && last.end == n && m_w[n - 1] == U'e';
        const bool finalEs = n >= 3 && last.begin == n - 2 && last.end == n - 1 && m_w[n - 2] == U'e' && m_w[n - 1] == U's';
        const bool finalEd = n >= 3 && last.begin == n - 2 && last.end == n - 1 && m_w[n - 2] == U'e' && m_w[n - 1] == U'd';
        const std::size_t e = last.begin;
        if ((finalE || finalEs) && e >= 2 && m_w[e - 1] == U'l' && consonant(e - 2) && m_w[e - 2] != U'l') {
            last.begin = e - 1; // "lit-tle", "ta-bles": the l is sung with the e
        } else if (finalE && consonant(e - 1) && !m_breaks[e - 1]) {
            nuclei.pop_back(); // "love", "time", "there", but "may-be"
        } else if (finalEs && consonant(e - 1)) {
            const char32_t p = m_w[e - 1];
            const bool hiss = in(p, U"szxcg") || (p == U'h' && e >= 2 && in(m_w[e - 2], U"cs"));
            if (!hiss)
                nuclei.pop_back(); // "times", but "ro-ses", "pla-ces", "wish-es"
        } else if (finalEd && consonant(e - 1)) {
            const char32_t p = m_w[e - 1];
            // "want-ed", "need-ed", "hun-dred", "sa-cred"
            const bool sung = in(p, U"td") || (p == U'r' && e >= 2 && consonant(e - 2) && m_w[e - 2] != U'r');
            if (!sung)
                nuclei.pop_back();
        }
        // The final "e" of a word's first part: "love-ly", "some-times", "hope-ful".
        static constexpr std::array<std::u32string_view, 6> kSuffixes{U"ly", U"less", U"ness", U"ful", U"ment", U"ments"};
        for (std::size_t i = 1; i + 1 < nuclei.size(); ++i) {
            const Nucleus nu = nuclei[i];
            const std::size_t j = nu.begin;
            if (nu.end != j + 1 || m_w[j] != U'e' || nuclei[i - 1].end + 1 != j || !consonant(j - 1))
                continue;
            if (!consonant(j + 1) && !m_breaks[j + 1]) // "some-one"
                continue;
            bool suffix = false;
            for (std::u32string_view s : kSuffixes)
                suffix = suffix || std::u32string_view(m_w).substr(j + 1) == s;
            const bool partEnds = m_breaks[j + 1] && !m_breaks[j];
            if (suffix || partEnds) {
                nuclei.erase(nuclei.begin() + static_cast<std::ptrdiff_t>(i));
                --i;
            }
        }
    }

    // English "-ing" and a sung "-ed" keep the consonant before them: "sing-ing",
    // "dream-ing", "want-ed" (a doubled consonant is parted as usual: "run-ning"). 0 when the
    // next syllable is no such ending.
    std::size_t englishSuffixCut(std::size_t from, std::size_t to) const
    {
        const std::size_t n = m_w.size();
        if (m_family != RuleFamily::English || from >= to)
            return 0;
        const std::u32string_view rest = std::u32string_view(m_w).substr(to);
        if (rest == U"ed") // "want-ed", "start-ed", but "ad-ded"
            return m_w[to - 1] == m_w[to - 2] ? 0 : to;
        if (rest != U"ing" && rest != U"ings")
            return 0;
        // One consonant, or the "ng" and "nk" of "sing-ing" and "think-ing"; not the "th" of
        // "no-thing", and not a pair the rules part ("dar-ling", "run-ning").
        const std::u32string_view cluster = std::u32string_view(m_w).substr(from, to - from);
        const bool one = cluster.size() == 1 || (cluster.size() == 2 && cluster != U"th" && unitLength(from, to) == 2);
        if (!one && cluster != U"ng" && cluster != U"nk")
            return 0;
        return to < n ? to : 0;
    }

    // Without a dictionary break: a lone consonant starts the next syllable; of several, the
    // last does, with the one before it when the two make a syllable's start ("ta-ble",
    // "pren-dre", "ex-tra").
    std::size_t ruleCut(std::size_t from, std::size_t to) const
    {
        if (from >= to)
            return to;
        std::vector<std::pair<std::size_t, std::size_t>> units; // start, length
        for (std::size_t i = from; i < to;) {
            const std::size_t len = unitLength(i, to);
            units.push_back({i, len});
            i += len;
        }
        const auto [lastStart, lastLen] = units.back();
        if (units.size() == 1) {
            // English "x", "ck" and "gh" close the syllable before them: "tax-i", "chick-en",
            // "high-er".
            const std::u32string_view unit = std::u32string_view(m_w).substr(lastStart, lastLen);
            if (m_family == RuleFamily::English && (unit == U"x" || unit == U"ck" || unit == U"gh"))
                return to;
            return lastStart;
        }
        const auto [prevStart, prevLen] = units[units.size() - 2];
        if (prevLen == 1 && lastLen == 1 && obstruentLiquid(m_w[prevStart], m_w[lastStart]))
            return prevStart;
        return lastStart;
    }

    // Letters that sound as one consonant and are never parted.
    std::size_t unitLength(std::size_t i, std::size_t to) const
    {
        static constexpr std::array<std::u32string_view, 7> kEnglish{U"ch", U"sh", U"th", U"ph", U"wh", U"ck", U"gh"};
        static constexpr std::array<std::u32string_view, 4> kFrench{U"ch", U"ph", U"th", U"gn"};
        static constexpr std::array<std::u32string_view, 5> kGerman{U"sch", U"ch", U"ck", U"ph", U"th"};
        static constexpr std::array<std::u32string_view, 5> kSpanish{U"ch", U"ll", U"rr", U"lh", U"nh"};
        std::span<const std::u32string_view> units;
        switch (m_family) {
        case RuleFamily::English:
            units = kEnglish;
            break;
        case RuleFamily::French:
            units = kFrench;
            break;
        case RuleFamily::German:
        case RuleFamily::Germanic:
            units = kGerman;
            break;
        case RuleFamily::Spanish:
        case RuleFamily::Romance:
            units = kSpanish;
            break;
        case RuleFamily::Generic:
        case RuleFamily::Cyrillic:
        case RuleFamily::Greek:
            break;
        }
        // "qu" and "gu" before e or i: the u is silent (not a vowel) and belongs to the q or g.
        if (i + 1 < to && in(m_w[i], U"qg") && in(m_w[i + 1], U"u\u00FC"))
            return 2;
        const std::u32string_view rest = std::u32string_view(m_w).substr(i, to - i);
        for (std::u32string_view u : units)
            if (rest.starts_with(u))
                return u.size();
        return 1;
    }

    const Word& m_w;
    RuleFamily m_family;
    const std::vector<bool>& m_breaks;
    std::u32string_view m_vowels;
};

} // namespace

std::vector<Nucleus> sungNuclei(const std::u32string& word, RuleFamily rules, const std::vector<bool>& dictionaryBreaks)
{
    std::vector<bool> breaks = dictionaryBreaks;
    breaks.resize(word.size() + 1, false);
    return Rules(word, rules, breaks).nuclei();
}

std::vector<std::size_t> syllableStarts(const std::u32string& word, RuleFamily rules,
    const std::vector<bool>& dictionaryBreaks)
{
    std::vector<bool> breaks = dictionaryBreaks;
    breaks.resize(word.size() + 1, false);
    const Rules r(word, rules, breaks);
    const std::vector<Nucleus> nuclei = r.nuclei();
    std::vector<std::size_t> starts;
    for (std::size_t i = 1; i < nuclei.size(); ++i) {
        const std::size_t c = r.cut(nuclei[i - 1], nuclei[i]);
        if (c > 0 && c < word.size() && (starts.empty() || c > starts.back()))
            starts.push_back(c);
    }
    return starts;
}

} // namespace tw::lyrics
