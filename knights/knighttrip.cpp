// knighttrip: the knight's round trip through the king. Squares are burnt
// and both pieces placed at random; the knight rides from its square to the
// king's and back, never entering a burnt square or any square twice, and
// the first such trip met by the depth-first search is printed as a board.
#include "console/console.hpp"
#include "knights/knight_moves.hpp"
#include "knights/trip_draws.hpp"
#include "knights/trip_search.hpp"

using namespace console;
using knights::Draws;
using knights::FindTrip;
using knights::kBlocked;
using knights::kTripSize;
using knights::Square;
using knights::TripBoard;

namespace {

Draws Source;
TripBoard Board;
int KingRow = 0;
int KingColumn = 0;
int KnightRow = 0;
int KnightColumn = 0;

// Two draws: the row first, then the column.
Square DrawSquare() {
  const int row = Source.Next();
  const int column = Source.Next();
  return {row, column};
}

void WritePosition(std::string_view name, int row, int column) {
  WriteText(name);
  WriteNumber(row, 3);
  WriteNumber(column, 3);
  EndLine();
}

// The board of the trip, every cell four characters wide, then the wait.
void PrintTrip(const TripBoard& trip) {
  WriteText("Обход:"_cp866);
  EndLine();
  for (int row = 1; row <= kTripSize; ++row) {
    for (int column = 1; column <= kTripSize; ++column) {
      const Integer cell = trip.Cell(row, column);
      if (row == KingRow && column == KingColumn) {
        WriteText(" K");
        WriteNumber(cell, 2);
      } else if (row == KnightRow && column == KnightColumn) {
        WriteText(" A");
        WriteNumber(cell, 2);
      } else {
        WriteNumber(cell, 4);
      }
    }
    EndLine();
  }
  WaitForEnter();
}

}  // namespace

int main() {
  Source = Draws::FromEnvironment();
  WriteText("Задача о коне Тривлы"_cp866);
  EndLine();
  Source.SeedFromClock();

  Board = TripBoard::Empty();
  for (int burnt = 0; burnt < 5; ++burnt) {
    const Square s = DrawSquare();
    Board.Cell(s.row, s.column) = kBlocked;
  }

  Square king{};
  do {
    king = DrawSquare();
  } while (Board.Cell(king.row, king.column) != 0);
  KingRow = king.row;
  KingColumn = king.column;
  WritePosition("король "_cp866, KingRow, KingColumn);

  Square knight{};
  do {
    knight = DrawSquare();
  } while (Board.Cell(knight.row, knight.column) != 0 || (knight.row == KingRow && knight.column == KingColumn));
  KnightRow = knight.row;
  KnightColumn = knight.column;
  WritePosition("конь "_cp866, KnightRow, KnightColumn);

  Board.king_row = KingRow;
  Board.king_column = KingColumn;
  Board.knight_row = KnightRow;
  Board.knight_column = KnightColumn;
  const knights::TripOutcome trip = FindTrip(Board);
  if (trip.found) PrintTrip(trip.board);
}
