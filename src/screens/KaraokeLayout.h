// A karaoke screen laid out in an area: the largest font at which its lines fit, each line
// centred, and where each syllable stands. The preview, the CD+G graphics and the video all
// lay their screens out here, so that they break and place the words alike.
#pragma once

#include "lyrics/KaraokeScreens.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace tw::screens {

// The colours of a karaoke screen: light words on a dark ground, sung ones turning warm.
inline const QColor kGround(16, 24, 64);
inline const QColor kUnsung(255, 255, 255);
inline const QColor kSung(255, 176, 32);
// The text fills at most this part of the area's width and height.
constexpr double kFill = 0.9;

struct LaidSyllable {
    Slot slot = 0;
    Tick tick = 0;
    QString text;
    QRectF box; // in the area's units, from its top-left corner
};

struct ScreenLayout {
    QFont font;
    double ascent = 0; // from a box's top to the text's baseline
    std::vector<LaidSyllable> syllables;
};

// `base` gives the family; the screen is drawn in its bold, at the largest pixel size that
// fits kFill of `area` (at least 1, at most `largest` when that is given), its lines one
// under another in the middle.
ScreenLayout layOutScreen(const lyrics::KaraokeScreen& screen, const QFont& base, QSizeF area, int largest = 0);

// Paints the laid-out syllables at `origin`, each in kSung when `sung` says so, else kUnsung.
// The ground is the caller's.
void paintScreen(QPainter& painter, const ScreenLayout& layout, QPointF origin,
    const std::function<bool(const LaidSyllable&)>& sung);

} // namespace tw::screens
