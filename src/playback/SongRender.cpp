// Offline rendering of a stretch of a song into blocks of samples, and the WAV writer.
#include "playback/SongRender.h"

#include "midifile/ByteSource.h"
#include "midifile/TimingReader.h"
#include "model/Failure.h"
#include "model/Song.h"
#include "playback/FluidEngine.h"
#include "playback/PlayerTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace tw {

namespace {

// Renders part of a song offline by pulling fixed-size blocks of 16-bit samples from the
// synthesizer and passing them to a sink. Constructing the source checks the options, loads the
// engine, works out the frame counts and starts playback, so renderTo only has to pull blocks
// until the player has stopped and the sound has died away. The WAV sink writes a header for zero
// frames first, counts frames as blocks arrive, and writes the header again once the count is
// known.
constexpr int kChannels = SongAudioSource::kChannels;
constexpr int kBlockFrames = SongAudioSource::kBlockFrames;
constexpr int kBytesPerSample = 2;
constexpr double kMaxReleaseSeconds = 5.0;
constexpr double kSilenceSeconds = 0.1; // this long below kQuiet ends the release
// The speeds a render takes: beyond them a song is no longer the song.
constexpr double kSlowest = 0.1;
constexpr double kFastest = 10.0;
constexpr int kQuiet = 1;               // in 16-bit steps: dither level
// The player notices the stretch's end within a block; one more covers rounding to it.
constexpr int kEndSlackBlocks = 2;

// Lowest byte first; bits above the requested width are dropped. 44100 (0xAC44) in four bytes
// gives 44 AC 00 00.
void appendLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void appendText(std::vector<std::uint8_t>& out, const char* text)
{
    for (; *text != '\0'; ++text)
        out.push_back(static_cast<std::uint8_t>(*text));
}

// The result is 44 bytes long whatever the frame count, which lets finish() write it over the
// first one without touching a sample.
std::vector<std::uint8_t> wavHeader(int sampleRate, std::uint64_t frames)
{
    const std::uint64_t dataBytes = frames * kChannels * kBytesPerSample;
    std::vector<std::uint8_t> h;
    appendText(h, "RIFF");
    // This size counts what follows it: the other 36 header bytes and the samples.
    appendLittleEndian(h, 36 + dataBytes, 4);
    appendText(h, "WAVEfmt ");
    appendLittleEndian(h, 16, 4);
    appendLittleEndian(h, 1, 2); // PCM
    appendLittleEndian(h, kChannels, 2);
    appendLittleEndian(h, static_cast<std::uint64_t>(sampleRate), 4);
    appendLittleEndian(h, static_cast<std::uint64_t>(sampleRate) * kChannels * kBytesPerSample, 4);
    appendLittleEndian(h, kChannels * kBytesPerSample, 2);
    appendLittleEndian(h, 8 * kBytesPerSample, 2);
    appendText(h, "data");
    appendLittleEndian(h, dataBytes, 4);
    return h;
}

void write(std::ostream& out, const std::uint8_t* bytes, std::size_t n)
{
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
    if (!out)
        throw RuntimeFailure("cannot write the audio");
}

// Appended piece by piece: GCC's -O3 sees false overlaps in chains of operator+.
std::string joined(std::initializer_list<std::string_view> pieces)
{
    std::string text;
    for (std::string_view piece : pieces)
        text += piece;
    return text;
}

// Expects a count of zero or more: 0 stays 0, 1 becomes 1024 and 44100 becomes 45056 (44 blocks).
std::int64_t roundUpToBlocks(std::int64_t frames) { return (frames + kBlockFrames - 1) / kBlockFrames * kBlockFrames; }

// The seconds between two ticks of the song the synthesizer plays, whose events lie
// kLeadTicks late.
double stretchSeconds(const PlayerSong& song, Tick from, Tick to)
{
    // Taking the difference of two absolute times counts each tempo change between the ticks.
    Song timing;
    MemorySource source(song.synthBytes);
    ReadSongTiming(timing, source);
    return timing.Tempo.secondsAt(to + playerlimits::kLeadTicks, song.division) -
        timing.Tempo.secondsAt(from + playerlimits::kLeadTicks, song.division);
}

} // namespace

SongAudioSource::SongAudioSource(const PlayerSong& song, const RenderOptions& options)
    : m_sampleRate(options.sampleRate)
{
    const Slot to = options.to.value_or(song.songLength);
    const std::string first = std::to_string(options.from);
    const std::string last = std::to_string(to);
    const std::string end = std::to_string(song.songLength);
    if (options.from < 0 || options.from > song.songLength)
        throw RuntimeFailure(joined({"slot ", first, " lies outside the song (slots 0 to ", end, ")"}));
    if (to > song.songLength)
        throw RuntimeFailure(joined({"slot ", last, " lies beyond the song's end, slot ", end}));
    // Also catches a start at the song's very end, which the first check lets through.
    if (to <= options.from)
        throw RuntimeFailure(joined({"the stretch ", first, " to ", last, " holds no slot"}));
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(options.speed >= kSlowest && options.speed <= kFastest))
        throw RuntimeFailure("the speed lies outside a tenth to ten times the song's own");

    m_engine = std::make_unique<FluidEngine>(EngineSetup{AudioOutput::Offline, options.soundFont, options.sampleRate});
    if (m_engine->soundFontPath().empty())
        throw RuntimeFailure(std::string(texts::kNoSoundFont));
    m_engine->setKey(options.key);
    m_engine->setSpeed(options.speed);
    m_engine->setSilenced(options.silenced);
    m_engine->load(song.synthBytes, song.chunks);

    // The stretch stops at the first tick of slot `to`, so 8 to 9 covers slot 8 alone.
    const Tick fromTick = firstTickOfSlot(options.from, song.division);
    const Tick toTick = firstTickOfSlot(to, song.division);
    // A higher speed shortens the audio: 10 seconds at 1.25 become 8, or 352800 frames at 44100
    // Hz.
    m_stretchFrames = std::llround(stretchSeconds(song, fromTick, toTick) / options.speed * m_sampleRate);
    m_maxFrames = roundUpToBlocks(m_stretchFrames) + kEndSlackBlocks * kBlockFrames +
        roundUpToBlocks(static_cast<std::int64_t>(kMaxReleaseSeconds * m_sampleRate));
    m_engine->play(fromTick, toTick);
}

// Defined here because the header only declares FluidEngine, and unique_ptr needs the complete
// type to delete it.
SongAudioSource::~SongAudioSource() = default;

const std::string& SongAudioSource::soundFont() const { return m_engine->soundFontPath(); }

RenderSummary SongAudioSource::renderTo(AudioSink& sink)
{
    if (m_rendered)
        throw RuntimeFailure("the stretch has been rendered already");
    // Set before the first block, so a render that was cancelled or threw cannot be started again
    // either.
    m_rendered = true;

    const auto releaseLimit = static_cast<std::int64_t>(kMaxReleaseSeconds * m_sampleRate);
    const auto silenceNeeded = static_cast<std::int64_t>(kSilenceSeconds * m_sampleRate);
    std::vector<std::int16_t> block(static_cast<std::size_t>(kBlockFrames * kChannels));
    RenderSummary summary{0, soundFont(), RenderEnd::Finished};
    std::int64_t releaseFrames = 0;
    std::int64_t quietFrames = 0;
    for (;;) {
        // Read before the block is rendered: the block in which the player stops still counts as
        // the stretch, and the release is counted from the next one.
        const bool playing = m_engine->playing();
        if (!playing && (releaseFrames >= releaseLimit || quietFrames >= silenceNeeded))
            break;
        m_engine->renderInterleaved(block);
        // A single sample beyond the limit, in either channel, makes the whole block count as
        // sounding.
        const bool quiet = std::ranges::all_of(block, [](std::int16_t s) { return std::abs(s) <= kQuiet; });
        const bool goOn = sink.write(block);
        m_framesDone += kBlockFrames;
        summary.frames = m_framesDone;
        // The block that brought the cancel is already in the frame count.
        if (!goOn) {
            summary.end = RenderEnd::Cancelled;
            return summary;
        }
        if (!playing) {
            releaseFrames += kBlockFrames;
            // Only an unbroken run of quiet blocks ends the release; at 44100 Hz it takes five
            // (5120 frames for the 4410 needed). Rests while the player runs are not counted.
            quietFrames = quiet ? quietFrames + kBlockFrames : 0;
        }
    }
    sink.finish();
    return summary;
}

WavWriter::WavWriter(std::ostream& out, int sampleRate) : m_out(out), m_sampleRate(sampleRate), m_start(out.tellp())
{
    const std::vector<std::uint8_t> header = wavHeader(m_sampleRate, 0);
    // Qualified because a plain write would find the member function here.
    tw::write(m_out, header.data(), header.size());
}

bool WavWriter::write(std::span<const std::int16_t> interleaved)
{
    // The largest count whose RIFF size, 36 plus four bytes a frame, still fits 32 bits.
    static const auto maxDataFrames =
        static_cast<std::int64_t>((0xFFFFFFFFu - 36) / (kChannels * kBytesPerSample));
    m_bytes.clear();
    for (std::int16_t sample : interleaved)
        appendLittleEndian(m_bytes, static_cast<std::uint16_t>(sample), 2);
    tw::write(m_out, m_bytes.data(), m_bytes.size());
    m_frames += static_cast<std::int64_t>(interleaved.size() / kChannels);
    if (m_frames > maxDataFrames)
        throw RuntimeFailure("the stretch is too long for a WAV file");
    return true;
}

void finishAtStart(std::ostream& out, std::streampos start, std::span<const std::uint8_t> bytes)
{
    // Noted before seeking so that the stream can be put back behind the last sample.
    const std::streampos end = out.tellp();
    if (start != std::streampos(-1) && !bytes.empty()) {
        out.seekp(start);
        if (out) {
            tw::write(out, bytes.data(), bytes.size());
            out.seekp(end);
        } else {
            // A refused seek leaves the stream failed; without this reset the check below would
            // report an error although the samples were written.
            out.clear();
        }
    }
    out.flush();
    if (!out)
        throw RuntimeFailure("cannot write the audio");
}

void WavWriter::finish()
{
    finishAtStart(m_out, m_start, wavHeader(m_sampleRate, static_cast<std::uint64_t>(m_frames)));
}

RenderSummary RenderSongToWav(const PlayerSong& song, const RenderOptions& options, std::ostream& out)
{
    // The source comes first: if it rejects the options, nothing has been written to `out` yet.
    SongAudioSource source(song, options);
    WavWriter writer(out, source.sampleRate());
    return source.renderTo(writer);
}

} // namespace tw
