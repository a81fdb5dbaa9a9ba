// Writing the song's lyrics as LRC, and reading LRC text into a placement on the song.
#include "Lrc.h"

#include "SlotTimes.h"
#include "Utf8.h"
#include "model/Cp1252.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tw::lyrics {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// An LRC line ends at a line break, so breaks and other control characters inside a song
// text become spaces.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

// ---- Writing -------------------------------------------------------------------------------

struct TimedText {
    Tick tick;
    std::string text;
};

// A sung line's pieces as LRC shows them: the spaces before a word end the piece before it,
// pieces left without text drop out, and the line's ends are trimmed.
std::vector<TimedText> normalizedLine(std::vector<TimedText> lyrics)
{
    std::vector<TimedText> out;
    for (TimedText& l : lyrics) {
        const std::size_t start = std::min(l.text.find_first_not_of(' '), l.text.size());
        if (!out.empty())
            out.back().text.append(l.text, 0, start);
        l.text.erase(0, start);
        if (!l.text.empty())
            out.push_back(std::move(l));
    }
    if (!out.empty()) {
        std::string& last = out.back().text;
        while (!last.empty() && last.back() == ' ')
            last.pop_back();
    }
    return out;
}

} // namespace

std::string lrcStamp(double seconds)
{
    // A hundred years of hundredths still fits; later times are not sung.
    constexpr double kLatest = 100.0 * 365 * 24 * 3600;
    const double clamped = seconds > 0 ? std::min(seconds, kLatest) : 0.0;
    const long long hundredths = std::llround(clamped * 100);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60,
        hundredths % 100);
    return text;
}

std::string writeLrc(const Song& song, const LrcOptions& options, const SongTextDecoder& decoder)
{
    const auto decode = [&](std::string_view bytes) {
        return oneLine(decoder ? decoder(bytes) : decodeSongText(bytes, song.Encoding));
    };
    std::string out;
    const auto tag = [&](std::string_view name, const std::string& bytes) {
        const std::string text = decode(bytes);
        if (const std::string_view value = trimmed(text); !value.empty())
            out.append("[").append(name).append(":").append(value).append("]\n");
    };
    tag("ti", song.SongInfo1);
    tag("ar", song.SongInfo2);

    std::vector<TimedText> line;
    bool lineStartsVerse = false;
    bool anyLine = false;
    const auto endLine = [&] {
        const std::vector<TimedText> pieces = normalizedLine(std::move(line));
        line.clear();
        if (pieces.empty())
            return; // its verse, if it began one, passes to the next line
        if (lineStartsVerse && anyLine)
            out += "\n";
        out += "[" + lrcStamp(secondsAtTick(song, pieces.front().tick)) + "]";
        for (const TimedText& piece : pieces) {
            if (options.enhanced)
                out += "<" + lrcStamp(secondsAtTick(song, piece.tick)) + ">";
            out += piece.text;
        }
        out += "\n";
        anyLine = true;
        lineStartsVerse = false;
    };

    bool first = true;
    for (const LyricEvent& lyric : song.Lyrics().events()) {
        const std::string& bytes = lyric.text;
        std::string raw = decoder ? decoder(bytes) : decodeSongText(bytes, song.Encoding);
        const char mark = raw.empty() ? '\0' : raw.front();
        // A break at a lyric's start is a line mark too, as some files write it.
        const bool verse = mark == '\\';
        const bool newLine = verse || mark == '/' || mark == '\r' || mark == '\n';
        if (newLine)
            raw.erase(0, 1);
        if (newLine || first) {
            endLine();
            lineStartsVerse = lineStartsVerse || verse || first;
        }
        first = false;
        line.push_back({lyric.tick, oneLine(std::move(raw))});
    }
    endLine();
    return out;
}

// ---- Reading -------------------------------------------------------------------------------

namespace {

// The text as UTF-8, each byte that starts no UTF-8 sequence read as Windows-1252.
std::string asUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceAt(text, i).length;
        if (length == 0) {
            appendUtf8(out, cp1252CodePoint(static_cast<unsigned char>(text[i])));
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from text[i] on, as a number; a run of digits beyond any song's length stops
// growing there (it still lies past the song's end). Nothing when there is no digit.
std::optional<double> digitsAt(std::string_view text, std::size_t& i)
{
    constexpr double kBeyondAnySong = 1e12;
    const std::size_t start = i;
    double value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        value = std::min(value * 10 + (text[i] - '0'), kBeyondAnySong);
    if (i == start)
        return std::nullopt;
    return value;
}

// "mm:ss", "mm:ss.xx" or "mm:ss:xx" (the fraction of any length) as seconds.
std::optional<double> stampTime(std::string_view inner)
{
    std::size_t i = 0;
    const std::optional<double> minutes = digitsAt(inner, i);
    if (!minutes || i == inner.size() || inner[i] != ':')
        return std::nullopt;
    ++i;
    const std::optional<double> seconds = digitsAt(inner, i);
    if (!seconds)
        return std::nullopt;
    double fraction = 0;
    if (i < inner.size() && (inner[i] == '.' || inner[i] == ':')) {
        ++i;
        // The digits as a whole number over a power of ten, so that written times come out exact;
        // digits past the nanosecond mean nothing.
        std::size_t count = 0;
        const std::size_t start = i;
        std::int64_t whole = 0;
        std::int64_t scale = 1;
        for (; i < inner.size() && isDigit(inner[i]); ++i, ++count)
            if (count < 9) {
                whole = whole * 10 + (inner[i] - '0');
                scale *= 10;
            }
        if (i == start)
            return std::nullopt;
        fraction = static_cast<double>(whole) / static_cast<double>(scale);
    }
    if (i != inner.size())
        return std::nullopt;
    return *minutes * 60 + *seconds + fraction;
}

// "[offset:+250]" in milliseconds; nothing when the value is not a number.
std::optional<double> offsetValue(std::string_view value)
{
    value = trimmed(value);
    double sign = 1;
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        sign = value.front() == '-' ? -1 : 1;
        value.remove_prefix(1);
    }
    std::size_t i = 0;
    const std::optional<double> ms = digitsAt(value, i);
    if (!ms || i != value.size())
        return std::nullopt;
    return sign * *ms / 1000;
}

std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isTagName(std::string_view name)
{
    return !name.empty() &&
        std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// A line's text split at its "<mm:ss.xx>" stamps: the text before the first stamp goes at
// the line's own time, each stamp's text at its time.
struct LinePiece {
    double seconds;
    std::string text;
};

std::vector<LinePiece> splitAtWordStamps(std::string_view text, double lineTime)
{
    std::vector<LinePiece> pieces{{lineTime, {}}};
    std::size_t close = 0; // the next '>' at or after the current '<', found once per stretch
    bool closeFound = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('<', i);
        if (open == std::string_view::npos)
            break;
        if (!closeFound || close < open) {
            close = text.find('>', open);
            closeFound = true;
        }
        if (close == std::string_view::npos)
            break;
        const std::optional<double> time = stampTime(text.substr(open + 1, close - open - 1));
        if (!time) {
            pieces.back().text.append(text.substr(i, open + 1 - i));
            i = open + 1;
            continue;
        }
        pieces.back().text.append(text.substr(i, open - i));
        pieces.push_back({*time, {}});
        i = close + 1;
    }
    pieces.back().text.append(text.substr(std::min(i, text.size())));

    // The line's ends are trimmed; a piece of spaces only ends the piece before it.
    std::vector<LinePiece> out;
    for (LinePiece& p : pieces) {
        if (trimmed(p.text).empty()) {
            if (!out.empty())
                out.back().text += p.text;
            continue;
        }
        if (out.empty())
            p.text.erase(0, static_cast<std::size_t>(trimmed(p.text).data() - p.text.data()));
        out.push_back(std::move(p));
    }
    if (!out.empty()) {
        std::string& last = out.back().text;
        while (!last.empty() && isBlank(last.back()))
            last.pop_back();
    }
    return out;
}

// What a line begins with: its "[mm:ss.xx]" stamps, or a "[name:value]" tag.
struct LineHead {
    std::vector<double> times;
    std::size_t textStart = 0; // after the stamps
    std::optional<std::pair<std::string, std::string_view>> tag; // the name in lower case
};

LineHead readLineHead(std::string_view line)
{
    LineHead head;
    std::size_t i = std::min(line.find_first_not_of(" \t"), line.size());
    while (i < line.size() && line[i] == '[') {
        const std::size_t close = line.find(']', i);
        if (close == std::string_view::npos)
            break;
        const std::string_view inner = line.substr(i + 1, close - i - 1);
        if (const std::optional<double> time = stampTime(inner)) {
            head.times.push_back(*time);
            i = close + 1;
            continue;
        }
        const std::size_t colon = inner.find(':');
        if (head.times.empty() && colon != std::string_view::npos && isTagName(inner.substr(0, colon)))
            head.tag.emplace(lowered(inner.substr(0, colon)), trimmed(inner.substr(colon + 1)));
        break;
    }
    head.textStart = i;
    return head;
}

struct TimedLine {
    double seconds;
    std::size_t first; // its pieces: [first, end) of those read, in file order
    std::size_t end;
};

} // namespace

LrcFile readLrc(std::string_view input)
{
    if (input.starts_with("\xEF\xBB\xBF"))
        input.remove_prefix(3);
    const std::string text = asUtf8(input);
    // Each piece costs its text and about this much besides.
    constexpr std::size_t kPieceCost = 64;
    const std::size_t budget = 16 * text.size() + 64 * 1024;
    std::size_t used = 0;

    LrcFile file;
    std::vector<LrcPiece> pieces;
    std::vector<TimedLine> lines;
    double offset = 0;
    bool verseNext = false;

    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line = std::string_view(text).substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        const LineHead head = readLineHead(line);
        if (head.tag) {
            const auto& [name, value] = *head.tag;
            if (name == "ti")
                file.title = value;
            else if (name == "ar")
                file.artist = value;
            else if (name == "offset")
                offset = offsetValue(value).value_or(offset);
            continue;
        }
        const std::vector<double>& times = head.times;
        if (times.empty()) {
            if (trimmed(line).empty())
                verseNext = true;
            continue;
        }
        const std::vector<LinePiece> parts = splitAtWordStamps(line.substr(head.textStart), times.front());
        if (parts.empty()) {
            verseNext = true; // an empty timed line ends the verse
            continue;
        }
        for (std::size_t copy = 0; copy < times.size(); ++copy) {
            std::size_t cost = 0;
            for (const LinePiece& p : parts)
                cost += p.text.size() + kPieceCost;
            if (copy > 0 && used + cost > budget)
                break;
            used += cost;
            const double shift = times[copy] - times.front();
            lines.push_back({times[copy], pieces.size(), pieces.size() + parts.size()});
            for (std::size_t k = 0; k < parts.size(); ++k)
                pieces.push_back({parts[k].seconds + shift, parts[k].text, k == 0, k == 0 && verseNext});
        }
        verseNext = false;
    }

    std::stable_sort(lines.begin(), lines.end(), [](const TimedLine& a, const TimedLine& b) { return a.seconds < b.seconds; });
    file.pieces.reserve(pieces.size());
    for (const TimedLine& l : lines)
        for (std::size_t k = l.first; k < l.end; ++k) {
            file.pieces.push_back(std::move(pieces[k]));
            file.pieces.back().seconds -= offset;
        }
    return file;
}

PlacementPlan planLrc(const Song& song, const LrcFile& lrc, const SongTextEncoder& encoder)
{
    const std::vector<LrcPiece>& pieces = lrc.pieces;
    std::vector<Tick> pieceTicks;
    pieceTicks.reserve(pieces.size());
    for (const LrcPiece& p : pieces) {
        const Tick tick = tickNearestTime(song, p.seconds);
        pieceTicks.push_back(nearestOnsetTick(song, tick).value_or(tick));
    }

    std::vector<Syllable> syllables;
    std::vector<Tick> ticks;
    std::size_t joined = 0;
    bool lineNext = false;
    bool verseNext = false;
    bool spaceBefore = false; // the piece before ended with a space
    Tick last = -1;
    // The tick of the next piece that has something to sing, bounding this piece's syllables.
    std::size_t nextSung = 0;
    const auto sung = [&](std::size_t k) { return !trimmed(pieces[k].text).empty(); };

    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const LrcPiece& piece = pieces[k];
        lineNext = lineNext || piece.startsLine;
        verseNext = verseNext || piece.startsVerse;
        std::vector<Syllable> parsed = parseSyllables(piece.text);
        if (parsed.empty()) {
            spaceBefore = spaceBefore || !piece.text.empty();
            continue;
        }
        if (nextSung <= k)
            for (nextSung = k + 1; nextSung < pieces.size() && !sung(nextSung);)
                ++nextSung;
        const Tick bound =
            nextSung < pieces.size() ? pieceTicks[nextSung] : firstTickOfSlot(song.SongLength + 1, song.Division);

        Syllable& head = parsed.front();
        head.mark = syllables.empty() || verseNext ? SyllableMark::Verse
            : lineNext                             ? SyllableMark::Line
            : spaceBefore || isBlank(piece.text.front()) ? SyllableMark::Word
                                                   : SyllableMark::Continues;
        lineNext = verseNext = false;
        last = last < 0 || pieceTicks[k] > last ? pieceTicks[k] : tickAfter(song, last);
        ticks.push_back(last);
        syllables.push_back(std::move(head));
        for (std::size_t j = 1; j < parsed.size(); ++j) {
            const std::optional<Tick> next = nextOnsetTick(song, last);
            if (next && *next < bound && slotOfTick(*next, song.Division) <= song.SongLength) {
                last = *next;
                ticks.push_back(last);
                syllables.push_back(std::move(parsed[j]));
            } else {
                Syllable& before = syllables.back();
                before.text += (parsed[j].mark == SyllableMark::Continues ? "" : " ") + parsed[j].text;
                ++joined;
            }
        }
        spaceBefore = isBlank(piece.text.back());
    }
    PlacementPlan plan = planOnTicks(song, syllables, 0, std::move(ticks), song.SongLength, encoder);
    if (plan.problems.empty())
        plan.report.joined = joined;
    return plan;
}

} // namespace tw::lyrics
