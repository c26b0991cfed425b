// The faster way knighttour takes to the same tours while nobody watches
// its search: the same depth-first search in the same move order, which
// finds the same tours in the same order, with whole branches that hold no
// tour left out:
// - a move onto the border or onto a square already on the path is not
//   made at all (the plain search would enter it and return at once);
// - a path that leaves a free square with no free square a knight's move
//   from it goes no further: that square can never be entered and left
//   again, so no tour follows while more than one square is free.
#pragma once

#include "console/integer.hpp"

namespace knights {

inline constexpr int kTourSize = 5;

// The 5 x 5 board with a border two cells wide: rows and columns -1 to 7,
// the cell of (row, column) at [row + 1][column + 1]; -1 for the border, 0
// for a free square, the step at which the knight reached a square.
using TourBoard = console::Integer[kTourSize + 4][kTourSize + 4];

// What the plain search's call for (row, column) at `step` does on the
// board: every tour it completes placed on the board and handed to
// `complete`, and the board left as it was found.
void QuickTours(TourBoard& board, int row, int column, console::Integer step, void (*complete)());

}  // namespace knights
