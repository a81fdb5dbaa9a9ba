// `tunewright-kar place [--kar|--mid] IN OUT --text FILE [--track N] [--from SLOT] [--lang LL_CC] [--encoding NAME]`:
// loads IN, places the text's syllables on the melody and saves OUT as a karaoke file.
#include "LyricsOptions.h"
#include "Tool.h"

#include "lyrics/LyricsText.h"
#include "lyrics/Placement.h"
#include "textcodec/SongConverters.h"

#include <limits>
#include <cstdio>

namespace {

// Parses the words, reads the text, loads the song, then settles the melody track, the first slot
// and the language before planning where each syllable goes. Planning is kept apart from applying,
// so a plan with problems ends the command with nothing saved. The encoding may switch to UTF-8
// between two rounds of planning. Old lyrics are cleared before the new ones go in, and the song
// is saved last.
constexpr std::string_view kUsage =
    "place [--kar|--mid] IN OUT --text FILE [--track N] [--from SLOT] [--lang LL_CC] [--encoding NAME]";

} // namespace

int runPlace(const std::vector<std::string>& arguments)
{
    using namespace tw;
    using namespace tw::kar;

    std::vector<std::string> args = arguments;
    LoadAs as = LoadAs::ByName;
    std::string error;
    std::string encoding;
    // Each of these calls takes its own words out of args, so what is left after the value options
    // is the two file names.
    if (!takeLoadOption(args, as, error) || !takeEncodingOption(args, encoding, error))
        return usageError("place", kUsage, error);
    OptionValues values;
    if (!takeValueOptions(args, {"--text", "--lang", "--track", "--from"}, values, error))
        return usageError("place", kUsage, error);
    const std::optional<std::string> textPath = optionValue(values, "--text"), lang = optionValue(values, "--lang"),
                                     trackText = optionValue(values, "--track"), fromText = optionValue(values, "--from");
    const std::vector<std::string>& files = args;
    if (files.size() != 2)
        return usageError("place", kUsage, "give the song to load and the karaoke file to write");
    if (!textPath)
        return usageError("place", kUsage, "give the lyrics text with --text FILE");
    std::optional<std::int64_t> track, from;
    constexpr std::int64_t kAny = std::numeric_limits<std::int64_t>::max();
    // The number is parsed and stored inside the condition. A 0 passes here and is refused later,
    // when the song's track count is known.
    if (trackText && !(track = wholeNumber(*trackText, 0, kAny)))
        return usageError("place", kUsage, "\"" + *trackText + "\" is not a track number");
    if (fromText && !(from = wholeNumber(*fromText, 0, kAny)))
        return usageError("place", kUsage, "\"" + *fromText + "\" is not a slot number");
    // Called early just to reject a bad --lang as a usage error, before any file is read; the
    // language itself is chosen once the song and text are at hand.
    if (lang && !chooseLanguage(lang, "", error))
        return usageError("place", kUsage, error);

    const std::optional<std::string> text = readTextFile(*textPath, error);
    if (!text) {
        std::fprintf(stderr, "tunewright-kar place: %s\n", error.c_str());
        return kExitFailed;
    }
    ToolLoad load = loadForTool(files[0], as, encoding);
    if (!load.result.ok) {
        reportFailedLoad("place", files[0], load);
        return kExitFailed;
    }
    Song& song = load.song;
    const Slot songLength = load.result.songLength;

    // The number is clamped before it is narrowed to int. Without that, 4294967297 could wrap
    // round to track 1; clamped, it becomes 2147483647 and fails the range test below.
    const int melody = track ? static_cast<int>(std::min<std::int64_t>(*track, std::numeric_limits<int>::max())) : song.MelodyTrack;
    if (track && (melody < 1 || melody > song.TrackCount)) {
        std::fprintf(stderr, "tunewright-kar place: the song has music tracks 1 to %d, not %s\n", song.TrackCount,
            trackText->c_str());
        return kExitFailed;
    }
    // Reached with 0 when --track was not given and the song names no melody track.
    if (melody == 0) {
        std::fprintf(stderr, "tunewright-kar place: no track of %s looks like a melody; give --track N\n",
            files[0].c_str());
        return kExitFailed;
    }
    // Without --from the start is the melody's first slot, or 0 when the melody has none up to the
    // song's end.
    Slot start = 0;
    if (from) {
        if (*from > songLength) {
            std::fprintf(stderr, "tunewright-kar place: slot %s lies beyond the song's last slot, %lld\n",
                fromText->c_str(), static_cast<long long>(songLength));
            return kExitFailed;
        }
        start = *from;
    } else if (const std::vector<Slot> first = lyrics::melodySlots(song, melody, 0, songLength, 1); !first.empty()) {
        start = first.front();
    }

    // A given --lang has passed the earlier check, and without one chooseLanguage returns the
    // address of a reference, so the result is used without a null test.
    const lyrics::Language* language = chooseLanguage(lang, song.LanguageLine, error, *text);
    const std::vector<lyrics::Syllable> syllables = sungSyllables(*text, *language);
    // A lambda, because the plan may be needed twice. It captures the song by reference, so each
    // call builds the encoder from the encoding the song has at that moment.
    const auto planned = [&] {
        return lyrics::planPlacement(song, melody, start, syllables, 0, songLength, textcodec::songEncoder(song.Encoding));
    };
    lyrics::PlacementPlan plan = planned();
    // A song without texts of its own takes UTF-8 for words its encoding cannot hold.
    const bool nowUtf8 = encoding.empty() && lyrics::takeUtf8For(song, plan);
    // The first plan was made with the old encoder, so it has to be made again after the switch.
    // An --encoding given by the user rules the switch out.
    if (nowUtf8)
        plan = planned();
    if (!plan.problems.empty()) {
        std::fprintf(stderr, "tunewright-kar place: %s\n", lyrics::problemText(plan.problems.front()).c_str());
        return kExitFailed;
    }
    lyrics::replaceLyricsFrom(song, plan, 0); // the whole text replaces every lyric the file had
    lyrics::applyPlacement(song, plan);

    return saveAndReport("place", song, files[1], songLength,
        lyrics::reportText(plan.report) + (nowUtf8 ? std::string(lyrics::kNowUtf8Note) : std::string()));
}
