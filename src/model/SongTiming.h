// The song's time signatures and tempo changes, and what follows from them: where bars
// begin, the bar and beat of a tick, and the time in seconds at a tick. The one place
// ticks become seconds.
#pragma once

#include "SlotMath.h"

#include <cstdint>
#include <vector>

namespace tw {

// Bar 1, beat 1 is the song's first tick; beats count in the time signature's own unit.
struct BarBeat {
    std::int64_t bar = 1;
    std::int64_t beat = 1;
    bool operator==(const BarBeat&) const = default;
};

struct BarStart {
    Tick tick = 0;
    std::int64_t number = 1;
    bool operator==(const BarStart&) const = default;
};

// Time signatures by tick. Until the first one the song is in 4/4; a signature starts a
// new bar where it stands, also in the middle of a bar of the one before.
class MeterMap {
public:
    struct Signature {
        Tick tick = 0;
        int numerator = 4;
        int denominatorPower = 2; // the beat is a 1/2^power note: 2 for quarters, 3 for eighths
        bool operator==(const Signature&) const = default;
    };

    // A signature of 0 beats, or of a beat shorter than a 256th note, describes no bar and
    // is passed over. Signatures may come in any order; of two at one tick the later added wins.
    void add(Tick tick, int numerator, int denominatorPower);
    // In force from each tick on, in tick order; 4/4 at tick 0 when none was added there.
    std::vector<Signature> signatures() const;

    // Bar and beat of tick t (t >= 0); division 0 or below is a run-time failure.
    BarBeat barBeatAt(Tick t, int division) const;
    // The bars that begin at ticks from..to inclusive.
    std::vector<BarStart> barsBetween(Tick from, Tick to, int division) const;

private:
    std::vector<Signature> m_added;
};

// Tempo changes (microseconds per quarter note) by tick; 500000 (120 per minute) until the first.
// The map is complete whenever it can be read (no reading changes it), so the window, the
// player and an export may read one map from several threads at once.
class TempoMap {
public:
    static constexpr std::int64_t kDefaultTempo = 500'000;

    struct Change {
        Tick tick;
        std::int64_t tempo;
    };

    TempoMap() : m_changes{{0, kDefaultTempo}}, m_startTotals{0.0L} {}
    // The changes as a file gives them, in any order: built once, as add() would one by one.
    explicit TempoMap(const std::vector<Change>& changes);

    // A tempo of 0 is passed over. Of two at one tick the later added wins.
    void add(Tick tick, std::int64_t microsecondsPerQuarter);

    // Seconds from the song's start to tick t, and the tick reached after `seconds`;
    // division 0 or below is a run-time failure.
    double secondsAt(Tick t, int division) const;
    Tick tickAt(double seconds, int division) const;

private:
    // In tick order with one change per tick, starting with the one in force at tick 0, and
    // the tick-microseconds from the song's start to each, so that a reading costs a search.
    void rebuild();

    std::vector<Change> m_added;
    std::vector<Change> m_changes;
    std::vector<long double> m_startTotals;
};

} // namespace tw
