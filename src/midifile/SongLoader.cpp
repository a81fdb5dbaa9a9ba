// The load commands' steps.
#include "SongLoader.h"

#include "EncodingDetect.h"
#include "Format0Split.h"
#include "KarTextReader.h"
#include "MidiNoteReader.h"
#include "PlayerEvents.h"
#include "SongLength.h"
#include "SongPass.h"
#include "TimingReader.h"
#include "model/MelodyGuess.h"
#include "model/Texts.h"

#include <optional>
#include <vector>

namespace tw {

// Leaves the lyrics, track list, song length and player events alone; both loadSong overloads
// recreate the lyrics themselves after calling this.
void resetForLoad(Song& song, bool asKar)
{
    song.FileInfo1.clear();
    song.FileInfo2.clear();
    song.SongInfo1.clear();
    song.SongInfo2.clear();
    song.SongInfo3.clear();
    song.LanguageLine.clear();
    song.ChosenLanguageLine.clear();
    song.InfoExtras.clear();
    song.WordsExtras.clear();
    song.RewrittenTexts.clear();
    song.LyricCopyChunk = 0;
    song.WriteLyricCopy = false;
    song.TargetPath.clear();
    song.NoteTranspose = 0; // the notes are read anew
    song.SoundTranspose = 0;
    song.SourceIsKar = asKar;
    song.Encoding = std::string(kDefaultEncoding);
    song.DroppedEvents.clear();
    song.CutShort = {};
    song.TrackInfos.clear();
    song.MelodyTrack = 0;
    song.MelodyGuessReason = MelodyReason::None;
    song.Meter = {};
    song.Tempo = {};
    song.showEveryTrack();
}

namespace {

// Takes the result by value so that whatever the load had already filled in, such as notesRead or
// cutShortAt, still reaches the caller; only ok is forced to false.
LoadResult failed(LoadResult result, const std::string& path, MessageSink& messages)
{
    result.ok = false;
    messages.show(std::string(texts::kProgramTitle), texts::loadFailed(path), MessageIcon::Exclamation);
    return result;
}

// The music track that chunk t would have been, for the message that names a missing one.
int musicTrackOfChunk(int t, bool asKar, const TextsCollector& texts, int chunkCount)
{
    // Chunk 0 is the conductor and keeps the number 0. Later chunks count from 1 after the leading
    // ones: chunk 5 is music track 3 in a standard karaoke file (5 - 3 + 1) and 5 in any other.
    if (t == 0)
        return 0;
    if (asKar && t <= 2)
        return 1; // the first music track cannot be found
    const bool standardKar = asKar && karLayoutOf(texts, chunkCount) == FileLayout::Standard;
    return t - (standardKar ? 3 : 1) + 1;
}

} // namespace

LoadResult loadSong(Song& song, const std::string& path, ByteSource& file, bool asKar, MessageSink& messages,
    LoadOptions options)
{
    LoadResult result;
    resetForLoad(song, asKar);
    song.SourcePath = path;
    song.DroppedEvents.clear(); // they name bytes of the file read before
    song.PlayerEvents.reset();
    song.SongLength = 0;
    // Drops the old lyrics at once, so a load that fails before the song length is known does not
    // leave them behind. Division still holds its earlier value here, because the header has not
    // been read.
    song.Lyrics().recreate(0, song.Division);
    song.Current() = 0;
    // For format faults: shows the specific message first, then the general one from failed(). It
    // leaves result.failure empty, since the user has already been told the reason.
    auto fault = [&](const std::string& text) {
        messages.show(std::string(texts::kProgramTitle), text, MessageIcon::Exclamation);
        return failed(result, path, messages);
    };

    try {
        ByteCursor c(file);
        const std::optional<FileHeader> header = readFileHeader(c);
        if (!header)
            return fault(texts::missingHeader(path, texts::kMidiKind));
        // Only format 0 with exactly one track is split. Format 0 with another count, and format
        // 2, fall through to the refusal below.
        const bool split = header->format == 0 && header->trackCount == 1;
        if (!split && header->format != 1)
            return fault(std::string(texts::kNotType1));
        // Checked before any chunk is decoded. The shift by 20 turns bytes into whole megabytes
        // for the message: 16777216 would read as 16.
        if (split && file.size() > kMaxFormat0Bytes)
            throw RuntimeFailure("the format-0 file is larger than " + std::to_string(kMaxFormat0Bytes >> 20) +
                " MB, the most that is split into tracks");
        // The header's count for now; it is replaced below by the number of music tracks actually
        // taken.
        song.TrackCount = header->trackCount;
        song.Division = header->division;

        TimingCollector timing;
        NotesCollector notes(header->division, split ? NotesCollector::Mode::ByChannel : NotesCollector::Mode::ByChunk);
        TextsCollector texts(split ? TextsCollector::Mode::ByChannel : TextsCollector::Mode::ByChunk);
        // The collector needs the header, so it is built in place only when asked for. The
        // optional outlives the pass, which keeps the pointer in readers valid and lets finish()
        // be called at the end.
        std::optional<PlayerEventsCollector> player;
        std::vector<ChunkReader*> readers{&timing, &notes, &texts};
        if (options.playerEvents)
            readers.push_back(&player.emplace(*header));
        const PassResult pass = decodeChunks(c, *header, readers);
        // Unlike a cut, a missing chunk refuses the whole load, however many chunks came before
        // it.
        if (pass.end == PassResult::End::MissingChunk)
            return fault(texts::missingTrack(path, musicTrackOfChunk(pass.stoppedAt, asKar, texts, header->trackCount),
                texts::kMidiKind));
        if (pass.end == PassResult::End::CutShort) {
            // Players play such a file up to the cut; so does the song, when a whole chunk
            // came before it.
            result.cutShortAt = pass.cutAt;
            result.cutChunkEnd = pass.cutChunkEnd;
            // A cut inside chunk 0 leaves no music to open, so the load fails with the pass's
            // reason.
            if (pass.stoppedAt < 1)
                throw RuntimeFailure(passStopReason(pass));
            // The first value counts chunks up to and including the cut one: a cut in chunk 4
            // gives 5.
            if (!split)
                song.CutShort = {pass.stoppedAt + 1, pass.cutEventsEnd};
        }
        // The cut chunk counts only if the readers received it. With a cut in chunk 4, that is 5
        // chunks when its header was whole, but 4 when the length field itself was cut and
        // cutEventsEnd stayed 0.
        const int chunksRead = pass.end == PassResult::End::CutShort
            ? pass.stoppedAt + (pass.cutEventsEnd > 0 ? 1 : 0) : header->trackCount;
        const Slot songLength = slotOfTick(pass.lastTick, header->division);
        result.songLength = songLength;
        result.playerOpened = true;
        // The arrays are made with the player's length before anything else can fail.
        song.Lyrics().recreate(songLength, song.Division);

        if (split) {
            result.layout = FileLayout::Split;
            song.SourceIsKar = false; // every track of the image after the conductor is music
        } else if (asKar) {
            // Judged on the chunks that were read, not on the header's count, which a cut file
            // does not reach.
            result.layout = karLayoutOf(texts, chunksRead);
            song.SourceIsKar = result.layout == FileLayout::Standard;
        }
        const int leading = song.SourceIsKar ? 3 : 1;
        // Something must remain after the leading chunks: a standard karaoke file needs at least
        // 4. A split file is exempt because its single chunk would give 1 - 1 = 0; its tracks come
        // from channels, and the check on TrackList below covers it.
        if (!split && chunksRead - leading < 1)
            throw RuntimeFailure("the file has no music track");
        song.TrackList = notes.takeTracks(leading, songLength);
        song.TrackCount = static_cast<int>(song.TrackList.size());
        if (song.TrackCount < 1)
            throw RuntimeFailure("the file has no music track");
        song.TrackVisibilityList.assign(song.TrackList.size(), kTrackShown);
        song.SongLength = songLength;
        timing.moveInto(song);
        // Set before the texts are read, so a failure there still tells the caller that the notes
        // were taken.
        result.notesRead = true;

        if (asKar && result.layout == FileLayout::Standard) {
            result.textRead = ReadKarText(song, path, file, messages, texts.readings());
            if (!result.textRead)
                return failed(result, path, messages);
            // The 3 is the same count of leading chunks as `leading`, since SourceIsKar is true in
            // this branch.
            findLyricCopy(song, texts, 3);
        } else if (asKar) {
            song.TargetPath = path;
            takeTextsWhereTheyAre(song, texts, LyricSearch::Karaoke);
            result.textRead = true;
        } else {
            result.lyricsFound = takeTextsWhereTheyAre(song, texts, LyricSearch::Midi);
        }
        // After the texts: the track that holds the file's lyric events is the one sung.
        surveyTracks(song);
        // Done last, with the same length as the notes and lyrics, so PlayerEvents stays empty if
        // an earlier step fails.
        if (player)
            song.PlayerEvents = player->finish(songLength);
    } catch (const RuntimeFailure& failure) {
        // Nothing is rolled back: the song keeps what was stored before the failure, and the
        // caller must go by ok. Other exception types are not caught here.
        result.failure = failure.what();
        return failed(result, path, messages);
    }
    // Reached only on success; a failed load keeps the default encoding from resetForLoad.
    song.Encoding = DetectSongEncoding(song);
    result.ok = true;
    return result;
}

LoadResult loadSong(Song& song, const std::string& path, bool asKar, MessageSink& messages, LoadOptions options)
{
    // The optional lets the try cover the opening alone; failures while reading are handled, and
    // their messages shown, by the other overload.
    std::optional<FileSource> file;
    try {
        file.emplace(path);
    } catch (const RuntimeFailure& failure) {
        // The player cannot open it and neither can the note reader, which still names it
        // as the file it started to read.
        resetForLoad(song, asKar);
        song.Lyrics().recreate(0, song.Division);
        song.Current() = 0;
        song.SourcePath = path;
        LoadResult result;
        result.failure = failure.what();
        return failed(result, path, messages);
    }
    return loadSong(song, path, *file, asKar, messages, options);
}

bool hasKaraokeExtension(const std::string& path)
{
    // Without this check the subtraction below would wrap for names under 4 characters. A name
    // that is just ".kar" passes.
    if (path.size() < 4)
        return false;
    std::string tail = texts::upperPath(std::string_view(path).substr(path.size() - 4));
    return tail == ".KAR";
}

} // namespace tw
