// The split of a format-0 file into a conductor track and one track per channel.
#include "Format0Split.h"

#include "ByteCursor.h"
#include "EventWalk.h"
#include "HeaderFields.h"
#include "Vlq.h"
#include "model/Failure.h"

#include <array>
#include <string>
#include <string_view>

namespace tw {

namespace {

constexpr int kDrumChannel = 9; // channel 10 as players count them

// General MIDI program names: what a player plays for the program, so what the track holds.
constexpr std::array<std::string_view, 128> kProgramNames = {
    "Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky-tonk Piano",
    "Electric Piano 1", "Electric Piano 2", "Harpsichord", "Clavinet", "Celesta", "Glockenspiel", "Music Box",
    "Vibraphone", "Marimba", "Xylophone", "Tubular Bells", "Dulcimer", "Drawbar Organ", "Percussive Organ",
    "Rock Organ", "Church Organ", "Reed Organ", "Accordion", "Harmonica", "Tango Accordion",
    "Acoustic Guitar (nylon)", "Acoustic Guitar (steel)", "Electric Guitar (jazz)", "Electric Guitar (clean)",
    "Electric Guitar (muted)", "Overdriven Guitar", "Distortion Guitar", "Guitar Harmonics", "Acoustic Bass",
    "Electric Bass (finger)", "Electric Bass (pick)", "Fretless Bass", "Slap Bass 1", "Slap Bass 2",
    "Synth Bass 1", "Synth Bass 2", "Violin", "Viola", "Cello", "Contrabass", "Tremolo Strings",
    "Pizzicato Strings", "Orchestral Harp", "Timpani", "String Ensemble 1", "String Ensemble 2",
    "Synth Strings 1", "Synth Strings 2", "Choir Aahs", "Voice Oohs", "Synth Voice", "Orchestra Hit", "Trumpet",
    "Trombone", "Tuba", "Muted Trumpet", "French Horn", "Brass Section", "Synth Brass 1", "Synth Brass 2",
    "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn", "Bassoon", "Clarinet",
    "Piccolo", "Flute", "Recorder", "Pan Flute", "Blown Bottle", "Shakuhachi", "Whistle", "Ocarina",
    "Lead 1 (square)", "Lead 2 (sawtooth)", "Lead 3 (calliope)", "Lead 4 (chiff)", "Lead 5 (charang)",
    "Lead 6 (voice)", "Lead 7 (fifths)", "Lead 8 (bass + lead)", "Pad 1 (new age)", "Pad 2 (warm)",
    "Pad 3 (polysynth)", "Pad 4 (choir)", "Pad 5 (bowed)", "Pad 6 (metallic)", "Pad 7 (halo)", "Pad 8 (sweep)",
    "FX 1 (rain)", "FX 2 (soundtrack)", "FX 3 (crystal)", "FX 4 (atmosphere)", "FX 5 (brightness)",
    "FX 6 (goblins)", "FX 7 (echoes)", "FX 8 (sci-fi)", "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba",
    "Bagpipe", "Fiddle", "Shanai", "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock", "Taiko Drum",
    "Melodic Tom", "Synth Drum", "Reverse Cymbal", "Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet",
    "Telephone Ring", "Helicopter", "Applause", "Gunshot"};

// The largest delta time a variable-length quantity of four bytes holds.
constexpr Tick kMaxDelta = 0x0FFFFFFF;

using Bytes = std::vector<std::uint8_t>;

// One track of the image being built: its events, with delta times from its own last event.
class ImageTrack {
public:
    bool empty() const { return m_events.empty(); }

    // An event at tick w: `head` (status, and the type and length where it has them), then
    // `length` bytes of the file from `data`.
    void event(Tick w, const Bytes& head, ByteCursor& c, std::uint64_t data, std::uint64_t length)
    {
        c.require(data + length);
        delta(w);
        m_events.insert(m_events.end(), head.begin(), head.end());
        for (std::uint64_t i = 0; i < length; ++i)
            m_events.push_back(c.at(data + i));
    }
    void name(std::string_view text)
    {
        Bytes named = {0x00, 0xFF, 0x03};
        appendVlq(named, text.size());
        named.insert(named.end(), text.begin(), text.end());
        m_events.insert(m_events.begin(), named.begin(), named.end());
    }
    void appendChunk(Bytes& out, Tick endTick)
    {
        delta(endTick);
        m_events.insert(m_events.end(), {0xFF, 0x2F, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        if (m_events.size() > 0xFFFFFFFFu)
            throw RuntimeFailure("a track of the split format-0 file would be longer than a track chunk can be");
        appendBigEndian(out, m_events.size(), 4);
        out.insert(out.end(), m_events.begin(), m_events.end());
    }

private:
    // The gap since this track's last event. A channel's events may lie further apart than
    // one delta time can say: the rest goes in empty sequencer-specific events, which every
    // reader skips.
    void delta(Tick w)
    {
        Tick gap = w - m_last;
        while (gap > kMaxDelta) {
            appendVlq(m_events, kMaxDelta);
            m_events.insert(m_events.end(), {0xFF, 0x7F, 0x00});
            gap -= kMaxDelta;
        }
        appendVlq(m_events, static_cast<std::uint64_t>(gap));
        m_last = w;
    }

    Bytes m_events;
    Tick m_last = 0;
};

class Splitter {
public:
    explicit Splitter(ByteCursor& c) : m_c(c) { m_program.fill(-1); }

    void add(Tick, std::uint8_t, std::uint8_t) {}
    void close(Tick, std::uint8_t, std::uint8_t) {}
    // Meta lengths are written as variable-length quantities whatever the file had, so the
    // image is read one way only.
    void meta(const walk::MetaEvent& e)
    {
        Bytes head = {0xFF, e.type};
        appendVlq(head, e.length);
        m_conductor.event(e.w, head, m_c, e.data, e.length);
    }
    void message(const walk::Message& m)
    {
        if (m.status >= 0xF0) {
            Bytes head = {m.status};
            appendVlq(head, m.length);
            m_conductor.event(m.w, head, m_c, m.data, m.length);
            return;
        }
        const int channel = m.status & 0x0F;
        if ((m.status >> 4) == 0xC && m_program[static_cast<std::size_t>(channel)] < 0)
            m_program[static_cast<std::size_t>(channel)] = m_c.at(m.data) & 0x7F;
        m_channels[static_cast<std::size_t>(channel)].event(m.w, Bytes{m.status}, m_c, m.data, m.length);
    }
    void restart()
    {
        m_conductor = ImageTrack{};
        m_channels = {};
        m_program.fill(-1);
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
            const int program = m_program[static_cast<std::size_t>(channel)];
            t.name(channel == kDrumChannel ? "Drums" : kProgramNames[static_cast<std::size_t>(program < 0 ? 0 : program)]);
            t.appendChunk(out, endTick);
        }
    }

private:
    ByteCursor& m_c;
    ImageTrack m_conductor;
    std::array<ImageTrack, 16> m_channels;
    std::array<int, 16> m_program;
};

} // namespace

std::vector<std::uint8_t> SplitFormat0(ByteSource& file)
{
    if (file.size() > kMaxFormat0Bytes)
        throw RuntimeFailure("the format-0 file is larger than " + std::to_string(kMaxFormat0Bytes >> 20) +
            " MB, the most that is split into tracks");
    ByteCursor c(file);
    if (!c.tagAt(0, "MThd"))
        throw RuntimeFailure("the file does not begin with a MIDI header");
    const std::uint64_t headerLength = c.bigEndian32(4);
    if (header::field16(c, 8, "format") != 0)
        throw RuntimeFailure("the file is not of format 0");
    if (header::field16(c, 10, "track count") != 1)
        throw RuntimeFailure("a format-0 file has one track");
    const int division = header::field16(c, 12, "division");

    const std::uint64_t chunk = 8 + headerLength;
    if (!c.tagAt(chunk, "MTrk"))
        throw RuntimeFailure("the format-0 file's track chunk is missing");
    const std::uint64_t end = chunk + 8 + std::uint64_t{c.bigEndian32(chunk + 4)};
    c.limitTo(end, "the format-0 file's track has no end-of-track event within its chunk");
    Splitter splitter(c);
    std::uint8_t status = 0;
    const Tick endTick = walk::walkChunk(c, chunk + 8, end, status, splitter).endTick;

    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    appendBigEndian(out, static_cast<std::uint64_t>(splitter.trackCount()), 2);
    appendBigEndian(out, static_cast<std::uint64_t>(division), 2);
    splitter.appendTracks(out, endTick);
    return out;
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
