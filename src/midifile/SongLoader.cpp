// The load commands' steps.
#include "SongLoader.h"

#include "EncodingDetect.h"
#include "Format0Split.h"
#include "MidiNoteReader.h"
#include "model/MelodyGuess.h"
#include "TimingReader.h"
#include "model/Texts.h"

#include <optional>

namespace tw {

void resetForLoad(Song& song, bool asKar)
{
    song.FileInfo1.clear();
    song.FileInfo2.clear();
    song.SongInfo1.clear();
    song.SongInfo2.clear();
    song.SongInfo3.clear();
    song.LanguageLine.clear();
    song.TargetPath.clear();
    song.SourceIsKar = asKar;
    song.Encoding = std::string(kDefaultEncoding);
    song.DroppedEvents.clear();
    song.TrackInfos.clear();
    song.MelodyTrack = 0;
    song.Meter = {};
    song.Tempo = {};
    song.showEveryTrack();
}

namespace {

LoadResult failed(LoadResult result, const std::string& path, MessageSink& messages)
{
    result.ok = false;
    messages.show(std::string(texts::kProgramTitle), texts::loadFailed(path), MessageIcon::Exclamation);
    return result;
}

} // namespace

LoadResult loadSong(Song& song, const std::string& path, ByteSource& file, bool asKar, MessageSink& messages)
{
    LoadResult result;
    resetForLoad(song, asKar);
    try {
        result.songLength = ReadSongTiming(song, file);
        result.playerOpened = true;
    } catch (const RuntimeFailure& failure) {
        result.failure = failure.what();
    }
    song.SongLength = result.songLength;
    song.Lyrics().recreate(result.songLength);
    song.Current() = 0;

    try {
        SongImage image(file);
        ByteSource& bytes = image.bytes();
        if (image.isSplit()) {
            result.layout = FileLayout::Split;
            song.SourceIsKar = false; // every track of the image after the conductor is music
        } else if (asKar) {
            result.layout = chooseKarLayout(song, bytes);
        }
        result.notesRead = ReadMidiNotes(song, path, bytes, result.songLength, messages);
        if (!result.notesRead) {
            result.failure.clear(); // the reader's message says what is wrong
            return failed(result, path, messages);
        }
        surveyTracks(song);
        if (!result.playerOpened)
            return failed(result, path, messages);
        if (asKar) {
            result.textRead = readKarTextOfLayout(song, path, bytes,
                result.layout == FileLayout::Split ? FileLayout::Converted : result.layout, messages);
            if (!result.textRead)
                return failed(result, path, messages);
        } else {
            result.lyricsFound = FindMidiLyrics(song, bytes);
        }
    } catch (const RuntimeFailure& failure) {
        if (result.failure.empty())
            result.failure = failure.what();
        return failed(result, path, messages);
    }
    song.Encoding = DetectSongEncoding(song);
    result.ok = true;
    return result;
}

LoadResult loadSong(Song& song, const std::string& path, bool asKar, MessageSink& messages)
{
    std::optional<FileSource> file;
    try {
        file.emplace(path);
    } catch (const RuntimeFailure& failure) {
        // The player cannot open it and neither can the note reader, which still names it
        // as the file it started to read.
        resetForLoad(song, asKar);
        song.Lyrics().recreate(0);
        song.Current() = 0;
        song.SourcePath = path;
        LoadResult result;
        result.failure = failure.what();
        return failed(result, path, messages);
    }
    return loadSong(song, path, *file, asKar, messages);
}

bool hasKaraokeExtension(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string tail = texts::upperPath(std::string_view(path).substr(path.size() - 4));
    return tail == ".KAR";
}

} // namespace tw
