// Text encoding detection: a UTF-8 check, then libuchardet.
#include "EncodingDetect.h"

#include <uchardet/uchardet.h>

#include <memory>

namespace tw {

namespace {

struct DetectorDeleter {
    void operator()(uchardet* ud) const { uchardet_delete(ud); }
};

// Names the detector gives for an encoding that is not offered but whose letters one that
// is offered holds at the same bytes: the Latin-1 letters in Windows-1252, the Greek of
// ISO-8859-7 in Windows-1253, the Hebrew of ISO-8859-8 in Windows-1255, and Korean, which
// the detector names by the Windows superset of EUC-KR.
struct Alias {
    std::string_view detected;
    std::string_view offered;
};
constexpr Alias kAliases[] = {
    {"ISO-8859-1", "windows-1252"},
    {"ISO-8859-7", "windows-1253"},
    {"ISO-8859-8", "windows-1255"},
    {"UHC", "EUC-KR"},
    {"CP949", "EUC-KR"},
};

std::size_t nonAsciiBytes(std::string_view text)
{
    std::size_t n = 0;
    for (char c : text)
        n += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
    return n;
}

} // namespace

std::string DetectEncoding(const std::vector<std::string_view>& texts)
{
    std::size_t nonAscii = 0;
    bool allUtf8 = true;
    for (std::string_view t : texts) {
        nonAscii += nonAsciiBytes(t);
        allUtf8 = allUtf8 && isValidUtf8(t);
    }
    if (nonAscii == 0)
        return std::string(kDefaultEncoding);
    if (allUtf8)
        return std::string(kUtf8);
    if (nonAscii < kMinBytesToDetect)
        return std::string(kDefaultEncoding);

    std::unique_ptr<uchardet, DetectorDeleter> detector(uchardet_new());
    if (!detector)
        return std::string(kDefaultEncoding);
    for (std::string_view t : texts) {
        // Texts are fed apart, as lines, so that no two of them join into one word.
        if (uchardet_handle_data(detector.get(), t.data(), t.size()) != 0 ||
            uchardet_handle_data(detector.get(), "\n", 1) != 0)
            return std::string(kDefaultEncoding);
    }
    uchardet_data_end(detector.get());
    std::string_view guess = uchardet_get_charset(detector.get());
    for (const Alias& a : kAliases)
        if (guess == a.detected)
            guess = a.offered;
    const OfferedEncoding* offered = findOfferedEncoding(guess);
    // The UTF-8 check above has the last word on UTF-8.
    if (offered == nullptr || offered->name == kUtf8)
        return std::string(kDefaultEncoding);
    return std::string(offered->name);
}

std::string DetectSongEncoding(const Song& song)
{
    std::vector<std::string_view> texts = {song.FileInfo1, song.FileInfo2, song.SongInfo1, song.SongInfo2,
        song.SongInfo3};
    for (const LyricEvent& lyric : song.Lyrics().events())
        texts.push_back(lyric.text);
    for (const std::vector<KeptText>* kept : {&song.InfoExtras, &song.WordsExtras})
        for (const KeptText& text : *kept)
            texts.push_back(text.text);
    return DetectEncoding(texts);
}

} // namespace tw
