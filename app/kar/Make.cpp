// `tunewright-kar make [--kar|--mid] [--encoding NAME] [--lyric-events|--no-lyric-events] IN OUT
// [--lyrics FILE | --lrc FILE] [--info TEXT]... [--title TEXT]...`: loads IN, sets lyrics and
// texts, saves OUT with the karaoke writer.
#include "LyricsOptions.h"
#include "Tool.h"

#include "lyrics/Lrc.h"
#include "midifile/KarWriter.h"
#include "model/Failure.h"
#include "model/LyricTicks.h"
#include "model/Texts.h"
#include "textcodec/SongConverters.h"
#include "textcodec/TextConversion.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>

namespace {

// Turns a loaded song into a karaoke file, with lyrics and text lines taken from the command line.
// The words are parsed and checked first, then the song is loaded, changed in memory and saved as
// the last step before any report. Lyrics come either from a sheet of slots, applied line by line,
// or from an LRC file, which is planned as a whole and then applied. Texts from the sheet and the
// options pass through songBytes into the song's encoding, so the load, which settles that
// encoding, has to come first. An error before the save ends the run with OUT not yet written.
constexpr std::string_view kUsage =
    "make [--kar|--mid] [--encoding NAME] [--lyric-events|--no-lyric-events] IN OUT [--lyrics FILE | --lrc FILE] "
    "[--info TEXT]... [--title TEXT]...";
// These two limits match the sizes of infoLines and titleLines in runMake, which are indexed by
// option count with no further check.
constexpr std::size_t kMaxInfoOptions = 2;
constexpr std::size_t kMaxTitleOptions = 3;

struct MakeOptions {
    tw::kar::LoadAs as = tw::kar::LoadAs::ByName;
    std::string encoding;
    std::vector<std::string> files;
    // Optional rather than plain strings, so that an option given with an empty value still counts
    // as given.
    std::optional<std::string> lyrics;
    std::optional<std::string> lrc;
    std::vector<std::string> info;
    std::vector<std::string> titles;
    std::optional<bool> lyricEvents; // a copy of the lyrics as lyric events; as the file had it when not given
};

// A command-line or lyric-file text (UTF-8) as the song holds it, in its encoding; nothing
// when the encoding cannot hold it, with the reason in `error`.
std::optional<std::string> songBytes(const std::string& utf8, const std::string& encoding, std::string& error)
{
    // Tested apart from the conversion so that each cause has its own message. Both messages are
    // sentence endings: the caller puts the subject in front, as in "the text is not valid UTF-8".
    if (!tw::isValidUtf8(utf8)) {
        error = "is not valid UTF-8";
        return std::nullopt;
    }
    std::optional<std::string> bytes = tw::textcodec::fromUtf8(utf8, encoding);
    if (!bytes)
        error = "has characters that " + encoding + " cannot hold";
    return bytes;
}

// Reads "SLOT<TAB>TEXT" lines into the song's lyrics. Blank lines are skipped; a UTF-8 byte
// order mark at the start is allowed. Returns an error text, empty when all went in.
std::string readLyricSheet(const std::string& path, tw::Song& song, tw::Slot songLength)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot read the lyrics file " + path;
    std::string line;
    // Slots this sheet has already named, which tells its own syllables from lyrics that came with
    // the song.
    std::set<tw::Slot> sheetSlots;
    for (int number = 1; std::getline(in, line); ++number) {
        auto where = [&] { return path + " line " + std::to_string(number) + ": "; };
        if (number == 1 && line.starts_with("\xEF\xBB\xBF"))
            line.erase(0, 3);
        // Files with CR LF line ends leave a CR behind after getline. It goes before the
        // blank-line test, or a blank line of such a file would be reported as lacking a tab.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // Only the first tab separates; later ones stay in the text.
        std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return where() + "expected SLOT<TAB>TEXT";
        tw::Slot slot = 0;
        const char* first = line.data();
        auto [end, ec] = std::from_chars(first, first + tab, slot);
        // The number must fill everything before the tab. For "12x" the parse stops at the x with
        // slot 12, but end is not at the tab, so the line is refused. A leading space or plus sign
        // fails too, since from_chars accepts neither.
        if (ec != std::errc() || end != first + tab || tab == 0 || slot < 0)
            return where() + "\"" + line.substr(0, tab) + "\" is not a slot number";
        // A slot equal to songLength is still accepted.
        if (slot > songLength)
            return where() + "slot " + std::to_string(slot) + " lies beyond the song's last slot, " +
                std::to_string(songLength);
        std::string error;
        std::optional<std::string> text = songBytes(line.substr(tab + 1), song.Encoding, error);
        if (!text)
            return where() + "the text " + error;
        // The first line of a slot replaces its lyrics; more lines of it add syllables, each
        // on the next note of the slot.
        if (sheetSlots.insert(slot).second)
            song.Lyrics().setColumn(slot, {{tw::lyricTickIn(song, slot), std::move(*text)}});
        else
            song.Lyrics().add({tw::lyricTickIn(song, slot, true), std::move(*text)});
    }
    // getline stops in the same way at the end of the file and on a read error; bad() tells them
    // apart, so a half-read sheet does not pass as complete. Lines already read have changed the
    // song by then, which is why the caller must not save after an error.
    if (in.bad())
        return "cannot read the lyrics file " + path;
    return {};
}

} // namespace

int runMake(const std::vector<std::string>& args)
{
    using namespace tw;
    using namespace tw::kar;

    MakeOptions o;
    bool kar = false;
    bool mid = false;
    // Counts by index because an option with a value also consumes the next word.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--kar") {
            kar = true;
        } else if (word == "--lyric-events" || word == "--no-lyric-events") {
            // When both forms are given, the last one counts.
            o.lyricEvents = word == "--lyric-events";
        } else if (word == "--mid") {
            mid = true;
        } else if (word == "--encoding") {
            // Hands the shared parser just this option and its value, if there is one. A closing
            // --encoding arrives alone, and the parser reports the missing name.
            std::vector<std::string> option = {word};
            if (i + 1 < args.size())
                option.push_back(args[++i]);
            std::string error;
            if (!takeEncodingOption(option, o.encoding, error))
                return usageError("make", kUsage, error);
        } else if (word == "--lyrics" || word == "--lrc" || word == "--info" || word == "--title") {
            if (i + 1 == args.size())
                return usageError("make", kUsage, word + " needs a value");
            // Whatever word follows is the value, even one starting with "--": "--title --kar"
            // sets the title "--kar".
            const std::string& value = args[++i];
            if (word == "--lyrics" || word == "--lrc") {
                std::optional<std::string>& file = word == "--lyrics" ? o.lyrics : o.lrc;
                if (file)
                    return usageError("make", kUsage, "give " + word + " once");
                file = value;
            } else {
                (word == "--info" ? o.info : o.titles).push_back(value);
            }
        } else if (word.starts_with("--")) {
            return usageError("make", kUsage, "unknown option " + word);
        } else {
            // A word with a single dash, such as "-x", also lands here as a file name.
            o.files.push_back(word);
        }
    }
    if (kar && mid)
        return usageError("make", kUsage, "give --kar or --mid, not both");
    o.as = kar ? LoadAs::Karaoke : mid ? LoadAs::Midi : LoadAs::ByName;
    if (o.files.size() != 2)
        return usageError("make", kUsage, "give the song to load and the karaoke file to write");
    if (o.lyrics && o.lrc)
        return usageError("make", kUsage, "give --lyrics or --lrc, not both");
    if (o.info.size() > kMaxInfoOptions)
        return usageError("make", kUsage, "a song has two information lines: give --info at most twice");
    if (o.titles.size() > kMaxTitleOptions)
        return usageError("make", kUsage, "a song has three title lines: give --title at most three times");

    const std::string& in = o.files[0];
    const std::string& out = o.files[1];
    ToolLoad load = loadForTool(in, o.as, o.encoding);
    if (!load.result.ok) {
        reportFailedLoad("make", in, load);
        return kExitFailed;
    }
    Song& song = load.song;
    // Without either option the value from the load stands.
    if (o.lyricEvents)
        song.WriteLyricCopy = *o.lyricEvents;

    if (o.lyrics) {
        std::string error = readLyricSheet(*o.lyrics, song, load.result.songLength);
        if (!error.empty()) {
            std::fprintf(stderr, "tunewright-kar make: %s\n", error.c_str());
            return kExitFailed;
        }
    }
    // The placement report is held back until the save has succeeded, so it never announces a file
    // that was not written.
    std::string placed;
    if (o.lrc) {
        std::string error;
        // Reads raw bytes, with no UTF-8 check here; readLrc receives them as they are in the
        // file.
        const std::optional<std::string> text = readSmallFile(*o.lrc, error);
        if (!text) {
            std::fprintf(stderr, "tunewright-kar make: %s\n", error.c_str());
            return kExitFailed;
        }
        const lyrics::PlacementPlan plan = lyrics::planLrc(song, lyrics::readLrc(*text),
            textcodec::songEncoder(song.Encoding));
        // Any problem stops the run before applyPlacement, and only the first one is printed.
        if (!plan.problems.empty()) {
            std::fprintf(stderr, "tunewright-kar make: %s\n", lyrics::problemText(plan.problems.front()).c_str());
            return kExitFailed;
        }
        lyrics::applyPlacement(song, plan);
        placed = lyrics::reportText(plan.report) + "\n";
    }
    // The order here decides which line an option sets: the first --title goes to SongInfo1, the
    // second to SongInfo2. Lines without an option keep the loaded text, while an empty value
    // clears its line.
    std::string* infoLines[] = {&song.FileInfo1, &song.FileInfo2};
    std::string* titleLines[] = {&song.SongInfo1, &song.SongInfo2, &song.SongInfo3};
    auto setLines = [&](const std::vector<std::string>& values, std::string* const* lines, const char* option) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            std::string error;
            std::optional<std::string> text = songBytes(values[k], song.Encoding, error);
            if (!text) {
                std::fprintf(stderr, "tunewright-kar make: %s \"%s\" %s\n", option, values[k].c_str(), error.c_str());
                return false;
            }
            *lines[k] = std::move(*text);
        }
        return true;
    };
    // Has to run before WriteKar, so that a text the encoding cannot hold ends the command with no
    // output written.
    if (!setLines(o.info, infoLines, "--info") || !setLines(o.titles, titleLines, "--title"))
        return kExitFailed;

    CommandMessages messages("make");
    try {
        // Only RuntimeFailure is handled here; other standard exceptions travel up to main, which
        // also prints them and returns kExitFailed.
        WriteKar(song, out, load.result.songLength, messages);
    } catch (const RuntimeFailure& failure) {
        std::fprintf(stderr, "tunewright-kar make: %s\n", failure.what());
        return kExitFailed;
    }
    // OUT is already saved at this point, so a failed status from here concerns the report alone.
    if (!placed.empty() && (!writeOut(placed) || std::fflush(stdout) != 0)) {
        std::fprintf(stderr, "tunewright-kar make: cannot write to standard output\n");
        return kExitFailed;
    }
    return kExitOk;
}
