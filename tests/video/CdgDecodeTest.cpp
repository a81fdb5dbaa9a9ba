// FFmpeg's own CD+G decoder reads what the encoder writes, so that the exports' tests can
// compare CD+G pictures with video frames.
#include "support/MediaDecode.h"
#include "support/TestPaths.h"
#include "export/CdgEncoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <span>

namespace tw::cdg {
namespace {

TEST(CdgDecode, APictureSentByTheEncoderDecodesToItsColoursByItsTime)
{
    test::TempDir dir;
    const std::filesystem::path path = dir / "box.cdg";
    {
        std::ofstream out(path, std::ios::binary);
        CdgEncoder encoder([&](std::span<const std::uint8_t> bytes) {
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        });
        CdgScreen screen;
        screen.setColour(1, CdgColour{15, 8, 0}); // orange, 12 bits
        screen.fillRect(60, 48, 120, 96, 1);
        encoder.show(screen, 300); // due at one second
        encoder.finish(600);
    }

    std::optional<test::RgbImage> atOneSecond;
    int pictures = 0;
    test::decodeCdg(path, [&](int, double seconds, const test::RgbImage& picture) {
        ++pictures;
        if (seconds <= 1.0)
            atOneSecond = picture;
        return true;
    });
    ASSERT_GT(pictures, 0);
    ASSERT_TRUE(atOneSecond.has_value());
    EXPECT_EQ(atOneSecond->width, CdgScreen::kWidth);
    EXPECT_EQ(atOneSecond->height, CdgScreen::kHeight);
    // 4-bit components come out as 0-255 in steps of 17.
    EXPECT_EQ(atOneSecond->pixel(100, 100), (test::Rgb{255, 136, 0}));
    EXPECT_EQ(atOneSecond->pixel(20, 20), (test::Rgb{0, 0, 0}));
}

} // namespace
} // namespace tw::cdg
