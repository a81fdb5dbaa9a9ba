// The text encodings a song's texts may be in: the ones offered to the user, and the
// default. A song keeps its texts as the file's bytes and the name of their encoding.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tw {

struct OfferedEncoding {
    std::string_view name;  // as Song::Encoding holds it and the converters take it
    std::string_view label; // how the window names it: script or region, then the name
};

constexpr std::string_view kDefaultEncoding = "windows-1252";
constexpr std::string_view kUtf8 = "UTF-8";

inline constexpr std::array<OfferedEncoding, 18> kOfferedEncodings = {{
    {"UTF-8", "Unicode (UTF-8)"},
    {"windows-1250", "Central European (Windows-1250)"},
    {"windows-1251", "Cyrillic (Windows-1251)"},
    {"windows-1252", "Western (Windows-1252)"},
    {"windows-1253", "Greek (Windows-1253)"},
    {"windows-1254", "Turkish (Windows-1254)"},
    {"windows-1255", "Hebrew (Windows-1255)"},
    {"windows-1256", "Arabic (Windows-1256)"},
    {"windows-1257", "Baltic (Windows-1257)"},
    {"windows-1258", "Vietnamese (Windows-1258)"},
    {"KOI8-R", "Cyrillic (KOI8-R)"},
    {"ISO-8859-1", "Western (ISO-8859-1)"},
    {"Shift_JIS", "Japanese (Shift_JIS)"},
    {"EUC-JP", "Japanese (EUC-JP)"},
    {"GB18030", "Chinese Simplified (GB18030)"},
    {"Big5", "Chinese Traditional (Big5)"},
    {"EUC-KR", "Korean (EUC-KR)"},
    {"TIS-620", "Thai (TIS-620)"},
}};

// The offered encoding that `name` names, in any letter case; nullptr when none does.
const OfferedEncoding* findOfferedEncoding(std::string_view name);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points
// beyond U+10FFFF).
bool isValidUtf8(std::string_view bytes);

} // namespace tw
