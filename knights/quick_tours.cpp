#include "knights/quick_tours.hpp"

#include <bit>
#include <cstdint>

#include "console/console.hpp"
#include "knights/knight_moves.hpp"

namespace knights {

namespace {

using console::Integer;

constexpr int kSquares = kTourSize * kTourSize;

constexpr std::uint32_t Bit(int row, int column) { return std::uint32_t{1} << ((row - 1) * kTourSize + column - 1); }
constexpr bool Playing(int row, int column) {
  return row >= 1 && row <= kTourSize && column >= 1 && column <= kTourSize;
}

// The moves that stay on the board from each square, in table order.
struct Targets {
  int count = 0;
  Square square[8]{};
  std::uint32_t squares = 0;  // the same squares, one bit each
};

struct Reach {
  Targets from[kTourSize + 1][kTourSize + 1];
};

constexpr Reach MakeReach() {
  Reach reach;
  for (int row = 1; row <= kTourSize; ++row) {
    for (int column = 1; column <= kTourSize; ++column) {
      Targets& t = reach.from[row][column];
      for (const Square move : KnightMoves) {
        const int r = row + move.row;
        const int c = column + move.column;
        if (!Playing(r, c)) continue;
        t.square[t.count++] = {r, c};
        t.squares |= Bit(r, c);
      }
    }
  }
  return reach;
}

constexpr Reach kReach = MakeReach();

class Search {
 public:
  Search(TourBoard& board, void (*complete)()) : board_(board), complete_(complete) {
    for (int row = 1; row <= kTourSize; ++row) {
      for (int column = 1; column <= kTourSize; ++column) {
        if (Cell(row, column) == 0) free_ |= Bit(row, column);
      }
    }
  }

  void From(int row, int column, Integer step) {
    Integer& cell = Cell(row, column);
    if (cell != 0) return;
    cell = step;
    free_ &= ~Bit(row, column);
    const Targets& next = kReach.from[row][column];
    if (step == kSquares) {
      complete_();
    } else if (!Strands(next)) {
      for (int i = 0; i < next.count; ++i) {
        const Square t = next.square[i];
        if (Cell(t.row, t.column) == 0) From(t.row, t.column, console::Add(step, 1));
      }
    }
    free_ |= Bit(row, column);
    cell = 0;
  }

 private:
  Integer& Cell(int row, int column) { return board_[row + 1][column + 1]; }

  // Whether a free square a knight's move from the square just taken has no
  // free square a knight's move from it, while more than one is free: only
  // the neighbours of the square just taken lose a neighbour.
  bool Strands(const Targets& around) const {
    if (std::popcount(free_) < 2) return false;
    for (int i = 0; i < around.count; ++i) {
      const Square t = around.square[i];
      if ((free_ & Bit(t.row, t.column)) != 0 && (kReach.from[t.row][t.column].squares & free_) == 0) return true;
    }
    return false;
  }

  TourBoard& board_;
  void (*complete_)();
  std::uint32_t free_ = 0;  // the free playing squares, one bit each
};

}  // namespace

void QuickTours(TourBoard& board, int row, int column, Integer step, void (*complete)()) {
  Search(board, complete).From(row, column, step);
}

}  // namespace knights
