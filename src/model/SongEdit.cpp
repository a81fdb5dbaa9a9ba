// Applying and building song edits.
#include "SongEdit.h"

#include "NoteTranspose.h"

namespace tw {

// Builds edits that remember both states of what they touch, and plays them onto a song in either
// direction. The builders change no song and leave out whatever stays the same, so an edit that
// alters nothing comes out empty. Applying writes the stored values of the chosen side, or moves
// the notes by the stored amount or its negative.
InfoTexts infoTextsOf(const Song& song)
{
    return {song.FileInfo1, song.FileInfo2, song.SongInfo1, song.SongInfo2, song.SongInfo3};
}

void setInfoTexts(Song& song, const InfoTexts& texts)
{
    // The indexes must match the order in which infoTextsOf lists the texts, or undo would put
    // lines in the wrong fields.
    song.FileInfo1 = texts[0];
    song.FileInfo2 = texts[1];
    song.SongInfo1 = texts[2];
    song.SongInfo2 = texts[3];
    song.SongInfo3 = texts[4];
}

// Texts are assigned whole, but the transposition is relative: applying forward twice with 5 moves
// the notes by 10, so forward and backward calls have to alternate.
void SongEdit::apply(Song& song, bool forward) const
{
    for (const auto& [slot, change] : lyrics)
        song.Lyrics().setColumn(slot, forward ? change.after : change.before);
    if (textsBefore && textsAfter)
        setInfoTexts(song, forward ? *textsAfter : *textsBefore);
    if (encodedBefore && encodedAfter) {
        const EncodedTexts& texts = forward ? *encodedAfter : *encodedBefore;
        song.Encoding = texts.encoding;
        song.InfoExtras = texts.infoExtras;
        song.WordsExtras = texts.wordsExtras;
        song.RewrittenTexts = texts.rewritten;
        // Names go back by position, stopping at the shorter of the two lists.
        for (std::size_t i = 0; i < texts.trackNames.size() && i < song.TrackInfos.size(); ++i)
            song.TrackInfos[i].Name = texts.trackNames[i];
    }
    if (transposeBy)
        transposeNotes(song, forward ? *transposeBy : -*transposeBy);
}

EncodedTexts encodedTextsOf(const Song& song)
{
    EncodedTexts out{song.Encoding, song.InfoExtras, song.WordsExtras, song.RewrittenTexts, {}};
    for (const TrackInfo& info : song.TrackInfos)
        out.trackNames.push_back(info.Name);
    return out;
}

SongEdit SongEdit::ofLyrics(const Song& song, const std::map<Slot, std::string>& after, Slot focus)
{
    std::map<Slot, LyricEvents> columns;
    for (const auto& [slot, text] : after) {
        const std::span<const LyricEvent> now = song.Lyrics().column(slot);
        LyricEvents events;
        // The new text takes over the tick of the slot's first lyric, or the slot's first tick if
        // it had none. An empty text leaves the list empty, which removes the slot's lyrics.
        if (!text.empty())
            events.push_back({now.empty() ? song.Lyrics().firstTick(slot) : now.front().tick, text});
        columns.emplace(slot, std::move(events));
    }
    return ofColumns(song, columns, focus);
}

SongEdit SongEdit::ofColumns(const Song& song, const std::map<Slot, LyricEvents>& after, Slot focus)
{
    SongEdit edit;
    edit.focus = focus;
    for (const auto& [slot, events] : after) {
        // Throws while the edit is still being built, so the song is untouched.
        if (!song.Lyrics().holds(slot))
            throw RuntimeFailure("a lyric at slot " + std::to_string(slot) + " lies beyond the song's length");
        const std::span<const LyricEvent> now = song.Lyrics().column(slot);
        LyricEvents before(now.begin(), now.end());
        LyricEvents kept;
        for (const LyricEvent& e : events)
            if (!e.text.empty())
                kept.push_back(e);
        // Compared after the empty texts are dropped, so blank events for a slot without lyrics
        // record no change.
        if (before != kept)
            edit.lyrics.emplace(slot, LyricChange{std::move(before), std::move(kept)});
    }
    return edit;
}

SongEdit SongEdit::ofTexts(const InfoTexts& before, const InfoTexts& after)
{
    SongEdit edit;
    if (before != after) {
        edit.textsBefore = before;
        edit.textsAfter = after;
    }
    return edit;
}

SongEdit SongEdit::ofTranspose(int semitones)
{
    SongEdit edit;
    if (semitones != 0)
        edit.transposeBy = semitones;
    return edit;
}

} // namespace tw
