// Helpers for the tests of karaoke files of other layouts: a track written twice, as the
// loaded file holds it and as the save must copy it, and the checks a saved file must pass.
#pragma once

#include "WriterFixtures.h"

#include <map>
#include <string>
#include <vector>

namespace tw::test {

// A track of an input file and, beside it, the same track as saving must copy it: an event
// written after drop() is left out of the copy, and its delta time is added to that of the
// next event kept, so that every kept event stays at its tick.
class TwinTrack {
public:
    TwinTrack& drop()
    {
        m_dropNext = true;
        return *this;
    }

    TwinTrack& noteOn(std::uint64_t d, int channel, int pitch, int velocity = 64)
    {
        return add(d, [=](MidiTrack& t, std::uint64_t delta) { t.noteOn(delta, channel, pitch, velocity); });
    }
    TwinTrack& noteOff(std::uint64_t d, int channel, int pitch)
    {
        return add(d, [=](MidiTrack& t, std::uint64_t delta) { t.noteOff(delta, channel, pitch); });
    }
    TwinTrack& running(std::uint64_t d, const Bytes& data)
    {
        return add(d, [=](MidiTrack& t, std::uint64_t delta) { t.running(delta, data); });
    }
    TwinTrack& program(std::uint64_t d, int channel, int number)
    {
        return add(d, [=](MidiTrack& t, std::uint64_t delta) { t.program(delta, channel, number); });
    }
    TwinTrack& tempo(std::uint64_t d, std::uint32_t microseconds)
    {
        return add(d, [=](MidiTrack& t, std::uint64_t delta) { t.tempo(delta, microseconds); });
    }
    TwinTrack& meta(std::uint64_t d, std::uint8_t type, const std::string& data)
    {
        return add(d, [=](MidiTrack& t, std::uint64_t delta) { t.meta(delta, type, data); });
    }
    TwinTrack& text(std::uint64_t d, const std::string& s) { return meta(d, 0x01, s); }
    TwinTrack& lyric(std::uint64_t d, const std::string& s) { return meta(d, 0x05, s); }
    TwinTrack& trackName(std::uint64_t d, const std::string& s) { return meta(d, 0x03, s); }
    TwinTrack& endOfTrack(std::uint64_t d = 0)
    {
        return add(d, [](MidiTrack& t, std::uint64_t delta) { t.endOfTrack(delta); });
    }

    const MidiTrack& original() const { return m_original; }
    const MidiTrack& copied() const { return m_copied; }

private:
    template <typename Write> TwinTrack& add(std::uint64_t d, Write write)
    {
        write(m_original, d);
        if (m_dropNext) {
            m_carried += d;
        } else {
            write(m_copied, m_carried + d);
            m_carried = 0;
        }
        m_dropNext = false;
        return *this;
    }

    MidiTrack m_original;
    MidiTrack m_copied;
    std::uint64_t m_carried = 0;
    bool m_dropNext = false;
};

inline MidiBuilder originalFile(const std::vector<TwinTrack>& tracks, int division)
{
    MidiBuilder midi(1, division);
    for (const TwinTrack& t : tracks)
        midi.addTrack(t.original());
    return midi;
}

// A lyric without the paragraph or line mark it may start with, or the line end it may end
// with: players show the same words.
inline std::string wordsOf(const std::string& lyric)
{
    std::string words = !lyric.empty() && (lyric[0] == '\\' || lyric[0] == '/') ? lyric.substr(1) : lyric;
    while (!words.empty() && (words.back() == '\r' || words.back() == '\n'))
        words.pop_back();
    return words;
}

// How many text and lyric events of the whole file, as mido reads it, carry the words of
// each lyric in the lyric's slot.
inline std::map<Slot, int> lyricCopies(const MidoFile& file, const std::map<Slot, std::string>& lyrics)
{
    std::map<Slot, int> copies;
    for (const auto& [slot, lyric] : lyrics) {
        int& n = copies[slot];
        for (const MidoTrack& track : file.tracks)
            for (const auto* events : {&track.texts, &track.lyrics})
                for (const auto& [tick, text] : *events)
                    if (slotOfTick(tick, file.ticksPerBeat) == slot && wordsOf(text) == wordsOf(lyric))
                        ++n;
    }
    return copies;
}

inline std::int64_t soundingNotes(const MidoFile& file)
{
    std::int64_t n = 0;
    for (const MidoTrack& track : file.tracks)
        n += track.notes;
    return n;
}

} // namespace tw::test
