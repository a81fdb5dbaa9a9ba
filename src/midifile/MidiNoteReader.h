// Reads the note grid of a format-1 MIDI file (or a karaoke file) into the song.
#pragma once

#include "ByteSource.h"
#include "SongPass.h"
#include "model/Failure.h"
#include "model/Song.h"

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tw {

class NotePairing;

// True when all music tracks were read; false after a format fault, whose message has been
// shown through `messages`. A run-time failure (truncated file, note beyond songLength...)
// throws RuntimeFailure. songLength is the player's SongLength for the same file.
bool ReadMidiNotes(Song& song, const std::string& path, ByteSource& file, Slot songLength, MessageSink& messages);

// The notes of the pass's chunks, before the song's length is known: every chunk from the
// second on becomes a track (which of them are music is decided after the pass), or, for a
// format-0 file, every channel that has events does. Each track knows its origin.
class NotesCollector final : public ChunkReader {
public:
    enum class Mode { ByChunk, ByChannel };
    NotesCollector(int division, Mode mode);
    ~NotesCollector() override;

    // The notes are paired as the messages are decoded; the list holds only the name.
    bool listsChannelMessages() const override { return false; }
    void begin(const DecodedChunk& chunk) override;
    void messages(std::span<const ChannelMessage> block) override;
    void chunk(const DecodedChunk& chunk, ByteCursor& c) override;

    // The tracks of chunks first.. (ByChunk), or of the channels with events in channel
    // order (ByChannel), their slots bounded by songLength.
    std::vector<TrackRec> takeTracks(int first, Slot songLength);

private:
    Mode m_mode;
    int m_division;
    Tick m_lastNoteOff = -1; // of any chunk
    std::vector<TrackRec> m_byChunk;             // index: chunk number
    std::array<TrackRec, 16> m_byChannel;
    std::array<bool, 16> m_channelUsed{};
    TrackRec* m_current = nullptr; // the chunk's track, while its messages come
    std::unique_ptr<NotePairing> m_pairing;
};

// The name a split format-0 file gives a channel's track: "Drums" on channel 10, else the
// General MIDI name of the channel's first program (the first program's when it has none).
std::string channelTrackName(int channel, std::optional<int> program);

} // namespace tw
