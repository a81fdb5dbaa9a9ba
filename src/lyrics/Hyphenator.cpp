// libhyphen behind a word-sized interface.
#include "Hyphenator.h"

#include "Utf8.h"

#include <hyphen.h>

#include <iconv.h>

#include <cerrno>
#include <cstdlib>

namespace tw::lyrics {

void Hyphenator::Free::operator()(_HyphenDict* dict) const { hnj_hyphen_free(dict); }

Hyphenator::Hyphenator(const std::string& path) : m_dict(hnj_hyphen_load(path.c_str()))
{
    if (m_dict) {
        m_utf8 = m_dict->utf8 != 0;
        m_charset = m_dict->cset;
        if (m_charset.empty())
            m_charset = "ISO8859-1";
    }
}

std::optional<std::string> Hyphenator::inDictionaryCharset(const std::u32string& lowerWord) const
{
    const iconv_t convert = iconv_open(m_charset.c_str(), "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in = encodeUtf8(lowerWord);
    std::string out(lowerWord.size() * 4 + 4, '\0');
    char* from = in.data();
    std::size_t fromLeft = in.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    const std::size_t done = iconv(convert, &from, &fromLeft, &to, &toLeft);
    iconv_close(convert);
    out.resize(out.size() - toLeft);
    // One byte a letter, every letter converted, or the marks would not line up.
    if (done == static_cast<std::size_t>(-1) || fromLeft != 0 || out.size() != lowerWord.size())
        return std::nullopt;
    return out;
}

std::vector<bool> Hyphenator::breaks(const std::u32string& lowerWord) const
{
    std::vector<bool> out(lowerWord.size(), false);
    if (!m_dict || lowerWord.empty() || lowerWord.size() > kMaxLetters)
        return out;
    std::string bytes;
    if (m_utf8) {
        bytes = encodeUtf8(lowerWord);
    } else if (std::optional<std::string> converted = inDictionaryCharset(lowerWord)) {
        bytes = std::move(*converted);
    } else {
        return out;
    }
    // The marks come back one per letter for both encodings: libhyphen counts a UTF-8
    // dictionary's positions in characters.
    std::vector<char> hyphens(bytes.size() + 5, '0');
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    const int failed = hnj_hyphen_hyphenate3(m_dict.get(), bytes.c_str(), static_cast<int>(bytes.size()),
        hyphens.data(), nullptr, &rep, &pos, &cut, 1, 1, 1, 1);
    if (rep) {
        // Replacing breaks (German "Schiffahrt") are taken as plain breaks at their place.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            std::free(rep[i]);
        std::free(rep);
    }
    std::free(pos);
    std::free(cut);
    if (failed)
        return out;
    for (std::size_t i = 0; i + 1 < lowerWord.size(); ++i)
        if (hyphens[i] & 1)
            out[i + 1] = true;
    return out;
}

} // namespace tw::lyrics
