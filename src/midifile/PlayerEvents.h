// The player's events, made from the pass's decoded chunks: the synthesizer plays the song
// the program read, not the file read again by another reader.
#pragma once

#include "ByteSource.h"
#include "SongPass.h"
#include "model/PlayerSong.h"

#include <memory>

namespace tw {

// Builds a PlayerSong from every chunk of the pass: channel messages, tempo changes,
// system-exclusive messages and each track's end are kept; other meta events are dropped. A
// song beyond the synthesizer's limits (playerlimits) gets its reason in `unplayable` and no
// bytes.
class PlayerEventsCollector final : public ChunkReader {
public:
    explicit PlayerEventsCollector(const FileHeader& header);
    ~PlayerEventsCollector() override;

    void chunk(const DecodedChunk& chunk, ByteCursor& c) override;
    // The song, once the pass is over, with its length in slots.
    std::shared_ptr<const PlayerSong> finish(Slot songLength);

private:
    class Builder;
    std::unique_ptr<Builder> m_builder;
};

// The same for a whole file on its own (the command-line renderer, the tests). Throws
// RuntimeFailure when the file is not a MIDI file the readers can walk, is cut short, or lies
// beyond the synthesizer's limits.
PlayerSong PreparePlayerSong(ByteSource& file);

} // namespace tw
