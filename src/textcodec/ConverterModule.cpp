// The converter module: Qt's converters behind the table the command-line tool loads.
#include "ConverterModule.h"

#include "TextCodec.h"

#include <exception>

namespace tw::textcodec {

namespace {

// Runs a conversion, its failure (a RuntimeFailure for an unknown encoding) as a text.
template <typename Convert> bool guarded(std::string& failure, Convert convert) noexcept
{
    try {
        convert();
        return true;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "the text could not be converted";
    }
    return false;
}

bool toUtf8Of(std::string_view bytes, std::string_view encoding, std::string& out, std::string& failure) noexcept
{
    return guarded(failure, [&] { out = toUtf8(bytes, encoding); });
}

bool fromUtf8Of(std::string_view utf8, std::string_view encoding, std::optional<std::string>& out,
    std::string& failure) noexcept
{
    return guarded(failure, [&] { out = fromUtf8(utf8, encoding); });
}

bool isWholeTextOf(std::string_view bytes, std::string_view encoding, bool& out, std::string& failure) noexcept
{
    return guarded(failure, [&] { out = isWholeText(bytes, encoding); });
}

constexpr ConverterModule kModule{toUtf8Of, fromUtf8Of, isWholeTextOf};

} // namespace

} // namespace tw::textcodec

extern "C" __attribute__((visibility("default"))) const tw::textcodec::ConverterModule* tw_textcodec_converters_1()
{
    return &tw::textcodec::kModule;
}
