// knighttour: every knight's tour of the 5 x 5 board, found by exhaustive
// backtracking from each of the 25 start squares in turn, each printed the
// moment it is completed, then the count.
#include "console/console.hpp"
#include "console/recursive.hpp"
#include "knights/knight_moves.hpp"
#include "knights/quick_tours.hpp"

using namespace console;
using knights::kBlocked;
using knights::KnightMoves;

namespace {

constexpr int kSize = knights::kTourSize;

// Rows and columns -1 to 7; the playing squares are 1 to 5.
knights::TourBoard Board;
Integer TourCount = 0;
bool TourFound = false;

Integer& Cell(int row, int column) { return Board[row + 1][column + 1]; }

void PrintTour() {
  for (int row = 1; row <= kSize; ++row) {
    for (int column = 1; column <= kSize; ++column) WriteNumber(Cell(row, column), 3);
    EndLine();
  }
  TourCount = Add(TourCount, 1);
  WriteNumber(TourCount, 0);
  EndLine();
}

// The search nests 25 activations at most, far from the limit.
NestingLimit SearchNesting{1322};

// Unwatched, the search takes a faster way to the same tours
// (quick_tours.hpp). Watched, a call onto a square that is not free places
// nothing and is not shown: the activations shown are the placements.
constexpr Recursive<void(int, int, Integer)>::Options kQuickTours{
    .twin = {[](int, int, Integer, const NestingLimit&) { return true; },
             [](int row, int column, Integer step) {
               knights::QuickTours(Board, row, column, step, [] {
                 PrintTour();
                 TourFound = true;
               });
             }},
    .shown = [](int row, int column, Integer) { return Cell(row, column) == 0; },
};

constexpr Recursive<void(int, int, Integer)> SearchTour{
    {"SearchTour", "row", "column", "step"}, SearchNesting, kQuickTours, [](int row, int column, Integer step) {
      Integer& cell = Cell(row, column);
      if (cell != 0) return;
      cell = step;
      if (step == kSize * kSize) {
        PrintTour();
        TourFound = true;
      } else {
        for (const auto move : KnightMoves) SearchTour(row + move.row, column + move.column, Add(step, 1));
      }
      cell = 0;
    }};

}  // namespace

int main() {
  TourCount = 0;
  for (int row = -1; row <= kSize + 2; ++row) {
    for (int column = -1; column <= kSize + 2; ++column) {
      const bool playing = row >= 1 && row <= kSize && column >= 1 && column <= kSize;
      Cell(row, column) = playing ? 0 : kBlocked;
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
