// Karaoke screens drawn as CD+G pictures and handed to the encoder at their times.
#include "screens/CdgKaraoke.h"

#include "lyrics/SlotTimes.h"
#include "screens/KaraokeLayout.h"
#include "screens/ScreenTimes.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace tw::screens {

namespace {

// The palette: the preview's three colours in CD+G's four bits each.
enum PaletteIndex : std::uint8_t { kGroundIndex = 0, kUnsungIndex = 1, kSungIndex = 2 };

cdg::CdgColour fourBits(const QColor& colour)
{
    const auto nibble = [](int value) { return static_cast<std::uint8_t>((value * 15 + 127) / 255); };
    return {nibble(colour.red()), nibble(colour.green()), nibble(colour.blue())};
}

class Painter {
public:
    explicit Painter(const QFont& font) : m_font(font), m_image(cdg::CdgScreen::kWidth, cdg::CdgScreen::kHeight, QImage::Format_RGB32)
    {
        // One colour per pixel: the palette has no shades between words and ground.
        m_font.setStyleStrategy(QFont::NoAntialias);
        m_screen.setColour(kGroundIndex, fourBits(kGround));
        m_screen.setColour(kUnsungIndex, fourBits(kUnsung));
        m_screen.setColour(kSungIndex, fourBits(kSung));
    }

    const cdg::CdgScreen& draw(const ScreenLayout* layout, std::optional<Tick> sungThrough)
    {
        m_image.fill(kGround);
        if (layout) {
            QPainter painter(&m_image);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            paintScreen(painter, *layout, QPointF(cdg::CdgScreen::kSafeLeft, cdg::CdgScreen::kSafeTop),
                [&](const LaidSyllable& s) { return sungThrough && s.tick <= *sungThrough; });
        }
        const QRgb sung = kSung.rgb();
        const QRgb unsung = kUnsung.rgb();
        for (int y = 0; y < cdg::CdgScreen::kHeight; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
            for (int x = 0; x < cdg::CdgScreen::kWidth; ++x) {
                const QRgb pixel = row[x] | 0xFF000000u;
                m_screen.setPixel(x, y, pixel == sung ? kSungIndex : pixel == unsung ? kUnsungIndex : kGroundIndex);
            }
        }
        return m_screen;
    }

    ScreenLayout layOut(const lyrics::KaraokeScreen& screen) const
    {
        return layOutScreen(screen, m_font, QSizeF(cdg::CdgScreen::kSafeWidth, cdg::CdgScreen::kSafeHeight),
            kCdgLargestPixels);
    }

private:
    QFont m_font;
    QImage m_image;
    cdg::CdgScreen m_screen;
};

} // namespace

CdgKaraokeSummary writeKaraokeCdg(const Song& song, const std::vector<lyrics::KaraokeScreen>& screens,
    const CdgKaraokeOptions& options, const cdg::CdgSink& sink, const CdgProgress& progress)
{
    // The packet of a moment of the audio.
    const auto packetAt = [&](double seconds) -> std::uint64_t {
        const double packet = std::round((seconds + options.delaySeconds) * static_cast<double>(cdg::kPacketsPerSecond));
        return packet > 0 ? static_cast<std::uint64_t>(packet) : 0;
    };
    const std::uint64_t total = packetAt(options.endSeconds);
    CdgKaraokeSummary summary;
    cdg::CdgEncoder encoder(sink);
    Painter painter(options.font);
    const auto show = [&](const ScreenLayout* layout, std::optional<Tick> sungThrough, double seconds) {
        // The song's own seconds, played at the audio's speed.
        encoder.show(painter.draw(layout, sungThrough), packetAt(seconds / options.speed));
        if (progress && !progress(encoder.packetsWritten(), std::max(total, encoder.packetsWritten())))
            summary.cancelled = true;
        return !summary.cancelled;
    };

    // From the start the ground is the screens' own, with the title on it when there is one.
    const lyrics::KaraokeScreen title = titleScreen(options.titleLines);
    const ScreenLayout titleLayout = painter.layOut(title);
    // It is due a little in, after the player's opening clear, and before the first screen.
    const double opening = screens.empty() ? 0 : std::min(1.0, screenSeconds(song, screens, 0) / 2);
    bool going = show(title.lines.empty() ? nullptr : &titleLayout, std::nullopt, opening);
    for (std::size_t i = 0; going && i < screens.size(); ++i) {
        const ScreenLayout layout = painter.layOut(screens[i]);
        going = show(&layout, std::nullopt, screenSeconds(song, screens, i));
        // Syllables that share a tick turn together.
        std::set<Tick> ticks;
        for (const LaidSyllable& s : layout.syllables)
            ticks.insert(s.tick);
        for (auto it = ticks.begin(); going && it != ticks.end(); ++it)
            going = show(&layout, *it, lyrics::secondsAtTick(song, *it));
    }
    if (!going)
        return summary;
    // The last screen stays, sung, to the end of the audio.
    encoder.finish(total);
    summary.packets = encoder.packetsWritten();
    summary.latePackets = encoder.latePackets();
    summary.maxLateness = encoder.maxLateness();
    if (progress)
        progress(summary.packets, summary.packets);
    return summary;
}

} // namespace tw::screens
