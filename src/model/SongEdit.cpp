// Applying and building song edits.
#include "SongEdit.h"

namespace tw {

InfoTexts infoTextsOf(const Song& song)
{
    return {song.FileInfo1, song.FileInfo2, song.SongInfo1, song.SongInfo2, song.SongInfo3};
}

void setInfoTexts(Song& song, const InfoTexts& texts)
{
    song.FileInfo1 = texts[0];
    song.FileInfo2 = texts[1];
    song.SongInfo1 = texts[2];
    song.SongInfo2 = texts[3];
    song.SongInfo3 = texts[4];
}

void SongEdit::apply(Song& song, bool forward) const
{
    for (const auto& [slot, change] : lyrics)
        song.Lyrics().set(slot, forward ? change.after : change.before);
    if (textsBefore && textsAfter)
        setInfoTexts(song, forward ? *textsAfter : *textsBefore);
}

SongEdit SongEdit::ofLyrics(const Song& song, const std::map<Slot, std::string>& after, Slot focus)
{
    SongEdit edit;
    edit.focus = focus;
    for (const auto& [slot, text] : after) {
        const std::string& before = song.Lyrics()(slot);
        if (before != text)
            edit.lyrics.emplace(slot, LyricChange{before, text});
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

} // namespace tw
