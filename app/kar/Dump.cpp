// `tunewright-kar dump [--kar|--mid] [--encoding NAME] FILE`: the loaded song as one JSON object.
#include "Tool.h"

#include "textcodec/TextConversion.h"

#include <cstdio>

namespace {

// Loads one song and prints it as a single JSON object on standard output, with the exit status
// telling whether that worked. The object is built as text in one string, piece by piece in a
// fixed order: header values, tracks with their notes, texts, lyrics, lyric ticks. The loops over
// notes and lyrics hand that string to flushIfLarge as they go, and the rest is written at the
// end. A failed load still gives a JSON object, holding "ok": false and the messages.
constexpr std::string_view kUsage = "dump [--kar|--mid] [--encoding NAME] FILE";

using tw::kar::jsonString;


// The quotes are part of the returned text, so the caller appends it to the JSON without
// jsonString.
std::string layoutName(tw::FileLayout layout)
{
    switch (layout) {
    case tw::FileLayout::Converted: return "\"converted\"";
    case tw::FileLayout::Split: return "\"split\"";
    case tw::FileLayout::Standard: break;
    }
    return "\"standard\"";
}

// Flushes the buffer to standard output once it is large, so a big song streams out.
bool flushIfLarge(std::string& out)
{
    // Below 65536 bytes nothing is written, and true means only that nothing failed.
    if (out.size() < (1 << 16))
        return true;
    bool ok = tw::kar::writeOut(out);
    // Emptied even after a failed write, so the buffer stays bounded; the failure lives on only in
    // the returned value.
    out.clear();
    return ok;
}

} // namespace

int runDump(const std::vector<std::string>& arguments)
{
    using namespace tw;
    using namespace tw::kar;

    std::vector<std::string> args = arguments;
    SongArgument argument;
    std::string error;
    if (!takeSongArgument(args, argument, "give the file to dump", error))
        return usageError("dump", kUsage, error);
    const std::string& path = argument.path;

    ToolLoad load = loadForTool(path, argument.as, argument.encoding);
    if (!load.result.ok) {
        std::string messages;
        for (const std::string& m : load.messages)
            messages += (messages.empty() ? "" : "\n") + m;
        // The messages go into the JSON as one string, joined by line ends, while the failure's
        // reason goes to standard error and leaves the JSON output parseable.
        writeOut("{\"ok\": false, \"error\": " + jsonString(messages) + "}\n");
        if (!load.result.failure.empty())
            std::fprintf(stderr, "tunewright-kar dump: %s\n", failureText(path, load.result).c_str());
        return kExitFailed;
    }

    const Song& song = load.song;
    auto songText = [&](const std::string& bytes) { return jsonString(textcodec::toUtf8(bytes, song.Encoding)); };
    std::string out = "{\"ok\": true, \"division\": " + std::to_string(song.Division) +
        ", \"songLength\": " + std::to_string(load.result.songLength) +
        ", \"trackCount\": " + std::to_string(song.TrackCount) +
        ", \"melodyTrack\": " + std::to_string(song.MelodyTrack) +
        ", \"sourceIsKar\": " + (song.SourceIsKar ? "true" : "false") +
        ", \"layout\": " + layoutName(load.result.layout) + ", \"encoding\": " + jsonString(song.Encoding) +
        ", \"tracks\": [";
    bool ok = true;
    // Tracks are numbered from 1, so track 1 is the first element of "tracks".
    for (int i = 1; i <= song.TrackCount; ++i) {
        out += i == 1 ? "[" : ", [";
        // Declared outside the slot callback because the commas run on across all slots of a
        // track.
        bool first = true;
        song.Tracks(i).forEachSlot([&](Slot s, std::span<const NoteRec> notes) {
            for (const NoteRec& n : notes) {
                out += first ? "[" : ", [";
                first = false;
                // A note in slot 4 with Status 144, Pitch 60 and Time 480 becomes [4, 144, 60,
                // 480].
                out += std::to_string(s) + ", " + std::to_string(n.Status) + ", " + std::to_string(n.Pitch) + ", " +
                    std::to_string(static_cast<std::int64_t>(n.Time)) + "]";
            }
            // The flush stands before "&& ok" so that it still runs, and empties the buffer, after
            // an earlier write has failed.
            ok = flushIfLarge(out) && ok;
        });
        out += "]";
    }
    out += "], \"fileInfo\": [" + songText(song.FileInfo1) + ", " + songText(song.FileInfo2) + "]";
    out += ", \"songInfo\": [" + songText(song.SongInfo1) + ", " + songText(song.SongInfo2) + ", " +
        songText(song.SongInfo3) + "]";
    out += ", \"lyrics\": [";
    bool first = true;
    for (const LyricEvent& lyric : song.Lyrics().events()) {
        out += (first ? "[" : ", [") + std::to_string(song.Lyrics().slotOf(lyric)) + ", " + songText(lyric.text) + "]";
        first = false;
        ok = flushIfLarge(out) && ok;
    }
    out += "], \"lyricTicks\": [";
    first = true;
    // Walks the same events in the same order as "lyrics", so entry k here is the tick of entry k
    // there.
    for (const LyricEvent& lyric : song.Lyrics().events()) {
        out += (first ? "" : ", ") + std::to_string(lyric.tick);
        first = false;
        ok = flushIfLarge(out) && ok;
    }
    out += "]}\n";
    ok = writeOut(out) && ok;
    // Standard output may hold bytes back until it is flushed, so a full disk may show only here.
    if (!ok || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tunewright-kar dump: cannot write to standard output\n");
        return kExitFailed;
    }
    return kExitOk;
}
