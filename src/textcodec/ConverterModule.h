// What the converter module (tunewright-textcodec.so) gives the program that loads it: the
// conversions of TextConversion.h, which report a failure instead of throwing it across the
// module's edge. The module and the tool are built together, from one tree, and always
// installed together.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tw::textcodec {

struct ConverterModule {
    // Each returns false with the failure's text when the encoding is not known.
    bool (*toUtf8)(std::string_view bytes, std::string_view encoding, std::string& out, std::string& failure) noexcept;
    bool (*fromUtf8)(std::string_view utf8, std::string_view encoding, std::optional<std::string>& out,
        std::string& failure) noexcept;
    bool (*isWholeText)(std::string_view bytes, std::string_view encoding, bool& out, std::string& failure) noexcept;
};

// The module's one exported function, which returns its table; the number in its name
// changes with the table's shape.
inline constexpr const char* kConverterModuleEntry = "tw_textcodec_converters_1";
using ConverterModuleEntry = const ConverterModule* ();

} // namespace tw::textcodec
