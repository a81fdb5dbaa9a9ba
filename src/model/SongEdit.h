// One change to a song's lyrics, information texts or notes, as the edit history keeps it:
// what each touched slot and text held before and after, and by how much the notes moved, so
// that it can be undone and redone.
#pragma once

#include "Song.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tw {

// The five information texts: FileInfo1, FileInfo2, SongInfo1, SongInfo2, SongInfo3.
using InfoTexts = std::array<std::string, 5>;
InfoTexts infoTextsOf(const Song& song);
void setInfoTexts(Song& song, const InfoTexts& texts);

// The song's encoding and the texts kept as they were read, which a conversion rewrites.
struct EncodedTexts {
    std::string encoding;
    std::vector<KeptText> infoExtras;
    std::vector<KeptText> wordsExtras;
    std::vector<RewrittenText> rewritten;  // see Song::RewrittenTexts
    std::vector<std::string> trackNames;   // TrackInfos' names
    bool operator==(const EncodedTexts&) const = default;
};
EncodedTexts encodedTextsOf(const Song& song);

// A text event of a music track that saving copies from the loaded file (see copiedTexts).
struct CopiedText {
    int chunk;            // the loaded file's track chunk, 1 for the first
    std::uint64_t offset; // of the first byte of its delta time, as RewrittenText counts
    std::string fileText; // its bytes in the loaded file
    std::string text;     // its bytes as saving writes them: the rewritten ones where there are
    bool operator==(const CopiedText&) const = default;
};

// A slot's lyrics before and after the edit, with their ticks.
struct LyricChange {
    LyricEvents before;
    LyricEvents after;
};

struct SongEdit {
    std::map<Slot, LyricChange> lyrics;   // only slots whose lyrics change
    std::optional<InfoTexts> textsBefore; // both set when the texts change
    std::optional<InfoTexts> textsAfter;
    std::optional<EncodedTexts> encodedBefore; // both set when the encoding changes
    std::optional<EncodedTexts> encodedAfter;
    // Semitones by which every note but the drums' moves (see transposeNotes); never 0.
    std::optional<int> transposeBy;
    Slot focus = -1; // the slot undo and redo show and make current; -1 for none

    bool empty() const { return lyrics.empty() && !textsBefore && !encodedBefore && !transposeBy; }
    // Puts the song in the state after the edit (forward) or before it.
    void apply(Song& song, bool forward) const;

    // The edit that takes the given slots from their lyrics now to `after` (an empty text
    // removes a slot's lyrics; a text replaces them, see LyricArray::set); slots whose lyrics
    // stay are left out.
    static SongEdit ofLyrics(const Song& song, const std::map<Slot, std::string>& after, Slot focus);
    // The same with each slot's lyrics given as events, which must lie in their slot.
    static SongEdit ofColumns(const Song& song, const std::map<Slot, LyricEvents>& after, Slot focus);
    static SongEdit ofTexts(const InfoTexts& before, const InfoTexts& after);
    // Moving the notes by `semitones`; empty for 0. Whether every note stays within 0..127
    // is the caller's to check first (transposeRefusal).
    static SongEdit ofTranspose(int semitones);
};

} // namespace tw
