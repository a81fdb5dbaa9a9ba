// Collecting the time signatures and tempo changes with the readers' walk over every chunk.
#include "TimingReader.h"

#include "ByteCursor.h"
#include "TrackChunks.h"

#include <vector>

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
            m_tempos.push_back({e.w, (std::int64_t{m_c.at(e.data)} << 16) | (m_c.at(e.data + 1) << 8) | m_c.at(e.data + 2), 0});
        else if (e.type == kTimeSignatureEvent && e.length >= 2)
            m_meters.push_back({e.w, m_c.at(e.data), m_c.at(e.data + 1)});
    }

    // A chunk's events count once its reading is settled: a chunk read again with other
    // meta-event lengths forgets what the first reading found.
    void beginChunk() { flush(); }
    void restart()
    {
        m_tempos.clear();
        m_meters.clear();
    }
    void flush()
    {
        for (const Found& t : m_tempos)
            m_tempo.add(t.w, t.a);
        for (const Found& m : m_meters)
            m_meter.add(m.w, static_cast<int>(m.a), static_cast<int>(m.b));
        restart();
    }

private:
    struct Found {
        Tick w;
        std::int64_t a;
        std::int64_t b;
    };
    std::vector<Found> m_tempos;
    std::vector<Found> m_meters;
    ByteCursor& m_c;
    MeterMap& m_meter;
    TempoMap& m_tempo;
};

} // namespace

Slot ReadSongTiming(Song& song, ByteSource& file)
{
    song.Meter = {};
    song.Tempo = {};
    MeterMap meter;
    TempoMap tempo;
    ByteCursor c(file);
    TimingCollector collector(c, meter, tempo);
    const walk::ChunksWalked walked = walk::walkEveryChunk(c, collector);
    collector.flush();
    song.Meter = std::move(meter);
    song.Tempo = std::move(tempo);
    return slotOfTick(walked.lastTick, walked.division);
}

} // namespace tw
