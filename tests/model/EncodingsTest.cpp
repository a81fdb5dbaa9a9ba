// The offered encodings' names, and the UTF-8 check that detection trusts.
#include "model/Encodings.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(Encodings, NamesAreFoundInAnyLetterCase)
{
    for (const OfferedEncoding& e : kOfferedEncodings)
        EXPECT_EQ(findOfferedEncoding(e.name), &e);
    ASSERT_NE(findOfferedEncoding("shift_jis"), nullptr);
    EXPECT_EQ(findOfferedEncoding("shift_jis")->name, "Shift_JIS");
    EXPECT_EQ(findOfferedEncoding("WINDOWS-1251")->name, "windows-1251");
    EXPECT_EQ(findOfferedEncoding("windows-1259"), nullptr);
    EXPECT_EQ(findOfferedEncoding(""), nullptr);
    EXPECT_NE(findOfferedEncoding(kDefaultEncoding), nullptr);
}

struct Utf8Case {
    const char* bytes;
    bool valid;
};

TEST(Encodings, Utf8CheckRefusesWhatIsNotWellFormed)
{
    const Utf8Case cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\x87" "a", true},
        {"\xE2\x80\x9C", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xC7" "a", false},         // Windows-1252 "Ça"
        {"\xC0\xAF", false},         // an overlong "/"
        {"\xE0\x80\xAF", false},     // another
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xE2\x80", false},         // cut short
        {"\x80", false},             // a continuation alone
        {"\xF8\x88\x80\x80\x80", false},
    };
    for (const Utf8Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << testing::PrintToString(std::string(c.bytes));
}

} // namespace
} // namespace tw
