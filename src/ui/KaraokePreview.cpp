// The karaoke preview's breaking, layout, painting and clicks.
#include "ui/KaraokePreview.h"

#include "textcodec/SongConverters.h"
#include "ui/UiTexts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tw::ui {

namespace {

// The colours of a karaoke screen: light words on a dark ground, sung ones turning warm.
const QColor kGround(16, 24, 64);
const QColor kUnsung(255, 255, 255);
const QColor kSung(255, 176, 32);
// The text fills at most this part of the pane's width and height.
constexpr double kFill = 0.9;
// Fonts are measured at this size and scaled to fit: glyph widths grow in proportion.
constexpr int kMeasuredPixels = 100;

} // namespace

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
    m_stale = true;
    if (!isVisible())
        return;
    m_screens = lyrics::karaokeScreens(m_song, textcodec::songDecoder(m_song.Encoding));
    m_stale = false;
    m_pane->update();
}

void KaraokePreview::currentChanged()
{
    m_pane->update();
}

void KaraokePreview::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    if (m_stale)
        songChanged();
}

bool KaraokePreview::playing() const
{
    return m_player.DeviceMode() == kModePlaying;
}

bool KaraokePreview::sung(const lyrics::KaraokeSyllable& syllable) const
{
    if (playing())
        return syllable.slot <= m_player.PlayPosition();
    // Stopped, what comes before the selected syllable counts as sung.
    return syllable.tick < selectionTick();
}

Tick KaraokePreview::selectionTick() const
{
    const LyricArray& lyrics = m_song.Lyrics();
    if (const std::optional<std::size_t> selected = m_song.Sheet.selected())
        return lyrics.events()[*selected].tick;
    const std::span<const LyricEvent> column = lyrics.holds(m_song.Current()) ? lyrics.column(m_song.Current())
                                                                             : std::span<const LyricEvent>();
    // Past the slot's syllables: after them all.
    return column.empty() || m_song.Sheet.CurrentPart == 0 ? lyrics.firstTick(m_song.Current()) : column.back().tick + 1;
}

std::optional<std::size_t> KaraokePreview::shownScreen() const
{
    return playing() ? lyrics::screenWhilePlaying(m_screens, m_player.PlayPosition())
                     : lyrics::screenAtSlot(m_screens, m_song.Current());
}

void KaraokePreview::setLyricFamilies(const QStringList& families)
{
    QFont font = m_pane->font();
    font.setFamilies(families);
    m_pane->setFont(font);
    m_pane->update();
}

QFont KaraokePreview::screenFont() const
{
    QFont font = m_pane->font();
    font.setBold(true);
    font.setPixelSize(kMeasuredPixels);
    const std::optional<std::size_t> screen = shownScreen();
    if (!screen)
        return font;
    const QFontMetricsF measured(font);
    double widest = 1;
    const auto& lines = m_screens[*screen].lines;
    for (const lyrics::KaraokeLine& line : lines) {
        double width = 0;
        for (const lyrics::KaraokeSyllable& syllable : line.syllables)
            width += measured.horizontalAdvance(QString::fromStdString(syllable.text));
        widest = std::max(widest, width);
    }
    const double tall = measured.lineSpacing() * static_cast<double>(lines.size());
    const double scale =
        std::min(kFill * m_pane->width() / widest, kFill * m_pane->height() / tall);
    font.setPixelSize(std::max(1, static_cast<int>(std::floor(kMeasuredPixels * scale))));
    return font;
}

std::vector<ShownSyllable> KaraokePreview::shownSyllables() const
{
    std::vector<ShownSyllable> shown;
    const std::optional<std::size_t> screen = shownScreen();
    if (!screen)
        return shown;
    const QFontMetricsF metrics(screenFont());
    const auto& lines = m_screens[*screen].lines;
    const double lineHeight = metrics.lineSpacing();
    double top = (m_pane->height() - lineHeight * static_cast<double>(lines.size())) / 2;
    for (const lyrics::KaraokeLine& line : lines) {
        // Each syllable measured on its own, so that a song without marks, one long line,
        // takes a measure per syllable and not one per syllable of everything before it.
        std::vector<std::pair<QString, double>> measured;
        double width = 0;
        for (const lyrics::KaraokeSyllable& syllable : line.syllables) {
            QString text = QString::fromStdString(syllable.text);
            const double advance = metrics.horizontalAdvance(text);
            measured.emplace_back(std::move(text), advance);
            width += advance;
        }
        double x = (m_pane->width() - width) / 2;
        for (std::size_t i = 0; i < measured.size(); ++i) {
            const Slot slot = line.syllables[i].slot;
            shown.push_back({slot, measured[i].first, QRectF(x, top, measured[i].second, lineHeight),
                sung(line.syllables[i])});
            x += measured[i].second;
        }
        top += lineHeight;
    }
    return shown;
}

std::optional<Slot> KaraokePreview::slotAt(QPointF point) const
{
    for (const ShownSyllable& syllable : shownSyllables())
        if (syllable.box.contains(point))
            return syllable.slot;
    return std::nullopt;
}

void KaraokePreview::paint(QPainter& painter) const
{
    painter.fillRect(m_pane->rect(), kGround);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_screens.empty()) {
        painter.setPen(kUnsung);
        painter.drawText(m_pane->rect(), Qt::AlignCenter, qs(kPreviewNoLyrics));
        return;
    }
    const QFont font = screenFont();
    painter.setFont(font);
    const double ascent = QFontMetricsF(font).ascent();
    for (const ShownSyllable& syllable : shownSyllables()) {
        painter.setPen(syllable.sung ? kSung : kUnsung);
        painter.drawText(QPointF(syllable.box.left(), syllable.box.top() + ascent), syllable.text);
    }
}

void KaraokePreview::clicked(QPointF point)
{
    if (const std::optional<Slot> slot = slotAt(point))
        m_choose(*slot);
}

} // namespace tw::ui
