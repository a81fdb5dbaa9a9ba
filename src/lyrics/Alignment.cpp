// The alignment: a shortest path over (syllables placed, notes gone by), with a cost for
// each way a note can be used (sung by the next syllable, held by the last one, left unsung)
// and for syllables sharing a note, then the path read back.
#include "Alignment.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace tw::lyrics {

namespace {

// The most (syllables + 1) x (notes + 1) cells aligned as a whole: a byte of path each for
// three states, some 36 MB at most.
constexpr std::size_t kMaxCells = 12'000'000;

// What the last note gone by was used for.
enum State : std::uint8_t { Unsung = 0, Sung = 1, Held = 2 };
constexpr int kStates = 3;
// How a state was reached: from which state, and whether a syllable joined the one before.
constexpr std::uint8_t kNone = 0xFF;
constexpr std::uint8_t kJoin = 3;

// The weights. A line start where the melody does not breathe and a gap inside a line cost
// most; holding a note costs less, sharing a note between a word's syllables in between.
constexpr double kVerseOffPhrase = 3.0;
constexpr double kVerseWithoutBreak = 1.5;
constexpr double kLineOffPhrase = 2.0;
// Lines of a song start at the same place in the beat: a line starting elsewhere in the beat
// than the text's first costs this much.
constexpr double kLineOffMeter = 0.6;
constexpr double kNoEvidence = 0.25; // the share of those costs where the melody shows no breaths
constexpr double kWordOnPhrase = 1.2;
constexpr double kInsideWordOnPhrase = 2.0;
constexpr double kHold = 0.6;
constexpr double kHoldOverBreath = 2.0;
// A melisma runs over quick notes off the beat: a held note on a beat, or longer than the
// one before it, more likely starts a syllable of its own.
// A slur moves by step: a held note a leap away from the one before, too, more likely starts
// its own syllable.
constexpr double kHoldOnBeat = 0.3;
constexpr double kHoldLonger = 0.3;
constexpr double kHoldLeap = 0.15;
// The short note of a dotted rhythm (under half the note before) leads on to the next
// syllable far more often than it carries a melisma.
constexpr double kHoldDottedTail = 0.4;
// The quicker the note, the likelier a melisma: up to this much more for a beat or longer.
constexpr double kHoldPerBeat = 0.2;
// Notes left unsung come in passages (an intro, a fill, a solo): entering one costs, going
// on with it costs little, so a long solo costs hardly more than a short fill.
constexpr double kUnsungPassage = 0.5;
constexpr double kUnsungGoesOn = 0.1;
constexpr double kUnsungBeforeText = 0.02;
constexpr double kLaterStart = 2.0; // the text starting after the note the user chose
constexpr double kUnsungWithoutBreath = 1.0; // a passage starting where the melody does not breathe
// A fill is quick notes; a long note left unsung between lines more likely ends the line
// before it: up to this much for a note of three beats or more.
constexpr double kUnsungLongNote = 0.6;
constexpr double kUnsungInsideLine = 2.5;
constexpr double kUnsungInsideGoesOn = 0.5;
constexpr double kJoinInsideWord = 1.6;
constexpr double kJoinElided = 0.3; // a break the text marks as often left out in singing
constexpr double kJoinWords = 3.0;
constexpr double kLeftOver = 3.0;

bool startsLine(SyllableMark mark) { return mark == SyllableMark::Verse || mark == SyllableMark::Line; }

// How clearly the melody breathes before each note (0..1), and where it pauses long enough
// for a new verse.
struct Breaths {
    std::vector<double> phrase;
    std::vector<bool> longBreak;
    std::vector<bool> onBeat; // the note starts on a beat
    bool anyLongBreak = false; // after the first note
};

Breaths breathsOf(std::span<const MelodyNote> notes, int division)
{
    const double beat = division > 0 ? division : 4;
    const std::size_t n = notes.size();
    std::vector<double> rests(n, 0.0), gaps(n, 0.0);
    for (std::size_t j = 1; j < n; ++j) {
        const MelodyNote& before = notes[j - 1];
        rests[j] = std::max(0.0, static_cast<double>(notes[j].tick - before.tick - before.length) / beat);
        gaps[j] = static_cast<double>(notes[j].tick - before.tick) / beat;
    }
    auto median = [](std::vector<double> v) {
        if (v.size() < 2)
            return 0.0;
        v.erase(v.begin());
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    // The usual rest between notes (a melody played detached has one after every note) counts
    // for nothing; a breath is well above it.
    const double usual = median(rests);
    const double breath = std::max(usual + 0.4, 3.0 * usual);
    const double longGap = std::max(2.0, 2.5 * median(gaps));
    Breaths out{std::vector<double>(n, 1.0), std::vector<bool>(n, true), std::vector<bool>(n, false)};
    // Within a 32nd of the beat: some files start every note a tick or two late.
    const Tick unit = division > 0 ? division : 4;
    for (std::size_t j = 0; j < n; ++j) {
        const Tick off = ((notes[j].tick % unit) + unit) % unit;
        out.onBeat[j] = std::min(off, unit - off) * 8 <= unit;
    }
    for (std::size_t j = 1; j < n; ++j) {
        double p = std::clamp((rests[j] - usual) / (breath - usual), 0.0, 1.0);
        if (gaps[j] >= longGap) // a long note before: a singer breathes after it
            p = std::max(p, 0.7);
        out.phrase[j] = p;
        out.longBreak[j] = rests[j] >= 3.0 || gaps[j] >= 6.0;
        out.anyLongBreak = out.anyLongBreak || out.longBreak[j];
    }
    return out;
}

Alignment onePerNote(std::span<const Syllable> syllables, std::span<const MelodyNote> notes)
{
    Alignment a;
    a.joined.assign(syllables.size(), false);
    for (std::size_t i = 0; i < syllables.size(); ++i)
        a.noteOf.push_back(i < notes.size() ? std::optional<std::size_t>(i) : std::nullopt);
    a.leftOver = syllables.size() > notes.size() ? syllables.size() - notes.size() : 0;
    return a;
}

// What the aligner places on notes: each syllable, then a step for each further note the
// text says it is held over.
struct Step {
    std::size_t syllable;
    bool hold;
};

std::vector<Step> stepsOf(std::span<const Syllable> syllables)
{
    std::vector<Step> out;
    out.reserve(syllables.size());
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        out.push_back({i, false});
        for (std::size_t h = 0; h < syllables[i].holds; ++h)
            out.push_back({i, true});
    }
    return out;
}

class Aligner {
public:
    Aligner(std::span<const Syllable> syllables, std::vector<Step> steps, std::span<const MelodyNote> notes, int division)
        : m_syllables(syllables), m_steps(std::move(steps)), m_notes(notes), m_m(m_steps.size()), m_n(notes.size()),
          m_beat(division > 0 ? division : 4), m_breaths(breathsOf(notes, division)), m_holdCost(holdCosts()), m_longUnsung(longUnsungCosts()),
          m_lastBreath(lastBreathOf(m_breaths))
    {
    }

    Alignment run()
    {
        const std::size_t rows = m_m + 1;
        m_from.assign(rows * (m_n + 1) * kStates, kNone);
        std::vector<double> now(rows * kStates, kInfinity), next(rows * kStates, kInfinity);
        now[at(0, Unsung)] = 0.0;
        std::vector<double> last; // the costs once every note has gone by
        for (std::size_t j = 0;; ++j) {
            // Syllables joining the one before stay on this note: rows in rising order.
            for (std::size_t i = 1; i < m_m && j > 0; ++i) {
                const double c = now[at(i, Sung)] + joinCost(i);
                if (c < now[at(i + 1, Sung)]) {
                    now[at(i + 1, Sung)] = c;
                    from(i + 1, j, Sung) = kJoin;
                }
            }
            if (j == m_n) {
                last = now;
                break;
            }
            std::fill(next.begin(), next.end(), kInfinity);
            for (std::size_t i = 0; i <= m_m; ++i) {
                for (int s = 0; s < kStates; ++s) {
                    const double here = now[at(i, static_cast<State>(s))];
                    if (here >= kInfinity)
                        continue;
                    if (i < m_m)
                        relax(next, i + 1, j + 1, Sung, here + singCost(i, j, static_cast<State>(s)), s);
                    if (i > 0 && s != Unsung)
                        relax(next, i, j + 1, Held, here + holdCost(i, j), s);
                    relax(next, i, j + 1, Unsung, here + unsungCost(i, j, static_cast<State>(s)), s);
                }
            }
            std::swap(now, next);
        }
        // Syllables after the last note are left over.
        double best = kInfinity;
        std::size_t bestRow = 0;
        int bestState = Unsung;
        for (std::size_t i = 0; i <= m_m; ++i)
            for (int s = 0; s < kStates; ++s) {
                const double c = last[at(i, static_cast<State>(s))] + kLeftOver * static_cast<double>(m_m - i);
                if (c < best) {
                    best = c;
                    bestRow = i;
                    bestState = s;
                }
            }
        return readBack(bestRow, bestState, best);
    }

private:
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    std::size_t at(std::size_t i, State s) const { return i * kStates + s; }
    std::uint8_t& from(std::size_t i, std::size_t j, State s) { return m_from[(j * (m_m + 1) + i) * kStates + s]; }

    void relax(std::vector<double>& next, std::size_t i, std::size_t j, State s, double cost, int before)
    {
        if (cost < next[at(i, s)]) {
            next[at(i, s)] = cost;
            from(i, j, s) = static_cast<std::uint8_t>(before);
        }
    }

    const Syllable& syllable(std::size_t i) const { return m_syllables[m_steps[i].syllable]; }
    bool holdStep(std::size_t i) const { return m_steps[i].hold; }
    SyllableMark mark(std::size_t i) const { return holdStep(i) ? SyllableMark::Continues : syllable(i).mark; }

    // Step i sung on note j, the note before it used as `before`.
    double singCost(std::size_t i, std::size_t j, State before) const
    {
        if (holdStep(i))
            return 0.0; // the text says so

        // Notes left unsung end where the singer's phrase starts, as much as notes sung do.
        // Where the melody shows no breaths nearby, a line may start anywhere.
        const double p = m_breaths.phrase[j];
        // An instrumental fill may lead straight into the singer's entry: after unsung notes
        // a start without a breath before it costs six tenths as much.
        const double offPhrase = offPhraseAt(j) * (before == Unsung ? 0.6 : 1.0);
        switch (i == 0 ? SyllableMark::Line : mark(i)) {
        case SyllableMark::Verse:
            // After unsung notes the singer's break may have been long: half the cost.
            // A melody without long breaks gives no reason to put a verse elsewhere.
            return kVerseOffPhrase * offPhrase + offMeter(j) +
                (m_breaths.longBreak[j] || !m_breaths.anyLongBreak ? 0.0
                        : before == Unsung                            ? kVerseWithoutBreak / 2
                                                                      : kVerseWithoutBreak);
        case SyllableMark::Line: return kLineOffPhrase * offPhrase + offMeter(j);
        case SyllableMark::Word: return kWordOnPhrase * p;
        case SyllableMark::Continues: return kInsideWordOnPhrase * p;
        }
        return 0.0;
    }

    // How far note j is from where a phrase starts; where the melody shows no breaths
    // nearby, a line may start anywhere.
    double offPhraseAt(std::size_t j) const
    {
        return (1.0 - m_breaths.phrase[j]) * (breathNear(j) ? 1.0 : kNoEvidence);
    }

    // Note j is elsewhere in the beat than the text's first note (0 or kLineOffMeter).
    double offMeter(std::size_t j) const
    {
        if (m_n == 0)
            return 0.0;
        const auto beat = static_cast<Tick>(m_beat);
        const Tick off = ((m_notes[j].tick - m_notes[0].tick) % beat + beat) % beat;
        // Within a 32nd of the beat, as for the beats themselves.
        return std::min(off, beat - off) * 8 <= beat ? 0.0 : kLineOffMeter;
    }

    // How far from a phrase's end the text stops when note j is the first after it. In the
    // melody's last phrase the song's end is the breath to measure by, however few rests
    // the melody has.
    double textEndOffPhrase(std::size_t j) const
    {
        return inLastPhrase(j) ? 1.0 - m_breaths.phrase[j] : offPhraseAt(j);
    }

    // Note j lies in the melody's last phrase (no breath after it), of a melody that shows
    // where it breathes at all.
    bool inLastPhrase(std::size_t j) const { return m_lastBreath > 0 && j >= m_lastBreath; }

    static std::size_t lastBreathOf(const Breaths& breaths)
    {
        for (std::size_t k = breaths.phrase.size(); k-- > 1;)
            if (breaths.phrase[k] >= 0.5)
                return k;
        return 0;
    }

    // Note j held by syllable i - 1 (the next to sing is i).
    double holdCost(std::size_t, std::size_t j) const { return m_holdCost[j]; }

    std::vector<double> longUnsungCosts() const
    {
        std::vector<double> out(m_n);
        for (std::size_t j = 0; j < m_n; ++j)
            out[j] = kUnsungLongNote * std::clamp((static_cast<double>(m_notes[j].length) / m_beat - 1.0) / 2.0, 0.0, 1.0);
        return out;
    }

    std::vector<double> holdCosts() const
    {
        std::vector<double> out(m_n);
        for (std::size_t j = 0; j < m_n; ++j) {
            double cost = kHold + kHoldOverBreath * m_breaths.phrase[j];
            if (m_breaths.onBeat[j])
                cost += kHoldOnBeat;
            if (j > 0 && m_notes[j].length * 2 > m_notes[j - 1].length * 3)
                cost += kHoldLonger;
            if (j > 0 && std::abs(m_notes[j].pitch - m_notes[j - 1].pitch) > 2)
                cost += kHoldLeap;
            if (j > 0 && m_notes[j].length * 2 < m_notes[j - 1].length)
                cost += kHoldDottedTail;
            cost += kHoldPerBeat * std::min(1.0, static_cast<double>(m_notes[j].length) / m_beat);
            out[j] = cost;
        }
        return out;
    }

    // Note j left unsung after a note used as `before`, syllable i next.
    double unsungCost(std::size_t i, std::size_t j, State before) const
    {
        const bool goesOn = before == Unsung;
        if (i == 0) // before the text: the start the user chose may be early, seldom
            return j == 0 ? kLaterStart : kUnsungBeforeText;
        // After the text the song may go on without it, but a singer ends the text where the
        // melody breathes, as a line does. In the melody's last phrase a long note left after
        // the text more likely ends it than an outro does.
        if (i == m_m)
            return (inLastPhrase(j) ? m_longUnsung[j] : 0.0) +
                (goesOn ? kUnsungBeforeText : kUnsungPassage + kUnsungWithoutBreath * textEndOffPhrase(j));
        if (!startsLine(mark(i)))
            return goesOn ? kUnsungInsideGoesOn : kUnsungInsideLine;
        // Solos come between verses more than between lines.
        if (goesOn)
            return (mark(i) == SyllableMark::Verse ? kUnsungBeforeText : kUnsungGoesOn) + m_longUnsung[j];
        return kUnsungPassage + kUnsungWithoutBreath * (1.0 - m_breaths.phrase[j]) + m_longUnsung[j];
    }

    double joinCost(std::size_t i) const
    {
        // A held note is the syllable's alone.
        if (holdStep(i) || (i > 0 && holdStep(i - 1)))
            return kInfinity;
        switch (mark(i)) {
        case SyllableMark::Continues: return syllable(i).elidable ? kJoinElided : kJoinInsideWord;
        case SyllableMark::Word: return kJoinWords;
        default: return kInfinity;
        }
    }

    Alignment readBack(std::size_t row, int state, double cost)
    {
        // Each note's use, for the line figures, and which steps joined the one before.
        std::vector<State> use(m_n, Unsung);
        std::vector<bool> joined(m_m, false);
        std::size_t i = row;
        std::size_t j = m_n;
        auto s = static_cast<State>(state);
        while (j > 0 || i > 0) {
            const std::uint8_t f = from(i, j, s);
            if (f == kJoin) {
                joined[i - 1] = true;
                --i;
                continue;
            }
            if (f == kNone)
                break; // the start
            use[j - 1] = s;
            if (s == Sung)
                --i;
            --j;
            s = static_cast<State>(f);
        }
        // Notes of steps: walk forward, a joined step on the note of the one before.
        std::vector<std::optional<std::size_t>> noteOfStep(m_m);
        std::size_t step = 0;
        for (std::size_t note = 0; note < m_n && step < row; ++note) {
            if (use[note] != Sung)
                continue;
            noteOfStep[step++] = note;
            while (step < row && joined[step])
                noteOfStep[step++] = note;
        }
        Alignment a;
        a.cost = cost;
        a.noteOf.assign(m_syllables.size(), std::nullopt);
        a.joined.assign(m_syllables.size(), false);
        for (std::size_t k = 0; k < m_m; ++k) {
            if (m_steps[k].hold)
                continue;
            a.noteOf[m_steps[k].syllable] = noteOfStep[k];
            a.joined[m_steps[k].syllable] = joined[k];
        }
        a.leftOver = static_cast<std::size_t>(std::count(a.noteOf.begin(), a.noteOf.end(), std::nullopt));
        a.joinedCount = static_cast<std::size_t>(std::count(a.joined.begin(), a.joined.end(), true));
        a.lines = linesOf(noteOfStep, joined, use);
        return a;
    }

    std::vector<AlignedLine> linesOf(const std::vector<std::optional<std::size_t>>& noteOf,
        const std::vector<bool>& joined, const std::vector<State>& use) const
    {
        std::vector<AlignedLine> lines;
        for (std::size_t i = 0; i < m_m; ++i) {
            if (!holdStep(i)) {
                if (i == 0 || startsLine(mark(i)))
                    lines.push_back({m_steps[i].syllable});
                ++lines.back().syllables;
            }
            AlignedLine& line = lines.back();
            if (!noteOf[i])
                continue; // the report counts those left over on their own
            const std::size_t j = *noteOf[i];
            if (joined[i]) {
                ++line.joined;
                line.cost += joinCost(i);
                continue;
            }
            if (holdStep(i)) {
                ++line.held;
                ++line.notes;
                continue;
            }
            ++line.notes;
            // A start off the phrases counts only where the melody shows its breaths nearby:
            // a melody without rests gives no reason to start elsewhere.
            const State before = j > 0 ? use[j - 1] : Unsung;
            line.cost += singCost(i, j, before);
            if (m_steps[i].syllable == line.firstSyllable)
                line.offPhrase = before != Unsung && m_breaths.phrase[j] < 0.5 && breathNear(j);
            // The notes between this step and the next one of the line: held, or unsung
            // inside the line. What follows a line's last syllable is the song's, not the line's.
            const bool lastOfLine = i + 1 >= m_m || startsLine(mark(i + 1));
            if (lastOfLine || !noteOf[i + 1])
                continue;
            for (std::size_t k = j + 1; k < *noteOf[i + 1]; ++k) {
                if (use[k] == Held) {
                    ++line.held;
                    ++line.notes;
                    line.cost += holdCost(i + 1, k);
                } else {
                    ++line.unsungInside;
                    line.cost += kUnsungInsideLine;
                }
            }
        }
        return lines;
    }

    // A clear breath before a note within eight of note j, other than j itself: a phrase's
    // length either way.
    bool breathNear(std::size_t j) const
    {
        constexpr std::size_t kNear = 8;
        const std::size_t first = j > kNear ? j - kNear : 1;
        for (std::size_t k = first; k <= j + kNear && k < m_n; ++k)
            if (k != j && m_breaths.phrase[k] >= 0.5)
                return true;
        return false;
    }

    std::span<const Syllable> m_syllables;
    std::vector<Step> m_steps;
    std::span<const MelodyNote> m_notes;
    std::size_t m_m;
    std::size_t m_n;
    double m_beat; // ticks
    Breaths m_breaths;
    std::vector<double> m_holdCost; // by note
    std::vector<double> m_longUnsung; // by note: its length's share of an unsung note's cost between lines
    std::size_t m_lastBreath; // the last note with a breath before it; 0 for none after the first
    std::vector<std::uint8_t> m_from; // by note, then syllable, then state
};

} // namespace

std::vector<bool> phraseStarts(std::span<const MelodyNote> notes, int division)
{
    const Breaths breaths = breathsOf(notes, division);
    std::vector<bool> out(notes.size());
    for (std::size_t j = 0; j < notes.size(); ++j)
        out[j] = breaths.phrase[j] >= 0.5;
    return out;
}

Alignment alignSyllables(std::span<const Syllable> syllables, std::span<const MelodyNote> notes, int division)
{
    std::vector<Step> steps = stepsOf(syllables);
    if ((steps.size() + 1) > kMaxCells / (notes.size() + 1))
        return onePerNote(syllables, notes);
    return Aligner(syllables, std::move(steps), notes, division).run();
}

} // namespace tw::lyrics
