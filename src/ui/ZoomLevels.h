// The zoom steps of the View menu: from 50 % to 300 % of actual size.
#pragma once

#include <array>
#include <optional>

namespace tw::ui {

inline constexpr std::array kZoomLevels{0.5, 0.67, 0.75, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
inline constexpr double kActualSize = 1.0;

// The next step above or below `zoom`, which need not be a step itself; none beyond the ends.
inline std::optional<double> zoomedIn(double zoom)
{
    for (double level : kZoomLevels)
        if (level > zoom + 1e-9)
            return level;
    return std::nullopt;
}
inline std::optional<double> zoomedOut(double zoom)
{
    for (auto level = kZoomLevels.rbegin(); level != kZoomLevels.rend(); ++level)
        if (*level < zoom - 1e-9)
            return *level;
    return std::nullopt;
}
// A zoom the view can take (a remembered one may come from anywhere).
inline bool zoomWithinRange(double zoom)
{
    return zoom >= kZoomLevels.front() && zoom <= kZoomLevels.back();
}

} // namespace tw::ui
