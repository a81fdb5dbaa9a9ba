// The karaoke writer: header, the loaded file's first track, a new information track, a
// new "Words" track, then the loaded file's remaining tracks, all copied byte for byte but for
// the keys of a transposed song's notes.
#include "KarWriter.h"

#include "AtomicFile.h"
#include "ByteCursor.h"
#include "ChunkDecoder.h"
#include "Format0Split.h"
#include "KeyShift.h"
#include "Vlq.h"
#include "model/SlotMath.h"
#include "model/Texts.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

namespace tw {

namespace {

// The file's fixed lines, which karaoke players look for.
constexpr std::string_view kKaraokeTrackName = "Soft Karaoke";
constexpr std::string_view kFileKindLine = "@KMIDI KARAOKE FILE";
constexpr std::string_view kVersionLine = "@V0100";
constexpr std::string_view kWordsTrackName = "Words";
constexpr std::string_view kLanguageLine = "@LENGL";

constexpr std::uint8_t kMetaTrackName = 0x03;
constexpr std::uint8_t kMetaText = 0x01;
constexpr std::uint8_t kMetaLyric = 0x05;
// A delta time is at most four bytes of seven bits.
constexpr Tick kMaxDelta = 0x0FFFFFFF;
// The planner reads chunk headers here and there, never the data it copies.
constexpr std::size_t kPlannerWindow = 4096;
// The delta times of left-out events join the next event's: up to the readers' largest.
constexpr std::uint64_t kMaxDeltaSum = (std::uint64_t{1} << 47) - 1;
constexpr std::uint64_t kMaxChunkLength = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMaxTrackCount = std::numeric_limits<std::uint16_t>::max();

using Bytes = std::vector<std::uint8_t>;

void appendText(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// delta, FF type, the length as a variable-length quantity, the text. Up to 127 bytes the
// length is one byte; longer texts take two, as every MIDI reader expects.
void appendMetaText(Bytes& out, std::uint64_t delta, std::uint8_t type, std::string_view text)
{
    appendVlq(out, delta);
    out.push_back(0xFF);
    out.push_back(type);
    appendVlq(out, text.size());
    appendText(out, text);
}

void appendEndOfTrack(Bytes& out)
{
    static constexpr std::uint8_t kEnd[] = {0x00, 0xFF, 0x2F, 0x00};
    out.insert(out.end(), std::begin(kEnd), std::end(kEnd));
}

// "MTrk", then the events that `writeEvents` appends, with the length filled in after.
template <typename WriteEvents> void appendNewTrack(Bytes& out, std::string_view what, WriteEvents writeEvents)
{
    appendText(out, "MTrk");
    std::size_t lengthAt = out.size();
    appendBigEndian(out, 0, 4);
    std::size_t start = out.size();
    writeEvents();
    std::uint64_t length = out.size() - start;
    if (length > kMaxChunkLength)
        throw RuntimeFailure("the " + std::string(what) + " would be longer than a track chunk can be");
    for (int i = 0; i < 4; ++i)
        out[lengthAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
}

// A tagged information or title line: tag then text, at most 253 bytes of text in the song's
// encoding.
void appendTaggedLine(Bytes& out, std::string_view tag, const std::string& text, std::string_view what)
{
    if (text.empty())
        return;
    if (text.size() > kInfoMaxChars)
        throw RuntimeFailure("the " + std::string(what) + " is " + std::to_string(text.size()) +
            " bytes long in its encoding; a karaoke file holds at most " + std::to_string(kInfoMaxChars));
    appendMetaText(out, 0, kMetaText, std::string(tag) + text);
}

// Reads the loaded file's header and chunk headers, bounded by its size; running past the
// end is a run-time failure naming the file. The chunks' data is never read here.
class InputCursor {
public:
    InputCursor(ByteSource& file, const std::string& path) : m_file(file), m_path(path) {}

    std::uint64_t position() const { return m_pos; }
    void seek(std::uint64_t pos) { m_pos = pos; }
    ByteSource& source() { return m_file; }

    std::uint32_t bigEndian(int width, std::string_view what)
    {
        std::span<const std::uint8_t> bytes = take(static_cast<std::uint64_t>(width), what);
        std::uint32_t value = 0;
        for (std::uint8_t b : bytes)
            value = (value << 8) | b;
        return value;
    }

    bool tagIs(std::string_view tag, std::string_view what)
    {
        std::span<const std::uint8_t> bytes = take(tag.size(), what);
        return std::equal(bytes.begin(), bytes.end(), tag.begin());
    }

    std::uint8_t byteAt(std::uint64_t pos, std::string_view what)
    {
        m_pos = pos;
        return take(1, what)[0];
    }

    // Passes over count bytes that must all lie within the file.
    void skip(std::uint64_t count, std::string_view what)
    {
        require(count, what);
        m_pos += count;
    }

private:
    void require(std::uint64_t count, std::string_view what) const
    {
        if (m_pos > m_file.size() || count > m_file.size() - m_pos)
            throw RuntimeFailure(m_path + " ends inside " + std::string(what));
    }

    std::span<const std::uint8_t> take(std::uint64_t count, std::string_view what)
    {
        require(count, what);
        std::span<const std::uint8_t> bytes = m_file.window(m_pos, static_cast<std::size_t>(count)).first(count);
        m_pos += count;
        return bytes;
    }

    ByteSource& m_file;
    std::uint64_t m_pos = 0;
    const std::string& m_path;
};

// The file to write: bytes of its own (header, the two new tracks) and stretches of the
// loaded file copied as they are but for the note keys moved, in order.
struct KarPlan {
    struct Piece {
        bool fromInput;
        std::uint64_t offset; // in the input, or in `own`
        std::uint64_t length;
    };
    Bytes own;
    std::vector<Piece> pieces;
    std::uint64_t size = 0;
    KeyShift keys; // of the stretches of the loaded file

    // Adds the bytes appended to `own` since `from`.
    void ownSince(std::size_t from)
    {
        if (own.size() > from)
            add({false, from, own.size() - from});
    }
    void add(Piece piece)
    {
        pieces.push_back(piece);
        size += piece.length;
    }
};

// Reads chunk `number`'s tag; one that is not "MTrk" shows the program's message and ends
// the save, so nothing is written from a file whose chunks are not where the copy expects.
void expectTrackTag(InputCursor& input, int number, std::string_view message, const std::string& path,
    MessageSink& messages)
{
    if (!input.tagIs("MTrk", "its track chunk " + std::to_string(number))) {
        messages.show(std::string(texts::kProgramTitle), std::string(message), MessageIcon::None);
        throw RuntimeFailure("track chunk " + std::to_string(number) + " of " + path + " does not begin with \"MTrk\"");
    }
}

// Events of the loaded file that saving changes (those a converted karaoke file leaves out,
// the texts it writes anew), in file order, handed out chunk by chunk.
template <typename Event> class ByChunk {
public:
    explicit ByChunk(const std::vector<Event>& events) : m_events(events) {}

    // Those of chunk `number`; the chunks are asked for in order.
    std::span<const Event> ofChunk(int number)
    {
        std::size_t first = m_next;
        while (m_next < m_events.size() && m_events[m_next].chunk == number)
            ++m_next;
        return std::span(m_events).subspan(first, m_next - first);
    }
    bool allHandedOut() const { return m_next == m_events.size(); }

private:
    const std::vector<Event>& m_events;
    std::size_t m_next = 0;
};

[[noreturn]] void droppedEventsDoNotMatch(const std::string& path, int number)
{
    throw RuntimeFailure("the events to leave out of track chunk " + std::to_string(number) + " are not in " + path +
        " as it was loaded");
}

struct Delta {
    std::uint64_t value;
    std::uint64_t end; // just past its last byte
};

// A delta time that lies wholly before `end`.
Delta readDelta(InputCursor& input, std::uint64_t pos, std::uint64_t end, const std::string& path, int number)
{
    const std::string what = "its track chunk " + std::to_string(number);
    std::uint64_t value = 0;
    for (;;) {
        if (pos >= end || value > (kMaxDeltaSum >> 7))
            droppedEventsDoNotMatch(path, number);
        std::uint8_t b = input.byteAt(pos++, what);
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return {value, pos};
    }
}

// A track chunk with some of its events left out. Every other byte is copied as it was; the
// delta time of the event after a run of left-out events becomes its own delta plus theirs,
// written anew as a variable-length quantity, so every kept event stays at its tick; and the
// chunk's length is counted again. The events must be text, track name or lyric events lying
// within the chunk, in order, as the load found them. In a chunk cut short (`cut`: the data
// ends at its last complete event) a run may end the data; the delta times of that run are
// returned, for the end of track the caller writes after it.
std::uint64_t planFilteredChunk(KarPlan& plan, InputCursor& input, int number, std::uint64_t dataStart,
    std::uint64_t length, std::span<const DroppedEvent> dropped, bool cut, const std::string& path)
{
    const std::uint64_t dataEnd = dataStart + length;
    const std::string what = "its track chunk " + std::to_string(number);
    Bytes& own = plan.own;
    const std::size_t ownStart = own.size();
    appendText(own, "MTrk");
    const std::size_t lengthAt = own.size();
    appendBigEndian(own, 0, 4);
    plan.ownSince(ownStart);

    std::uint64_t copied = dataStart; // the input before this is planned
    std::uint64_t newLength = length;
    std::uint64_t pending = 0;
    for (std::size_t i = 0; i < dropped.size();) {
        const std::uint64_t runStart = dropped[i].offset;
        if (runStart < copied)
            droppedEventsDoNotMatch(path, number);
        std::uint64_t delta = 0;
        std::uint64_t at = runStart;
        for (; i < dropped.size() && dropped[i].offset == at; ++i) {
            const DroppedEvent& e = dropped[i];
            Delta its = readDelta(input, at, dataEnd, path, number);
            if (e.length > dataEnd - at || its.end + 3 > at + e.length || input.byteAt(its.end, what) != 0xFF)
                droppedEventsDoNotMatch(path, number);
            std::uint8_t type = input.byteAt(its.end + 1, what);
            if (type != 0x01 && type != 0x03 && type != 0x05)
                droppedEventsDoNotMatch(path, number);
            delta += its.value;
            at += e.length;
        }
        if (cut && at == dataEnd) {
            if (delta > kMaxDeltaSum)
                droppedEventsDoNotMatch(path, number);
            if (runStart > copied)
                plan.add({true, copied, runStart - copied});
            newLength -= dataEnd - runStart;
            copied = dataEnd;
            pending = delta;
            break;
        }
        Delta next = readDelta(input, at, dataEnd, path, number); // the end of track at the latest
        delta += next.value;
        if (delta > kMaxDeltaSum)
            droppedEventsDoNotMatch(path, number);
        if (runStart > copied)
            plan.add({true, copied, runStart - copied});
        const std::size_t deltaAt = own.size();
        appendVlq(own, delta);
        plan.ownSince(deltaAt);
        newLength = newLength - (next.end - runStart) + (own.size() - deltaAt);
        copied = next.end;
    }
    if (dataEnd > copied)
        plan.add({true, copied, dataEnd - copied});
    if (newLength > kMaxChunkLength)
        throw RuntimeFailure("track chunk " + std::to_string(number) + " would be longer than a track chunk can be");
    for (int i = 0; i < 4; ++i)
        own[lengthAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(newLength >> (24 - 8 * i));
    return pending;
}

// What saving writes of one input chunk besides its bytes.
struct ChunkChanges {
    std::span<const DroppedEvent> dropped; // events left out
    std::span<const RewrittenText> texts;  // text events written with other bytes
    int semitones = 0;                      // by which its note keys move (see movedKey)
    const LyricEvents* lyricCopy = nullptr; // lyric events (FF 05) written in among its own
    std::uint64_t eventsEnd = 0;            // for a chunk cut short: just past its last complete event

    bool rewritesEvents() const { return lyricCopy || !texts.empty(); }
};

// The events of `chunk` with the lyric copy written in, each copy event after the meta events
// of its tick and before its channel events, the dropped events left out (their delta times
// joining the next event's), and the rewritten texts with their new bytes and length.
// Every other kept event keeps its bytes, with its status byte written out where the event before
// it in the new chunk is not one of the same status. False, with nothing planned, for a
// chunk this cannot rewrite (stray bytes, one-byte meta lengths, running system status).
bool planRewrittenChunk(KarPlan& plan, ByteSource& file, std::uint64_t tagAt, int number,
    const ChunkChanges& changes)
{
    static const LyricEvents kNoCopy;
    const LyricEvents& lyricCopy = changes.lyricCopy ? *changes.lyricCopy : kNoCopy;
    ByteCursor c(file);
    DecodedChunk chunk;
    std::uint8_t status = 0;
    try {
        decodeChunk(c, tagAt, number - 1, status, chunk);
    } catch (const RuntimeFailure&) {
        return false;
    }
    if (chunk.lengths != walk::MetaLengths::Variable)
        return false;
    for (const DecodedEvent& e : chunk.events)
        if (e.flags != 0)
            return false;

    Bytes body;
    body.reserve(static_cast<std::size_t>(chunk.declaredEnd - chunk.first) + lyricCopy.size() * 12);
    Tick written = 0;
    std::uint8_t runningStatus = 0; // of the new chunk; none after a meta or system event
    std::size_t next = 0;           // of the lyric copy
    auto writeCopyUntil = [&](Tick w) {
        for (; next < lyricCopy.size() && lyricCopy[next].tick <= w; ++next) {
            const LyricEvent& lyric = lyricCopy[next];
            appendMetaText(body, static_cast<std::uint64_t>(lyric.tick - written), kMetaLyric, lyric.text);
            written = lyric.tick;
            runningStatus = 0;
        }
    };
    std::size_t dropped = 0;
    std::size_t rewritten = 0;
    bool ok = true;
    chunk.forEach([&](Tick w, const DecodedEvent& e, std::size_t i) {
        const std::uint64_t start = chunk.startOf(i);
        if (dropped < changes.dropped.size() && changes.dropped[dropped].offset == start) {
            ++dropped;
            return;
        }
        // A lyric comes after the track's meta events of its tick (its name first) and before
        // its notes.
        writeCopyUntil(e.isChannel() ? w : w - 1);
        if (rewritten < changes.texts.size() && changes.texts[rewritten].offset == start) {
            if (!e.isMeta())
                ok = false;
            appendMetaText(body, static_cast<std::uint64_t>(w - written), e.a, changes.texts[rewritten++].text);
            written = w;
            runningStatus = 0;
            return;
        }
        const std::uint64_t afterDelta = c.vlq(start).last + 1;
        const std::uint64_t end = chunk.fileOffset(e.data) + e.length;
        const bool usesRunningStatus = c.at(afterDelta) < 0x80;
        if (usesRunningStatus && e.status >= 0xF0)
            ok = false;
        appendVlq(body, static_cast<std::uint64_t>(w - written));
        written = w;
        if (usesRunningStatus && runningStatus != e.status)
            body.push_back(e.status);
        const std::span<const std::uint8_t> bytes = c.span(afterDelta, end - afterDelta);
        body.insert(body.end(), bytes.begin(), bytes.end());
        if (const std::optional<std::uint8_t> key = movedKey(e, changes.semitones))
            body[body.size() - static_cast<std::size_t>(end - chunk.fileOffset(e.data))] = *key;
        runningStatus = e.isChannel() ? e.status : 0;
    });
    if (!ok || dropped != changes.dropped.size() || rewritten != changes.texts.size())
        return false;
    writeCopyUntil(std::numeric_limits<Tick>::max());
    appendVlq(body, static_cast<std::uint64_t>(std::max(chunk.endTick, written) - written));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    if (body.size() > kMaxChunkLength)
        throw RuntimeFailure("track chunk " + std::to_string(number) + " would be longer than a track chunk can be");

    Bytes& own = plan.own;
    const std::size_t ownStart = own.size();
    appendText(own, "MTrk");
    appendBigEndian(own, body.size(), 4);
    own.insert(own.end(), body.begin(), body.end());
    plan.ownSince(ownStart);
    return true;
}

// A chunk of the input kept as it is (tag, length and data in one piece), or without the
// events that the load marked to leave out, with a lyric copy written in, or, for the chunk
// the file ends in, with the events before the cut and an end of track.
void copyTrackChunk(KarPlan& plan, InputCursor& input, int number, const ChunkChanges& changes,
    const std::string& path, MessageSink& messages)
{
    std::uint64_t start = input.position();
    expectTrackTag(input, number, texts::kCopyProblem, path, messages);
    std::string what = "its track chunk " + std::to_string(number);
    std::uint32_t length = input.bigEndian(4, what);
    if (changes.eventsEnd > 0)
        length = static_cast<std::uint32_t>(changes.eventsEnd - (start + 8));
    else
        input.skip(length, what);
    const std::uint64_t end = start + 8 + length;
    // A chunk that cannot be rewritten keeps its texts' bytes; its lyric copy goes.
    if (changes.rewritesEvents() && changes.eventsEnd == 0 && planRewrittenChunk(plan, input.source(), start, number, changes)) {
        input.seek(end);
        return;
    }
    if (changes.dropped.empty() && changes.eventsEnd == 0) {
        plan.add({true, start, 8 + std::uint64_t{length}});
        return;
    }
    const std::size_t lengthAt = plan.own.size() + 4;
    const std::uint64_t pending =
        planFilteredChunk(plan, input, number, start + 8, length, changes.dropped, changes.eventsEnd > 0, path);
    if (changes.eventsEnd > 0) {
        // The cut chunk ends at its last complete event, at the tick of the last event read.
        const std::size_t endAt = plan.own.size();
        appendVlq(plan.own, pending);
        static constexpr std::uint8_t kEnd[] = {0xFF, 0x2F, 0x00};
        plan.own.insert(plan.own.end(), std::begin(kEnd), std::end(kEnd));
        plan.ownSince(endAt);
        std::uint64_t newLength = 0;
        for (int i = 0; i < 4; ++i)
            newLength = (newLength << 8) | plan.own[lengthAt + static_cast<std::size_t>(i)];
        newLength += plan.own.size() - endAt;
        for (int i = 0; i < 4; ++i)
            plan.own[lengthAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(newLength >> (24 - 8 * i));
    }
    input.seek(end);
}

// The lyric copy for players that read only lyric events: every lyric at its tick, its line
// marks turned into the recommended practice's line ends (CR ends a line, LF a paragraph, at
// the end of the lyric before).
LyricEvents lyricCopyOf(const Song& song, Slot songLength)
{
    LyricEvents copy;
    for (const LyricEvent& lyric : song.Lyrics().events()) {
        if (song.Lyrics().slotOf(lyric) > songLength)
            break;
        std::string text = lyric.text;
        if (!text.empty() && (text.front() == '\\' || text.front() == '/')) {
            if (!copy.empty())
                copy.back().text.push_back(text.front() == '\\' ? '\n' : '\r');
            text.erase(0, 1);
        }
        if (!text.empty())
            copy.push_back({lyric.tick, std::move(text)});
    }
    return copy;
}

// The input chunk that gets the lyric copy: where the file had it, else the melody track's.
int lyricCopyChunkOf(const Song& song)
{
    if (!song.WriteLyricCopy)
        return 0;
    if (song.LyricCopyChunk > 0)
        return song.LyricCopyChunk;
    if (song.MelodyTrack < 1)
        return 0;
    return song.MelodyTrack + (song.SourceIsKar ? 3 : 1);
}

// Where a text of the words track or a lyric lies too far from the one before it.
void checkDelta(Tick delta, std::string_view what)
{
    if (delta > kMaxDelta)
        throw RuntimeFailure("the " + std::string(what) + " comes " + std::to_string(delta) +
            " ticks after the one before it; a karaoke file can hold at most " + std::to_string(kMaxDelta) +
            " ticks between two lyrics");
}

void appendWordsEvents(Bytes& out, const Song& song, Slot songLength)
{
    appendMetaText(out, 0, kMetaTrackName, kWordsTrackName);
    // The file's own language line stays; a new song says the language its words were split in.
    const std::string& language = !song.LanguageLine.empty() ? song.LanguageLine
        : !song.ChosenLanguageLine.empty()                   ? song.ChosenLanguageLine
                                                             : std::string(kLanguageLine);
    appendMetaText(out, 0, kMetaText, language);
    appendTaggedLine(out, "@T", song.SongInfo1, "first title line");
    appendTaggedLine(out, "@T", song.SongInfo2, "second title line");
    appendTaggedLine(out, "@T", song.SongInfo3, "third title line");

    // The lyrics at their ticks; the kept tag lines among them, before the lyrics of their tick.
    Tick previous = 0;
    const std::vector<KeptText>& tags = song.WordsExtras;
    std::size_t tag = 0;
    auto writeTagsUntil = [&](Tick tick) {
        for (; tag < tags.size() && tags[tag].tick <= tick; ++tag) {
            const Tick at = std::max(tags[tag].tick, previous);
            checkDelta(at - previous, "tag line \"" + tags[tag].text + "\"");
            appendMetaText(out, static_cast<std::uint64_t>(at - previous), tags[tag].type, tags[tag].text);
            previous = at;
        }
    };
    for (const LyricEvent& lyric : song.Lyrics().events()) {
        const Slot slot = song.Lyrics().slotOf(lyric);
        if (slot > songLength)
            break;
        if (lyric.text.size() > kLyricMaxBytes)
            throw RuntimeFailure("the lyric at slot " + std::to_string(slot) + " is " + std::to_string(lyric.text.size()) +
                " bytes long in its encoding; a karaoke file holds at most " + std::to_string(kLyricMaxBytes));
        writeTagsUntil(lyric.tick);
        checkDelta(lyric.tick - previous, "lyric at slot " + std::to_string(slot));
        appendMetaText(out, static_cast<std::uint64_t>(lyric.tick - previous), kMetaText, lyric.text);
        previous = lyric.tick;
    }
    writeTagsUntil(std::numeric_limits<Tick>::max());
    appendEndOfTrack(out);
}

// The information track's texts kept from the loaded file, after its fixed lines.
void appendInfoExtras(Bytes& out, const Song& song)
{
    Tick previous = 0;
    for (const KeptText& text : song.InfoExtras) {
        const Tick at = std::max(text.tick, previous);
        checkDelta(at - previous, "information line \"" + text.text + "\"");
        appendMetaText(out, static_cast<std::uint64_t>(at - previous), text.type, text.text);
        previous = at;
    }
}

KarPlan planKar(const Song& song, ByteSource& input, Slot songLength, MessageSink& messages)
{
    const std::string& path = song.SourcePath;
    if (song.Division < 1 || song.Division > 0x7FFF)
        throw RuntimeFailure("the song's division is " + std::to_string(song.Division) + ", which a file cannot hold");
    if (song.Lyrics().division() != song.Division && !song.Lyrics().empty())
        throw RuntimeFailure("the lyrics count " + std::to_string(song.Lyrics().division()) +
            " ticks a quarter note and the song " + std::to_string(song.Division));

    InputCursor in(input, path);
    in.seek(4);
    std::uint64_t headerLength = in.bigEndian(4, "its header");
    in.seek(10);
    std::uint64_t inputTracks = in.bigEndian(2, "its header");
    // A file cut short keeps the chunks before the cut, and the complete events of the one cut.
    if (song.CutShort.chunk > 0)
        inputTracks = std::min<std::uint64_t>(inputTracks,
            static_cast<std::uint64_t>(song.CutShort.chunk - (song.CutShort.eventsEnd > 0 ? 0 : 1)));

    // The file keeps its first track; a karaoke file also has its information and words
    // tracks, which are replaced.
    std::uint64_t leading = song.SourceIsKar ? 3 : 1;
    if (inputTracks < leading)
        throw RuntimeFailure(path + " has " + std::to_string(inputTracks) + " track chunks; a " +
            (song.SourceIsKar ? "karaoke file needs at least 3" : "MIDI file needs at least 1"));
    std::uint64_t outputTracks = song.SourceIsKar ? inputTracks : inputTracks + 2;
    if (outputTracks > kMaxTrackCount)
        throw RuntimeFailure(path + " has " + std::to_string(inputTracks) +
            " track chunks; with the two karaoke tracks that is more than a MIDI file can count");

    KarPlan plan;
    plan.keys = KeyShift(input, song.NoteTranspose);
    Bytes& out = plan.own;
    out.reserve(256 + song.Lyrics().events().size() * 16);
    appendText(out, "MThd");
    appendBigEndian(out, 6, 4);
    appendBigEndian(out, 1, 2);
    appendBigEndian(out, outputTracks, 2);
    appendBigEndian(out, static_cast<std::uint64_t>(song.Division), 2);
    plan.ownSince(0);

    in.seek(8 + headerLength);
    int chunk = 1;
    ByChunk<DroppedEvent> dropped(song.DroppedEvents);
    ByChunk<RewrittenText> rewritten(song.RewrittenTexts);
    const int copyChunk = lyricCopyChunkOf(song);
    const LyricEvents copy = copyChunk > 0 ? lyricCopyOf(song, songLength) : LyricEvents{};
    auto changesOf = [&](int number) {
        ChunkChanges changes;
        changes.dropped = dropped.ofChunk(number);
        changes.texts = rewritten.ofChunk(number);
        changes.semitones = song.NoteTranspose;
        if (number == copyChunk)
            changes.lyricCopy = &copy;
        if (number == song.CutShort.chunk)
            changes.eventsEnd = song.CutShort.eventsEnd;
        return changes;
    };
    copyTrackChunk(plan, in, chunk, changesOf(chunk), path, messages);
    ++chunk;

    std::size_t ownStart = out.size();
    appendNewTrack(out, "information track", [&] {
        appendMetaText(out, 0, kMetaTrackName, kKaraokeTrackName);
        appendMetaText(out, 0, kMetaText, kFileKindLine);
        appendMetaText(out, 0, kMetaText, kVersionLine);
        appendMetaText(out, 0, kMetaText, texts::kSignatureLine);
        appendTaggedLine(out, "@I", song.FileInfo1, "first information line");
        appendTaggedLine(out, "@I", song.FileInfo2, "second information line");
        appendInfoExtras(out, song);
        appendEndOfTrack(out);
    });
    appendNewTrack(out, "words track", [&] { appendWordsEvents(out, song, songLength); });
    plan.ownSince(ownStart);

    if (song.SourceIsKar) {
        for (int i = 0; i < 2; ++i, ++chunk) {
            expectTrackTag(in, chunk, texts::kSkipProblem, path, messages);
            std::string what = "its track chunk " + std::to_string(chunk);
            std::uint32_t length = in.bigEndian(4, what);
            in.skip(length, what);
        }
    }
    for (std::uint64_t i = leading; i < inputTracks; ++i, ++chunk)
        copyTrackChunk(plan, in, chunk, changesOf(chunk), path, messages);
    if (!dropped.allHandedOut())
        throw RuntimeFailure("the events to leave out name track chunks that " + path + " does not have");
    return plan;
}

// A stretch of the loaded file with its note keys moved, read and written a block at a time.
void writeMovingKeys(FileReplacement& output, ByteSource& input, std::uint64_t offset, std::uint64_t length,
    const KeyShift& keys, const std::string& target)
{
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    Bytes block;
    for (std::uint64_t done = 0; done < length;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, length - done));
        try {
            const std::span<const std::uint8_t> bytes = input.window(offset + done, n).first(n);
            block.assign(bytes.begin(), bytes.end());
        } catch (const RuntimeFailure& failure) {
            throw RuntimeFailure("cannot save " + target + ": " + failure.what());
        }
        keys.apply(block, offset + done);
        output.write(block);
        done += n;
    }
}

} // namespace

std::vector<std::uint8_t> BuildKar(const Song& song, std::span<const std::uint8_t> input, Slot songLength,
    MessageSink& messages)
{
    MemorySource source(input);
    SongImage image(source);
    KarPlan plan = planKar(song, image.bytes(), songLength, messages);
    const std::uint8_t* copied = image.isSplit() ? image.splitBytes().data() : input.data();
    Bytes out;
    out.reserve(static_cast<std::size_t>(plan.size));
    for (const KarPlan::Piece& piece : plan.pieces) {
        const std::uint8_t* from = (piece.fromInput ? copied : plan.own.data()) + piece.offset;
        out.insert(out.end(), from, from + piece.length);
        if (piece.fromInput)
            plan.keys.apply(std::span(out).last(static_cast<std::size_t>(piece.length)), piece.offset);
    }
    return out;
}

void WriteKar(const Song& song, const std::string& target, Slot songLength, MessageSink& messages)
{
    // The loaded file is read through its own descriptor while the new file is written
    // beside the target, and the target is replaced only at the end: saving over the loaded
    // file works by whatever name it is reached, since nothing writes to what is read.
    std::optional<FileSource> input;
    std::optional<SongImage> image; // a format-0 file's tracks are copied from its split image
    KarPlan plan;
    try {
        if (song.SourcePath.empty())
            throw RuntimeFailure("no song has been loaded");
        input.emplace(song.SourcePath, kPlannerWindow);
        image.emplace(*input);
        plan = planKar(song, image->bytes(), songLength, messages);
    } catch (const RuntimeFailure& failure) {
        throw RuntimeFailure("cannot save " + target + ": " + failure.what());
    }
    FileReplacement output(target);
    for (const KarPlan::Piece& piece : plan.pieces) {
        if (piece.fromInput && plan.keys.touches(piece.offset, piece.length))
            writeMovingKeys(output, image->bytes(), piece.offset, piece.length, plan.keys, target);
        else if (piece.fromInput && image->isSplit())
            output.write(image->splitBytes().subspan(static_cast<std::size_t>(piece.offset),
                static_cast<std::size_t>(piece.length)));
        else if (piece.fromInput)
            output.copy(*input, piece.offset, piece.length);
        else
            output.write(std::span(plan.own).subspan(static_cast<std::size_t>(piece.offset),
                static_cast<std::size_t>(piece.length)));
    }
    output.commit();
}

void songSavedTo(Song& song, const std::string& target, const std::string& kept)
{
    if (!kept.empty()) {
        song.SourcePath = kept;
        return;
    }
    std::error_code error;
    if (!song.SourcePath.empty() && std::filesystem::equivalent(song.SourcePath, target, error)) {
        song.NoteTranspose = 0;
        song.RewrittenTexts.clear(); // the file written holds them so
    }
}

} // namespace tw
