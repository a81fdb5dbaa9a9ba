// The layout check of karaoke files, and the text read of one whose layout is converted.
#include "KarLayout.h"

#include "ByteCursor.h"
#include "Format0Split.h"
#include "SongPass.h"
#include "model/Texts.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

namespace tw {

namespace {

constexpr std::uint8_t kMetaText = 0x01;
constexpr std::uint8_t kMetaTrackName = 0x03;
constexpr std::uint8_t kMetaLyric = 0x05;

constexpr std::string_view kKaraokeTrackName = "Soft Karaoke";
constexpr std::string_view kWordsTrackName = "Words";
constexpr std::array<std::string_view, 6> kTags = {"@K", "@V", "@I", "@L", "@T", "@W"};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool isTagLine(std::string_view text)
{
    return std::any_of(kTags.begin(), kTags.end(), [&](std::string_view tag) { return contains(text, tag); });
}

// The same words whether or not they start a paragraph or a line.
std::string_view withoutMark(std::string_view lyric)
{
    if (!lyric.empty() && (lyric.front() == '\\' || lyric.front() == '/'))
        lyric.remove_prefix(1);
    return lyric;
}

// Where the lyrics are looked for. A karaoke file's text events are its lyrics; a MIDI
// file's text events are as often remarks and credits, so they count only in a chunk that
// lays them out as karaoke lyrics, with paragraph and line marks.

// The chunk whose lyrics the song takes (1 for the first), or 0 when none holds any.
int chooseLyricChunk(const std::vector<ChunkSummary>& chunks, LyricSearch search)
{
    auto textLines = [&](const ChunkSummary& chunk) {
        return search == LyricSearch::Karaoke || chunk.markedLines > 0 ? chunk.textLines : 0;
    };
    for (std::size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].namedWords && chunks[i].lyricEvents + textLines(chunks[i]) > 0)
            return static_cast<int>(i) + 1;
    std::vector<ChunkSummary> counted = chunks;
    for (ChunkSummary& chunk : counted)
        chunk.textLines = textLines(chunk);
    for (auto count : {&ChunkSummary::lyricEvents, &ChunkSummary::textLines}) {
        std::size_t most = counted.size();
        for (std::size_t i = 0; i < counted.size(); ++i)
            if (counted[i].*count > 0 && (most == counted.size() || counted[i].*count > counted[most].*count))
                most = i;
        if (most < counted.size())
            return static_cast<int>(most) + 1;
    }
    return 0;
}

// Lyrics written to the recommended practice end a line with CR and a paragraph with LF, at
// the end of a lyric or as a lyric of their own; karaoke lyrics instead start the next line
// with "/" and the next paragraph with "\\". Turns the one into the other, in lyric order.
class LineMarks {
public:
    // The lyric as the song holds it; empty when it was only an end of line.
    std::string convert(std::string text)
    {
        char lead = 0;
        while (!text.empty() && isBreak(text.front())) {
            lead = stronger(lead, markOf(text.front()));
            text.erase(0, 1);
        }
        char trail = 0;
        while (!text.empty() && isBreak(text.back())) {
            trail = stronger(trail, markOf(text.back()));
            text.pop_back();
        }
        const char mark = stronger(m_pending, lead);
        if (text.empty()) {
            m_pending = stronger(mark, trail);
            return text;
        }
        m_pending = trail;
        if (mark != 0 && withoutMark(text).size() == text.size())
            text.insert(0, 1, mark);
        return text;
    }

private:
    static bool isBreak(char c) { return c == '\r' || c == '\n'; }
    static char markOf(char c) { return c == '\n' ? '\\' : '/'; }
    // A paragraph ends its line too.
    static char stronger(char a, char b) { return a == '\\' || b == '\\' ? '\\' : a != 0 ? a : b; }

    char m_pending = 0;
};

// The tag lines of a converted file, taken as the standard layout's reader takes them: the
// information and title boxes first, the lines beyond them kept for the information or the
// words track, the first "@L" line as the song's language; "@K" and "@V" lines, which saving
// writes anew, are left out.
class TaggedLines {
public:
    explicit TaggedLines(Song& song) : m_song(song) {}

    // True when the text is a tag line, now taken.
    bool take(const TextEvent& e)
    {
        const std::string& text = e.text;
        if (contains(text, "@I")) {
            if (!contains(text, texts::kSignatureMark)) {
                if (m_info == 0)
                    m_song.FileInfo1 = text.substr(2);
                else if (m_info == 1)
                    m_song.FileInfo2 = text.substr(2);
                else
                    m_song.InfoExtras.push_back({e.w, e.type, text});
                ++m_info;
            }
            return true;
        }
        if (contains(text, "@T")) {
            std::string* titles[] = {&m_song.SongInfo1, &m_song.SongInfo2, &m_song.SongInfo3};
            if (m_titles < 3)
                *titles[m_titles] = text.substr(2);
            else
                m_song.WordsExtras.push_back({e.w, e.type, text});
            ++m_titles;
            return true;
        }
        if (contains(text, "@L") && m_song.LanguageLine.empty()) {
            m_song.LanguageLine = text;
            return true;
        }
        if (!isTagLine(text))
            return false;
        if (!contains(text, "@K") && !contains(text, "@V"))
            m_song.WordsExtras.push_back({e.w, e.type, text});
        return true;
    }

private:
    Song& m_song;
    std::size_t m_info = 0;
    std::size_t m_titles = 0;
};

// A lyric's letters and digits (bytes above 0x7F count as letters): the same syllable
// whatever its marks, line ends and spaces.
std::string lettersOf(std::string_view text)
{
    std::string letters;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 'A' && b <= 'Z')
            letters.push_back(static_cast<char>(b | 0x20));
        else if (b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z'))
            letters.push_back(c);
    }
    return letters;
}

// What a lyric event of a copy shares with the song's lyric it repeats: its letters, or for
// a lyric without any (punctuation, a control byte), its bytes without the marks and line
// ends that the copy writes otherwise. Letters never match such bytes.
std::string copyKeyOf(std::string_view text)
{
    std::string key = lettersOf(text);
    if (!key.empty())
        return key;
    for (char c : text)
        if (c != '/' && c != '\\' && c != '\r' && c != '\n' && c != ' ')
            key.push_back(c);
    return key;
}

// True when the song has a lyric with the same key at the tick.
bool songHasLyricAt(const Song& song, Tick tick, const std::string& key)
{
    const LyricEvents& lyrics = song.Lyrics().events();
    auto it = std::partition_point(lyrics.begin(), lyrics.end(), [&](const LyricEvent& l) { return l.tick < tick; });
    for (; it != lyrics.end() && it->tick == tick; ++it)
        if (copyKeyOf(it->text) == key)
            return true;
    return false;
}

} // namespace

void findLyricCopy(Song& song, const TextsCollector& texts, int lyricChunk)
{
    if (song.Lyrics().empty())
        return;
    // Per chunk: its lyric events, and those that repeat a lyric of the song at its tick.
    std::map<int, std::pair<std::size_t, std::size_t>> counts;
    for (const TextEvent& e : texts.events()) {
        if (e.type != kMetaLyric || e.number == lyricChunk || !e.isLyricCandidate() ||
            (song.SourceIsKar && e.number == 2))
            continue;
        const std::string letters = lettersOf(e.text);
        if (letters.empty())
            continue;
        auto& [lyricEvents, repeats] = counts[e.number];
        ++lyricEvents;
        repeats += songHasLyricAt(song, e.w, letters);
    }
    int copy = 0;
    std::size_t most = 0;
    for (const auto& [number, count] : counts) {
        const auto [lyricEvents, repeats] = count;
        // Most of its lyric events repeat the song's, and they are not a stray few.
        if (repeats * 4 >= lyricEvents * 3 && repeats * 2 >= std::min<std::size_t>(song.Lyrics().events().size(), 8) &&
            repeats > most) {
            copy = number;
            most = repeats;
        }
    }
    if (copy == 0)
        return;
    // Its repeats are made anew by saving, from the lyrics as they are then: those without
    // letters too, or every save would add them again.
    for (const TextEvent& e : texts.events()) {
        if (e.number == copy && e.type == kMetaLyric && e.isLyricCandidate()) {
            const std::string key = copyKeyOf(e.text);
            if (!key.empty() && songHasLyricAt(song, e.w, key))
                song.DroppedEvents.push_back({e.number, e.start, e.end - e.start});
        }
    }
    std::sort(song.DroppedEvents.begin(), song.DroppedEvents.end(),
        [](const DroppedEvent& a, const DroppedEvent& b) { return a.chunk != b.chunk ? a.chunk < b.chunk : a.offset < b.offset; });
    song.LyricCopyChunk = copy;
    song.WriteLyricCopy = true;
}

void ChunkSummary::count(const TextEvent& e)
{
    if (e.type == kMetaTrackName) {
        namedKaraoke = namedKaraoke || e.text == kKaraokeTrackName;
        namedWords = namedWords || e.text == kWordsTrackName;
        return;
    }
    if (e.type == kMetaText) {
        holdsK = holdsK || contains(e.text, "@K");
        holdsL = holdsL || contains(e.text, "@L");
    }
    if (e.isLyricCandidate()) {
        ++(e.type == kMetaLyric ? lyricEvents : textLines);
        if (e.type == kMetaText && withoutMark(e.text).size() < e.text.size())
            ++markedLines;
    }
}

bool TextEvent::isLyricCandidate() const { return (type == kMetaText || type == kMetaLyric) && !isTagLine(text); }

void TextsCollector::chunk(const DecodedChunk& chunk, ByteCursor& c)
{
    m_readings.push_back({chunk.tagAt, chunk.lengths});
    if (m_mode == Mode::ByChannel) {
        splitChunk(chunk, c);
        return;
    }
    const int number = chunk.number + 1;
    ChunkSummary& summary = summaryOf(number);
    summary.sounds = chunk.soundsNote;
    chunk.forEachOther([&](Tick w, const DecodedEvent& e, std::uint64_t start) {
        // An event whose delta time is a stray data byte cannot be left out alone; it stays
        // where it is, unread, like any event the layout does not know.
        if (!e.isMeta() || (e.a != kMetaText && e.a != kMetaLyric && e.a != kMetaTrackName) ||
            (e.flags & DecodedEvent::kAfterStrayByte))
            return;
        TextEvent text{number, w, e.a, start, chunk.fileOffset(e.data) + e.length,
            c.text(chunk.fileOffset(e.data), e.length)};
        summary.count(text);
        m_events.push_back(std::move(text));
    });
}

// A format-0 chunk as the split image has it: its texts in the conductor (chunk 1), at their
// places in the image, and a sounding track for each channel with notes.
void TextsCollector::splitChunk(const DecodedChunk& chunk, ByteCursor& c)
{
    const std::vector<ImageSpan> spans = splitConductorSpans(chunk);
    ChunkSummary& conductor = summaryOf(1);
    std::array<bool, 16> used{};
    std::array<bool, 16> sounds{};
    chunk.forEach([&](Tick w, const DecodedEvent& e, std::size_t i) {
        if (e.isChannel()) {
            used[e.status & 0x0F] = true;
            sounds[e.status & 0x0F] = sounds[e.status & 0x0F] || e.isNoteOn();
            return;
        }
        if (!e.isMeta() || (e.a != kMetaText && e.a != kMetaLyric && e.a != kMetaTrackName))
            return;
        TextEvent text{1, w, e.a, spans[i].start, spans[i].end, c.text(chunk.fileOffset(e.data), e.length)};
        conductor.count(text);
        m_events.push_back(std::move(text));
    });
    int number = 1;
    for (std::size_t channel = 0; channel < used.size(); ++channel)
        if (used[channel])
            summaryOf(++number).sounds = sounds[channel];
}

ChunkSummary& TextsCollector::summaryOf(int number)
{
    if (m_summaries.size() < static_cast<std::size_t>(number))
        m_summaries.resize(static_cast<std::size_t>(number));
    return m_summaries[static_cast<std::size_t>(number - 1)];
}

FileLayout karLayoutOf(const TextsCollector& texts, int chunkCount)
{
    const std::vector<ChunkSummary>& chunks = texts.summaries();
    if (chunkCount < 3 || chunks.size() < 3)
        return FileLayout::Converted;
    const ChunkSummary& info = chunks[1];
    const ChunkSummary& words = chunks[2];
    if (info.sounds || words.sounds)
        return FileLayout::Converted;
    bool marked = info.holdsK || info.namedKaraoke || words.namedWords || words.holdsL;
    return marked ? FileLayout::Standard : FileLayout::Converted;
}

FileLayout FindKarLayout(ByteSource& file)
{
    try {
        ByteCursor c(file);
        const std::optional<FileHeader> header = readFileHeader(c);
        if (!header)
            return FileLayout::Standard;
        if (header->trackCount < 3)
            return FileLayout::Converted;
        TextsCollector texts(TextsCollector::Mode::ByChunk);
        std::array<ChunkReader*, 1> readers{&texts};
        const PassResult pass = decodeChunks(c, *header, readers, 0, 3);
        if (pass.end != PassResult::End::Complete)
            return FileLayout::Standard;
        return karLayoutOf(texts, header->trackCount);
    } catch (const RuntimeFailure&) {
        return FileLayout::Standard;
    }
}

FileLayout chooseKarLayout(Song& song, ByteSource& file)
{
    FileLayout layout = FindKarLayout(file);
    song.SourceIsKar = layout == FileLayout::Standard;
    return layout;
}

bool takeTextsWhereTheyAre(Song& song, const TextsCollector& texts, LyricSearch search)
{
    const std::vector<ChunkSummary>& chunks = texts.summaries();
    const int lyricChunk = chooseLyricChunk(chunks, search);
    if (search == LyricSearch::Midi && lyricChunk == 0)
        return false;
    auto soundless = [&](int number) {
        return static_cast<std::size_t>(number) > chunks.size() || !chunks[static_cast<std::size_t>(number - 1)].sounds;
    };

    std::vector<DroppedEvent> dropped;
    auto drop = [&](const TextEvent& e) { dropped.push_back({e.number, e.start, e.end - e.start}); };

    // Tag lines of every track and the lyrics of the lyric track move to the new information
    // and words tracks, at their ticks; the old tracks' names go.
    TaggedLines lines(song);
    LineMarks marks;
    bool lyricEventsTaken = false;
    for (const TextEvent& e : texts.events()) {
        if (e.type == kMetaTrackName) {
            if (soundless(e.number) && (e.text == kKaraokeTrackName || e.text == kWordsTrackName))
                drop(e);
        } else if (lines.take(e)) {
            drop(e);
        } else if (e.number == lyricChunk) {
            std::string lyric = marks.convert(e.text);
            if (!lyric.empty())
                song.Lyrics().add({e.w, std::move(lyric)});
            lyricEventsTaken = lyricEventsTaken || e.type == kMetaLyric;
            drop(e);
        }
    }
    std::sort(dropped.begin(), dropped.end(),
        [](const DroppedEvent& a, const DroppedEvent& b) { return a.chunk != b.chunk ? a.chunk < b.chunk : a.offset < b.offset; });
    song.DroppedEvents = std::move(dropped);

    // Lyric events (FF 05) are for players that read only those: saving writes them again,
    // from the lyrics, where the file had them.
    findLyricCopy(song, texts, lyricChunk);
    if (song.LyricCopyChunk == 0 && lyricEventsTaken && lyricChunk != 0) {
        song.LyricCopyChunk = lyricChunk;
        song.WriteLyricCopy = true;
    }
    return true;
}

} // namespace tw
