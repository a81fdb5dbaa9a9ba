// The layout check of karaoke files, and the text read of one whose layout is converted.
#include "KarLayout.h"

#include "ByteCursor.h"
#include "EventWalk.h"
#include "HeaderFields.h"
#include "KarTextReader.h"
#include "model/Texts.h"

#include <algorithm>
#include <array>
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

// A text, lyric or track name event of a chunk.
struct TextEvent {
    Tick w;
    std::uint8_t type;
    std::uint64_t start; // first byte of its delta time
    std::uint64_t end;   // just past its data
    std::string text;

    bool isLyricCandidate() const { return (type == kMetaText || type == kMetaLyric) && !isTagLine(text); }
};

// What the layout check and the choice of the lyric track need to know of a chunk.
struct ChunkSummary {
    bool sounds = false; // holds a note-on with a velocity above 0
    bool namedKaraoke = false;
    bool namedWords = false;
    bool holdsK = false; // a text event with "@K"
    bool holdsL = false; // a text event with "@L"
    std::uint64_t lyricEvents = 0; // lyric events (FF 05) that are not tag lines
    std::uint64_t textLines = 0;   // text events (FF 01) that are not tag lines
    std::uint64_t markedLines = 0; // of those, the ones that start a paragraph or a line

    void count(const TextEvent& e)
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
};

// Gathers every text, lyric and track name event of a chunk, and notes whether the chunk
// sounds, walking it as the note reader does. The events are handed on only once the chunk
// has been walked, since a chunk may be walked twice (walk::walkChunk).
class TextWalk {
public:
    explicit TextWalk(ByteCursor& c) : m_c(c) {}

    bool sounds() const { return m_sounds; }
    std::vector<TextEvent>& events() { return m_events; }

    void restart()
    {
        m_sounds = false;
        m_events.clear();
    }
    void add(Tick, std::uint8_t, std::uint8_t) { m_sounds = true; }
    void close(Tick, std::uint8_t, std::uint8_t) {}
    void meta(const walk::MetaEvent& e)
    {
        if (e.type != kMetaText && e.type != kMetaLyric && e.type != kMetaTrackName)
            return;
        // An event whose delta time is a stray data byte cannot be left out alone; it stays
        // where it is, unread, like any event the layout does not know.
        if (e.afterStrayByte)
            return;
        m_events.push_back(TextEvent{e.w, e.type, e.start, e.data + e.length, m_c.text(e.data, e.length)});
    }

private:
    ByteCursor& m_c;
    bool m_sounds = false;
    std::vector<TextEvent> m_events;
};

// Walks track chunks 1..last by their declared lengths, as the writer copies them, and gives
// visit(number, event) the text events of chunks first..last (1 for the first chunk). The
// running status starts afresh at the second chunk, as for the note reader's first music
// track, and is carried on from there. Returns whether each chunk from first on sounds.
template <typename Visit> std::vector<bool> walkChunks(ByteCursor& c, int first, int last, Visit visit)
{
    std::uint64_t pos = 8 + std::uint64_t{c.bigEndian32(4)};
    std::uint8_t status = 0;
    std::vector<bool> sounds;
    for (int number = 1; number <= last; ++number) {
        if (!c.tagAt(pos, "MTrk"))
            throw RuntimeFailure("track chunk " + std::to_string(number) + " is missing");
        const std::uint64_t end = pos + 8 + c.bigEndian32(pos + 4);
        if (number <= 2)
            status = 0;
        TextWalk walker(c);
        c.limitTo(end, "track chunk " + std::to_string(number) + " has no end-of-track event within its chunk");
        walk::walkChunk(c, pos + 8, end, status, walker);
        c.limitToFile();
        if (number >= first) {
            for (TextEvent& e : walker.events())
                visit(number, std::move(e));
            sounds.push_back(walker.sounds());
        }
        pos = end;
    }
    return sounds;
}

std::vector<ChunkSummary> summarise(ByteCursor& c, int first, int last)
{
    std::vector<ChunkSummary> chunks(static_cast<std::size_t>(last - first + 1));
    std::vector<bool> sounds = walkChunks(c, first, last,
        [&](int number, const TextEvent& e) { chunks[static_cast<std::size_t>(number - first)].count(e); });
    for (std::size_t i = 0; i < chunks.size(); ++i)
        chunks[i].sounds = sounds[i];
    return chunks;
}

// Where the lyrics are looked for. A karaoke file's text events are its lyrics; a MIDI
// file's text events are as often remarks and credits, so they count only in a chunk that
// lays them out as karaoke lyrics, with paragraph and line marks.
enum class LyricSearch { Karaoke, Midi };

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

// The information and title lines, counted as the standard layout's reader counts them.
class TaggedLines {
public:
    explicit TaggedLines(Song& song) : m_song(song) {}

    // True when the text is an information or title line.
    bool take(const std::string& text)
    {
        if (contains(text, "@I")) {
            if (!contains(text, texts::kSignatureMark)) {
                if (m_info == 0)
                    m_song.FileInfo1 = text.substr(2);
                else if (m_info == 1)
                    m_song.FileInfo2 = text.substr(2);
                ++m_info;
            }
            return true;
        }
        if (contains(text, "@L") && m_song.LanguageLine.empty())
            m_song.LanguageLine = text; // dropped as a tag line, kept for the language choice
        if (contains(text, "@T")) {
            std::string* titles[] = {&m_song.SongInfo1, &m_song.SongInfo2, &m_song.SongInfo3};
            if (m_titles < 3)
                *titles[m_titles] = text.substr(2);
            ++m_titles;
            return true;
        }
        return false;
    }

private:
    Song& m_song;
    std::size_t m_info = 0;
    std::size_t m_titles = 0;
};

} // namespace

FileLayout FindKarLayout(ByteSource& file)
{
    try {
        ByteCursor c(file);
        if (!c.tagAt(0, "MThd"))
            return FileLayout::Standard;
        if (header::field16(c, 10, "track count") < 3)
            return FileLayout::Converted;
        std::vector<ChunkSummary> chunks = summarise(c, 2, 3);
        const ChunkSummary& info = chunks[0];
        const ChunkSummary& words = chunks[1];
        if (info.sounds || words.sounds)
            return FileLayout::Converted;
        bool marked = info.holdsK || info.namedKaraoke || words.namedWords || words.holdsL;
        return marked ? FileLayout::Standard : FileLayout::Converted;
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

namespace {

// The texts of a file whose lyrics are not in a words track of the standard layout: the
// lyrics and the tag lines of every track, and the events that saving leaves out (see
// ReadConvertedKarText). False, with the song untouched, when a MIDI search finds no lyrics.
bool takeTextsWhereTheyAre(Song& song, ByteSource& file, LyricSearch search)
{
    ByteCursor c(file);
    if (!c.tagAt(0, "MThd"))
        throw RuntimeFailure("the file does not begin with a MIDI header");
    const int chunkCount = header::field16(c, 10, "track count");
    const std::vector<ChunkSummary> chunks = summarise(c, 1, chunkCount);
    const int lyricChunk = chooseLyricChunk(chunks, search);
    if (search == LyricSearch::Midi && lyricChunk == 0)
        return false;
    auto soundless = [&](int number) { return !chunks[static_cast<std::size_t>(number - 1)].sounds; };

    std::vector<DroppedEvent> dropped;
    auto drop = [&](int number, const TextEvent& e) { dropped.push_back({number, e.start, e.end - e.start}); };

    // Tag lines of every track, the lyrics of the lyric track, the old tracks' names.
    TaggedLines lines(song);
    LineMarks marks;
    walkChunks(c, 1, chunkCount, [&](int number, const TextEvent& e) {
        if (e.type == kMetaTrackName) {
            if (soundless(number) && (e.text == kKaraokeTrackName || e.text == kWordsTrackName))
                drop(number, e);
        } else if (lines.take(e.text) || isTagLine(e.text)) {
            drop(number, e);
        } else if (number == lyricChunk) {
            std::string lyric = marks.convert(e.text);
            if (!lyric.empty())
                song.Lyrics().set(slotOfTick(e.w, song.Division), std::move(lyric));
            drop(number, e);
        }
    });

    // Then the same words elsewhere: a second lyric track would show them twice.
    if (lyricChunk != 0 && !song.Lyrics().nonEmpty().empty()) {
        walkChunks(c, 1, chunkCount, [&](int number, const TextEvent& e) {
            if (number == lyricChunk || !e.isLyricCandidate())
                return;
            const std::string& lyric = song.Lyrics()(slotOfTick(e.w, song.Division));
            if (!lyric.empty() && withoutMark(lyric) == withoutMark(e.text))
                drop(number, e);
        });
    }

    std::sort(dropped.begin(), dropped.end(),
        [](const DroppedEvent& a, const DroppedEvent& b) { return a.offset < b.offset; });
    song.DroppedEvents = std::move(dropped);
    return true;
}

} // namespace

void ReadConvertedKarText(Song& song, const std::string& path, ByteSource& file)
{
    song.TargetPath = path;
    takeTextsWhereTheyAre(song, file, LyricSearch::Karaoke);
}

bool FindMidiLyrics(Song& song, ByteSource& file)
{
    return takeTextsWhereTheyAre(song, file, LyricSearch::Midi);
}

bool readKarTextOfLayout(Song& song, const std::string& path, ByteSource& file, FileLayout layout,
    MessageSink& messages)
{
    if (layout == FileLayout::Standard)
        return ReadKarText(song, path, file, messages);
    ReadConvertedKarText(song, path, file);
    return true;
}

} // namespace tw
