// The search for the first round trip of the knight through the king.
//
// SearchTrip rides the board depth first, trying the knight moves in table
// order at every square. Before it enters a free square it asks whether a
// trip can still be closed from there: before the king is reached, two rides
// must leave the king's square, one to the square being entered and one to
// the knight's own square, through free squares and sharing none of them;
// once the king is on the path, one ride must lead from the square being
// entered back to the knight's square. A square that fails the test is left
// out, and with it a branch that could hold no trip, so the first trip met is
// the one the exhaustive search meets; and since every square entered can
// still be closed, the search never backs out of a dead end: it walks
// straight to its trip, or, when none exists, ends at the knight's square.
#include "knights/trip_search.hpp"

#include <functional>

#include "console/console.hpp"
#include "console/recursive.hpp"
#include "knights/knight_moves.hpp"

using namespace console;

namespace knights {

TripBoard TripBoard::Empty() {
  TripBoard board;
  for (int row = -1; row <= kTripSize + 2; ++row) {
    for (int column = -1; column <= kTripSize + 2; ++column) {
      const bool playing = row >= 1 && row <= kTripSize && column >= 1 && column <= kTripSize;
      board.Cell(row, column) = playing ? 0 : kBlocked;
    }
  }
  return board;
}

Square PickSquare(const std::function<int()>& draw) {
  const int row = draw();
  const int column = draw();
  return {row, column};
}

void PlacePieces(TripBoard& board, const std::function<int()>& draw) {
  do {
    board.king = PickSquare(draw);
  } while (board.Cell(board.king) != 0);
  do {
    board.knight = PickSquare(draw);
  } while (board.Cell(board.knight) != 0 || board.knight == board.king);
}

namespace {

// Sets of playing squares, one bit each: bit 8 * (row - 1) + (column - 1).
using Squares = std::uint64_t;

constexpr int Index(int row, int column) { return (row - 1) * kTripSize + (column - 1); }
constexpr Squares Bit(int index) { return Squares{1} << index; }

constexpr Squares kColumn1 = 0x0101010101010101u;
constexpr Squares kColumn2 = kColumn1 << 1;
constexpr Squares kColumn7 = kColumn1 << 6;
constexpr Squares kColumn8 = kColumn1 << 7;

// Every square a knight's move from some square of the set.
constexpr Squares Spread(Squares s) {
  return ((s << 17) & ~kColumn1) | ((s << 15) & ~kColumn8) | ((s << 10) & ~(kColumn1 | kColumn2)) |
         ((s << 6) & ~(kColumn7 | kColumn8)) | ((s >> 17) & ~kColumn8) | ((s >> 15) & ~kColumn1) |
         ((s >> 10) & ~(kColumn7 | kColumn8)) | ((s >> 6) & ~(kColumn1 | kColumn2));
}

// True when a ride from `from` reaches a square of `to`, passing only
// through squares of `through`.
bool Reaches(Squares from, Squares to, Squares through) {
  Squares seen = from;
  Squares frontier = from;
  while (frontier != 0) {
    Squares next = Spread(frontier);
    if ((next & to) != 0) return true;
    next &= through & ~seen;
    seen |= next;
    frontier = next;
  }
  return false;
}

// True when two rides leave the king's square, one reaching `entered` and
// one reaching `home`, through squares of `through` and sharing none. They
// exist unless one square stands on every ride from the king to either end
// (the ends taken together as one goal, a single square then parts the king
// from it). Such a square lies on every ride, on the shortest one too, so it
// is enough to take away each square of the shortest ride in turn, its end
// included, and see whether the king still reaches an end.
bool TwoRides(Squares king, Squares entered, Squares home, Squares through) {
  const Squares ends = entered | home;
  // The king's square, then the squares first met after one, two, ... moves.
  std::array<Squares, 65> layer{};
  int last = 0;
  layer[0] = king;
  Squares seen = king;
  Squares met = 0;
  while ((met = Spread(layer[static_cast<std::size_t>(last)]) & ends) == 0) {
    const Squares next = Spread(layer[static_cast<std::size_t>(last)]) & through & ~seen;
    if (next == 0) return false;
    seen |= next;
    layer[static_cast<std::size_t>(++last)] = next;
  }
  // Back from the end met first to the king, one square of each layer:
  // each square of this ride in turn is taken away.
  Squares square = met & (~met + 1);
  if (!Reaches(king, ends & ~square, through)) return false;
  for (int at = last; at >= 1; --at) {
    const Squares before = Spread(square) & layer[static_cast<std::size_t>(at)];
    square = before & (~before + 1);
    if (!Reaches(king, ends, through & ~square)) return false;
  }
  return true;
}

// One search: the board being searched, the pieces' squares with it, and
// the search's own state. Each FindTrip has its own, so that searches can
// run side by side.
class TripSearch {
 public:
  TripSearch(const TripBoard& start, std::uint64_t activation_limit)
      : board_(start), activation_limit_(activation_limit) {
    for (int row = 1; row <= kTripSize; ++row) {
      for (int column = 1; column <= kTripSize; ++column) {
        if (board_.Cell(row, column) == 0) free_squares_ |= Bit(Index(row, column));
      }
    }
  }

  TripOutcome Run() {
    SearchTrip(board_.knight.row, board_.knight.column, 1);
    TripOutcome outcome;
    outcome.found = found_;
    // Every square entered is freed again on the way back: without a trip
    // the board stands as it started.
    outcome.board = found_ ? closed_ : board_;
    outcome.activations = activations_;
    outcome.stopped = stopped_;
    return outcome;
  }

 private:
  // True when a trip can still be closed after the knight enters the free
  // square (row, column).
  bool CanStillClose(int row, int column) const {
    const int entered = Index(row, column);
    const int king = Index(board_.king.row, board_.king.column);
    const Squares home = Bit(Index(board_.knight.row, board_.knight.column));
    const Squares through = free_squares_ & ~Bit(entered);
    if (board_.Cell(board_.king) != 0 || entered == king) return Reaches(Bit(entered), home, through);
    return TwoRides(Bit(king), Bit(entered), home, through & ~Bit(king));
  }

  TripBoard board_;
  const std::uint64_t activation_limit_;
  bool found_ = false;
  TripBoard closed_;
  std::uint64_t activations_ = 0;
  bool stopped_ = false;
  Squares free_squares_ = 0;  // the playing squares that hold 0
  // The stack admits this many nested activations; the search never nests
  // more than one per playing square plus one.
  NestingLimit nesting_{5390};

  // The search from (row, column), the knight's step `step` of the path.
  // A square from which the trip can no longer be closed is left out.
  const Recursive<void(int, int, Integer), std::function<void(int, int, Integer)>> SearchTrip{
      {"SearchTrip", "row", "column", "step"}, nesting_, [this](int row, int column, Integer step) {
        if (++activations_ > activation_limit_) stopped_ = true;
        if (found_ || stopped_) return;
        if (Square{row, column} == board_.knight && board_.Cell(board_.king) != 0) {
          found_ = true;
          closed_ = board_;
        }
        Integer& cell = board_.Cell(row, column);
        if (cell != 0) return;
        if (step > 1 && !CanStillClose(row, column)) return;
        cell = step;
        free_squares_ &= ~Bit(Index(row, column));
        for (const Square move : KnightMoves) SearchTrip(row + move.row, column + move.column, Add(step, 1));
        free_squares_ |= Bit(Index(row, column));
        cell = 0;
      }};
};

}  // namespace

TripOutcome FindTrip(const TripBoard& start, std::uint64_t activation_limit) {
  TripSearch search(start, activation_limit);
  return search.Run();
}

}  // namespace knights
