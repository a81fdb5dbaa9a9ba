// Reading a song for the synthesizer from disk.
#include "playback/PlayerSong.h"

#include "midifile/ByteSource.h"

namespace tw {

PlayerSong ReadPlayerSong(const std::string& path)
{
    FileSource file(path);
    return PreparePlayerSong(file);
}

} // namespace tw
