// `tunewright-kar render FILE OUT.wav [--from SLOT] [--to SLOT] [--soundfont SF2]`: the
// song's audio through the player's engine, offline and faster than real time.
#include "Render.h"
#include "Tool.h"

#include "model/Failure.h"
#include "playback/PlayerSong.h"
#include "playback/SongRender.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kUsage = "render FILE OUT.wav [--from SLOT] [--to SLOT] [--soundfont SF2]";

std::optional<tw::Slot> parseSlot(const std::string& text)
{
    tw::Slot value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 0)
        return std::nullopt;
    return value;
}

int usageError(const std::string& what) { return tw::kar::usageError("render", kUsage, what); }

} // namespace

int runRender(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    tw::RenderOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--from" || word == "--to" || word == "--soundfont") {
            if (i + 1 == args.size())
                return usageError(word + " needs a value");
            const std::string& value = args[++i];
            if (word == "--soundfont") {
                options.soundFont = value;
                continue;
            }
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
        return usageError("give the song and the WAV file to write");

    const std::string& song = files[0];
    const std::string& wav = files[1];
    try {
        const tw::PlayerSong prepared = tw::ReadPlayerSong(song);
        std::ofstream out(wav, std::ios::binary | std::ios::trunc);
        if (!out)
            throw tw::RuntimeFailure("cannot create " + wav);
        const tw::RenderSummary summary = tw::RenderSongToWav(prepared, options, out);
        out.close();
        if (!out)
            throw tw::RuntimeFailure("cannot write " + wav);
        std::printf("%s: %.1f s of audio (SoundFont %s)\n", wav.c_str(),
            static_cast<double>(summary.frames) / options.sampleRate, summary.soundFont.c_str());
        return tw::kar::kExitOk;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tunewright-kar render: cannot render %s: %s\n", song.c_str(), e.what());
        return tw::kar::kExitFailed;
    }
}
