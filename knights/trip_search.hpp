// The search of knighttrip: the first round trip from the knight's square
// through the king's square and back, met by depth-first backtracking in
// the fixed order of the knight moves.
//
// The search leaves out every square from which the trip can no longer be
// closed, so it meets the same first trip as the exhaustive search would,
// or finds out at once that there is none, and every search ends quickly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "console/integer.hpp"
#include "knights/knight_moves.hpp"

namespace knights {

inline constexpr int kTripSize = 8;

// The board with a border two cells wide: rows and columns -1 to 10, the
// playing squares 1 to 8. A cell holds -1 (border or burnt), 0 (free) or
// the step at which the knight reached it on the path being built. The
// board also holds the squares of the king and of the knight, where every
// trip starts and ends.
struct TripBoard {
  std::array<std::array<console::Integer, kTripSize + 4>, kTripSize + 4> cells{};
  Square king{};
  Square knight{};

  console::Integer& Cell(int row, int column) {
    return cells[static_cast<std::size_t>(row + 1)][static_cast<std::size_t>(column + 1)];
  }
  console::Integer Cell(int row, int column) const {
    return cells[static_cast<std::size_t>(row + 1)][static_cast<std::size_t>(column + 1)];
  }
  console::Integer& Cell(Square s) { return Cell(s.row, s.column); }
  console::Integer Cell(Square s) const { return Cell(s.row, s.column); }

  // Border all round, every playing square free, no pieces placed.
  static TripBoard Empty();

  friend bool operator==(const TripBoard&, const TripBoard&) = default;
};

// A square picked by two draws of `draw`, each from 1 to 8 (at random, or
// as KNIGHTTRIP_DRAWS gives them): the row first, then the column.
Square PickSquare(const std::function<int()>& draw);

// Places the king and then the knight on the board, whose burnt squares are
// set: each piece on squares drawn until one is free, the knight's square
// never the king's.
void PlacePieces(TripBoard& board, const std::function<int()>& draw);

struct TripOutcome {
  bool found = false;
  // The board as it stood when the trip closed: the knight's square holds
  // 1, every square of the trip its step; the board searched when none.
  TripBoard board;
  // Activations of SearchTrip the search took.
  std::uint64_t activations = 0;
  // True when the search was stopped at its limit of activations.
  bool stopped = false;
};

// Searches the board for the first trip. The board's playing squares hold
// 0 or -1, and the king and the knight stand on two different free squares.
// The search never takes more than 1 + 8 * 64 activations; a caller may
// stop it earlier, after `activation_limit`. Each call keeps its state to
// itself, so calls may run at once on different threads.
TripOutcome FindTrip(const TripBoard& start, std::uint64_t activation_limit = UINT64_MAX);

}  // namespace knights
