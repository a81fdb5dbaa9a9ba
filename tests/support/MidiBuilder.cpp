// MIDI file bytes for tests.
#include "MidiBuilder.h"

#include <fstream>
#include <stdexcept>

namespace tw::test {

namespace {

// Writes the highest byte first and drops what does not fit: 500000 in three bytes is 07 A1 20.
void appendBigEndian(Bytes& out, std::uint64_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void appendTag(Bytes& out, std::string_view tag)
{
    // Another length would shift the fields after it. An overriding tag is checked here too, so a
    // bad one throws when the bytes are built, not when it is set.
    if (tag.size() != 4)
        throw std::invalid_argument("a chunk tag has four characters");
    out.insert(out.end(), tag.begin(), tag.end());
}

std::uint8_t byte(int value) { return static_cast<std::uint8_t>(value); }

} // namespace

Bytes vlq(std::uint64_t value)
{
    // Ten groups of seven bits are enough for 64 bits.
    std::uint8_t groups[10];
    int n = 0;
    // Runs at least once, so zero still gives one byte.
    do {
        groups[n++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value > 0);
    Bytes out;
    // Groups were gathered lowest first and go out highest first, with the top bit set on all but
    // the last: 200 becomes 81 48.
    while (n > 1)
        out.push_back(static_cast<std::uint8_t>(groups[--n] | 0x80));
    out.push_back(groups[0]);
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        append(out, p);
    return out;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed and the write without effect, so this one check
    // covers both.
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

MidiTrack& MidiTrack::event(std::uint64_t delta, const Bytes& bytes)
{
    append(m_data, vlq(delta));
    append(m_data, bytes);
    return *this;
}

MidiTrack& MidiTrack::noteOn(std::uint64_t delta, int channel, int pitch, int velocity)
{
    // The channel, 0 to 15, goes into the low four bits of the status byte: channel 9 gives 0x99.
    // Nothing is range-checked, here or in the helpers below.
    return event(delta, {byte(0x90 | channel), byte(pitch), byte(velocity)});
}

MidiTrack& MidiTrack::noteOff(std::uint64_t delta, int channel, int pitch, int velocity)
{
    return event(delta, {byte(0x80 | channel), byte(pitch), byte(velocity)});
}

MidiTrack& MidiTrack::controller(std::uint64_t delta, int channel, int number, int value)
{
    return event(delta, {byte(0xB0 | channel), byte(number), byte(value)});
}

MidiTrack& MidiTrack::program(std::uint64_t delta, int channel, int number)
{
    return event(delta, {byte(0xC0 | channel), byte(number)});
}

MidiTrack& MidiTrack::sysex(std::uint64_t delta, const Bytes& data, std::uint8_t status)
{
    // The length counts the data alone, not the status byte or itself.
    return event(delta, concat({{status}, vlq(data.size()), data}));
}

MidiTrack& MidiTrack::meta(std::uint64_t delta, std::uint8_t type, std::string_view data)
{
    return event(delta, concat({{0xFF, type}, vlq(data.size()), Bytes(data.begin(), data.end())}));
}

MidiTrack& MidiTrack::metaOneByteLength(std::uint64_t delta, std::uint8_t type, std::string_view data)
{
    // From 128 up the result differs from meta(): 200 is the single byte C8 here, where a
    // variable-length quantity would be 81 48.
    if (data.size() > 255)
        throw std::invalid_argument("a one-byte length holds at most 255");
    return event(delta, concat({{0xFF, type, byte(static_cast<int>(data.size()))}, Bytes(data.begin(), data.end())}));
}

MidiTrack& MidiTrack::tempo(std::uint64_t delta, std::uint32_t microsecondsPerQuarter)
{
    Bytes e{0xFF, 0x51, 0x03};
    // The length byte above says three, so values over 0xFFFFFF lose their upper bits.
    appendBigEndian(e, microsecondsPerQuarter, 3);
    return event(delta, e);
}

MidiTrack& MidiTrack::endOfTrack(std::uint64_t delta) { return event(delta, {0xFF, 0x2F, 0x00}); }

MidiTrack& MidiTrack::raw(const Bytes& bytes)
{
    append(m_data, bytes);
    return *this;
}

MidiTrack& MidiTrack::tag(std::string_view fourChars)
{
    m_tag = fourChars;
    return *this;
}

MidiTrack& MidiTrack::declaredLength(std::uint32_t length)
{
    m_declaredLength = length;
    return *this;
}

Bytes MidiTrack::chunk() const
{
    Bytes out;
    appendTag(out, m_tag);
    // A declared length changes only this number; all of the data still follows, so a reader can
    // be told too much or too little.
    appendBigEndian(out, m_declaredLength.value_or(static_cast<std::uint32_t>(m_data.size())), 4);
    append(out, m_data);
    return out;
}

// The reference points into the vector, and adding another track may move its elements. Finish
// with one track before adding the next, or fetch it again through track().
MidiTrack& MidiBuilder::addTrack()
{
    m_tracks.emplace_back();
    return m_tracks.back();
}

MidiBuilder& MidiBuilder::addTrack(MidiTrack track)
{
    m_tracks.push_back(std::move(track));
    return *this;
}

Bytes MidiBuilder::bytes() const
{
    Bytes out;
    appendTag(out, m_headerTag);
    appendBigEndian(out, m_headerLength, 4);
    Bytes fields;
    appendBigEndian(fields, static_cast<std::uint16_t>(m_format), 2);
    appendBigEndian(fields, static_cast<std::uint16_t>(m_headerTrackCount.value_or(static_cast<int>(m_tracks.size()))), 2);
    appendBigEndian(fields, static_cast<std::uint16_t>(m_division), 2);
    // The three fields take six bytes and are then fitted to the declared length: 8 adds two
    // zeros, 4 cuts off the division.
    fields.resize(m_headerLength, 0);
    append(out, fields);
    for (const MidiTrack& t : m_tracks)
        append(out, t.chunk());
    append(out, m_trailer);
    return out;
}

std::filesystem::path MidiBuilder::writeTo(const std::filesystem::path& path) const
{
    writeFile(path, bytes());
    return path;
}

MidiBuilder quarterNoteSong(int quarters, int steps)
{
    MidiBuilder midi(1, 96);
    // This track is complete before the next is added, so no reference to it outlives the vector's
    // growth.
    midi.addTrack().tempo(0, 500000).endOfTrack();
    MidiTrack& track = midi.addTrack();
    track.program(0, 0, 0);
    // Each note lasts 96 ticks, a whole quarter, and the next starts at once. With 5 steps the
    // pitches run 60 to 64 and the sixth note is 60 again; `steps` must not be 0 when there are
    // notes to write.
    for (int i = 0; i < quarters; ++i)
        track.noteOn(0, 0, 60 + i % steps, 90).noteOff(96, 0, 60 + i % steps);
    track.endOfTrack();
    return midi;
}

} // namespace tw::test
