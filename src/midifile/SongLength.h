// The song length in slots: the slot of the last event of any track chunk of the file.
#pragma once

#include "ByteSource.h"
#include "SongPass.h"
#include "model/SlotMath.h"

namespace tw {

// Decodes every track chunk (decodeChunks) and returns the largest slot of an event. A file
// that is not a MIDI file the readers could walk, or that is cut short, throws RuntimeFailure.
Slot ComputeSongLength(ByteSource& file);

// The same, handing every chunk to `reader` on the way.
Slot songLengthWith(ByteSource& file, ChunkReader& reader);

// The message for a pass that stopped before the last chunk.
std::string passStopReason(const PassResult& pass);

} // namespace tw
