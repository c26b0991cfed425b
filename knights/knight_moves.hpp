// The squares of a knight board and the eight knight moves.
#pragma once

#include <array>

#include "console/integer.hpp"

namespace knights {

// A square (row, column), row 1 at the top and column 1 at the left; or a
// move, as the steps (row step, column step) that it adds to a square.
struct Square {
  int row;
  int column;

  friend bool operator==(Square, Square) = default;
};

// The cell value that stops the knight: the border around the playing
// squares, and in knighttrip a burnt square too.
inline constexpr console::Integer kBlocked = -1;

// The eight knight moves, always tried in this order: clockwise from the
// move two rows up and one column right. A negative row step goes up, a
// negative column step goes left. The order decides which solution a search
// meets first.
inline constexpr std::array<Square, 8> KnightMoves = {{
    {-2, +1},
    {-1, +2},
    {+1, +2},
    {+2, +1},
    {+2, -1},
    {+1, -2},
    {-1, -2},
    {-2, -1},
}};

}  // namespace knights
