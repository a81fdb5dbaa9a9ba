// Collecting the time signatures and tempo changes from the decoded chunks.
#include "TimingReader.h"

#include "SongLength.h"

namespace tw {

namespace {

constexpr std::uint8_t kTempoEvent = 0x51;
constexpr std::uint8_t kTimeSignatureEvent = 0x58;

} // namespace

void TimingCollector::chunk(const DecodedChunk& chunk, ByteCursor& c)
{
    // Events shorter than their kind needs carry no value and are passed over; longer ones
    // are read as far as the kind goes.
    chunk.forEachOther([&](Tick w, const DecodedEvent& e, std::uint64_t) {
        if (!e.isMeta())
            return;
        const std::uint64_t data = chunk.fileOffset(e.data);
        if (e.a == kTempoEvent && e.length >= 3)
            m_tempos.push_back({w, (std::int64_t{c.at(data)} << 16) | (c.at(data + 1) << 8) | c.at(data + 2)});
        else if (e.a == kTimeSignatureEvent && e.length >= 2)
            m_meters.push_back({w, c.at(data), c.at(data + 1)});
    });
}

void TimingCollector::moveInto(Song& song)
{
    song.Meter = {};
    for (const MeterMap::Signature& s : m_meters)
        song.Meter.add(s.tick, s.numerator, s.denominatorPower);
    song.Tempo = TempoMap(m_tempos);
    m_tempos.clear();
    m_meters.clear();
}

Slot ReadSongTiming(Song& song, ByteSource& file)
{
    song.Meter = {};
    song.Tempo = {};
    TimingCollector timing;
    const Slot length = songLengthWith(file, timing);
    timing.moveInto(song);
    return length;
}

} // namespace tw
