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

// Fewer onsets than that tell nothing of phrases.
constexpr std::size_t kPhraseMinOnsets = 16;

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

namespace {

// A "lead" or "melody" that names an instrument is that instrument's part, not a singer's.
constexpr std::array<std::string_view, 14> kInstrumentWords{
    "guitar", "gtr", "synth", "piano", "organ", "bass", "sax", "trumpet", "violin", "string", "flute", "keys",
    "brass", "clarinet",
};

bool namesAnInstrumentLead(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower)
        c = lowerByte(c);
    if (lower.find("lead") == std::string::npos)
        return false;
    for (std::string_view word : kInstrumentWords)
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

// General MIDI's sung sounds, numbered from 0: Choir Aahs, Voice Oohs, Synth Voice, Lead 6 (voice).
bool voiceProgram(const std::optional<int>& program)
{
    return program && (*program == 52 || *program == 53 || *program == 54 || *program == 85);
}

struct Score {
    int points = 0;
    MelodyReason reason = MelodyReason::None;
    bool named = false;
};

Score scoreOf(const TrackInfo& t, int lyricTrack)
{
    Score s;
    if (t.NoteCount == 0 || t.isDrums())
        return s;
    // The strongest mark first gives the reason.
    const auto mark = [&s](int points, MelodyReason reason) {
        s.points += points;
        if (s.reason == MelodyReason::None)
            s.reason = reason;
    };
    if (t.Number == lyricTrack)
        mark(8, MelodyReason::HoldsLyrics);
    s.named = nameSuggestsSinging(t.Name) && !namesAnInstrumentLead(t.Name);
    if (s.named)
        mark(6, MelodyReason::Named);
    if (voiceProgram(t.Program))
        mark(3, MelodyReason::Voice);
    if (t.DrumNotes == 0 && mostly(t.SoloNotes, t.NoteCount) && mostly(t.NotesInSingingRange, t.NoteCount)) {
        // Singers breathe: a breath every few notes, neither none (a pad, an ostinato) nor
        // after most notes (a detached accompaniment).
        const bool phrased = t.SampledOnsets >= kPhraseMinOnsets && t.Breaths * 100 >= t.SampledOnsets * 4 &&
            t.Breaths * 100 <= t.SampledOnsets * 34;
        if (phrased)
            mark(4, MelodyReason::Phrases);
        else
            mark(2, MelodyReason::Line);
    }
    // A syllable's pace: sixteenths to half notes from one onset to the next.
    if (s.points > 0 && t.MedianStep >= 25 && t.MedianStep <= 200)
        s.points += 1;
    return s;
}

} // namespace

MelodyChoice chooseMelody(const std::vector<TrackInfo>& tracks, int lyricTrack)
{
    const TrackInfo* best = nullptr;
    Score bestScore;
    for (const TrackInfo& t : tracks) {
        const Score s = scoreOf(t, lyricTrack);
        if (s.points == 0)
            continue;
        const bool better = !best || s.points > bestScore.points ||
            (s.points == bestScore.points && !(s.named && bestScore.named) && t.NoteCount > best->NoteCount);
        if (better) {
            best = &t;
            bestScore = s;
        }
    }
    return best ? MelodyChoice{best->Number, bestScore.reason} : MelodyChoice{};
}

int guessMelody(const std::vector<TrackInfo>& tracks) { return chooseMelody(tracks).track; }

std::string_view reasonText(MelodyReason reason)
{
    switch (reason) {
    case MelodyReason::HoldsLyrics: return "holds the lyrics";
    case MelodyReason::Named: return "named for singing";
    case MelodyReason::Voice: return "a voice instrument";
    case MelodyReason::Line: return "one line in the singing range";
    case MelodyReason::Phrases: return "one line sung in phrases";
    case MelodyReason::None: break;
    }
    return {};
}

void surveyTracks(Song& song)
{
    song.TrackInfos = describeTracks(song);
    // The track whose chunk holds the file's lyric events, when one does.
    int lyricTrack = 0;
    for (std::size_t i = 0; i < song.TrackList.size(); ++i)
        if (song.LyricCopyChunk > 0 && song.TrackList[i].Origin.Chunk + 1 == song.LyricCopyChunk &&
            song.TrackList[i].Origin.Channel < 0)
            lyricTrack = static_cast<int>(i) + 1;
    const MelodyChoice choice = chooseMelody(song.TrackInfos, lyricTrack);
    song.MelodyTrack = choice.track;
    song.MelodyGuessReason = choice.reason;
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
