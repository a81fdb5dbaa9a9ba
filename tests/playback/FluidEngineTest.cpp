// The FluidSynth engine driven offline: render blocks, read the position, listen to the audio.
#include "PlaybackFixture.h"

#include "midifile/ByteSource.h"
#include "playback/FluidEngine.h"
#include "playback/PlayerSong.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tw::test {
namespace {

constexpr double kSilent = 1e-4;
constexpr double kSounding = 1e-3;
// A play starts one synthesizer tick before its first tick (see playerlimits::kLeadTicks):
// at 300 beats a minute and 96 ticks a quarter, about 2 ms.
constexpr double kLeadMs = kTempo300Bpm / 1000.0 / kDivision * playerlimits::kLeadTicks;

class OfflineEngine : public testing::Test {
protected:
    void SetUp() override
    {
        m_soundFont = smallSoundFont();
        if (m_soundFont.empty())
            GTEST_SKIP() << "no General MIDI SoundFont installed";
        m_engine = std::make_unique<FluidEngine>(EngineSetup{AudioOutput::Offline, m_soundFont, kRate});
    }

    void load(const MidiBuilder& song)
    {
        Bytes bytes = song.bytes();
        MemorySource source(bytes);
        m_song = PreparePlayerSong(source);
        m_engine->load(m_song.synthBytes);
    }

    void play(Slot from, Slot to)
    {
        m_engine->play(firstTickOfSlot(from, kDivision), firstTickOfSlot(to, kDivision));
    }

    // Renders `ms` milliseconds and keeps the left channel.
    void render(int ms)
    {
        std::vector<float> left(static_cast<std::size_t>(ms) * kMsFrames), right(left.size());
        m_engine->render(left, right);
        m_audio.insert(m_audio.end(), left.begin(), left.end());
    }

    Slot slot() const { return slotOfTick(m_engine->currentTick(), kDivision); }

    // Renders 1 ms blocks until the play ends, noting the slot after each block.
    std::vector<Slot> playThrough(int maxMs = 60'000)
    {
        std::vector<Slot> seen;
        for (int ms = 0; ms < maxMs && m_engine->playing(); ++ms) {
            render(1);
            seen.push_back(slot());
        }
        return seen;
    }

    std::span<const float> between(int fromMs, int toMs) const
    {
        const auto last = std::min(m_audio.size(), static_cast<std::size_t>(toMs) * kMsFrames);
        const auto first = std::min(last, static_cast<std::size_t>(fromMs) * kMsFrames);
        return std::span(m_audio).subspan(first, last - first);
    }
    // Loudness of the recording between two times in ms.
    double loudness(int fromMs, int toMs) const { return rms(between(fromMs, toMs)); }
    // Silence is no sample above kSilent, not a low average.
    bool silent(int fromMs, int toMs) const { return peak(between(fromMs, toMs)) < kSilent; }

    std::string m_soundFont;
    std::unique_ptr<FluidEngine> m_engine;
    PlayerSong m_song;
    std::vector<float> m_audio;
};

TEST_F(OfflineEngine, PlaysFromFourToSixThenAgainFromZero)
{
    load(busySong(16));
    play(4, 6);
    EXPECT_TRUE(m_engine->playing());
    EXPECT_EQ(slot(), 4) << "the position is the start as soon as the play is asked for";
    std::vector<Slot> seen = playThrough();
    ASSERT_FALSE(m_engine->playing()) << "the play of two slots did not end";
    EXPECT_EQ(slot(), 6);
    EXPECT_EQ(seen.front(), 4);
    // Two slots of 50 ms, ended within a block or two of the stop tick.
    EXPECT_NEAR(static_cast<double>(seen.size()), 100.0 + kLeadMs, 3.0);

    render(200); // stopped: the position stays
    EXPECT_EQ(slot(), 6);

    play(0, 3);
    EXPECT_EQ(slot(), 0);
    seen = playThrough();
    ASSERT_FALSE(m_engine->playing());
    EXPECT_EQ(slot(), 3);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_NEAR(static_cast<double>(seen.size()), 150.0 + kLeadMs, 3.0);
}

TEST_F(OfflineEngine, PositionsOnlyMoveForwardAndEverySlotIsSeen)
{
    load(busySong(40));
    struct Stretch {
        Slot from, to;
    };
    for (Stretch s : {Stretch{0, 40}, Stretch{30, 37}, Stretch{12, 13}}) {
        SCOPED_TRACE(testing::Message() << "playing " << s.from << ".." << s.to);
        play(s.from, s.to);
        std::vector<Slot> seen = playThrough();
        ASSERT_FALSE(m_engine->playing());
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        for (Slot want = s.from; want <= s.to; ++want)
            EXPECT_NE(std::find(seen.begin(), seen.end(), want), seen.end()) << "slot " << want << " never seen";
        EXPECT_EQ(seen.back(), s.to);
    }
}

TEST_F(OfflineEngine, ReplacingAPlayStartsTheNewOneAtOnce)
{
    load(busySong(40));
    play(20, 40);
    render(120);
    EXPECT_GE(slot(), 22);
    play(2, 5);
    EXPECT_EQ(slot(), 2);
    std::vector<Slot> seen = playThrough();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "a late report of the first play showed";
    EXPECT_EQ(slot(), 5);
}

TEST_F(OfflineEngine, AudioSoundsWhereTheNotesAreAndStopSilencesIt)
{
    // Silence for slots 0..3, a long note from slot 4 (200 ms) on.
    load(songOf({{4, 60, 60}}, 64, kOrgan));
    play(0, 64);
    render(150);
    EXPECT_TRUE(silent(0, 195)) << "sound before the first note";
    render(400); // the note starts at 200 ms
    EXPECT_GT(loudness(260, 550), kSounding) << "the held note is not heard";
    m_engine->stop();
    EXPECT_FALSE(m_engine->playing());
    render(2500);
    EXPECT_TRUE(silent(2550, 3050)) << "still sounding 2 s after Stop";
}

TEST_F(OfflineEngine, TheNoteKeepsSoundingWithoutStop)
{
    // The other half of the test above: what silences the note is Stop, not its sound.
    load(songOf({{4, 60, 60}}, 64, kOrgan));
    play(0, 64);
    render(3050);
    EXPECT_GT(loudness(2550, 3050), kSounding);
}

TEST_F(OfflineEngine, NotesDueAtTheEndOfTheStretchDoNotSound)
{
    load(songOf({{6, 4, 60}}, 16));
    play(4, 6);
    playThrough();
    render(500);
    EXPECT_TRUE(silent(0, 1000));
}

TEST_F(OfflineEngine, StoppingAtTheEndReleasesTheSustainPedal)
{
    MidiBuilder song(1, kDivision);
    song.addTrack().tempo(0, kTempo300Bpm).endOfTrack(64 * kSlotTicks);
    song.addTrack()
        .program(0, 0, kOrgan)
        .controller(0, 0, 64, 127) // pedal down for good
        .noteOn(0, 0, 60, 100)
        .noteOff(kSlotTicks, 0, 60, 0)
        .endOfTrack(63 * kSlotTicks);
    load(song);
    play(0, 2);
    playThrough();
    render(3000);
    EXPECT_TRUE(silent(2600, 3100));
}

TEST_F(OfflineEngine, PlaysASongWhoseEventsTheSynthesizerWouldMisread)
{
    // A header of length 8 and a 200-character text with a one-byte length (as the karaoke
    // writer stores information lines): the synthesizer gets them re-encoded.
    MidiBuilder song = songOf({{0, 8, 60}}, 8);
    song.headerLength(8);
    song.track(0) = MidiTrack().tempo(0, kTempo300Bpm).metaOneByteLength(0, 0x01, std::string(200, 'x')).endOfTrack(8 * kSlotTicks);
    load(song);
    EXPECT_EQ(m_song.songLength, 8);
    play(0, 8);
    std::vector<Slot> seen = playThrough();
    EXPECT_EQ(slot(), 8);
    EXPECT_NEAR(static_cast<double>(seen.size()), 400.0 + kLeadMs, 3.0);
    EXPECT_GT(loudness(20, 380), kSounding);
}

TEST_F(OfflineEngine, ALoadReplacesTheSong)
{
    load(busySong(8));
    play(0, 8);
    render(100);
    load(busySong(20));
    EXPECT_FALSE(m_engine->playing());
    EXPECT_EQ(slot(), 0);
    play(10, 12);
    playThrough();
    EXPECT_EQ(slot(), 12);
}

// 300 beats a minute at 96 ticks a quarter: 0.48 ticks a millisecond at the song's tempo.
TEST_F(OfflineEngine, TheSpeedScalesTheTicksPerRenderedFrameAtOnceAndForLaterPlays)
{
    load(busySong(200));
    struct Case {
        double speed;
        Tick ticksIn500Ms;
    };
    for (const Case c : {Case{0.5, 120}, Case{1.0, 240}, Case{1.5, 360}}) {
        m_engine->setSpeed(c.speed);
        play(0, 200);
        render(500);
        EXPECT_NEAR(static_cast<double>(m_engine->currentTick()), static_cast<double>(c.ticksIn500Ms - playerlimits::kLeadTicks), 3.0)
            << c.speed;
    }
    // Changed while playing: from the next block on.
    const Tick before = m_engine->currentTick();
    m_engine->setSpeed(0.5);
    render(500);
    EXPECT_NEAR(static_cast<double>(m_engine->currentTick() - before), 120.0, 3.0);
    // A song loaded later plays at the speed set.
    load(busySong(200));
    play(0, 200);
    render(1000);
    EXPECT_NEAR(static_cast<double>(m_engine->currentTick()), 240.0, 3.0);
}

} // namespace
} // namespace tw::test
