// The song length in slots: the slot of the last event of any track chunk of the file.
#pragma once

#include "ByteSource.h"
#include "model/SlotMath.h"

namespace tw {

// Walks every track chunk with the note reader's event walk and returns the largest slot
// of an event. A file that is not a MIDI file the readers could walk throws RuntimeFailure.
Slot ComputeSongLength(ByteSource& file);

} // namespace tw
