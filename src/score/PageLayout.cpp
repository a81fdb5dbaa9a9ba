// The page's rows and the slots in them.
#include "PageLayout.h"

#include "ScoreDrawer.h"

#include <cmath>
#include <limits>

namespace tw::score {

namespace {
// Far beyond any page, yet well inside Slot: a press is never that far off.
constexpr double kFarTwips = 1e15;
} // namespace

int RowsThatFit(std::int64_t heightTwips)
{
    return static_cast<int>(std::clamp<std::int64_t>(heightTwips / kRowHeight, 1, std::numeric_limits<int>::max()));
}

std::optional<Slot> ColumnOf(double xTwips)
{
    if (!std::isfinite(xTwips))
        return std::nullopt;
    // nearbyint rounds in the current mode, which the program leaves at halves to even.
    const double offset = std::clamp(std::nearbyint(xTwips - kFirstColumnX), -kFarTwips, kFarTwips);
    return static_cast<Slot>(offset) / kColumnWidth;
}

SlotPlace PageLayout::placeOf(Slot s) const
{
    int row = 0;
    if (s > last())
        row = m_rows - 1;
    else if (s >= m_first)
        row = static_cast<int>((s - m_first) / m_columns);
    return {row, (s - rowFirst(row)) * kColumnWidth + kFirstColumnX};
}

std::optional<Slot> PageLayout::hitTest(double x, double y) const
{
    const std::optional<Slot> column = ColumnOf(x);
    if (!column || std::isnan(y))
        return std::nullopt;
    const double below = std::floor(y / kRowHeight);
    const int row = below <= 0 ? 0 : below >= m_rows - 1 ? m_rows - 1 : static_cast<int>(below);
    const bool within = *column >= 0 && *column < m_columns;
    const bool runsOn = (row == 0 && *column < 0) || (lastRow(row) && *column >= m_columns);
    if (!within && !runsOn)
        return std::nullopt;
    return rowFirst(row) + *column;
}

} // namespace tw::score
