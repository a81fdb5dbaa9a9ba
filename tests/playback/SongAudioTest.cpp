// Audio export: the rendered blocks, their count and a cancel, and the MP3 stream.
#include "PlaybackFixture.h"

#include "midifile/ByteSource.h"
#include "model/Failure.h"
#include "playback/Mp3Writer.h"
#include "playback/SongRender.h"

#include <gtest/gtest.h>

#include <lame/lame.h>

#include <functional>
#include <memory>
#include <sstream>
#include <streambuf>

namespace tw::test {
namespace {

// busySong(40) at 300 per minute until slot 10, half as fast from there on.
MidiBuilder slowingSong()
{
    MidiBuilder busy = busySong(40);
    MidiBuilder song(1, kDivision);
    // The second tempo doubles the microseconds per quarter note, which makes a slot 100 ms from
    // slot 10 on. The deltas add up to 10 + 30 = 40 slots, the same end as the track of notes.
    song.addTrack()
        .tempo(0, kTempo300Bpm)
        .tempo(10 * kSlotTicks, 2 * kTempo300Bpm)
        .endOfTrack(30 * kSlotTicks);
    // Track 1 of busySong holds the notes. Its tempo track, number 0, is left behind because the
    // one above replaces it.
    song.addTrack(busy.track(1));
    return song;
}

// Keeps every block; says stop once `stopAfter` blocks have come.
class RecordingSink final : public AudioSink {
public:
    // With the default of -1 the sink never stops a render, since the block count is at least 1
    // when it is compared. A next sink receives the same blocks and the same finish, so a test can
    // keep the samples an encoder was fed.
    explicit RecordingSink(int stopAfter = -1, AudioSink* next = nullptr) : m_stopAfter(stopAfter), m_next(next) {}
    bool write(std::span<const std::int16_t> interleaved) override
    {
        samples.insert(samples.end(), interleaved.begin(), interleaved.end());
        ++blocks;
        if (m_next != nullptr)
            m_next->write(interleaved);
        // The block that reaches the limit is already stored and counted when the sink says stop.
        return blocks != m_stopAfter;
    }
    void finish() override
    {
        ++finished;
        if (m_next != nullptr)
            m_next->finish();
    }
    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size() / 2); }

    std::vector<std::int16_t> samples;
    int blocks = 0;
    int finished = 0;

private:
    int m_stopAfter;
    AudioSink* m_next;
};

// An output that cannot seek, as a pipe: keeps what it takes, up to `room` bytes, then fails
// as a full disk does.
class PipeBuffer final : public std::streambuf {
public:
    explicit PipeBuffer(std::size_t room = std::string::npos) : m_room(room) {}
    std::string bytes;

protected:
    // No put area is ever set up, so each byte written arrives here and the limit holds to the
    // byte. Seeking fails because std::streambuf does so unless overridden. Returning eof makes
    // the stream set its badbit.
    int_type overflow(int_type c) override
    {
        if (bytes.size() == m_room)
            return traits_type::eof();
        bytes.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

private:
    std::size_t m_room;
};

class SongAudio : public testing::Test {
protected:
    void SetUp() override
    {
        m_options.soundFont = smallSoundFont();
        if (m_options.soundFont.empty())
            GTEST_SKIP() << "no General MIDI SoundFont installed";
        // Twenty slots from inside the song, so a render has to start and stop away from the
        // song's own ends.
        m_options.from = 8;
        m_options.to = 28;
    }
    RenderOptions m_options;
};

TEST_F(SongAudio, DeliversTheFramesItCountsWithinTheTotalItAnnounced)
{
    struct Case {
        const char* name;
        MidiBuilder song;
        std::int64_t stretchFrames;
    };
    // The steady stretch is 20 * 2205 = 44100 frames, one second. In the slowing song slots 8 and
    // 9 last 2205 frames each and slots 10 to 27 last 4410 each: 4410 + 79380 = 83790.
    const Case cases[] = {
        {"steady", busySong(40), 20 * kSlotFrames},
        {"slowing at slot 10", slowingSong(), 2 * kSlotFrames + 18 * 2 * kSlotFrames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SongAudioSource source(prepare(c.song), m_options);
        EXPECT_EQ(source.stretchFrames(), c.stretchFrames);
        // The announced total must leave at least five seconds beyond the stretch for notes that
        // fade out after it.
        EXPECT_GE(source.maxFrames(), source.stretchFrames() + 5 * kRate);
        EXPECT_EQ(source.framesDone(), 0);

        RecordingSink sink;
        const RenderSummary summary = source.renderTo(sink);
        EXPECT_EQ(summary.end, RenderEnd::Finished);
        EXPECT_EQ(sink.finished, 1);
        EXPECT_EQ(summary.frames, sink.frames());
        EXPECT_EQ(source.framesDone(), sink.frames());
        EXPECT_GE(summary.frames, source.stretchFrames());
        EXPECT_LE(summary.frames, source.maxFrames());
        EXPECT_EQ(summary.soundFont, m_options.soundFont);
    }
}

TEST_F(SongAudio, StopsAtTheBlockThatCancelsWithoutFinishing)
{
    SongAudioSource source(prepare(busySong(40)), m_options);
    RecordingSink sink(3);
    const RenderSummary summary = source.renderTo(sink);
    EXPECT_EQ(summary.end, RenderEnd::Cancelled);
    EXPECT_EQ(sink.blocks, 3);
    EXPECT_EQ(sink.finished, 0);
    // The block that cancels counts as delivered, so the sum is three whole blocks and not two.
    EXPECT_EQ(summary.frames, 3 * SongAudioSource::kBlockFrames);
    EXPECT_EQ(source.framesDone(), summary.frames);

    // A source renders once. A second attempt must throw before any block reaches the new sink.
    RecordingSink again;
    EXPECT_THROW(source.renderTo(again), RuntimeFailure);
    EXPECT_EQ(again.blocks, 0);
}

// The MPEG audio frames of a stream, each checked as MPEG-1 Layer III, 192 kbit/s, 44.1 kHz,
// stereo, with no CRC.
std::vector<std::string_view> mp3Frames(std::string_view mp3)
{
    std::vector<std::string_view> frames;
    std::size_t pos = 0;
    while (pos < mp3.size()) {
        if (mp3.size() - pos < 4) {
            ADD_FAILURE() << "a frame header cut off at byte " << pos;
            break;
        }
        const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(mp3[pos + i]); };
        const bool sync = b(0) == 0xFF && (b(1) & 0xE0) == 0xE0;
        const bool mpeg1Layer3NoCrc = (b(1) & 0x1F) == 0x1B; // version 11, layer 01, protection 1
        const bool rate192At44k = (b(2) >> 4) == 11 && ((b(2) >> 2) & 3) == 0;
        // Channel mode 3 is mono; the other three all carry two channels.
        const bool stereo = (b(3) >> 6) != 3;
        if (!sync || !mpeg1Layer3NoCrc || !rate192At44k || !stereo) {
            ADD_FAILURE() << "not a 192 kbit/s 44.1 kHz MPEG-1 Layer III stereo frame at byte " << pos;
            // Without a valid header the length of the frame is unknown, so there is no next frame
            // to go on to.
            break;
        }
        // A frame holds 1152 samples, hence 1152 / 8 = 144 times the bit rate over the sample
        // rate. That is 626.9, cut to 626, and the padding bit makes some frames 627 so that the
        // average rate holds.
        const std::size_t length = 144 * 192'000 / 44'100 + ((b(2) >> 1) & 1);
        // substr stops at the end of the data, but pos advances by the full length. A shortened
        // last frame therefore leaves pos beyond the size, which the check after the loop reports.
        frames.push_back(mp3.substr(pos, length));
        pos += length;
    }
    EXPECT_EQ(pos, mp3.size()) << "the last frame is cut short";
    return frames;
}

// The LAME tag's encoder delay and end padding, from the information frame.
std::pair<int, int> tagDelayAndPadding(std::string_view frame)
{
    constexpr std::size_t kXing = 4 + 32; // header, MPEG-1 stereo side information
    EXPECT_EQ(frame.substr(kXing, 4), "Info");
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(frame[i]); };
    const std::uint32_t flags = (std::uint32_t{at(kXing + 4)} << 24) | (std::uint32_t{at(kXing + 5)} << 16) |
        (std::uint32_t{at(kXing + 6)} << 8) | at(kXing + 7);
    std::size_t lame = kXing + 8;
    // Each field is there only when its flag is set, so the place of the LAME part has to be added
    // up. With all four flags it starts at 36 + 8 + 112 = 156.
    lame += (flags & 1) ? 4 : 0;   // frames
    lame += (flags & 2) ? 4 : 0;   // bytes
    lame += (flags & 4) ? 100 : 0; // seek table
    lame += (flags & 8) ? 4 : 0;   // quality
    EXPECT_EQ(frame.substr(lame, 4), "LAME");
    // Three bytes hold two 12-bit numbers, the delay first. Bytes 0x24 0x04 0x60 would give a
    // delay of 0x240 = 576 and a padding of 0x460 = 1120.
    const std::size_t gaps = lame + 21;
    const int delay = (at(gaps) << 4) | (at(gaps + 1) >> 4);
    const int padding = ((at(gaps + 1) & 0x0F) << 8) | at(gaps + 2);
    return {delay, padding};
}

// The left channel, decoded frame by frame; the information frame gives no sound.
std::vector<std::int16_t> decodeLeft(const std::vector<std::string_view>& frames)
{
    struct HipDeleter {
        void operator()(hip_global_flags* p) const { hip_decode_exit(p); }
    };
    std::unique_ptr<hip_global_flags, HipDeleter> hip(hip_decode_init());
    std::vector<std::int16_t> decoded;
    std::vector<short> left(1152 * 4);
    std::vector<short> right(1152 * 4);
    const auto take = [&](unsigned char* bytes, std::size_t size) {
        // The decoder returns at most one frame of samples for each call. Zero means it needs more
        // input, and a negative number is an error.
        const int n = hip_decode1(hip.get(), bytes, size, left.data(), right.data());
        EXPECT_GE(n, 0) << "the stream does not decode";
        for (int i = 0; i < n; ++i)
            decoded.push_back(left[static_cast<std::size_t>(i)]);
        return n > 0;
    };
    for (std::string_view frame : frames) {
        std::vector<unsigned char> bytes(frame.begin(), frame.end());
        take(bytes.data(), bytes.size());
    }
    // Sound may still wait in the decoder after the last frame went in. Calls without input fetch
    // it until one yields nothing.
    while (take(nullptr, 0)) {
    }
    return decoded;
}

TEST_F(SongAudio, Mp3IsConstantRateFramesCarryingTheRenderAndItsGaps)
{
    for (const bool seekable : {true, false}) {
        SCOPED_TRACE(seekable ? "to a file" : "to a pipe");
        std::stringstream file;
        PipeBuffer pipe;
        std::ostream pipeStream(&pipe);
        SongAudioSource source(prepare(busySong(40)), m_options);
        Mp3Writer writer(seekable ? static_cast<std::ostream&>(file) : pipeStream, source.sampleRate());
        // The recording sink sits in front of the writer, so pcm holds exactly the samples that
        // were encoded, for comparison with the decoded ones.
        RecordingSink pcm(-1, &writer);
        const RenderSummary summary = source.renderTo(pcm);
        const Mp3Delay delay = writer.delay();
        EXPECT_GT(delay.encoderSamples, 0);
        // 529 samples is the usual delay of a Layer III decoder, which comes on top of the
        // encoder's own.
        EXPECT_EQ(delay.decoderSamples, 529);
        EXPECT_EQ(delay.total(), delay.encoderSamples + 529);

        const std::string mp3 = seekable ? file.str() : pipe.bytes;
        std::vector<std::string_view> frames = mp3Frames(mp3);
        ASSERT_GE(frames.size(), 2u);

        // The information frame first, filled in after the flush, where it can be; then the
        // audio, padded to whole frames of 1152 samples.
        const std::int64_t sounded = delay.encoderSamples + summary.frames;
        // On a pipe nothing can be filled in afterwards, and the first frame is expected to be
        // audio. All frames then count, while a file has one frame fewer of sound.
        const auto audioSamples = static_cast<std::int64_t>(frames.size() - (seekable ? 1 : 0)) * 1152;
        if (seekable) {
            const auto [tagDelay, tagPadding] = tagDelayAndPadding(frames.front());
            EXPECT_EQ(tagDelay, delay.encoderSamples);
            EXPECT_EQ(audioSamples, sounded + tagPadding);
        } else {
            EXPECT_NE(frames.front().substr(36, 4), "Info");
        }
        EXPECT_GE(audioSamples, sounded);
        EXPECT_LT(audioSamples, sounded + 2 * 1152);

        // Decoded, the sound comes back later by the delay the writer reports.
        const std::vector<std::int16_t> decoded = decodeLeft(frames);
        EXPECT_EQ(static_cast<std::int64_t>(decoded.size()), audioSamples);
        std::vector<float> heard;
        for (std::int16_t s : decoded)
            heard.push_back(static_cast<float>(s) / 32768.0f);
        EXPECT_GT(rms(heard), 1e-3);
        // The search below reads up to 4410 + 8192 + 2303 samples in. The stretch alone has 44100,
        // so a decoded stream this long keeps every index in range.
        ASSERT_GE(static_cast<std::int64_t>(decoded.size()), summary.frames);

        const std::size_t window = 8 * 1024;
        const std::size_t start = static_cast<std::size_t>(2 * kSlotFrames);
        int bestLag = -1;
        double best = 0.0;
        // Each lag is scored by multiplying the rendered left channel with the decoded one shifted
        // by that much. The sum is largest where the two waveforms line up, and that lag is the
        // real delay. The search covers two frames, 0 to 2303 samples.
        for (int lag = 0; lag < 2 * 1152; ++lag) {
            double sum = 0.0;
            for (std::size_t i = start; i < start + window; ++i)
                sum += double(pcm.samples[2 * i]) * decoded[i + static_cast<std::size_t>(lag)];
            if (sum > best) {
                best = sum;
                bestLag = lag;
            }
        }
        EXPECT_NEAR(bestLag, delay.total(), 2);
    }
}

TEST_F(SongAudio, WritersFailOnAStreamThatCannotTakeTheAudio)
{
    using Render = std::function<void(std::ostream&)>;
    const PlayerSong song = prepare(busySong(10));
    const Render toWav = [&](std::ostream& out) { RenderSongToWav(song, m_options, out); };
    const Render toMp3 = [&](std::ostream& out) { RenderSongToMp3(song, m_options, out); };
    // The lambdas hold m_options by reference, so they see these changes. The fixture's stretch of
    // 8 to 28 would run past this song of ten slots.
    m_options.from = 0;
    m_options.to = std::nullopt;
    struct Case {
        const char* name;
        const Render& render;
        std::size_t room; // bytes the stream takes before it fails
        bool badFromTheStart;
    };
    const Case cases[] = {
        {"WAV to a bad stream", toWav, 1'000'000, true},
        {"WAV running out of room", toWav, 10'000, false},
        {"MP3 to a bad stream", toMp3, 1'000'000, true},
        {"MP3 running out of room", toMp3, 10'000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipeBuffer buffer(c.room);
        std::ostream out(&buffer);
        if (c.badFromTheStart)
            out.setstate(std::ios::badbit);
        EXPECT_THROW(c.render(out), RuntimeFailure);
    }
}

} // namespace
} // namespace tw::test
