// The split of a format-0 file into a conductor track and one track per channel.
#include "Format0Split.h"

#include "ByteCursor.h"
#include "MidiNoteReader.h"
#include "SongPass.h"
#include "Vlq.h"
#include "model/Failure.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tw {

namespace {

// The largest delta time a variable-length quantity of four bytes holds.
constexpr Tick kMaxDelta = 0x0FFFFFFF;

// Where the conductor's events start in the image: the header, then its "MTrk" and length.
constexpr std::uint64_t kConductorEvents = 14 + 8;

using Bytes = std::vector<std::uint8_t>;

// One track of the image: its events, with delta times from its own last event. A track
// that only counts gives the size its bytes would have, which is how the load finds where
// the conductor's texts lie in the image without making it.
class ImageTrack {
public:
    explicit ImageTrack(bool countOnly = false) : m_countOnly(countOnly) {}

    bool empty() const { return m_size == 0; }
    std::uint64_t size() const { return m_size; }

    // An event at tick w: `head` (status, and the type and length where it has them), then
    // `length` bytes of the file from `data`.
    void event(Tick w, const Bytes& head, ByteCursor* c, std::uint64_t data, std::uint64_t length)
    {
        delta(w);
        append(head);
        if (m_countOnly || c == nullptr) {
            m_size += length;
            return;
        }
        for (std::uint64_t i = 0; i < length; ++i)
            m_events.push_back(c->at(data + i));
        m_size += length;
    }
    void name(std::string_view text)
    {
        Bytes named = {0x00, 0xFF, 0x03};
        appendVlq(named, text.size());
        named.insert(named.end(), text.begin(), text.end());
        m_events.insert(m_events.begin(), named.begin(), named.end());
        m_size += named.size();
    }
    void appendChunk(Bytes& out, Tick endTick)
    {
        delta(endTick);
        append({0xFF, 0x2F, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        if (m_events.size() > 0xFFFFFFFFu)
            throw RuntimeFailure("a track of the split format-0 file would be longer than a track chunk can be");
        appendBigEndian(out, m_events.size(), 4);
        out.insert(out.end(), m_events.begin(), m_events.end());
    }

private:
    void append(const Bytes& bytes)
    {
        if (!m_countOnly)
            m_events.insert(m_events.end(), bytes.begin(), bytes.end());
        m_size += bytes.size();
    }

    // The gap since this track's last event. A channel's events may lie further apart than
    // one delta time can say: the rest goes in empty sequencer-specific events, which every
    // reader skips.
    void delta(Tick w)
    {
        Tick gap = w - m_last;
        while (gap > kMaxDelta) {
            Bytes filler;
            appendVlq(filler, kMaxDelta);
            filler.insert(filler.end(), {0xFF, 0x7F, 0x00});
            append(filler);
            gap -= kMaxDelta;
        }
        Bytes d;
        appendVlq(d, static_cast<std::uint64_t>(gap));
        append(d);
        m_last = w;
    }

    bool m_countOnly;
    Bytes m_events;
    std::uint64_t m_size = 0;
    Tick m_last = 0;
};

// The head of a conductor event: a meta event's type and length (always a variable-length
// quantity, so the image is read one way only), a system event's status and length.
Bytes conductorHead(const DecodedEvent& e)
{
    Bytes head = e.isMeta() ? Bytes{0xFF, e.a} : Bytes{e.status};
    appendVlq(head, e.length);
    return head;
}

class Splitter {
public:
    explicit Splitter(ByteCursor& c) : m_c(c) {}

    void split(const DecodedChunk& chunk)
    {
        chunk.forEach([&](Tick w, const DecodedEvent& e, std::size_t) {
            const std::uint64_t data = chunk.fileOffset(e.data);
            if (!e.isChannel()) {
                m_conductor.event(w, conductorHead(e), &m_c, data, e.length);
                return;
            }
            const std::size_t channel = e.status & 0x0F;
            if ((e.status >> 4) == 0xC && !m_program[channel])
                m_program[channel] = e.a & 0x7F;
            m_channels[channel].event(w, Bytes{e.status}, &m_c, data, e.length);
        });
    }

    int trackCount() const
    {
        int n = 1;
        for (const ImageTrack& t : m_channels)
            n += t.empty() ? 0 : 1;
        return n;
    }

    void appendTracks(Bytes& out, Tick endTick)
    {
        m_conductor.appendChunk(out, endTick);
        for (int channel = 0; channel < 16; ++channel) {
            ImageTrack& t = m_channels[static_cast<std::size_t>(channel)];
            if (t.empty())
                continue;
            t.name(channelTrackName(channel, m_program[static_cast<std::size_t>(channel)]));
            t.appendChunk(out, endTick);
        }
    }

private:
    ByteCursor& m_c;
    ImageTrack m_conductor;
    std::array<ImageTrack, 16> m_channels;
    std::array<std::optional<int>, 16> m_program;
};

// The header and the single track chunk of a format-0 file; RuntimeFailure when it is not one.
std::pair<FileHeader, std::uint64_t> format0Chunk(ByteCursor& c)
{
    const std::optional<FileHeader> header = readFileHeader(c);
    if (!header)
        throw RuntimeFailure("the file does not begin with a MIDI header");
    if (header->format != 0)
        throw RuntimeFailure("the file is not of format 0");
    if (header->trackCount != 1)
        throw RuntimeFailure("a format-0 file has one track");
    if (!c.tagAt(header->firstChunk(), "MTrk"))
        throw RuntimeFailure("the format-0 file's track chunk is missing");
    return {*header, header->firstChunk()};
}

} // namespace

std::vector<std::uint8_t> SplitFormat0(ByteSource& file)
{
    if (file.size() > kMaxFormat0Bytes)
        throw RuntimeFailure("the format-0 file is larger than " + std::to_string(kMaxFormat0Bytes >> 20) +
            " MB, the most that is split into tracks");
    ByteCursor c(file);
    const auto [header, chunkAt] = format0Chunk(c);
    DecodedChunk chunk;
    std::uint8_t status = 0;
    // A file cut short is split as far as its complete events go, as the load reads it.
    decodeChunk(c, chunkAt, 0, status, chunk);
    return splitImage(chunk, c, header.division);
}

std::vector<std::uint8_t> splitImage(const DecodedChunk& chunk, ByteCursor& c, int division)
{
    Splitter splitter(c);
    splitter.split(chunk);
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    appendBigEndian(out, static_cast<std::uint64_t>(splitter.trackCount()), 2);
    appendBigEndian(out, static_cast<std::uint64_t>(division), 2);
    splitter.appendTracks(out, chunk.endTick);
    return out;
}

std::vector<ImageSpan> splitConductorSpans(const DecodedChunk& chunk)
{
    std::vector<ImageSpan> spans(chunk.events.size());
    ImageTrack conductor(true);
    chunk.forEach([&](Tick w, const DecodedEvent& e, std::size_t i) {
        if (e.isChannel())
            return;
        const std::uint64_t start = kConductorEvents + conductor.size();
        conductor.event(w, conductorHead(e), nullptr, 0, e.length);
        spans[i] = {start, kConductorEvents + conductor.size()};
    });
    return spans;
}

bool isFormat0(ByteSource& file)
{
    ByteCursor c(file);
    return c.tagAt(0, "MThd") && c.fileSize() >= 12 && c.bigEndian16(8) == 0 && c.bigEndian16(10) == 1;
}

SongImage::SongImage(ByteSource& file) : m_file(file)
{
    if (!isFormat0(file))
        return;
    m_splitBytes = SplitFormat0(file);
    m_split.emplace(m_splitBytes);
}

} // namespace tw
