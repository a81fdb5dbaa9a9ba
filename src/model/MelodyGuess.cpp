// The melody guess and the jump along the melody.
#include "MelodyGuess.h"

#include "Song.h"

#include <array>
#include <string_view>

namespace tw {

namespace {

// Singing words in Windows-1252, lower case; matched anywhere in the name, so "Vocals",
// "LeadVox" and "Chanteuse" count.
constexpr std::array<std::string_view, 25> kSingingWords{
    "vocal", "voice", "vox", "melod", "lead", "sing", "lyric", "words",
    "voix", "chant", "m\xE9lodie",                 // French
    "gesang", "stimme", "s\xE4nger",               // German
    "voz", "canto", "cantante", "letra", // Spanish, Portuguese ("melod" covers "melodía")
    "voce",                                        // Italian
    "zang", "stem", "zanger",                      // Dutch
    "tekst", "vokal", "s\xE5ng",                   // Scandinavian
};

// Lower case of a Windows-1252 byte: ASCII letters and the accented capitals of Latin-1.
char lowerByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return static_cast<char>(b + 0x20);
    return c;
}

bool mostly(std::size_t part, std::size_t whole) { return part * 100 >= whole * kMostlyPercent; }

} // namespace

bool nameSuggestsSinging(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower)
        c = lowerByte(c);
    for (std::string_view word : kSingingWords)
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

int guessMelody(const std::vector<TrackInfo>& tracks)
{
    for (const TrackInfo& t : tracks)
        if (t.NoteCount > 0 && !t.isDrums() && nameSuggestsSinging(t.Name))
            return t.Number;
    const TrackInfo* best = nullptr;
    for (const TrackInfo& t : tracks) {
        if (t.NoteCount == 0 || t.isDrums() || t.DrumNotes > 0)
            continue;
        if (!mostly(t.SoloNotes, t.NoteCount) || !mostly(t.NotesInSingingRange, t.NoteCount))
            continue;
        if (!best || t.NoteCount > best->NoteCount)
            best = &t;
    }
    return best ? best->Number : 0;
}

void surveyTracks(Song& song)
{
    song.TrackInfos = describeTracks(song);
    song.MelodyTrack = guessMelody(song.TrackInfos);
}

std::optional<Slot> nextMelodySlot(const Song& song, Slot current, Slot songLength)
{
    const int melody = song.MelodyTrack;
    if (melody < 1 || melody > song.TrackCount || melody > static_cast<int>(song.TrackList.size()))
        return std::nullopt;
    const std::optional<Slot> next = song.Tracks(melody).nextSlotWithNotes(current);
    if (!next || *next > songLength)
        return songLength;
    return *next;
}

} // namespace tw
