// The karaoke preview, a dock below the score: the lyrics screen by screen as a karaoke
// player shows them, in a font as large as the pane allows, the sung syllables in another
// colour. It follows the player as the green slot does and, stopped, shows the current slot's
// screen; a click on a syllable makes its slot current.
#pragma once

#include "lyrics/KaraokeScreens.h"
#include "model/Song.h"
#include "playback/SequencerPlayer.h"

#include <QDockWidget>
#include <QFont>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tw::ui {

// A syllable of the shown screen where the pane draws it.
struct ShownSyllable {
    Slot slot;
    QString text;
    QRectF box; // in the pane's pixels
    bool sung;
};

class KaraokePreview final : public QDockWidget {
    Q_OBJECT
public:
    // `choose` makes a slot current, as a right-click on the score does.
    KaraokePreview(const Song& song, const SequencerPlayer& player, std::function<void(Slot)> choose,
        QWidget* parent);

    // The lyrics, their encoding or the whole song changed: broken into screens again.
    void songChanged();
    // The current slot moved: shown again.
    void currentChanged();
    // The families its screens are drawn in (see lyricFamilies).
    void setLyricFamilies(const QStringList& families);
    // The font the lyrics are drawn in, with the families of every script they hold.
    QFont lyricFont() const;

    QWidget* pane() const { return m_pane; }
    // The screen shown now, by the player's position while it plays, else by the current slot.
    std::optional<std::size_t> shownScreen() const;
    // The shown screen's syllables laid out in the pane: what is painted and what a click hits.
    std::vector<ShownSyllable> shownSyllables() const;
    // The font the shown screen is drawn in, the largest that fits the pane.
    QFont screenFont() const;
    // The slot of the syllable at a point of the pane.
    std::optional<Slot> slotAt(QPointF point) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Pane;
    bool playing() const;
    // A syllable counts as sung once the player has reached its slot; stopped, once the
    // current slot is past it.
    bool sung(Slot slot, Tick tick) const;
    // The tick the selection stands at, before which the syllables count as sung.
    Tick selectionTick() const;
    void paint(QPainter& painter) const;
    void clicked(QPointF point);

    const Song& m_song;
    const SequencerPlayer& m_player;
    std::function<void(Slot)> m_choose;
    QWidget* m_pane = nullptr; // a Pane
    std::vector<lyrics::KaraokeScreen> m_screens;
    bool m_stale = true; // the song changed while the pane was hidden
};

} // namespace tw::ui
