// `tunewright-kar render FILE OUT.wav|OUT.mp3 [--from SLOT] [--to SLOT] [--soundfont SF2] [--key N]
// [--mute TRACK]... [--solo TRACK]...`: the song's audio through the player's engine, offline
// and faster than real time, in another key or with tracks silent if asked; an OUT ending
// in .mp3 is written as MP3, any other as WAV.
#include "Render.h"
#include "Tool.h"

#include "model/Failure.h"
#include "model/TrackMix.h"
#include "playback/Mp3Writer.h"
#include "playback/PlayerSong.h"
#include "playback/SongRender.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>

namespace {

// Renders a song to an audio file. One pass over the words fills the render options, the track mix
// and the file names; mistakes found there return a usage error before any file is touched. The
// song is then prepared for the player, and loaded a second time only if tracks are muted or
// soloed, to turn the mix into the list of silenced tracks. Last, the target is opened and the WAV
// or MP3 renderer writes into it.
constexpr std::string_view kUsage =
    "render FILE OUT.wav|OUT.mp3 [--from SLOT] [--to SLOT] [--soundfont SF2] [--key N] [--mute TRACK]... [--solo TRACK]...";

// The whole text must be a number of zero or more, so "", "12a" and "-1" all give nullopt.
std::optional<tw::Slot> parseSlot(const std::string& text)
{
    tw::Slot value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 0)
        return std::nullopt;
    return value;
}

std::optional<int> parseInt(const std::string& text)
{
    int value = 0;
    // std::from_chars does not accept a leading plus, so it is skipped by hand to let "+3" mean 3.
    const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end)
        return std::nullopt;
    return value;
}

int usageError(const std::string& what) { return tw::kar::usageError("render", kUsage, what); }

} // namespace

int runRender(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    tw::RenderOptions options;
    tw::TrackMix mix;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--from" || word == "--to" || word == "--soundfont" || word == "--key" || word == "--mute" ||
            word == "--solo") {
            if (i + 1 == args.size())
                return usageError(word + " needs a value");
            // Taking the value moves the index, so it is never read as an option or a file name.
            const std::string& value = args[++i];
            if (word == "--soundfont") {
                options.soundFont = value;
                continue;
            }
            if (word == "--key") {
                // The sign is allowed here, unlike for slots, since a key may go down as well as
                // up.
                const std::optional<int> key = parseInt(value);
                if (!key || *key < -tw::kMaxKeySemitones || *key > tw::kMaxKeySemitones)
                    return usageError("--key takes semitones from -12 to 12, not \"" + value + "\"");
                options.key = *key;
                continue;
            }
            if (word == "--mute" || word == "--solo") {
                const std::optional<int> track = parseInt(value);
                // Only the lower limit can be tested yet; the upper one has to wait for the song's
                // track count.
                if (!track || *track < 1)
                    return usageError(word + " takes a track number (1 or more), not \"" + value + "\"");
                (word == "--mute" ? mix.muted : mix.soloed).insert(*track);
                continue;
            }
            // options.to is optional and gets a value only when --to is given, which keeps "no end
            // given" apart from slot 0. If an option is repeated, the last one counts.
            std::optional<tw::Slot> slot = parseSlot(value);
            if (!slot)
                return usageError(word + " takes a slot number (0 or more), not \"" + value + "\"");
            (word == "--from" ? options.from : options.to.emplace()) = *slot;
        } else if (word.starts_with("--")) {
            return usageError("unknown option " + word);
        } else {
            files.push_back(word);
        }
    }
    if (files.size() != 2)
        return usageError("give the song and the WAV or MP3 file to write");

    const std::string& song = files[0];
    const std::string& target = files[1];
    // Only the name decides the format, in any case of letters; a name without ".mp3" at its end
    // gives WAV.
    const bool mp3 = tw::kar::hasExtension(target, ".mp3");
    try {
        // Read before the target is opened, so a song that cannot be read does not cost the user
        // an existing output file.
        const tw::PlayerSong prepared = tw::ReadPlayerSong(song);
        if (!mix.plain()) {
            // Tracks are numbered as the window's Tracks dialog numbers them: the load's.
            const tw::kar::ToolLoad load = tw::kar::loadForTool(song, tw::kar::LoadAs::ByName);
            if (!load.result.ok)
                throw tw::RuntimeFailure(tw::kar::failureText(song, load.result));
            const int tracks = static_cast<int>(load.song.TrackList.size());
            // std::set is ordered, so rbegin is the largest number chosen and one test covers them
            // all. With 5 tracks, --mute 2 --mute 7 is refused and the message names 7. This
            // leaves as a usage error from inside the try block, still before the target is
            // opened.
            for (const std::set<int>* chosen : {&mix.muted, &mix.soloed})
                if (!chosen->empty() && *chosen->rbegin() > tracks)
                    return usageError("the song has " + std::to_string(tracks) + " tracks, not " +
                        std::to_string(*chosen->rbegin()));
            options.silenced = tw::silencedTracks(load.song, mix);
        }
        // From here on an existing target is emptied, and a later failure leaves behind whatever
        // was written.
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out)
            throw tw::RuntimeFailure("cannot create " + target);
        // Stays empty for WAV, which is what keeps the line about encoder delay from being printed
        // for it.
        std::optional<tw::Mp3Delay> delay;
        tw::RenderSummary summary;
        if (mp3) {
            const tw::Mp3RenderSummary encoded = tw::RenderSongToMp3(prepared, options, out);
            summary = encoded.render;
            delay = encoded.delay;
        } else {
            summary = tw::RenderSongToWav(prepared, options, out);
        }
        // Closing flushes the last buffered bytes and sets the stream's fail state if that does
        // not work. The test must therefore follow the close, or a disk filling up at the end
        // would go unnoticed.
        out.close();
        if (!out)
            throw tw::RuntimeFailure("cannot write " + target);
        // Frames divided by the sample rate give seconds: 441000 frames at 44100 per second print
        // as 10.0 s. The cast keeps the division from dropping the fraction.
        std::printf("%s: %.1f s of audio (SoundFont %s)\n", target.c_str(),
            static_cast<double>(summary.frames) / options.sampleRate, summary.soundFont.c_str());
        if (delay)
            std::printf("%s: the sound lags by %d samples of the encoder and %d of a player's decoder\n", target.c_str(),
                delay->encoderSamples, delay->decoderSamples);
        return tw::kar::kExitOk;
    } catch (const std::exception& e) {
        // Failures of reading, loading, rendering and writing all end up here, so they share one
        // message form naming the song and one exit status.
        std::fprintf(stderr, "tunewright-kar render: cannot render %s: %s\n", song.c_str(), e.what());
        return tw::kar::kExitFailed;
    }
}
