// Collecting the time signatures and tempo changes with the readers' walk over every chunk.
#include "TimingReader.h"

#include "ByteCursor.h"
#include "TrackChunks.h"

namespace tw {

namespace {

constexpr std::uint8_t kTempoEvent = 0x51;
constexpr std::uint8_t kTimeSignatureEvent = 0x58;

class TimingCollector {
public:
    TimingCollector(ByteCursor& c, MeterMap& meter, TempoMap& tempo) : m_c(c), m_meter(meter), m_tempo(tempo) {}

    void meta(const walk::MetaEvent& e)
    {
        // Events shorter than their kind needs carry no value and are passed over; longer
        // ones are read as far as the kind goes.
        if (e.type == kTempoEvent && e.length >= 3)
            m_tempo.add(e.w, (std::int64_t{m_c.at(e.data)} << 16) | (m_c.at(e.data + 1) << 8) | m_c.at(e.data + 2));
        else if (e.type == kTimeSignatureEvent && e.length >= 2)
            m_meter.add(e.w, m_c.at(e.data), m_c.at(e.data + 1));
    }

private:
    ByteCursor& m_c;
    MeterMap& m_meter;
    TempoMap& m_tempo;
};

} // namespace

void ReadSongTiming(Song& song, ByteSource& file)
{
    song.Meter = {};
    song.Tempo = {};
    MeterMap meter;
    TempoMap tempo;
    ByteCursor c(file);
    TimingCollector collector(c, meter, tempo);
    walk::walkEveryChunk(c, collector);
    song.Meter = std::move(meter);
    song.Tempo = std::move(tempo);
}

} // namespace tw
