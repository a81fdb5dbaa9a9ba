// Audio export: the WAV stream that `tunewright-kar render` writes.
#include "PlaybackFixture.h"

#include "midifile/ByteSource.h"
#include "model/Failure.h"
#include "playback/SongRender.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tw::test {
namespace {

// Bytes are taken from the highest offset down, so the last one ends up most significant: 44 AC 00
// 00 in hex reads as 0xAC44, 44100. The cast to an unsigned byte keeps values of 0x80 and up from
// spreading sign bits over the rest. Nothing checks the range, so the caller must know that pos +
// bytes lies within the string.
std::uint32_t littleEndian(const std::string& s, std::size_t pos, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(s[pos + static_cast<std::size_t>(i)]);
    return value;
}

class Render : public testing::Test {
protected:
    void SetUp() override
    {
        m_options.soundFont = smallSoundFont();
        // A skip in SetUp also keeps the test body from running, so without a font no test here
        // fails.
        if (m_options.soundFont.empty())
            GTEST_SKIP() << "no General MIDI SoundFont installed";
    }
    RenderOptions m_options;
};

TEST_F(Render, WritesTheStretchAndItsReleaseAsStereoPcm)
{
    const PlayerSong song = prepare(busySong(40));
    m_options.from = 8;
    // The end is exclusive: 8 to 28 is twenty slots.
    m_options.to = 28;
    std::stringstream out;
    const RenderSummary summary = RenderSongToWav(song, m_options, out);
    const std::string wav = out.str();

    // Fatal, because the header reads below index the string without a check.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(littleEndian(wav, 20, 2), 1u);  // PCM
    EXPECT_EQ(littleEndian(wav, 22, 2), 2u);  // stereo
    EXPECT_EQ(littleEndian(wav, 24, 4), 44'100u);
    EXPECT_EQ(littleEndian(wav, 34, 2), 16u); // bits
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(littleEndian(wav, 40, 4), wav.size() - 44);
    EXPECT_EQ(littleEndian(wav, 4, 4), wav.size() - 8);
    // A frame is one 16-bit sample for each of two channels, four bytes.
    EXPECT_EQ(static_cast<std::int64_t>(wav.size() - 44), summary.frames * 4);

    // Twenty slots of 50 ms, then a release of a few seconds at most.
    EXPECT_GE(summary.frames, 20 * kSlotFrames);
    EXPECT_LE(summary.frames, 20 * kSlotFrames + 5 * kRate + 1024);

    std::vector<float> left;
    // Steps a whole frame but reads two bytes, which keeps the left channel only. Going through
    // int16 restores the sign: 0xFFFF becomes -1, not 65535.
    for (std::size_t pos = 44; pos + 4 <= wav.size(); pos += 4)
        left.push_back(static_cast<float>(static_cast<std::int16_t>(littleEndian(wav, pos, 2))) / 32768.0f);
    EXPECT_GT(rms(std::span(left).first(static_cast<std::size_t>(20 * kSlotFrames))), 1e-3);
    EXPECT_LT(peak(std::span(left).last(2048)), 1e-4) << "the release was cut off while sounding";
}

TEST_F(Render, RefusesAStretchOutsideTheSong)
{
    const PlayerSong song = prepare(busySong(10));
    struct Case {
        Slot from;
        std::optional<Slot> to;
    };
    // In turn: a start past the end of a ten-slot song, an end past it, an empty stretch, a
    // reversed one and a negative start.
    for (Case c : {Case{11, {}}, Case{0, 11}, Case{5, 5}, Case{6, 2}, Case{-1, 4}}) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to.value_or(-99));
        m_options.from = c.from;
        m_options.to = c.to;
        std::stringstream out;
        EXPECT_THROW(RenderSongToWav(song, m_options, out), RuntimeFailure);
    }
}

TEST_F(Render, RefusesASoundFontThatCannotBeLoaded)
{
    m_options.soundFont = "/nonexistent/font.sf2";
    std::stringstream out;
    EXPECT_THROW(RenderSongToWav(prepare(busySong(4)), m_options, out), RuntimeFailure);
}

} // namespace
} // namespace tw::test
