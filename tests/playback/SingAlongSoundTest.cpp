// What a singer changes in the sound: the key, silent tracks, heard at once and rendered
// the same. Each voice is an organ, which holds one steady tone while its key is down.
#include "PlaybackFixture.h"

#include "midifile/ByteSource.h"
#include "model/Failure.h"
#include "playback/FluidEngine.h"
#include "playback/PlayerSong.h"
#include "playback/SongRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace tw::test {
namespace {

// Two voices a major third apart, and keys that move them by a tone or a semitone: none of
// the tones asked about is an octave or a fifth of another, which the organ also sounds.
constexpr int kA4 = 69;
constexpr int kCSharp5 = 73;

double hertz(int pitch)
{
    return 440.0 * std::pow(2.0, (pitch - kA4) / 12.0);
}

// A tempo chunk, then A4 on channel 1 in chunk 1 and C#5 on channel 2 in chunk 2, held for
// `slots` slots; or, as a format-0 file, both voices in one chunk.
MidiBuilder twoVoices(Slot slots, bool oneChunk = false)
{
    const auto held = static_cast<std::uint64_t>(slots * kSlotTicks);
    MidiBuilder song(oneChunk ? 0 : 1, kDivision);
    if (oneChunk) {
        song.addTrack()
            .tempo(0, kTempo300Bpm)
            .program(0, 0, kOrgan)
            .program(0, 1, kOrgan)
            .noteOn(0, 0, kA4, 100)
            .noteOn(0, 1, kCSharp5, 100)
            .noteOff(held, 0, kA4, 0)
            .noteOff(0, 1, kCSharp5, 0)
            .endOfTrack(kSlotTicks);
        return song;
    }
    song.addTrack().tempo(0, kTempo300Bpm).endOfTrack(held + kSlotTicks);
    song.addTrack().program(0, 0, kOrgan).noteOn(0, 0, kA4, 100).noteOff(held, 0, kA4, 0).endOfTrack(kSlotTicks);
    song.addTrack().program(0, 1, kOrgan).noteOn(0, 1, kCSharp5, 100).noteOff(held, 1, kCSharp5, 0).endOfTrack(kSlotTicks);
    return song;
}

// The left channel of a rendered WAV stream.
std::vector<float> samplesOf(const std::string& wav)
{
    std::vector<float> left;
    for (std::size_t pos = 44; pos + 4 <= wav.size(); pos += 4) {
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[pos]) |
            (static_cast<std::uint8_t>(wav[pos + 1]) << 8));
        left.push_back(static_cast<float>(sample) / 32768.0f);
    }
    return left;
}

class SingAlongSound : public testing::Test {
protected:
    void SetUp() override
    {
        m_soundFont = smallSoundFont();
        if (m_soundFont.empty())
            GTEST_SKIP() << "no General MIDI SoundFont installed";
    }

    // The tones heard between 200 and 600 ms of a render with these settings.
    std::vector<float> render(const MidiBuilder& song, int key, std::vector<TrackOrigin> silenced)
    {
        RenderOptions options;
        options.soundFont = m_soundFont;
        options.key = key;
        options.silenced = std::move(silenced);
        std::stringstream out;
        RenderSongToWav(prepare(song), options, out);
        std::vector<float> left = samplesOf(out.str());
        return std::vector<float>(left.begin() + 200 * kMsFrames, left.begin() + 600 * kMsFrames);
    }

    std::string m_soundFont;
};

// A tone is heard when it is at least a tenth of the loudest asked about, and not when it
// is below a twentieth (a released note fades for a while).
void expectTones(std::span<const float> audio, const std::vector<int>& heard, const std::vector<int>& unheard)
{
    double loudest = 0.0;
    for (int pitch : heard)
        loudest = std::max(loudest, toneLevel(audio, hertz(pitch)));
    ASSERT_GT(loudest, 1e-3) << "nothing sounds";
    for (int pitch : heard)
        EXPECT_GT(toneLevel(audio, hertz(pitch)), loudest / 10) << "pitch " << pitch << " is not heard";
    for (int pitch : unheard)
        EXPECT_LT(toneLevel(audio, hertz(pitch)), loudest / 20) << "pitch " << pitch << " is heard";
}

TEST_F(SingAlongSound, TheKeyMovesEveryToneAndSilentTracksAreNotHeard)
{
    struct Case {
        const char* what;
        bool oneChunk;
        int key;
        std::vector<TrackOrigin> silenced;
        std::vector<int> heard;
        std::vector<int> unheard;
    };
    const std::vector<Case> cases{
        {"as written", false, 0, {}, {kA4, kCSharp5}, {kA4 + 2, kCSharp5 + 2}},
        {"a tone up", false, 2, {}, {kA4 + 2, kCSharp5 + 2}, {kA4, kCSharp5}},
        {"a semitone down", false, -1, {}, {kA4 - 1, kCSharp5 - 1}, {kA4, kCSharp5}},
        {"second voice's chunk silent", false, 0, {{2, -1}}, {kA4}, {kCSharp5}},
        {"first voice's chunk silent, a tone up", false, 2, {{1, -1}}, {kCSharp5 + 2}, {kA4 + 2, kCSharp5}},
        {"a channel of one chunk silent", true, 0, {{0, 1}}, {kA4}, {kCSharp5}},
        {"the other channel silent", true, 0, {{0, 0}}, {kCSharp5}, {kA4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> audio = render(twoVoices(20, c.oneChunk), c.key, c.silenced);
        expectTones(audio, c.heard, c.unheard);
    }
}

TEST_F(SingAlongSound, DrumsKeepTheirKeyAndEverythingSilentIsSilence)
{
    MidiBuilder drums(1, kDivision);
    drums.addTrack().tempo(0, kTempo300Bpm).endOfTrack(20 * kSlotTicks);
    drums.addTrack().noteOn(0, 9, 38, 100).noteOff(4 * kSlotTicks, 9, 38, 0).endOfTrack(16 * kSlotTicks);
    EXPECT_EQ(render(drums, 7, {}), render(drums, 0, {})) << "a snare drum is the same snare in any key";

    const std::vector<float> silent = render(twoVoices(20), 0, {{1, -1}, {2, -1}});
    EXPECT_LT(peak(silent), 1e-4);
}

// The engine as the window drives it: settings change while the song plays.
TEST_F(SingAlongSound, ChangesWhilePlayingAreHeardAtOnceAndNothingHangs)
{
    FluidEngine engine(EngineSetup{AudioOutput::Offline, m_soundFont, kRate});
    const PlayerSong song = prepare(twoVoices(60)); // three seconds
    engine.load(song.synthBytes, song.chunks);
    engine.play(0, firstTickOfSlot(60, kDivision));
    std::vector<float> audio;
    const auto render = [&](int ms) {
        std::vector<float> left(static_cast<std::size_t>(ms) * kMsFrames), right(left.size());
        engine.render(left, right);
        audio.insert(audio.end(), left.begin(), left.end());
        return std::vector<float>(left.begin() + static_cast<std::ptrdiff_t>(left.size() / 2), left.end());
    };
    expectTones(render(500), {kA4, kCSharp5}, {kA4 + 2, kCSharp5 + 2});

    engine.setKey(2); // mid-note: both voices move at once
    expectTones(render(500), {kA4 + 2, kCSharp5 + 2}, {kA4, kCSharp5});

    engine.setSilenced({{2, -1}}); // the second voice goes, the first holds
    expectTones(render(500), {kA4 + 2}, {kCSharp5 + 2, kCSharp5});

    engine.setKey(0);
    expectTones(render(500), {kA4}, {kA4 + 2, kCSharp5 + 2, kCSharp5});

    engine.stop();
    render(1000);
    EXPECT_LT(peak(std::span(audio).last(static_cast<std::size_t>(200 * kMsFrames))), 1e-4) << "a note hangs";

    // The silent track stays silent in the next play.
    engine.play(0, firstTickOfSlot(60, kDivision));
    expectTones(render(500), {kA4}, {kCSharp5});
}

} // namespace
} // namespace tw::test
