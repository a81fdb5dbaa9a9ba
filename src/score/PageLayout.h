// Where a page of the score puts its slots: rows of columns down the view, each row a grand
// staff with its lyric lines, the rows continuing the song. Every part of the window that
// draws, scrolls, follows playback or maps a press to a slot asks this one layout.
#pragma once

#include "model/Song.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace tw::score {

// One row's height in twips: the staves, three lyric lines under them and a gap; the
// starting view is exactly one row high.
constexpr int kRowHeight = 4215;
// How many stacked syllables of one column a row has room for; in a row with another
// below it the rest are cut, so that they never run into that row's staves. The last
// row's run on to the view's bottom edge, as the single row always did.
constexpr int kLyricLinesPerRow = 3;

// The rows a view `heightTwips` high shows: one at the starting height and below it.
int RowsThatFit(std::int64_t heightTwips);

// The column a press at x twips falls in, counted from the row's first (which is 0):
// x - 600 rounded to a whole number, halves to even, then divided by 500 dropping the
// fraction (toward zero). So x 101..1099 gives 0, 1100 gives 1 and x <= 100 gives -1 or
// less. Nothing for a position that is not a number.
std::optional<Slot> ColumnOf(double xTwips);

// A slot's place on the page: its row and its column's x, in twips.
struct SlotPlace {
    int row;
    std::int64_t x;
    bool operator==(const SlotPlace&) const = default;
};

class PageLayout {
public:
    // `columns` and `rows` below 1 are taken as 1; the page starts at slot `first`.
    PageLayout(int columns, int rows, Slot first)
        : m_columns(std::max(columns, 1)), m_rows(std::max(rows, 1)), m_first(first) {}

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    Slot first() const { return m_first; }
    // The slots the page shows: every row's columns.
    Slot slotCount() const { return Slot{m_columns} * m_rows; }
    // A page turns by two slots fewer than it shows, so that the slot that ran off its
    // last row comes back in the first row's third column.
    Slot turn() const { return slotCount() - 2; }
    Slot last() const { return m_first + slotCount() - 1; }
    bool shows(Slot s) const { return s >= m_first && s <= last(); }

    // The top of row `row`: the staves, notes and lyrics of a row are drawn at the single
    // row's heights moved down by it.
    static std::int64_t rowY(int row) { return std::int64_t{row} * kRowHeight; }
    Slot rowFirst(int row) const { return m_first + Slot{row} * m_columns; }
    Slot rowLast(int row) const { return rowFirst(row) + m_columns - 1; }
    bool lastRow(int row) const { return row == m_rows - 1; }

    // Where slot s is drawn. Off the page a slot goes where its row would carry it on:
    // one before the page left of the first row, one after it right of the last row,
    // outside the view either way (a single row draws every slot at its column's x).
    SlotPlace placeOf(Slot s) const;
    // The slot whose column (ColumnOf) a press at (x, y) twips falls in: y picks the row,
    // above the page the first and below the last row's top the last. Left of the first
    // row's columns and right of the last row's the columns run on as placeOf puts slots;
    // beside any other row's columns there is no slot. Nothing for a position that is
    // not a number.
    std::optional<Slot> hitTest(double x, double y) const;

private:
    int m_columns;
    int m_rows;
    Slot m_first;
};

} // namespace tw::score
