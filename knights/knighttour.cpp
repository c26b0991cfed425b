// knighttour: every knight's tour of the 5 x 5 board, found by exhaustive
// backtracking from each of the 25 start squares in turn, each printed the
// moment it is completed, then the count.
#include <bit>
#include <cstdint>

#include "console/console.hpp"
#include "knights/knight_moves.hpp"

using namespace console;
using knights::kBlocked;
using knights::KnightMoves;
using knights::Square;

namespace {

constexpr int kSize = 5;

// Rows and columns -1 to 7; the playing squares are 1 to 5.
Integer Board[kSize + 4][kSize + 4];
Integer TourCount = 0;
bool TourFound = false;

Integer& Cell(int row, int column) { return Board[row + 1][column + 1]; }

// The moves that stay on the board from each square, in table order: the
// moves onto the border would return at once, so they are left out.
struct Targets {
  int count = 0;
  Square square[8];
  std::uint32_t squares = 0;  // the same squares, one bit each
};
Targets Reachable[kSize + 1][kSize + 1];

// The free playing squares, one bit each, beside the board.
std::uint32_t FreeSquares = 0;

constexpr std::uint32_t Bit(int row, int column) { return std::uint32_t{1} << ((row - 1) * kSize + column - 1); }

// A square that the path leaves without free neighbours can never be
// entered and left again, so no tour goes on from here once more than one
// square is free. Only the neighbours of the square just taken lose a
// neighbour, so only they need looking at.
bool Strands(const Targets& around) {
  if (std::popcount(FreeSquares) < 2) return false;
  for (int i = 0; i < around.count; ++i) {
    const Square t = around.square[i];
    if ((FreeSquares & Bit(t.row, t.column)) != 0 && (Reachable[t.row][t.column].squares & FreeSquares) == 0) {
      return true;
    }
  }
  return false;
}

constexpr Routine SearchTourCall{"SearchTour", "row", "column", "step"};
NestingLimit SearchNesting{1322};

void PrintTour() {
  for (int row = 1; row <= kSize; ++row) {
    for (int column = 1; column <= kSize; ++column) WriteNumber(Cell(row, column), 3);
    EndLine();
  }
  TourCount = Add(TourCount, 1);
  WriteNumber(TourCount, 0);
  EndLine();
}

void SearchTour(int row, int column, Integer step) {
  Activation entry{SearchNesting, SearchTourCall, row, column, step};
  Integer& cell = Cell(row, column);
  if (cell != 0) return;
  cell = step;
  FreeSquares &= ~Bit(row, column);
  const Targets& next = Reachable[row][column];
  if (step == kSize * kSize) {
    PrintTour();
    TourFound = true;
  } else if (!Strands(next)) {
    for (int i = 0; i < next.count; ++i) {
      const Square t = next.square[i];
      if (Cell(t.row, t.column) == 0) SearchTour(t.row, t.column, Add(step, 1));
    }
  }
  FreeSquares |= Bit(row, column);
  cell = 0;
}

}  // namespace

int main() {
  TourCount = 0;
  for (int row = -1; row <= kSize + 2; ++row) {
    for (int column = -1; column <= kSize + 2; ++column) {
      const bool playing = row >= 1 && row <= kSize && column >= 1 && column <= kSize;
      Cell(row, column) = playing ? 0 : kBlocked;
      if (playing) FreeSquares |= Bit(row, column);
    }
  }
  for (int row = 1; row <= kSize; ++row) {
    for (int column = 1; column <= kSize; ++column) {
      Targets& t = Reachable[row][column];
      for (const auto move : KnightMoves) {
        const int r = row + move.row;
        const int c = column + move.column;
        if (Cell(r, c) != kBlocked) {
          t.square[t.count++] = {r, c};
          t.squares |= Bit(r, c);
        }
      }
    }
  }

  for (int row = 1; row <= kSize; ++row) {
    for (int column = 1; column <= kSize; ++column) SearchTour(row, column, 1);
  }

  if (TourFound) {
    WriteText("Число решений: "_cp866);
    WriteNumber(TourCount, 0);
  } else {
    WriteText("Решений нет!"_cp866);
    EndLine();
  }
  WaitForEnter();
}
