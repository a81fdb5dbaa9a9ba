// The text converters: every offered encoding is known to this system's Qt, holds the
// script it is offered for, and refuses what it cannot hold.
#include "model/Encodings.h"
#include "model/Failure.h"
#include "textcodec/TextCodec.h"

#include <gtest/gtest.h>

namespace tw::textcodec {
namespace {

TEST(TextCodec, EveryOfferedEncodingIsKnown)
{
    for (const OfferedEncoding& e : kOfferedEncodings)
        EXPECT_TRUE(isAvailable(e.name)) << e.name;
    EXPECT_FALSE(isAvailable("no-such-encoding"));
    EXPECT_THROW(decode("x", "no-such-encoding"), RuntimeFailure);
}

struct SampleCase {
    const char* encoding;
    const char* text; // UTF-8
    std::size_t bytes; // its size in the encoding
};

const SampleCase kSamples[] = {
    {"UTF-8", "\xC3\x87" "a tr\xC3\xA8s \xF0\x9F\x98\x80", 14},
    {"windows-1250", "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD", 9},   // Žluťoučký
    {"windows-1251", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 6}, // Привет
    {"windows-1252", "\xC3\x87" "a \xE2\x80\x9C" "tr\xC3\xA8s\xE2\x80\x9D \xE2\x82\xAC", 11},
    {"windows-1253", "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1", 8}, // Καλημέρα
    {"windows-1254", "\xC5\x9E" "ark\xC4\xB1", 5},                // Şarkı
    {"windows-1255", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 4},     // שלום
    {"windows-1256", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", 5}, // مرحبا
    {"windows-1257", "\xC4\x84\xC5\xBEuolas", 7},                 // Ąžuolas
    {"windows-1258", "\xC4\x90\xC3\xA0", 2},                      // Đà
    {"KOI8-R", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 6},
    {"ISO-8859-1", "\xC3\x87" "a tr\xC3\xA8s", 7},
    {"Shift_JIS", "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF", 10}, // こんにちは
    {"EUC-JP", "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF", 10},
    {"GB18030", "\xE4\xBD\xA0\xE5\xA5\xBD", 4},                   // 你好
    {"Big5", "\xE4\xBD\xA0\xE5\xA5\xBD", 4},
    {"EUC-KR", "\xEC\x95\x88\xEB\x85\x95", 4},                    // 안녕
    {"TIS-620", "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5", 6}, // สวัสดี
};

class Samples : public testing::TestWithParam<SampleCase> {};

TEST_P(Samples, EncodeToTheirBytesAndDecodeBack)
{
    const SampleCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    Encoded e = encode(text, c.encoding);
    EXPECT_TRUE(e.exact);
    EXPECT_EQ(e.bytes.size(), c.bytes);
    EXPECT_EQ(encodedSize(text, c.encoding), c.bytes);
    EXPECT_EQ(decode(e.bytes, c.encoding), text);
    EXPECT_EQ(toUtf8(e.bytes, c.encoding), c.text);
    EXPECT_EQ(fromUtf8(c.text, c.encoding), e.bytes);
}

INSTANTIATE_TEST_SUITE_P(Offered, Samples, testing::ValuesIn(kSamples),
    [](const testing::TestParamInfo<SampleCase>& p) {
        std::string name = p.param.encoding;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

struct RefusalCase {
    const char* encoding;
    const char* text;
};

TEST(TextCodec, RefusesWhatTheEncodingCannotHold)
{
    const RefusalCase cases[] = {
        {"windows-1252", "\xD0\x96"},          // Ж
        {"ISO-8859-1", "\xE2\x82\xAC"},        // €
        {"windows-1251", "\xC3\xA8"},          // è
        {"Shift_JIS", "\xF0\x9F\x98\x80"},     // an emoji
        {"TIS-620", "\xD0\x96"},
    };
    for (const RefusalCase& c : cases) {
        EXPECT_FALSE(canHold(QString::fromUtf8(c.text), c.encoding)) << c.encoding;
        EXPECT_FALSE(fromUtf8(c.text, c.encoding).has_value()) << c.encoding;
    }
    EXPECT_FALSE(fromUtf8("\xC3", "UTF-8").has_value()) << "not UTF-8 at all";
}

// Bytes that the encoding does not define still show, as U+FFFD, never as nothing.
TEST(TextCodec, UndefinedBytesShowAsReplacementCharacters)
{
    EXPECT_EQ(decode("a\xFF", "UTF-8"), QString::fromUtf8("a\xEF\xBF\xBD"));
    EXPECT_FALSE(decode("\x81\x20", "Shift_JIS").isEmpty());
    // As drawn, Windows-1252's undefined bytes and other control characters show as marks
    // too; line breaks and tabs stay.
    EXPECT_EQ(forDisplay("a\x81" "b\x9D\x01", "windows-1252"), QString::fromUtf8("a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD"));
    EXPECT_EQ(forDisplay("\r\nc\td", "windows-1252"), QStringLiteral("\r\nc\td"));
}

// The song checks' test of a text: every byte defined, and the same bytes when written back.
TEST(TextCodec, WholeTextsAreThoseEveryByteOfWhichTheEncodingDefines)
{
    struct Case {
        const char* encoding;
        const char* bytes;
        bool whole;
    };
    const Case cases[] = {
        {"UTF-8", "caf\xC3\xA9", true},
        {"UTF-8", "caf\xC3", false},
        {"UTF-8", "\xEF\xBF\xBD", true}, // a replacement character written as such
        {"windows-1252", "caf\xE9 \x80", true},
        {"windows-1252", "\x81", true}, // as Windows maps it; the song checks refuse it themselves
        {"Shift_JIS", "\x82\xA0", true},  // あ
        {"Shift_JIS", "\x81\x20", false}, // a lead byte without its second
        {"EUC-KR", "\xB0\xA1", true},     // 가
        {"EUC-KR", "\xB0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isWholeText(c.bytes, c.encoding), c.whole) << c.encoding << " " << c.bytes;
}

} // namespace
} // namespace tw::textcodec
