// Breaking the lyrics into karaoke screens and lines, and the player's screen turns.
#include "KaraokeScreens.h"

#include "SongText.h"

#include <algorithm>

namespace tw::lyrics {

namespace {

enum class Mark { Screen, Line, Word, None };

Mark markOf(const std::string& lyric)
{
    switch (lyric.front()) {
    case '\\':
        return Mark::Screen;
    case '/':
        return Mark::Line;
    case ' ':
        return Mark::Word;
    default:
        return Mark::None;
    }
}

// Builds screens lyric by lyric; a break only opens a new line or screen when text follows.
class ScreenBuilder {
public:
    void add(Slot slot, Tick tick, Mark mark, std::string text)
    {
        if (mark == Mark::Screen)
            m_screenBreak = true;
        if (mark == Mark::Screen || mark == Mark::Line)
            m_lineBreak = true;
        const bool newScreen = m_screenBreak || m_screens.empty();
        const bool newLine = newScreen || m_lineBreak;
        // A word's space has nothing to stand after at the start of a line.
        if (newLine && mark == Mark::Word)
            text.erase(0, 1);
        if (text.empty())
            return;
        if (newScreen)
            m_screens.emplace_back();
        std::vector<KaraokeLine>& lines = m_screens.back().lines;
        if (newLine)
            lines.emplace_back();
        m_screenBreak = m_lineBreak = false;
        lines.back().syllables.push_back({slot, std::move(text), tick});
    }

    std::vector<KaraokeScreen> take() { return std::move(m_screens); }

private:
    std::vector<KaraokeScreen> m_screens;
    bool m_screenBreak = false;
    bool m_lineBreak = false;
};

} // namespace

std::vector<KaraokeScreen> karaokeScreens(const Song& song, const SongTextDecoder& decoder)
{
    ScreenBuilder builder;
    for (const LyricEvent& event : song.Lyrics().events()) {
        const Slot slot = song.Lyrics().slotOf(event);
        const std::string& lyric = event.text;
        if (lyric.empty())
            continue;
        const Mark mark = markOf(lyric);
        // The marks are ASCII in every offered encoding; the word space is kept as text.
        const std::string_view shown =
            mark == Mark::Screen || mark == Mark::Line ? std::string_view(lyric).substr(1) : std::string_view(lyric);
        builder.add(slot, event.tick, mark, decoder ? decoder(shown) : decodeSongText(shown, song.Encoding));
    }
    return builder.take();
}

std::optional<std::size_t> screenAtSlot(const std::vector<KaraokeScreen>& screens, Slot s)
{
    if (screens.empty())
        return std::nullopt;
    // The first screen that has not ended before s holds it or comes next.
    const auto found = std::find_if(
        screens.begin(), screens.end(), [s](const KaraokeScreen& screen) { return screen.lastSlot() >= s; });
    if (found == screens.end())
        return screens.size() - 1;
    return static_cast<std::size_t>(found - screens.begin());
}

Slot screenTurnSlot(const KaraokeScreen& screen, const KaraokeScreen& next)
{
    const Slot last = screen.lastSlot();
    return last + (next.firstSlot() - last + 1) / 2;
}

std::optional<std::size_t> screenWhilePlaying(const std::vector<KaraokeScreen>& screens, Slot playing)
{
    if (screens.empty())
        return std::nullopt;
    std::size_t shown = 0;
    while (shown + 1 < screens.size() && playing >= screenTurnSlot(screens[shown], screens[shown + 1]))
        ++shown;
    return shown;
}

} // namespace tw::lyrics
