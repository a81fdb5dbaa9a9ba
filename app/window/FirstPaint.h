// Start-up timing for bench/report: with TW_FIRST_PAINT set in the environment,
// `tunewright FILE` prints how long after the process started the score view was first
// painted with FILE's notes on it, then quits.
#pragma once

class QWidget;

namespace tw::window {

// TW_FIRST_PAINT is set (to anything but empty).
bool firstPaintTimed();

// Call once the song is loaded and its first page drawn into `scoreView`'s picture: the next
// time the view has painted and its window has been flushed, prints
// "first paint: N ms after the process started" on stdout and ends the event loop.
void reportNextPaint(QWidget& scoreView);

} // namespace tw::window
