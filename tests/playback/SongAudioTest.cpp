// Audio export: the rendered blocks, their count and a cancel, and the writers' failures.
#include "PlaybackFixture.h"

#include "midifile/ByteSource.h"
#include "model/Failure.h"
#include "playback/SongRender.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <streambuf>

namespace tw::test {
namespace {

PlayerSong prepare(const MidiBuilder& song)
{
    Bytes bytes = song.bytes();
    MemorySource source(bytes);
    return PreparePlayerSong(source);
}

// busySong(40) at 300 per minute until slot 10, half as fast from there on.
MidiBuilder slowingSong()
{
    MidiBuilder busy = busySong(40);
    MidiBuilder song(1, kDivision);
    song.addTrack()
        .tempo(0, kTempo300Bpm)
        .tempo(10 * kSlotTicks, 2 * kTempo300Bpm)
        .endOfTrack(30 * kSlotTicks);
    song.addTrack(busy.track(1));
    return song;
}

// Keeps every block; says stop once `stopAfter` blocks have come.
class RecordingSink final : public AudioSink {
public:
    explicit RecordingSink(int stopAfter = -1, AudioSink* next = nullptr) : m_stopAfter(stopAfter), m_next(next) {}
    bool write(std::span<const std::int16_t> interleaved) override
    {
        samples.insert(samples.end(), interleaved.begin(), interleaved.end());
        ++blocks;
        if (m_next != nullptr)
            m_next->write(interleaved);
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
    const Case cases[] = {
        {"steady", busySong(40), 20 * kSlotFrames},
        {"slowing at slot 10", slowingSong(), 2 * kSlotFrames + 18 * 2 * kSlotFrames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SongAudioSource source(prepare(c.song), m_options);
        EXPECT_EQ(source.stretchFrames(), c.stretchFrames);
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
    EXPECT_EQ(summary.frames, 3 * SongAudioSource::kBlockFrames);
    EXPECT_EQ(source.framesDone(), summary.frames);

    RecordingSink again;
    EXPECT_THROW(source.renderTo(again), RuntimeFailure);
    EXPECT_EQ(again.blocks, 0);
}

TEST_F(SongAudio, WritersFailOnAStreamThatCannotTakeTheAudio)
{
    using Render = std::function<void(std::ostream&)>;
    const PlayerSong song = prepare(busySong(10));
    const Render toWav = [&](std::ostream& out) { RenderSongToWav(song, m_options, out); };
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
