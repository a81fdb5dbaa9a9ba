// The converters bound to an encoding.
#include "SongConverters.h"

#include "TextConversion.h"

#include <utility>

namespace tw::textcodec {

lyrics::SongTextEncoder songEncoder(std::string encoding)
{
    // The lambda owns its encoding name, so it may outlive the caller's string; an unknown
    // encoding throws when a text is converted, not here.
    return [encoding = std::move(encoding)](std::string_view utf8) { return fromUtf8(utf8, encoding); };
}

lyrics::SongTextDecoder songDecoder(std::string encoding)
{
    return [encoding = std::move(encoding)](std::string_view bytes) { return toUtf8(bytes, encoding); };
}

lyrics::SongTextCheck songTextCheck(std::string encoding)
{
    return [encoding = std::move(encoding)](std::string_view bytes) {
        // Bytes the core refuses never reach the converter, so its throw for an unknown encoding
        // needs bytes that passed the first test.
        return lyrics::isWholeSongText(bytes, encoding) && isWholeText(bytes, encoding);
    };
}

} // namespace tw::textcodec
