// The karaoke video's pictures, frame by frame: a title screen with the song's information
// lines during the intro, each screen where the player turns to it, each syllable turning the
// sung colour on the frame nearest its time, and a count-in of dots going out one a beat
// before a screen whose words follow a long break. A picture is drawn again only when it
// changes, so a caller can send the encoder the same frame once more.
#pragma once

#include "lyrics/KaraokeScreens.h"
#include "screens/KaraokeLayout.h"
#include "screens/ScreenTimes.h"

#include <QFont>
#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tw::screens {

struct VideoKaraokeOptions {
    QFont font;                          // the lyrics' family, drawn bold
    std::vector<std::string> titleLines; // UTF-8; none: the intro shows the ground alone
    int width = 1280;
    int height = 720;
    int fps = 30;
    double speed = 1.0; // the tempo multiplier the audio was rendered at
};

class KaraokeFrames {
public:
    KaraokeFrames(const Song& song, std::vector<lyrics::KaraokeScreen> screens, VideoKaraokeOptions options);

    // Makes picture() frame `index`'s (the audio's time index / fps). True when it differs from
    // the picture before; the first call always draws.
    bool draw(std::int64_t index);
    const QImage& picture() const { return m_picture; }

    // What frame `index` shows (for tests): the screen (-1 the title, -2 nothing yet), the
    // syllables sung and the count-in's dots.
    struct Shown {
        int screen = -2;
        std::size_t sung = 0;
        int dots = 0;
        bool operator==(const Shown&) const = default;
    };
    Shown shownAt(std::int64_t index) const;

    // Where the screens' text goes: below a band at the top that holds the count-in.
    QRectF textArea() const;
    QRectF countInBand() const;

private:
    struct Timed {
        double start = 0;                   // in the song's seconds
        std::vector<double> syllableTimes;  // each laid-out syllable's, in the order laid out, sorted
        std::vector<Tick> syllableTicks;    // the ticks of the same syllables
        std::optional<CountIn> countIn;
    };
    void paint(const Shown& shown);

    const Song& m_song;
    std::vector<lyrics::KaraokeScreen> m_screens;
    VideoKaraokeOptions m_options;
    std::vector<Timed> m_timed;
    lyrics::KaraokeScreen m_title;
    std::optional<Shown> m_drawn;
    int m_laidOut = -3; // the screen m_layout holds
    ScreenLayout m_layout;
    QImage m_picture;
};

} // namespace tw::screens
