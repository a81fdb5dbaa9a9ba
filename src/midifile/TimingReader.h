// The song's time signatures (meta event 0x58) and tempo changes (0x51), from every track.
#pragma once

#include "ByteSource.h"
#include "SongPass.h"
#include "model/Song.h"

#include <vector>

namespace tw {

// Collects the time signatures and tempo changes of every chunk of the pass.
class TimingCollector final : public ChunkReader {
public:
    bool listsChannelMessages() const override { return false; }
    void chunk(const DecodedChunk& chunk, ByteCursor& c) override;
    // Puts what was collected into song.Meter and song.Tempo, replacing what was there; the
    // tempo map is built whole, ready to be read from any thread.
    void moveInto(Song& song);

private:
    std::vector<TempoMap::Change> m_tempos;
    std::vector<MeterMap::Signature> m_meters;
};

// Reads them into song.Meter and song.Tempo, replacing what was there, and returns the song
// length as ComputeSongLength gives it: one pass over the chunks finds both. A file that is
// not a MIDI file the readers could walk throws RuntimeFailure and leaves both empty.
Slot ReadSongTiming(Song& song, ByteSource& file);

} // namespace tw
