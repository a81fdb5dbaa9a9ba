// The karaoke preview's breaking, layout, painting and clicks.
#include "ui/KaraokePreview.h"

#include "textcodec/SongConverters.h"
#include "screens/KaraokeLayout.h"
#include "ui/UiTexts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tw::ui {


// Breaks the song's lyrics into screens, picks the one to show, and paints it or finds the
// syllable under a click. The pane only hands its paint events and left presses to the dock, which
// holds the state. The screens are kept between paints, but their layout is not: painting, hit
// testing and the font query each lay the shown screen out again from the pane's present font and
// size, so they agree. A change to the song while the panel is hidden only marks the screens
// stale, and showing it breaks them anew.
class KaraokePreview::Pane final : public QWidget {
public:
    explicit Pane(KaraokePreview& preview) : QWidget(&preview), m_preview(preview)
    {
        setObjectName(QStringLiteral("PreviewPane"));
        setMinimumSize(160, 80);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_preview.paint(painter);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_preview.clicked(event->position());
    }

private:
    KaraokePreview& m_preview;
};

// The song and the player are kept by reference, so both must outlive the panel.
KaraokePreview::KaraokePreview(const Song& song, const SequencerPlayer& player, std::function<void(Slot)> choose,
    QWidget* parent)
    : QDockWidget(qs(kPreviewCaption), parent), m_song(song), m_player(player), m_choose(std::move(choose))
{
    setObjectName(QStringLiteral("PreviewPanel"));
    m_pane = new Pane(*this);
    setWidget(m_pane);
    // The notifications the green slot follows; only a shown pane paints.
    for (auto signal : {&SequencerPlayer::StatusTick, &SequencerPlayer::PlayPressed, &SequencerPlayer::StopPressed,
             &SequencerPlayer::PlayerResync})
        connect(&player, signal, m_pane, qOverload<>(&QWidget::update));
    connect(&player, &SequencerPlayer::deviceModeChanged, m_pane, qOverload<>(&QWidget::update));
}

void KaraokePreview::songChanged()
{
    // Set before the visibility test, so that a hidden panel returns with the mark standing for
    // showEvent.
    m_stale = true;
    if (!isVisible())
        return;
    m_screens = lyrics::karaokeScreens(m_song, textcodec::songDecoder(m_song.Encoding));
    m_stale = false;
    m_pane->update();
}

void KaraokePreview::currentChanged()
{
    // The screens do not depend on the current slot, so a repaint is enough: paint looks the slot
    // up afresh.
    m_pane->update();
}

void KaraokePreview::showEvent(QShowEvent* event)
{
    // Qt marks a widget visible before it sends this event, so songChanged gets past its own
    // visibility test here.
    QDockWidget::showEvent(event);
    if (m_stale)
        songChanged();
}

bool KaraokePreview::playing() const
{
    return m_player.DeviceMode() == kModePlaying;
}

bool KaraokePreview::sung(Slot slot, Tick tick) const
{
    // Playing, the slot the player stands at is already sung; stopped, the comparison is by tick
    // and strict, so the selected syllable itself stays unsung and syllables sharing a slot can
    // differ.
    if (playing())
        return slot <= m_player.PlayPosition();
    // Stopped, what comes before the selected syllable counts as sung.
    return tick < selectionTick();
}

Tick KaraokePreview::selectionTick() const
{
    const LyricArray& lyrics = m_song.Lyrics();
    if (const std::optional<std::size_t> selected = m_song.Sheet.selected())
        return lyrics.events()[*selected].tick;
    // The column is asked for only when the lyrics hold the slot; otherwise an empty span leads to
    // the slot's first tick below.
    const std::span<const LyricEvent> column = lyrics.holds(m_song.Current()) ? lyrics.column(m_song.Current())
                                                                             : std::span<const LyricEvent>();
    // Past the slot's syllables: after them all.
    return column.empty() || m_song.Sheet.CurrentPart == 0 ? lyrics.firstTick(m_song.Current()) : column.back().tick + 1;
}

std::optional<std::size_t> KaraokePreview::shownScreen() const
{
    // The result is an index into m_screens, or nothing when no screen fits, so callers test it
    // before indexing.
    return playing() ? lyrics::screenWhilePlaying(m_screens, m_player.PlayPosition())
                     : lyrics::screenAtSlot(m_screens, m_song.Current());
}

void KaraokePreview::setLyricFamilies(const QStringList& families)
{
    // Changing a copy of the pane's own font keeps its other attributes, and the layouts take the
    // families from there.
    QFont font = m_pane->font();
    font.setFamilies(families);
    m_pane->setFont(font);
    m_pane->update();
}

QFont KaraokePreview::lyricFont() const { return m_pane->font(); }

QFont KaraokePreview::screenFont() const
{
    const std::optional<std::size_t> screen = shownScreen();
    // With no screen there is no layout to take a font from, so the pane's font in bold stands in.
    if (!screen) {
        QFont font = m_pane->font();
        font.setBold(true);
        return font;
    }
    return screens::layOutScreen(m_screens[*screen], m_pane->font(), m_pane->size()).font;
}

std::vector<ShownSyllable> KaraokePreview::shownSyllables() const
{
    std::vector<ShownSyllable> shown;
    const std::optional<std::size_t> screen = shownScreen();
    if (!screen)
        return shown;
    const screens::ScreenLayout layout = screens::layOutScreen(m_screens[*screen], m_pane->font(), m_pane->size());
    for (const screens::LaidSyllable& laid : layout.syllables)
        shown.push_back({laid.slot, laid.text, laid.box, sung(laid.slot, laid.tick)});
    return shown;
}

std::optional<Slot> KaraokePreview::slotAt(QPointF point) const
{
    // The first box that holds the point wins; a point outside them all gives no slot, and the
    // click then does nothing.
    for (const ShownSyllable& syllable : shownSyllables())
        if (syllable.box.contains(point))
            return syllable.slot;
    return std::nullopt;
}

void KaraokePreview::paint(QPainter& painter) const
{
    painter.fillRect(m_pane->rect(), screens::kGround);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Only a song without screens gets the message; when there are screens but none fits the
    // position, the pane stays plain ground.
    if (m_screens.empty()) {
        painter.setPen(screens::kUnsung);
        painter.drawText(m_pane->rect(), Qt::AlignCenter, qs(kPreviewNoLyrics));
        return;
    }
    const std::optional<std::size_t> screen = shownScreen();
    if (!screen)
        return;
    const screens::ScreenLayout layout = screens::layOutScreen(m_screens[*screen], m_pane->font(), m_pane->size());
    // The zero offset keeps the painted boxes in pane coordinates, the same ones slotAt compares a
    // click with.
    screens::paintScreen(painter, layout, QPointF(0, 0),
        [this](const screens::LaidSyllable& laid) { return sung(laid.slot, laid.tick); });
}

void KaraokePreview::clicked(QPointF point)
{
    if (const std::optional<Slot> slot = slotAt(point))
        m_choose(*slot);
}

} // namespace tw::ui
