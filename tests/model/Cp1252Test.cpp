// Windows-1252 <-> UTF-8 conversion: the table of the 0x80..0x9F row, the undefined bytes,
// and what happens to text that Windows-1252 cannot hold.
#include "model/Cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace tw {
namespace {

// Each row is checked in both directions, so the table has to pair bytes and texts one to one:
// 0x80 must decode to the euro sign, and the euro sign must encode back to 0x80.
struct ByteCase {
    unsigned char byte;
    const char* utf8;
};

// The whole row that differs from Latin-1, plus the edges around it.
const ByteCase kByteCases[] = {
    {0x41, "A"},
    {0x7F, "\x7F"},
    {0x80, "\u20AC"}, // euro sign
    {0x81, "\xC2\x81"}, // undefined: the C1 control of the same number
    {0x82, "\u201A"},
    {0x83, "\u0192"},
    {0x84, "\u201E"},
    {0x85, "\u2026"},
    {0x86, "\u2020"},
    {0x87, "\u2021"},
    {0x88, "\u02C6"},
    {0x89, "\u2030"},
    {0x8A, "\u0160"},
    {0x8B, "\u2039"},
    {0x8C, "\u0152"},
    {0x8D, "\xC2\x8D"}, // undefined
    {0x8E, "\u017D"},
    {0x8F, "\xC2\x8F"}, // undefined
    {0x90, "\xC2\x90"}, // undefined
    {0x91, "\u2018"},
    {0x92, "\u2019"},
    {0x93, "\u201C"},
    {0x94, "\u201D"},
    {0x95, "\u2022"},
    {0x96, "\u2013"},
    {0x97, "\u2014"},
    {0x98, "\u02DC"},
    {0x99, "\u2122"},
    {0x9A, "\u0161"},
    {0x9B, "\u203A"},
    {0x9C, "\u0153"},
    {0x9D, "\xC2\x9D"}, // undefined
    {0x9E, "\u017E"},
    {0x9F, "\u0178"},
    {0xA0, "\u00A0"},
    {0xE9, "\u00E9"},
    {0xFF, "\u00FF"},
};

TEST(Cp1252, EachByteDecodesAndEncodesBack)
{
    for (const ByteCase& c : kByteCases) {
        // The cast to int makes the stream print the byte as a hex number; an unsigned char would
        // go out as a raw character.
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.byte));
        std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(cp1252ToUtf8(byte), c.utf8);
        Cp1252Encoding back = utf8ToCp1252(c.utf8);
        EXPECT_TRUE(back.exact());
        EXPECT_EQ(back.bytes, byte);
    }
}

TEST(Cp1252, EveryByteStringSurvivesARoundTrip)
{
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end. Starting at 0 puts a NUL first in the string, so both conversions must go by
    // length, not by a terminator.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    Cp1252Encoding back = utf8ToCp1252(cp1252ToUtf8(all));
    EXPECT_TRUE(back.exact());
    EXPECT_EQ(back.bytes, all);
}

TEST(Cp1252, WholeTextsConvertBothWays)
{
    EXPECT_EQ(cp1252ToUtf8("Caf\xE9 \x93quoted\x94 \x80 5"), "Caf\u00E9 \u201Cquoted\u201D \u20AC 5");
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and "e" is one; the "p" after \xBD is not.
    EXPECT_EQ(utf8ToCp1252("Gr\u00FC\u00DFe \u2014 \u00BDpint").bytes, "Gr\xFC\xDF" "e \x97 \xBDpint");
    EXPECT_EQ(cp1252ToUtf8(""), "");
}

// A well-formed character without a byte counts as unmappable, a malformed sequence as invalid.
// Either gives one question mark per sequence, not per byte: ED A0 80 becomes a single "?" with
// invalid at 1. U+0080 is unmappable because byte 0x80 already stands for the euro sign.
struct BadTextCase {
    const char* name;
    std::string utf8;
    std::string bytes;
    std::size_t unmappable;
    std::size_t invalid;
};

TEST(Cp1252, TextItCannotHoldBecomesQuestionMarksAndIsCounted)
{
    const BadTextCase cases[] = {
        {"cyrillic", "\u0416a", "?a", 1, 0},
        {"emoji (4-byte sequence)", "x\U0001F600y", "x?y", 1, 0},
        {"C1 control with a defined byte", "\xC2\x80", "?", 1, 0},
        {"lone continuation byte", "a\x80z", "a?z", 0, 1},
        {"truncated sequence at the end", "a\xE2\x82", "a?", 0, 1},
        {"lead byte followed by ASCII", "\xC3" "A", "?A", 0, 1},
        {"overlong slash", "\xC0\xAF", "?", 0, 1},
        {"surrogate half", "\xED\xA0\x80", "?", 0, 1},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "?", 0, 1},
        {"invalid lead byte", "\xFF", "?", 0, 1},
    };
    for (const BadTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Cp1252Encoding e = utf8ToCp1252(c.utf8);
        EXPECT_EQ(e.bytes, c.bytes);
        EXPECT_EQ(e.unmappable, c.unmappable);
        EXPECT_EQ(e.invalid, c.invalid);
        EXPECT_FALSE(e.exact());
    }
}

} // namespace
} // namespace tw
