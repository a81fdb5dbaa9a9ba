// What the fuzz programs share: a byte source that hands out no more than it promises, a
// message sink that keeps what it was shown, the load steps of the two load commands, and
// the checks a loaded song must pass whatever the input was.
#pragma once

#include "midifile/ByteSource.h"
#include "midifile/SongLoader.h"
#include "model/Failure.h"
#include "model/Encodings.h"
#include "model/Song.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tw::fuzz {

// A violated expectation is a crash, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.c_str());
    std::abort();
}
#define TW_FUZZ_CHECK(cond, ...)                                                                                       \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::tw::fuzz::fail(#cond __VA_OPT__(, ) __VA_ARGS__);                                                        \
    } while (0)

// Gives exactly min(minBytes, size - pos) bytes in a block of their own, freed at the next
// call: a reader that reads past what it asked for, or keeps a window after asking for the
// next, touches freed or unowned memory and AddressSanitizer stops it.
class StingySource final : public ByteSource {
public:
    explicit StingySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    std::span<const std::uint8_t> window(std::uint64_t pos, std::size_t minBytes) override
    {
        TW_FUZZ_CHECK(pos < m_bytes.size(), "window asked at " + std::to_string(pos));
        std::size_t n = std::min<std::uint64_t>(minBytes, m_bytes.size() - pos);
        if (n == 0)
            n = 1; // the contract promises at least one byte when pos < size
        m_block = std::make_unique<std::uint8_t[]>(n);
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(pos), n, m_block.get());
        return {m_block.get(), n};
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::unique_ptr<std::uint8_t[]> m_block;
};

class RecordingSink final : public MessageSink {
public:
    void show(const std::string& title, const std::string& text, MessageIcon) override
    {
        TW_FUZZ_CHECK(!title.empty() && !text.empty(), "a message without title or text");
        messages.push_back(title + ": " + text);
    }
    std::vector<std::string> messages;
};

// What a load ended with, to compare two runs of the same input.
struct LoadOutcome {
    bool threw = false;     // a run-time failure
    bool notesRead = false; // ReadMidiNotes returned true
    bool textRead = false;  // ReadKarText returned true (karaoke loads only)
    Slot songLength = -1;
    std::size_t messageCount = 0;

    bool loaded(bool kar) const { return !threw && notesRead && (!kar || textRead); }
    bool operator==(const LoadOutcome&) const = default;
};

// What holds after any load, whole or not: nothing outside the bounds the arrays were made with.
inline void checkSong(const Song& song, const LoadOutcome& outcome, bool kar);

// The load commands' own steps, the core's loadSong that the window and the command-line tool
// run, with what must hold of any load checked on the way. `layout` gets the layout found.
inline LoadOutcome loadChecked(Song& song, const std::string& path, ByteSource& file, bool kar, RecordingSink& sink,
    FileLayout* layout = nullptr)
{
    const LoadResult result = tw::loadSong(song, path, file, kar, sink);
    if (layout)
        *layout = result.layout;
    TW_FUZZ_CHECK(kar || result.layout != FileLayout::Converted, "a MIDI load converted a layout");
    // A standard load leaves out only the lyric-event copy of the words, which saving writes anew.
    TW_FUZZ_CHECK(result.layout != FileLayout::Standard || result.lyricsFound ||
            std::all_of(song.DroppedEvents.begin(), song.DroppedEvents.end(),
                [&](const DroppedEvent& e) { return e.chunk == song.LyricCopyChunk; }),
        "a standard load without lyrics found left out events");
    TW_FUZZ_CHECK(findOfferedEncoding(song.Encoding) != nullptr, song.Encoding);
    TW_FUZZ_CHECK(result.ok == sink.messages.empty(), "a load's result disagrees with its messages");
    TW_FUZZ_CHECK(result.songLength >= 0, std::to_string(result.songLength));
    LoadOutcome outcome;
    outcome.threw = !result.failure.empty();
    outcome.notesRead = result.notesRead;
    outcome.textRead = result.textRead;
    outcome.songLength = result.songLength;
    outcome.messageCount = sink.messages.size();
    checkSong(song, outcome, kar);
    TW_FUZZ_CHECK(result.ok == outcome.loaded(kar) && (!result.ok || result.playerOpened));
    return outcome;
}

inline void checkSong(const Song& song, const LoadOutcome& outcome, bool kar)
{
    Slot songLength = outcome.songLength;
    if (songLength < 0)
        return; // the length could not be found, so nothing was read
    TW_FUZZ_CHECK(song.Lyrics().size() == songLength + 1);
    for (const auto& [slot, text] : song.Lyrics().nonEmpty()) {
        TW_FUZZ_CHECK(slot >= 0 && slot <= songLength, std::to_string(slot));
        TW_FUZZ_CHECK(!text.empty());
    }
    for (const TrackRec& track : song.TrackList) {
        if (!track.hasSlots())
            continue;
        TW_FUZZ_CHECK(track.slotCount() == songLength + 1);
        std::size_t notes = 0;
        Slot previous = -1;
        track.forEachSlot([&](Slot s, std::span<const NoteRec> group) {
            TW_FUZZ_CHECK(s > previous && s <= songLength, std::to_string(s));
            TW_FUZZ_CHECK(!group.empty());
            for (const NoteRec& note : group)
                TW_FUZZ_CHECK(note.Status >= 0x90 && note.Status <= 0x9F); // any pitch byte: the reader takes it as found
            previous = s;
            notes += group.size();
        });
        TW_FUZZ_CHECK(notes == track.noteCount());
    }
    if (outcome.notesRead && !outcome.threw) {
        // A karaoke load whose file has another layout reads it as music throughout.
        TW_FUZZ_CHECK(kar || !song.SourceIsKar, "a MIDI load became a karaoke load");
        TW_FUZZ_CHECK(song.TrackCount >= 1, std::to_string(song.TrackCount));
        TW_FUZZ_CHECK(song.TrackList.size() == static_cast<std::size_t>(song.TrackCount));
        TW_FUZZ_CHECK(song.Division > 0, std::to_string(song.Division));
        TW_FUZZ_CHECK(song.TrackVisibilityList ==
            std::vector<int>(static_cast<std::size_t>(song.TrackCount), kTrackShown));
        for (const TrackRec& track : song.TrackList)
            TW_FUZZ_CHECK(track.hasSlots());
    }
}

// A compact picture of the grid and texts, to compare the same load through two sources.
inline std::string songDigest(const Song& song)
{
    std::string out = std::to_string(song.TrackCount) + "/" + std::to_string(song.Division) + "|";
    for (const TrackRec& track : song.TrackList) {
        out += "T" + std::to_string(track.slotCount()) + ":";
        track.forEachSlot([&](Slot s, std::span<const NoteRec> group) {
            out += std::to_string(s) + "(";
            for (const NoteRec& note : group)
                out += std::to_string(note.Status) + "," + std::to_string(note.Pitch) + "," +
                    std::to_string(static_cast<std::int64_t>(note.Time)) + ";";
            out += ")";
        });
    }
    for (const auto& [slot, text] : song.Lyrics().nonEmpty())
        out += "L" + std::to_string(slot) + "=" + text + "|";
    out += song.FileInfo1 + "|" + song.FileInfo2 + "|" + song.SongInfo1 + "|" + song.SongInfo2 + "|" + song.SongInfo3;
    out += "|" + song.TargetPath + "|" + song.SourcePath;
    return out;
}

} // namespace tw::fuzz
