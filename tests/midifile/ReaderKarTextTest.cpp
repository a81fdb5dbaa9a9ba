// The karaoke text reader: information lines, title lines and lyrics, and its faults.
#include "ReaderFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace tw::test {
namespace {

using Events = std::function<void(MidiTrack&)>;

// First track, information track, words track, one music track.
MidiBuilder karFile(const Events& info, const Events& words, int division = 96)
{
    // The division also sets the slot size: at 96 ticks a quarter a slot is 24 ticks. Cases that
    // pass 120 or 0 change every slot worked out from their ticks.
    MidiBuilder b(1, division);
    b.addTrack(conductorTrack());
    MidiTrack& i = b.addTrack();
    i.trackName(0, "Soft Karaoke").text(0, "@KMIDI KARAOKE FILE").text(0, "@V0100");
    // The case's events run after the fixed head and before the end event, so they needn't add an
    // end themselves. The cases that expect no texts at all also show that the @K and @V lines
    // fill no box.
    info(i);
    i.endOfTrack();
    MidiTrack& w = b.addTrack();
    w.trackName(0, "Words").text(0, "@LENGL");
    words(w);
    w.endOfTrack();
    // The closing note gives the file a known length: 96 * 16 = 1536 ticks, which at 24 ticks a
    // slot ends at slot 64.
    b.addTrack().noteOn(0, 0, 60).noteOff(division * 16, 0, 60).endOfTrack();
    return b;
}

// For a track that needs nothing beyond its fixed head.
void none(MidiTrack&) {}

// The text results of a read in one comparable value. Cases list the leading members and leave the
// rest empty, so {"one", "two"} also requires that no title and no lyric was found.
struct Texts {
    std::string fileInfo1{}, fileInfo2{}, songInfo1{}, songInfo2{}, songInfo3{};
    std::map<Slot, std::string> lyrics{};
    bool operator==(const Texts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Texts& t)
{
    os << "I1 '" << t.fileInfo1 << "' I2 '" << t.fileInfo2 << "' T1 '" << t.songInfo1 << "' T2 '" << t.songInfo2
       << "' T3 '" << t.songInfo3 << "' lyrics";
    for (const auto& [s, l] : t.lyrics)
        os << " " << s << ":'" << l << "'";
    return os;
}

Texts textsOf(const Song& song)
{
    return {song.FileInfo1, song.FileInfo2, song.SongInfo1, song.SongInfo2, song.SongInfo3, song.Lyrics().nonEmpty()};
}

struct KarCase {
    std::string name;
    // A function rather than a built file, so each test makes its own when it runs.
    std::function<MidiBuilder()> file;
    Texts expected;
};

std::ostream& operator<<(std::ostream& os, const KarCase& c) { return os << c.name; }

// 200 fits in one plain byte (0xC8) but takes two as a variable-length number (0x81 0x48), so it
// can tell the two ways of writing a text length apart. It must stay above the table, which copies
// it into expected results while the file's globals are initialized in order.
const std::string k200(200, 'i');

// Expected texts come in the order of Texts: two information lines, three title lines, then lyrics
// by slot. Slots round down: the lyrics at ticks 24 and 29 both fall in slot 1 and are joined in
// file order. A tag is found anywhere in a text, yet it is the first two characters that are
// dropped, so "xy@Iz" leaves "@Iz".
const std::vector<KarCase> kKarCases = {
    {"OwnSignatureLineHidden",
        [] {
            return karFile([](MidiTrack& t) { t.text(0, "@ILyrics entered with Tunewright Creator 1.1"); }, none);
        },
        {}},
    {"SignatureOfAnyVersionHidden",
        [] { return karFile([](MidiTrack& t) { t.text(0, "@ILyrics entered with Tunewright Creator 0.9b"); }, none); },
        {}},
    {"InformationLinesFromOtherPrograms",
        [] { return karFile([](MidiTrack& t) { t.text(0, "@IWritten by someone").text(0, "@I(c) 1999"); }, none); },
        {"Written by someone", "(c) 1999"}},
    {"SignatureDoesNotTakeALine",
        [] {
            return karFile(
                [](MidiTrack& t) {
                    // The signature comes first on purpose: if it took a box, "one" would move to
                    // the second and "two" would be lost from both.
                    t.text(0, "@ILyrics entered with Tunewright Creator 1.1").text(0, "@Ione").text(0, "@Itwo");
                },
                none);
        },
        {"one", "two"}},
    {"ThirdInformationLineIgnored",
        [] { return karFile([](MidiTrack& t) { t.text(0, "@Ione").text(0, "@Itwo").text(0, "@Ithree"); }, none); },
        {"one", "two"}},
    {"TagFoundAnywhereDropsFirstTwoCharacters",
        [] { return karFile([](MidiTrack& t) { t.text(0, "xy@Iz"); }, none); }, {"@Iz"}},
    {"OtherMetaTypesInInformationTrackIgnored",
        [] { return karFile([](MidiTrack& t) { t.meta(0, 0x06, "@Imarker").meta(0, 0x02, "@Icopyright"); }, none); },
        {}},
    {"LyricEventsInInformationTrackAreTexts",
        [] { return karFile([](MidiTrack& t) { t.lyric(0, "@Ias lyric"); }, none); }, {"as lyric"}},
    {"InformationLineOf200Characters",
        [] { return karFile([](MidiTrack& t) { t.metaOneByteLength(0, 0x01, "@I" + k200); }, none); }, {k200}},
    {"InformationLineOf200CharactersWithStandardLength",
        [] { return karFile([](MidiTrack& t) { t.text(0, "@I" + k200); }, none); }, {k200}},
    {"InformationTrackTakesOneByteAfterAnySystemStatus",
        [] { return karFile([](MidiTrack& t) { t.event(0, {0xF0}).text(0, "@Ia").event(0, {0xF7}).text(0, "@Ib"); }, none); },
        {"a", "b"}},
    {"InformationTrackChannelEvents",
        [] {
            return karFile(
                [](MidiTrack& t) {
                    // These events carry two, one, one and two data bytes. Skipping the wrong
                    // number for one of them would put the walk out of step, and the text behind
                    // them would not be found.
                    t.noteOn(0, 0, 60).program(0, 0, 1).event(0, {0xD0, 1}).event(0, {0xE0, 0, 0}).text(0, "@Ia");
                },
                none);
        },
        {"a"}},
    {"InformationTrackDataByteSkipsTwo",
        [] { return karFile([](MidiTrack& t) { t.raw({0x00, 0x10}).text(0, "@Ia"); }, none); }, {"a"}},
    {"TitleLines",
        [] { return karFile(none, [](MidiTrack& t) { t.text(0, "@TSong").text(0, "@TSinger").text(0, "@TYear"); }); },
        {"", "", "Song", "Singer", "Year"}},
    {"FourthTitleLineIgnored",
        [] {
            // The expected value covers the three boxes only; a line beyond them goes to
            // WordsExtras, as HundredsOfTagLinesAreAllKept checks.
            return karFile(none, [](MidiTrack& t) { t.text(0, "@Ta").text(0, "@Tb").text(0, "@Tc").text(0, "@Td"); });
        },
        {"", "", "a", "b", "c"}},
    {"LanguageAndWTagsAreNeitherTitleNorLyric",
        [] { return karFile(none, [](MidiTrack& t) { t.text(0, "@LENGL").text(10, "@WWords").text(10, "say @W"); }); },
        {}},
    {"LyricsAtTheSlotsOfTheirTimes",
        [] { return karFile(none, [](MidiTrack& t) { t.text(0, "Hel").text(24, "lo").text(72, " world"); }); },
        {"", "", "", "", "", {{0, "Hel"}, {1, "lo"}, {4, " world"}}}},
    {"ParagraphAndLineMarksKept",
        [] { return karFile(none, [](MidiTrack& t) { t.text(0, "\\Once").text(24, "/upon"); }); },
        {"", "", "", "", "", {{0, "\\Once"}, {1, "/upon"}}}},
    {"TwoLyricsInASlotAreBothKept",
        [] { return karFile(none, [](MidiTrack& t) { t.text(24, "first").text(5, "second"); }); },
        {"", "", "", "", "", {{1, "firstsecond"}}}},
    {"AnEmptyTextIsNoLyric",
        [] { return karFile(none, [](MidiTrack& t) { t.text(24, "first").text(0, ""); }); },
        {"", "", "", "", "", {{1, "first"}}}},
    // Lyric events are lyrics too: the save replaces the words track, which would lose them.
    {"LyricMetaEventsInWordsTrackAreLyrics",
        [] { return karFile(none, [](MidiTrack& t) { t.lyric(0, "\\la").text(24, "sung").lyric(24, "/la"); }); },
        {"", "", "", "", "", {{0, "\\la"}, {1, "sung"}, {2, "/la"}}}},
    {"LyricMetaEventsInWordsTrackAsTitleAndTags",
        [] { return karFile(none, [](MidiTrack& t) { t.lyric(0, "@TTitle").lyric(0, "@LENGL").lyric(24, "@Wx"); }); },
        {"", "", "Title"}},
    {"Division120Tick45IsSlot1",
        [] { return karFile(none, [](MidiTrack& t) { t.text(45, "x"); }, 120); },
        {"", "", "", "", "", {{1, "x"}}}},
    {"WordsTrackSkipsEventsBySize",
        [] {
            return karFile(none, [](MidiTrack& t) {
                // The lone 0x10 is a data byte with no status before it. It must be passed without
                // taking the byte after it, which is the delta of 24 that puts "x" in slot 1.
                t.noteOn(0, 0, 60).program(0, 0, 1).sysex(0, {0x01, 0x02, 0x03}).raw({0x00, 0x10}).text(24, "x");
            });
        },
        {"", "", "", "", "", {{1, "x"}}}},
    {"LyricOf200CharactersWithOneByteLength",
        [] { return karFile(none, [](MidiTrack& t) { t.metaOneByteLength(0, 0x01, k200).text(24, "next"); }); },
        {"", "", "", "", "", {{0, k200}, {1, "next"}}}},
    {"LyricOf300CharactersWithStandardLength",
        [] { return karFile(none, [](MidiTrack& t) { t.text(0, std::string(300, 'l')); }); },
        {"", "", "", "", "", {{0, std::string(300, 'l')}}}},
    {"BytesAbove127KeptAsTheyAre",
        [] { return karFile([](MidiTrack& t) { t.text(0, "@Ica\xE7\xE3o"); }, [](MidiTrack& t) { t.text(0, "\xE9t\xE9"); }); },
        {"ca\xE7\xE3o", "", "", "", "", {{0, "\xE9t\xE9"}}}},
};

// The parameterized tests run under the prefix "Cases/", so the plain TESTs further down can use
// the same suite name without a clash.
class KarReader : public testing::TestWithParam<KarCase> {};

// The text read on its own, as after the note read of the same file (some cases walk events
// that only the karaoke walks read this way).
TEST_P(KarReader, ReadsTheTexts)
{
    const KarCase& c = GetParam();
    Bytes bytes = c.file().bytes();
    Song song;
    // Bytes 12 and 13 of the header hold the division, high byte first: 0x00 0x60 gives 96. The
    // note read isn't run here, so the test sets what the text read needs from it.
    song.Division = bytes[12] << 8 | bytes[13];
    // The text read is given no song length and relies on the lyric slots being there already.
    // 1000 is far more than any case in the table uses; a lyric past the end makes the read throw.
    song.Lyrics().recreate(1000, song.Division);
    RecordingSink sink;
    MemorySource source(bytes);
    ASSERT_TRUE(ReadKarText(song, "songs/My Song.kar", source, sink)) << testing::PrintToString(sink.shown);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(textsOf(song), c.expected);
    // The path is kept as it was passed, while the fault messages show it in capitals.
    EXPECT_EQ(song.TargetPath, "songs/My Song.kar");
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, KarReader, testing::ValuesIn(kKarCases),
    [](const testing::TestParamInfo<KarCase>& p) { return p.param.name; });

// A whole karaoke load: the note read leaves out the information and words tracks, the
// text read fills the texts.
TEST(KarReader, LoadsNotesAndTexts)
{
    MidiBuilder b = karFile([](MidiTrack& t) { t.text(0, "@ILyrics entered with Tunewright Creator 1.1").text(0, "@Iinfo"); },
        [](MidiTrack& t) { t.text(0, "@Ttitle").text(0, "\\Twin").text(24, "kle").noteOn(0, 0, 70); });
    // Channel 9 gives status 0x99, and tick 48 is slot 2. The note has no note-off before its
    // track ends, and it must still be in the grid.
    b.addTrack().noteOn(48, 9, 36).endOfTrack();
    Song song;
    RecordingSink sink;
    ASSERT_TRUE(loadKar(song, b.bytes(), sink)) << testing::PrintToString(sink.shown);
    // The file has five chunks, but only the last two are music. The note of pitch 70 in the words
    // track must not make a track of its own.
    EXPECT_EQ(song.TrackCount, 2);
    // The time of this row is the 1536 ticks from note on to note off.
    EXPECT_EQ(notesOf(song, 1), (std::vector<NoteRow>{{0, 0x90, 60, 96 * 16}}));
    EXPECT_EQ(notesOf(song, 2), (std::vector<NoteRow>{{2, 0x99, 36, 48}}));
    EXPECT_EQ(textsOf(song), (Texts{"info", "", "title", "", "", {{0, "\\Twin"}, {1, "kle"}}}));
    // Slots 0 to 64 make 65; the drum note at slot 2 doesn't lengthen the song.
    EXPECT_EQ(song.Lyrics().size(), 65); // the music track ends at slot 64
}

// ---- faults ----

struct KarFaultCase {
    std::string name;
    std::function<Bytes()> file;
    // Part of the case because a missing header is shown under another title than a missing track.
    std::string title;
    std::string text;
};

std::ostream& operator<<(std::ostream& os, const KarFaultCase& c) { return os << c.name; }

Bytes withChunkTag(std::size_t chunk, std::string_view tag)
{
    MidiBuilder b = karFile(none, none);
    // Only the tag changes; length and events stay as they were. Tags such as "MTrK" differ from
    // the right one in case alone, so the match has to be exact.
    b.track(chunk).tag(tag);
    return b.bytes();
}

const std::vector<KarFaultCase> kKarFaults = {
    {"NoHeader", [] { return karFile(none, none).headerTag("MThD").bytes(); }, "Tunewright",
        "Missing MIDI Header Track in SONGS/MY SONG.KAR.  It is not a valid Karaoke file."},
    {"NoFirstTrack", [] { return withChunkTag(0, "MTrK"); }, "Tunewright Creator",
        "Missing MIDI Track 0 in SONGS/MY SONG.KAR.  It is not a valid Karaoke file."},
    {"NoInformationTrack", [] { return withChunkTag(1, "XTrk"); }, "Tunewright Creator",
        "Missing MIDI Track 1 in SONGS/MY SONG.KAR.  It is not a valid Karaoke file."},
    {"NoWordsTrack", [] { return withChunkTag(2, "MTRK"); }, "Tunewright Creator",
        "Missing MIDI Track 2 in SONGS/MY SONG.KAR.  It is not a valid Karaoke file."},
    {"BytesAfterTheInformationTracksEnd",
        [] {
            MidiBuilder b = karFile(none, none);
            // The extra byte follows the end-of-track event. The next tag is looked for right
            // after that event, so the reader meets this byte there and reports track 2 as
            // missing.
            b.track(1).raw({0x00});
            return b.bytes();
        },
        "Tunewright Creator", "Missing MIDI Track 2 in SONGS/MY SONG.KAR.  It is not a valid Karaoke file."},
    {"OnlyTwoChunks",
        [] {
            // The file ends exactly between two chunks, which gives a message. An end inside a
            // chunk's length, as in FirstTrackLengthCut, throws instead.
            MidiBuilder b;
            b.addTrack(conductorTrack()).addTrack().text(0, "@Ia").endOfTrack();
            return b.bytes();
        },
        "Tunewright Creator", "Missing MIDI Track 2 in SONGS/MY SONG.KAR.  It is not a valid Karaoke file."},
};

class KarReaderFault : public testing::TestWithParam<KarFaultCase> {};

// The text read on its own (the note read of a karaoke load would refuse some of these
// files first): a message, false, and TargetPath set all the same.
TEST_P(KarReaderFault, ShowsTheMessageAndReturnsFalse)
{
    const KarFaultCase& c = GetParam();
    Song song;
    song.Division = 96;
    song.Lyrics().recreate(100, song.Division);
    RecordingSink sink;
    Bytes bytes = c.file();
    MemorySource source(bytes);
    EXPECT_FALSE(ReadKarText(song, "songs/My Song.kar", source, sink));
    // Comparing the whole list also checks that the fault is shown once, with nothing before or
    // after it.
    EXPECT_EQ(sink.shown, (std::vector<ShownMessage>{{c.title, c.text, MessageIcon::Exclamation}}));
    EXPECT_EQ(song.TargetPath, "songs/My Song.kar");
}

INSTANTIATE_TEST_SUITE_P(Cases, KarReaderFault, testing::ValuesIn(kKarFaults),
    [](const testing::TestParamInfo<KarFaultCase>& p) { return p.param.name; });

TEST(KarReaderFault, TextsReadBeforeAFaultStay)
{
    MidiBuilder b = karFile([](MidiTrack& t) { t.text(0, "@Ikept"); }, none);
    // The bad tag is on the words track, so the information track has been read in full when the
    // fault is met. No lyric is reached, which is why Division and the lyric slots are not set
    // here.
    b.track(2).tag("MTrx");
    Song song;
    RecordingSink sink;
    Bytes bytes = b.bytes();
    MemorySource source(bytes);
    EXPECT_FALSE(ReadKarText(song, "x.kar", source, sink));
    EXPECT_EQ(song.FileInfo1, "kept");
}

// Input for which the read throws RuntimeFailure and shows nothing.
struct KarFailureCase {
    std::string name;
    std::function<Bytes()> file;
    // Only LyricBeyondSongLength sets its own: with a length of 4, the lyric at tick 120 belongs
    // to slot 5 and has no place.
    Slot songLength = 1000;
};

std::ostream& operator<<(std::ostream& os, const KarFailureCase& c) { return os << c.name; }

Bytes cutAt(const Bytes& bytes, std::size_t keep)
{
    // A cut has to take at least one byte away, or the case would test the whole file.
    EXPECT_LT(keep, bytes.size());
    return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(keep));
}

// Offset of chunk i's events in a karFile.
std::size_t eventsOf(const MidiBuilder& b, std::size_t i)
{
    // The header chunk: four bytes of tag, four of length and six of data.
    std::size_t pos = 14;
    // Each chunk before i adds its eight bytes of tag and length and its events. The builder is
    // copied because b is const and track() gives access for changes.
    for (std::size_t k = 0; k < i; ++k)
        pos += 8 + MidiBuilder(b).track(k).data().size();
    return pos + 8;
}

std::vector<KarFailureCase> karFailures()
{
    // The cases run after this function has returned, so their lambdas capture the bytes, offsets
    // and builder by value.
    MidiBuilder plain = karFile([](MidiTrack& t) { t.text(0, "@Iabc"); }, [](MidiTrack& t) { t.text(24, "lyric"); });
    Bytes bytes = plain.bytes();
    // InformationTrackCutInText keeps 54 bytes from here. The track name and the two fixed texts
    // take 16 + 23 + 10 = 49, the next event's delta, status, type and length take 4, and one
    // character of "@Iabc" is left.
    std::size_t info = eventsOf(plain, 1);
    // Two bytes before this offset is the middle of the chunk's length. WordsTrackCutInLyric keeps
    // 24 bytes from here: 9 + 10 for the name and the language line, 4 before the text, and the
    // first letter of "lyric".
    std::size_t words = eventsOf(plain, 2);
    // Besides cuts, the list has lengths that run past their chunk: the sysex length 0x8F 0x7F is
    // 15 * 128 + 127 = 2047, and the text length 0x7F is 127 with far fewer bytes left.
    return {
        {"LyricBeyondSongLength", [] { return karFile(none, [](MidiTrack& t) { t.text(5 * 24, "late"); }).bytes(); }, 4},
        {"HeaderLengthCut", [bytes] { return cutAt(bytes, 6); }},
        {"FirstTrackLengthCut", [bytes] { return cutAt(bytes, 14 + 6); }},
        {"InformationTrackCutInText", [bytes, info] { return cutAt(bytes, info + 3 + 12 + 4 + 19 + 4 + 6 + 4 + 2); }},
        {"InformationTrackCutInEndOfTrack", [plain, bytes, info] {
             // Drops only the last byte of the chunk, the zero length of the end-of-track event,
             // so even that event has to be complete.
             return cutAt(bytes, info + MidiBuilder(plain).track(1).data().size() - 1);
         }},
        {"WordsTrackLengthCut", [bytes, words] { return cutAt(bytes, words - 2); }},
        {"WordsTrackCutInLyric", [bytes, words] { return cutAt(bytes, words + 4 + 5 + 4 + 6 + 5); }},
        {"WordsTrackCutInEndOfTrack", [plain, bytes, words] {
             return cutAt(bytes, words + MidiBuilder(plain).track(2).data().size() - 1);
         }},
        {"InformationTrackWithoutEndOfTrack",
            [] {
                MidiBuilder b = karFile(none, none);
                // The whole track is replaced, so the chunk ends where its events do, but with no
                // end event. The read must throw there rather than go on into the next chunk.
                b.track(1) = MidiTrack().text(0, "@Ia");
                return b.bytes();
            }},
        {"WordsTrackWithoutEndOfTrack",
            [] {
                MidiBuilder b = karFile(none, none);
                b.track(2) = MidiTrack().text(0, "la");
                return b.bytes();
            }},
        {"WordsTrackSysexBeyondItsChunk",
            [] { return karFile(none, [](MidiTrack& t) { t.raw({0x00, 0xF0, 0x8F, 0x7F}); }).bytes(); }},
        {"TextLengthBeyondTheChunk",
            [] { return karFile(none, [](MidiTrack& t) { t.raw({0x00, 0xFF, 0x01, 0x7F, 'a'}); }).bytes(); }},
        {"DivisionZero", [] { return karFile(none, [](MidiTrack& t) { t.text(0, "la"); }, 0).bytes(); }},
    };
}

class KarReaderFailure : public testing::TestWithParam<KarFailureCase> {};

TEST_P(KarReaderFailure, ThrowsAndKeepsTheTargetPath)
{
    const KarFailureCase& c = GetParam();
    Bytes bytes = c.file();
    Song song;
    // HeaderLengthCut keeps six bytes and so has no division to read; 96 is used for it.
    // DivisionZero does pass its 0 on to the song.
    song.Division = bytes.size() >= 14 ? bytes[12] << 8 | bytes[13] : 96;
    // This stands outside EXPECT_THROW, so the failure has to come from the text read itself and
    // not from preparing the song.
    song.Lyrics().recreate(c.songLength, song.Division);
    RecordingSink sink;
    MemorySource source(bytes);
    EXPECT_THROW(ReadKarText(song, "songs/My Song.kar", source, sink), RuntimeFailure);
    // A failure is reported in one way only: a throw comes without a message.
    EXPECT_TRUE(sink.shown.empty()) << testing::PrintToString(sink.shown);
    EXPECT_EQ(song.TargetPath, "songs/My Song.kar");
}

INSTANTIATE_TEST_SUITE_P(Cases, KarReaderFailure, testing::ValuesIn(karFailures()),
    [](const testing::TestParamInfo<KarFailureCase>& p) { return p.param.name; });

// Lines beyond the boxes are kept as they are, however many a file has.
TEST(KarReader, HundredsOfTagLinesAreAllKept)
{
    Bytes bytes = karFile(
        [](MidiTrack& t) {
            for (int i = 0; i < 300; ++i)
                t.text(0, "@I" + std::to_string(i));
        },
        [](MidiTrack& t) {
            for (int i = 0; i < 300; ++i)
                t.text(0, "@T" + std::to_string(i));
        })
                      .bytes();
    Song song;
    RecordingSink sink;
    // Goes through the note read as well, so that read too must get past hundreds of tag lines.
    ASSERT_TRUE(loadKar(song, bytes, sink));
    EXPECT_EQ(song.FileInfo1, "0");
    EXPECT_EQ(song.FileInfo2, "1");
    EXPECT_EQ(song.SongInfo3, "2");
    // 300 lines less the two in the boxes. The fixed @K and @V lines are not among the extras, and
    // an extra keeps its tag, which a box drops.
    ASSERT_EQ(song.InfoExtras.size(), 298u);
    EXPECT_EQ(song.InfoExtras.back().text, "@I299");
    // 300 lines less the three title boxes; the @LENGL line is not counted either.
    ASSERT_EQ(song.WordsExtras.size(), 297u);
    EXPECT_EQ(song.WordsExtras.back().text, "@T299");
}

// Every prefix of a karaoke file is refused by the text read alone.
TEST(KarReaderFailure, EveryTruncationIsRefused)
{
    // Texts, sysex and a program change are mixed so that cuts fall inside events of different
    // kinds and sizes.
    Bytes bytes = karFile([](MidiTrack& t) { t.text(0, "@Iabc").sysex(0, {1, 2}); },
        [](MidiTrack& t) { t.text(0, "@Tt").text(24, "lyric").sysex(0, {1, 2}).program(0, 1, 2); })
                      .bytes();
    // Stops short of the full size, since the whole file is valid. Prefixes that end in the music
    // track must be refused too, although the texts are complete by then.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Song song;
        song.Division = 96;
        song.Lyrics().recreate(1000, song.Division);
        // A new sink for each prefix, so the count below is of this read's messages alone.
        RecordingSink sink;
        Bytes prefix(bytes.begin(), bytes.begin() + static_cast<long>(n));
        MemorySource source(prefix);
        bool read = false;
        try {
            read = ReadKarText(song, "k.kar", source, sink);
        } catch (const RuntimeFailure&) {
            // A throw is one of the two accepted refusals. An exception of another type is not
            // caught here and fails the test.
            continue;
        }
        EXPECT_FALSE(read) << "prefix of " << n << " bytes was read";
        // ASSERT rather than EXPECT, because the next line uses the first message.
        ASSERT_EQ(sink.shown.size(), 1u) << n;
        // Only the start is compared: whether the header or a track is missing, and which track,
        // depends on where the prefix ends.
        EXPECT_TRUE(sink.shown[0].text.starts_with("Missing MIDI ")) << n;
    }
}

} // namespace
} // namespace tw::test
