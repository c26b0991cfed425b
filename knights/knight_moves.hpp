// The eight knight moves as (row step, column step), always tried in this
// order: clockwise from the move two rows up and one column right. A negative
// row step goes up, a negative column step goes left. The order decides which
// solution a search meets first.
#pragma once

#include <array>

namespace knights {

struct Move {
  int row;
  int column;
};

inline constexpr std::array<Move, 8> KnightMoves = {{
    {-2, +1}, {-1, +2}, {+1, +2}, {+2, +1}, {+2, -1}, {+1, -2}, {-1, -2}, {-2, -1},
}};

}  // namespace knights
