// Start-up timing for bench/report: with TW_FIRST_PAINT set in the environment,
// `tunewright FILE` prints how long after the process started the score view was first
// painted with FILE's notes on it, then quits.
#pragma once

#include <functional>

class QWidget;

namespace tw::window {

// TW_FIRST_PAINT is set (to anything but empty).
bool firstPaintTimed();

// Call before the song is opened: the first time `scoreView` paints while songShown() holds,
// prints "first paint: N ms after the process started" on stdout (the time the paint began)
// and ends the event loop.
void reportFirstPaint(QWidget& scoreView, std::function<bool()> songShown);

} // namespace tw::window
