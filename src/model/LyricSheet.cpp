// The sparse lyric array.
#include "LyricSheet.h"

#include "Failure.h"

namespace tw {

void LyricArray::recreate(Slot songLength)
{
    m_size = songLength + 1;
    m_lyrics.clear();
}

const std::string& LyricArray::operator()(Slot s) const
{
    static const std::string kEmpty;
    if (!holds(s))
        throw RuntimeFailure("a lyric at slot " + std::to_string(s) + " lies beyond the song's length");
    auto it = m_lyrics.find(s);
    return it == m_lyrics.end() ? kEmpty : it->second;
}

void LyricArray::set(Slot s, std::string text)
{
    if (!holds(s))
        throw RuntimeFailure("a lyric at slot " + std::to_string(s) + " lies beyond the song's length");
    if (text.empty())
        m_lyrics.erase(s);
    else
        m_lyrics[s] = std::move(text);
}

} // namespace tw
