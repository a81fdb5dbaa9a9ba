// The video's pictures, drawn from the screens' times and laid out as the preview lays them.
#include "screens/VideoKaraoke.h"

#include "lyrics/SlotTimes.h"

#include <QPainter>

#include <algorithm>
#include <numeric>

namespace tw::screens {

namespace {

// The band above the text that holds the count-in, as a share of the picture's height.
constexpr double kBandShare = 0.12;

} // namespace

// Works out all times once, so that shownAt() only has to search them. The song is kept by
// reference and must outlive this object. m_title and m_picture are built from m_options, as
// `options` has been moved from by then, so m_options must stay declared before them.
KaraokeFrames::KaraokeFrames(const Song& song, std::vector<lyrics::KaraokeScreen> screens, VideoKaraokeOptions options)
    : m_song(song), m_screens(std::move(screens)), m_options(std::move(options)), m_title(titleScreen(m_options.titleLines)),
      m_picture(m_options.width, m_options.height, QImage::Format_RGB32)
{
    for (std::size_t i = 0; i < m_screens.size(); ++i) {
        Timed timed;
        timed.start = screenSeconds(m_song, m_screens, i);
        for (const lyrics::KaraokeLine& line : m_screens[i].lines)
            for (const lyrics::KaraokeSyllable& syllable : line.syllables)
                timed.syllableTicks.push_back(syllable.tick);
        // shownAt() searches the times by bisection, so they must ascend. Taking them from the
        // sorted ticks also keeps both vectors in step: entry n of each is the same syllable.
        std::sort(timed.syllableTicks.begin(), timed.syllableTicks.end());
        for (Tick tick : timed.syllableTicks)
            timed.syllableTimes.push_back(lyrics::secondsAtTick(m_song, tick));
        timed.countIn = countIn(m_song, m_screens, i);
        m_timed.push_back(std::move(timed));
    }
}

QRectF KaraokeFrames::countInBand() const
{
    return {0, 0, static_cast<double>(m_options.width), m_options.height * kBandShare};
}

// Takes up exactly where countInBand() ends: at a height of 720 the band is 86.4 high and the text
// gets the other 633.6.
QRectF KaraokeFrames::textArea() const
{
    const double top = m_options.height * kBandShare;
    return {0, top, static_cast<double>(m_options.width), m_options.height - top};
}

// Depends on the index alone, not on what was drawn before. Multiplying by the speed turns audio
// time into the song's seconds, in which all stored times are: at 30 fps and speed 1.5, frame 60
// looks at 60.5 / 30 * 1.5 = 3.025 s.
KaraokeFrames::Shown KaraokeFrames::shownAt(std::int64_t index) const
{
    // The middle of the frame, so that a change lands on the frame nearest its time.
    const double seconds = (static_cast<double>(index) + 0.5) / m_options.fps * m_options.speed;
    // Finds the first screen that starts after this moment; the one before it is showing. The
    // search relies on the screens' starts being in ascending order.
    const auto later = std::upper_bound(m_timed.begin(), m_timed.end(), seconds,
        [](double t, const Timed& timed) { return t < timed.start; });
    Shown shown;
    // Also taken when there are no screens at all, so such a song shows its title throughout.
    if (later == m_timed.begin()) {
        shown.screen = m_title.lines.empty() ? -2 : -1;
        return shown;
    }
    const Timed& timed = *std::prev(later);
    shown.screen = static_cast<int>(std::prev(later) - m_timed.begin());
    // The number of syllables whose time has come, one starting at exactly this moment included.
    shown.sung = static_cast<std::size_t>(
        std::upper_bound(timed.syllableTimes.begin(), timed.syllableTimes.end(), seconds) - timed.syllableTimes.begin());
    if (timed.countIn)
        shown.dots = timed.countIn->dotsAt(seconds);
    return shown;
}

// Compares with the state last drawn, not with frame index - 1, so frames may be skipped. On false
// the picture is left untouched.
bool KaraokeFrames::draw(std::int64_t index)
{
    const Shown shown = shownAt(index);
    if (m_drawn && *m_drawn == shown)
        return false;
    paint(shown);
    m_drawn = shown;
    return true;
}

void KaraokeFrames::paint(const Shown& shown)
{
    // Clears the previous words and dots, and gives the image its first defined contents, since
    // QImage does not initialise its pixels.
    m_picture.fill(kGround);
    if (shown.screen == -2)
        return;
    // Fitting the font is done once per screen; a new syllable or dot only repaints. The initial
    // -3 matches no screen, so the first one is always laid out.
    if (m_laidOut != shown.screen) {
        const lyrics::KaraokeScreen& screen = shown.screen == -1 ? m_title : m_screens[static_cast<std::size_t>(shown.screen)];
        m_layout = layOutScreen(screen, m_options.font, textArea().size());
        m_laidOut = shown.screen;
    }
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The count refers to the sorted ticks, while the layout has its own order, so it is turned
    // into a tick to compare with: 3 sung gives syllableTicks[2]. The title gets none and stays in
    // the unsung colour.
    const std::optional<Tick> sungThrough = shown.screen >= 0 && shown.sung > 0
        ? std::optional(m_timed[static_cast<std::size_t>(shown.screen)].syllableTicks[shown.sung - 1])
        : std::nullopt;
    paintScreen(painter, m_layout, textArea().topLeft(),
        [&](const LaidSyllable& s) { return sungThrough && s.tick <= *sungThrough; });

    // The dots still to go, in a row in the middle of the band, in the sung colour.
    if (shown.dots > 0) {
        const QRectF band = countInBand();
        const double diameter = band.height() * 0.4;
        const double step = diameter * 2;
        // Placed for the full row of four, so the remaining dots stay where they are and the
        // rightmost goes out first. At 1280 by 720 the diameter is 34.56, the step 69.12 and the
        // first centre at 640 - 103.68 = 536.32.
        const double left = band.center().x() - step * (kCountInBeats - 1) / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kSung);
        for (int i = 0; i < shown.dots; ++i)
            painter.drawEllipse(QPointF(left + step * i, band.center().y() + band.height() * 0.2), diameter / 2, diameter / 2);
    }
}

} // namespace tw::screens
