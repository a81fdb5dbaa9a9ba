// `tunewright-kar tap [--kar|--mid] IN OUT --text FILE --taps FILE [--track N] [--speed PCT] [--lang LL_CC] [--encoding NAME]`:
// loads IN, puts the text's syllables where the taps recorded against a play of the song
// fell, and saves OUT as a karaoke file.
#include "LyricsOptions.h"
#include "Tool.h"

#include "lyrics/LyricsText.h"
#include "lyrics/Taps.h"
#include "textcodec/SongConverters.h"

#include <limits>
#include <cstdio>

namespace {

// Turns recorded tap times and a lyrics text into a karaoke file. Options are taken out of the
// arguments until only the two file names remain, then the text and taps are read, and only then
// is the song loaded. The tap times become song seconds, a plan pairs them with syllables, and the
// song is changed and saved only if the plan has no problems.
constexpr std::string_view kUsage =
    "tap [--kar|--mid] IN OUT --text FILE --taps FILE [--track N] [--speed PCT] [--lang LL_CC] [--encoding NAME]";

// For failures in the files' content, which exit with kExitFailed; mistakes in the command line go
// through usageError and exit with kExitUsage.
int failed(const std::string& what)
{
    std::fprintf(stderr, "tunewright-kar tap: %s\n", what.c_str());
    return tw::kar::kExitFailed;
}

} // namespace

int runTap(const std::vector<std::string>& arguments)
{
    using namespace tw;
    using namespace tw::kar;

    std::vector<std::string> args = arguments;
    LoadAs as = LoadAs::ByName;
    std::string error;
    std::string encoding;
    // These two run before takeValueOptions, which refuses any word starting with "--" that it was
    // not told of, --kar and --encoding included.
    if (!takeLoadOption(args, as, error) || !takeEncodingOption(args, encoding, error))
        return usageError("tap", kUsage, error);
    OptionValues values;
    if (!takeValueOptions(args, {"--text", "--taps", "--lang", "--track", "--speed"}, values, error))
        return usageError("tap", kUsage, error);
    const std::optional<std::string> textPath = optionValue(values, "--text"), tapsPath = optionValue(values, "--taps"),
                                     lang = optionValue(values, "--lang"), trackText = optionValue(values, "--track"),
                                     speedText = optionValue(values, "--speed");
    const std::vector<std::string>& files = args;
    if (files.size() != 2)
        return usageError("tap", kUsage, "give the song to load and the karaoke file to write");
    if (!textPath)
        return usageError("tap", kUsage, "give the lyrics text with --text FILE");
    if (!tapsPath)
        return usageError("tap", kUsage, "give the tap times with --taps FILE");
    std::optional<std::int64_t> track;
    // The assignment inside the condition is intended: track is set only when the text is a
    // number. The int upper limit keeps the later cast in range. Track 0 passes here and is
    // refused once the song's track count is known.
    if (trackText && !(track = wholeNumber(*trackText, 0, std::numeric_limits<int>::max())))
        return usageError("tap", kUsage, "\"" + *trackText + "\" is not a track number");
    int speed = lyrics::kNormalSpeed;
    if (speedText) {
        const std::optional<std::int64_t> given = wholeNumber(*speedText, lyrics::kMinSpeed, lyrics::kMaxSpeed);
        if (!given)
            return usageError("tap", kUsage,
                "the speed is a percentage from " + std::to_string(lyrics::kMinSpeed) + " to " +
                    std::to_string(lyrics::kMaxSpeed) + ", not \"" + *speedText + "\"");
        speed = static_cast<int>(*given);
    }
    // The result is dropped, as this only checks the code; the language itself is chosen below,
    // when the song and the text are at hand.
    if (lang && !chooseLanguage(lang, "", error))
        return usageError("tap", kUsage, error);

    const std::optional<std::string> text = readTextFile(*textPath, error);
    if (!text)
        return failed(error);
    const std::optional<std::string> tapsText = readTextFile(*tapsPath, error);
    if (!tapsText)
        return failed(error);
    const std::optional<std::vector<double>> taps = lyrics::parseTapTimes(*tapsText, error);
    if (!taps)
        return failed(error);

    ToolLoad load = loadForTool(files[0], as, encoding);
    if (!load.result.ok) {
        reportFailedLoad("tap", files[0], load);
        return kExitFailed;
    }
    Song& song = load.song;
    const Slot songLength = load.result.songLength;
    if (track) {
        // Tracks count from 1 here. In a song with 4 tracks, 4 is accepted while 0 and 5 fail.
        // This needs the loaded song, so it exits with kExitFailed and not as a usage error.
        if (*track < 1 || *track > song.TrackCount)
            return failed("the song has music tracks 1 to " + std::to_string(song.TrackCount) + ", not " + *trackText);
        song.MelodyTrack = static_cast<int>(*track);
    }

    const lyrics::Language* language = chooseLanguage(lang, song.LanguageLine, error, *text);
    const std::vector<lyrics::Syllable> syllables = sungSyllables(*text, *language);
    std::vector<double> songSeconds;
    songSeconds.reserve(taps->size());
    // The taps were timed against a play at the given speed, so they are converted to the song's
    // own time before planning.
    for (double tap : *taps)
        songSeconds.push_back(lyrics::songSecondsAtSpeed(tap, speed));
    // Captures by reference and builds the encoder on each call, so a second call works with
    // whatever song.Encoding holds by then.
    const auto planned = [&] {
        return lyrics::planTaps(song, syllables, 0, songSeconds, songLength, textcodec::songEncoder(song.Encoding));
    };
    lyrics::TapPlan plan = planned();
    // A song without texts of its own takes UTF-8 for words its encoding cannot hold.
    const bool nowUtf8 = encoding.empty() && lyrics::takeUtf8For(song, plan.placement);
    // The first plan was made with the old encoding, so it is made again before its problems are
    // looked at. With --encoding given, takeUtf8For is not called and the first plan stands.
    if (nowUtf8)
        plan = planned();
    // Only the first problem is reported, and the return comes before the song is changed or OUT
    // is written.
    if (!plan.placement.problems.empty())
        return failed(lyrics::problemText(plan.placement.problems.front()));
    lyrics::applyPlacement(song, plan.placement);

    return saveAndReport("tap", song, files[1], songLength,
        lyrics::tapReportText(plan.report) + (nowUtf8 ? std::string(lyrics::kNowUtf8Note) : std::string()));
}
