// Karaoke files of other layouts: the check that a karaoke file's second and third chunks
// are its information and words tracks, and the reading of one whose are not, so that none
// of its music tracks is hidden and its lyrics are found where they are.
#pragma once

#include "ByteSource.h"
#include "KarTextReader.h"
#include "SongPass.h"
#include "model/Failure.h"
#include "model/Song.h"

#include <string>

namespace tw {

enum class FileLayout {
    Standard,  // read as the layout says (and every MIDI file)
    Converted, // every chunk after the first is music; its texts were found where they are
    Split,     // a format-0 file, read as its split image (Format0Split.h); texts found as converted
};

// A text, lyric or track name event of a chunk, as the pass found it.
struct TextEvent {
    int number;          // its chunk, 1 for the first (in the split image, for a format-0 file)
    Tick w;
    std::uint8_t type;   // 0x01 text, 0x03 track name, 0x05 lyric
    std::uint64_t start; // first byte of its delta time
    std::uint64_t end;   // just past its data
    std::string text;

    bool isLyricCandidate() const;
};

// What the layout check and the choice of the lyric track need to know of a chunk.
struct ChunkSummary {
    bool sounds = false; // holds a note-on with a velocity above 0
    bool namedKaraoke = false;
    bool namedWords = false;
    bool holdsK = false; // a text event with "@K"
    bool holdsL = false; // a text event with "@L"
    std::uint64_t lyricEvents = 0; // lyric events (FF 05) that are not tag lines
    std::uint64_t textLines = 0;   // text events (FF 01) that are not tag lines
    std::uint64_t markedLines = 0; // of those, the ones that start a paragraph or a line

    void count(const TextEvent& e);
};

// Gathers every text, lyric and track name event of the pass's chunks, and what each chunk
// is (ChunkSummary). A format-0 file's chunk is taken as its split image would have it
// (ByChannel): its texts in the conductor, chunk 1, and a chunk for each channel.
class TextsCollector final : public ChunkReader {
public:
    enum class Mode { ByChunk, ByChannel };
    explicit TextsCollector(Mode mode) : m_mode(mode) {}

    // A chunk's own texts need only its meta events; a split one's, every event's place.
    bool listsChannelMessages() const override { return m_mode == Mode::ByChannel; }
    void chunk(const DecodedChunk& chunk, ByteCursor& c) override;

    const std::vector<ChunkSummary>& summaries() const { return m_summaries; } // [0] is chunk 1
    const std::vector<TextEvent>& events() const { return m_events; }           // in file order
    // Where each chunk stood and how its meta lengths were read, in file order.
    const std::vector<ChunkReading>& readings() const { return m_readings; }

private:
    void splitChunk(const DecodedChunk& chunk, ByteCursor& c);
    ChunkSummary& summaryOf(int number);

    Mode m_mode;
    std::vector<ChunkSummary> m_summaries;
    std::vector<TextEvent> m_events;
    std::vector<ChunkReading> m_readings;
};

// Standard when neither the second nor the third chunk holds a note-on with a velocity above
// 0, and the second holds a text event with "@K" or is named "Soft Karaoke", or the third is
// named "Words" or holds a text event with "@L"; Converted otherwise, and for a file of fewer
// than three chunks.
FileLayout karLayoutOf(const TextsCollector& texts, int chunkCount);

// The same from the file. A file whose first three chunks cannot be decoded is left to the
// readers of the standard layout, whose messages say what is wrong with it.
FileLayout FindKarLayout(ByteSource& file);

// FindKarLayout, with SourceIsKar set to match (False for a converted layout, whose every
// chunk after the first is read as music).
FileLayout chooseKarLayout(Song& song, ByteSource& file);

// Where the lyrics are looked for. A karaoke file's text events are its lyrics; a MIDI
// file's text events are as often remarks and credits, so they count only in a chunk that
// lays them out as karaoke lyrics, with paragraph and line marks.
enum class LyricSearch { Karaoke, Midi };

// The texts of a file whose lyrics are not in a words track of the standard layout, after
// the note read (which gives Division and the lyric array):
// - Lyrics: from the first track named "Words" that holds lyrics, else the track with the
//   most lyric events (FF 05), else the one with the most text events (FF 01; for a Midi
//   search only in a chunk where some start a paragraph or a line); its text and lyric
//   events that are not tag lines become the song's lyrics at their ticks. Line ends of the recommended practice (a lyric that is or ends with CR or
//   LF) become the "/" and "\\" marks of the lyric after it.
// - "@I" and "@T" lines of any track, in file order, fill the information and title texts as
//   in the standard layout: the signature line hidden, the text without its first two
//   characters.
// - DroppedEvents: what saving leaves out so that the words appear once in the saved file:
//   the lyrics taken, every tag line ("@K", "@V", "@I", "@L", "@T", "@W") of any track (those
//   beyond the boxes move to InfoExtras and WordsExtras, at their ticks), and a "Soft Karaoke"
//   or "Words" track name of a track without notes.
// - The lyric events (FF 05) of another track that repeat the song's lyrics: see findLyricCopy;
//   the lyric track's own, when they were lyric events, are written back there as a copy.
// Texts of other tracks stay where they are.
// A Midi search that finds no lyrics returns false and leaves the song as it was.
bool takeTextsWhereTheyAre(Song& song, const TextsCollector& texts, LyricSearch search);

} // namespace tw

namespace tw {

// The chunk (other than lyricChunk) whose lyric events (FF 05) are mostly the song's lyrics
// at their ticks, a copy for players that read only lyric events: its repeats are added to
// DroppedEvents, and LyricCopyChunk and WriteLyricCopy set, so that saving writes the copy
// anew from the lyrics. Nothing when no chunk is one.
void findLyricCopy(Song& song, const TextsCollector& texts, int lyricChunk);

} // namespace tw
