// The karaoke text reader: information lines, title lines and lyrics of a karaoke file.
#include "KarTextReader.h"

#include "ByteCursor.h"
#include "ChunkDecoder.h"
#include "EventWalk.h"
#include "model/Texts.h"

namespace tw {

namespace {

bool contains(const std::string& text, std::string_view tag) { return text.find(tag) != std::string::npos; }

// Only the first lines go to boxes; every line after them is kept as it is, however many.
void countLine(int& counter)
{
    if (counter < 3)
        ++counter;
}

struct Event {
    Tick w;          // absolute tick after the delta
    std::uint64_t q; // last byte of the delta
    std::uint8_t b;  // the byte after it
};

// The meta-length reading of the chunk at tagAt: as the pass found it, else as decodeChunk
// finds it (the standard reading when the chunk cannot be decoded: the walk below then says
// what is wrong with it).
walk::MetaLengths metaLengthsOf(ByteCursor& c, std::uint64_t tagAt, std::span<const ChunkReading> known)
{
    for (const ChunkReading& k : known)
        if (k.tagAt == tagAt)
            return k.lengths;
    c.limitToFile();
    walk::MetaLengths lengths = walk::MetaLengths::Variable;
    try {
        DecodedChunk chunk;
        std::uint8_t status = 0;
        decodeChunk(c, tagAt, 1, status, chunk);
        lengths = chunk.lengths;
    } catch (const RuntimeFailure&) {
    }
    return lengths;
}

Event readEvent(ByteCursor& c, std::uint64_t pos, Tick w)
{
    ByteCursor::Vlq delta = c.vlq(pos);
    w += static_cast<Tick>(delta.value);
    walk::checkTick(w);
    return {w, delta.last, c.at(delta.last + 1)};
}

// The lines every karaoke file's information track has, which saving writes anew.
bool isFixedInfoLine(const std::string& text)
{
    return text.starts_with("@K") || text.starts_with("@V") || contains(text, texts::kSignatureMark);
}

} // namespace

bool ReadKarText(Song& song, const std::string& path, ByteSource& file, MessageSink& messages,
    std::span<const ChunkReading> known)
{
    auto fault = [&](std::string_view title, const std::string& text) {
        messages.show(std::string(title), text, MessageIcon::Exclamation);
        return false;
    };

    song.TargetPath = path;
    ByteCursor c(file);
    if (!c.tagAt(0, "MThd"))
        return fault(texts::kShortTitle, texts::missingHeader(path, texts::kKaraokeKind));
    std::uint64_t chunk = 8 + std::uint64_t{c.bigEndian32(4)};
    if (!c.tagAt(chunk, "MTrk"))
        return fault(texts::kProgramTitle, texts::missingTrack(path, 0, texts::kKaraokeKind));
    chunk += 8 + std::uint64_t{c.bigEndian32(chunk + 4)};
    if (!c.tagAt(chunk, "MTrk"))
        return fault(texts::kProgramTitle, texts::missingTrack(path, 1, texts::kKaraokeKind));

    // Information track: one byte after any status from 0xF0 to 0xFE, no running status.
    std::uint64_t end = chunk + 8 + c.bigEndian32(chunk + 4);
    std::uint64_t pos = chunk + 8;
    walk::MetaLengths lengths = metaLengthsOf(c, chunk, known);
    c.limitTo(end, "the information track has no end-of-track event within its chunk");
    bool sawLongLength = false;
    int infoLines = 0;
    Tick infoTick = 0;
    for (;;) {
        Event e = readEvent(c, pos, infoTick);
        infoTick = e.w;
        if (e.b == 0xFF) {
            std::uint8_t type = c.at(e.q + 2);
            if (type == 0x2F) {
                c.at(e.q + 3); // the event's third byte must be in the track
                chunk = e.q + 4;
                break;
            }
            std::uint64_t length = 0;
            std::uint64_t data = walk::metaData(c, e.q + 3, length, lengths, sawLongLength);
            if (type == 0x01 || type == 0x05) {
                std::string text = c.text(data, length);
                if (contains(text, "@I") && !contains(text, texts::kSignatureMark)) {
                    if (infoLines == 0)
                        song.FileInfo1 = text.substr(2);
                    else if (infoLines == 1)
                        song.FileInfo2 = text.substr(2);
                    else
                        song.InfoExtras.push_back({e.w, type, std::move(text)});
                    countLine(infoLines);
                } else if (!isFixedInfoLine(text)) {
                    song.InfoExtras.push_back({e.w, type, std::move(text)});
                }
            }
            pos = data + length;
            continue;
        }
        switch (e.b >> 4) {
        case 0x8: case 0x9: case 0xA: case 0xB: case 0xE: pos = e.q + 4; break;
        case 0xC: case 0xD: pos = e.q + 3; break;
        default: pos = e.q + 2; break;
        }
    }
    c.limitToFile();
    if (!c.tagAt(chunk, "MTrk"))
        return fault(texts::kProgramTitle, texts::missingTrack(path, 2, texts::kKaraokeKind));

    // Words track: titles and lyrics at their ticks.
    if (song.Division <= 0)
        throw RuntimeFailure("the song's division is " + std::to_string(song.Division));
    end = chunk + 8 + c.bigEndian32(chunk + 4);
    pos = chunk + 8;
    lengths = metaLengthsOf(c, chunk, known);
    c.limitTo(end, "the words track has no end-of-track event within its chunk");
    Tick w = 0;
    int titleLines = 0;
    for (;;) {
        Event e = readEvent(c, pos, w);
        w = e.w;
        if (e.b == 0xFF) {
            std::uint8_t type = c.at(e.q + 2);
            if (type == 0x2F) {
                c.at(e.q + 3); // the event's third byte must be in the track
                return true;
            }
            std::uint64_t length = 0;
            std::uint64_t data = walk::metaData(c, e.q + 3, length, lengths, sawLongLength);
            // Lyric events count as text events here: the save replaces this track, so a
            // lyric skipped here would be lost.
            if (type == 0x01 || type == 0x05) {
                std::string text = c.text(data, length);
                const bool title = contains(text, "@T");
                if (title) {
                    if (titleLines == 0)
                        song.SongInfo1 = text.substr(2);
                    else if (titleLines == 1)
                        song.SongInfo2 = text.substr(2);
                    else if (titleLines == 2)
                        song.SongInfo3 = text.substr(2);
                    else
                        song.WordsExtras.push_back({w, type, std::move(text)});
                    countLine(titleLines);
                } else if (contains(text, "@L") && song.LanguageLine.empty()) {
                    song.LanguageLine = std::move(text);
                } else if (contains(text, "@L") || contains(text, "@W")) {
                    song.WordsExtras.push_back({w, type, std::move(text)});
                } else {
                    song.Lyrics().add({w, std::move(text)});
                }
            }
            pos = data + length;
            continue;
        }
        switch (e.b >> 4) {
        case 0x8: case 0x9: case 0xA: case 0xB: case 0xE: pos = e.q + 4; break;
        case 0xC: case 0xD: pos = e.q + 3; break;
        case 0xF: {
            ByteCursor::Vlq n = c.vlq(e.q + 2);
            pos = n.last + 1 + n.value;
            break;
        }
        default: pos = e.q + 2; break;
        }
    }
}

} // namespace tw
