// Offline rendering of a stretch of a song into a WAV stream.
#include "playback/SongRender.h"

#include "model/Failure.h"
#include "playback/FluidEngine.h"
#include "playback/PlayerTexts.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tw {

namespace {

constexpr int kBlockFrames = 1024;
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr double kMaxReleaseSeconds = 5.0;
constexpr double kSilenceSeconds = 0.1; // this long below kQuiet ends the release
constexpr int kQuiet = 1;               // in 16-bit steps: dither level

void appendLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> wavHeader(int sampleRate, std::uint64_t frames)
{
    const std::uint64_t dataBytes = frames * kChannels * kBytesPerSample;
    std::vector<std::uint8_t> h;
    h.insert(h.end(), {'R', 'I', 'F', 'F'});
    appendLittleEndian(h, 36 + dataBytes, 4);
    h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    appendLittleEndian(h, 16, 4);
    appendLittleEndian(h, 1, 2); // PCM
    appendLittleEndian(h, kChannels, 2);
    appendLittleEndian(h, static_cast<std::uint64_t>(sampleRate), 4);
    appendLittleEndian(h, static_cast<std::uint64_t>(sampleRate) * kChannels * kBytesPerSample, 4);
    appendLittleEndian(h, kChannels * kBytesPerSample, 2);
    appendLittleEndian(h, 8 * kBytesPerSample, 2);
    h.insert(h.end(), {'d', 'a', 't', 'a'});
    appendLittleEndian(h, dataBytes, 4);
    return h;
}

void write(std::ostream& out, const std::uint8_t* bytes, std::size_t n)
{
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
    if (!out)
        throw RuntimeFailure("cannot write the audio");
}

} // namespace

RenderSummary RenderSongToWav(const PlayerSong& song, const RenderOptions& options, std::ostream& out)
{
    const Slot to = options.to.value_or(song.songLength);
    if (options.from < 0 || options.from > song.songLength)
        throw RuntimeFailure("slot " + std::to_string(options.from) + " lies outside the song (slots 0 to " +
            std::to_string(song.songLength) + ")");
    if (to > song.songLength)
        throw RuntimeFailure("slot " + std::to_string(to) + " lies beyond the song's end, slot " +
            std::to_string(song.songLength));
    if (to <= options.from)
        throw RuntimeFailure("the stretch " + std::to_string(options.from) + " to " + std::to_string(to) +
            " holds no slot");

    FluidEngine engine({AudioOutput::Offline, options.soundFont, options.sampleRate});
    if (engine.soundFontPath().empty())
        throw RuntimeFailure(std::string(texts::kNoSoundFont));
    engine.setKey(options.key);
    engine.setSilenced(options.silenced);
    engine.load(song.synthBytes, song.chunks);
    engine.play(firstTickOfSlot(options.from, song.division), firstTickOfSlot(to, song.division));

    // The sizes in the header are filled in at the end; a stream that cannot seek back
    // still gets every sample.
    const std::streampos start = out.tellp();
    std::vector<std::uint8_t> header = wavHeader(options.sampleRate, 0);
    write(out, header.data(), header.size());

    const auto maxDataFrames = static_cast<std::int64_t>((0xFFFFFFFFu - 36) / (kChannels * kBytesPerSample));
    const auto releaseLimit = static_cast<std::int64_t>(kMaxReleaseSeconds * options.sampleRate);
    const auto silenceNeeded = static_cast<std::int64_t>(kSilenceSeconds * options.sampleRate);
    std::vector<std::int16_t> block(static_cast<std::size_t>(kBlockFrames * kChannels));
    std::vector<std::uint8_t> bytes;
    RenderSummary summary{0, engine.soundFontPath()};
    std::int64_t releaseFrames = 0;
    std::int64_t quietFrames = 0;
    for (;;) {
        const bool playing = engine.playing();
        if (!playing && (releaseFrames >= releaseLimit || quietFrames >= silenceNeeded))
            break;
        engine.renderInterleaved(block);
        bytes.clear();
        bool quiet = true;
        for (std::int16_t sample : block) {
            appendLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
            quiet = quiet && std::abs(sample) <= kQuiet;
        }
        write(out, bytes.data(), bytes.size());
        summary.frames += kBlockFrames;
        if (summary.frames > maxDataFrames)
            throw RuntimeFailure("the stretch is too long for a WAV file");
        if (!playing) {
            releaseFrames += kBlockFrames;
            quietFrames = quiet ? quietFrames + kBlockFrames : 0;
        }
    }

    const std::streampos end = out.tellp();
    if (start != std::streampos(-1)) {
        out.seekp(start);
        if (out) {
            header = wavHeader(options.sampleRate, static_cast<std::uint64_t>(summary.frames));
            write(out, header.data(), header.size());
            out.seekp(end);
        } else {
            out.clear();
        }
    }
    out.flush();
    if (!out)
        throw RuntimeFailure("cannot write the audio");
    return summary;
}

} // namespace tw
