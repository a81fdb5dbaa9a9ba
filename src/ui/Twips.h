// Window layout in twips, the unit the program's forms are laid out in, at the score
// canvas's 15 twips to a device-independent pixel.
#pragma once

#include "ui/QtCanvas.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tw::ui {

// Every layout number of the forms is a multiple of 15, so this is exact for them.
constexpr int pixelsOfTwips(int twips)
{
    return static_cast<int>(twips / tw::kTwipsPerPixel + 0.5);
}
static_assert(pixelsOfTwips(7575) == 505 && pixelsOfTwips(4215) == 281);

inline QPoint twipsPoint(int x, int y)
{
    return {pixelsOfTwips(x), pixelsOfTwips(y)};
}
inline QSize twipsSize(int width, int height)
{
    return {pixelsOfTwips(width), pixelsOfTwips(height)};
}
inline QRect twipsRect(int x, int y, int width, int height)
{
    return {twipsPoint(x, y), twipsSize(width, height)};
}

} // namespace tw::ui
