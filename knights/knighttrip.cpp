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
using knights::PickSquare;
using knights::PlacePieces;
using knights::Square;
using knights::TripBoard;

namespace {

Draws Source;
TripBoard Board;  // the board and the squares of the king and the knight
int& KingRow = Board.king.row;
int& KingColumn = Board.king.column;
int& KnightRow = Board.knight.row;
int& KnightColumn = Board.knight.column;

int Draw() { return Source.Next(); }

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
      if (Square{row, column} == trip.king) {
        WriteText(" K");
        WriteNumber(cell, 2);
      } else if (Square{row, column} == trip.knight) {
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
  for (int burnt = 0; burnt < 5; ++burnt) Board.Cell(PickSquare(Draw)) = kBlocked;
  PlacePieces(Board, Draw);
  WritePosition("король "_cp866, KingRow, KingColumn);
  WritePosition("конь "_cp866, KnightRow, KnightColumn);

  const knights::TripOutcome trip = FindTrip(Board);
  if (trip.found) PrintTrip(trip.board);
}
