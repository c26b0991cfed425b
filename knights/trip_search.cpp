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

#include <bit>

#include "console/console.hpp"
#include "knights/knight_moves.hpp"

using namespace console;

namespace knights {

TripBoard TripBoard::Empty() {
  TripBoard board;
  for (int row = -1; row <= kTripSize + 2; ++row) {
    for (int column = -1; column <= kTripSize + 2; ++column) {
      const bool playing = row >= 1 && row <= kTripSize && column >= 1 && column <= kTripSize;
      board.Cell(row, column) = playing ? 0 : kBurnt;
    }
  }
  return board;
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

// The playing squares a knight's move from each square.
struct Neighbours {
  int count = 0;
  std::array<int, 8> square{};
};

constexpr std::array<Neighbours, 64> MakeNeighbours() {
  std::array<Neighbours, 64> all{};
  for (int row = 1; row <= kTripSize; ++row) {
    for (int column = 1; column <= kTripSize; ++column) {
      Neighbours& n = all[static_cast<std::size_t>(Index(row, column))];
      for (const Move move : KnightMoves) {
        const int r = row + move.row;
        const int c = column + move.column;
        if (r >= 1 && r <= kTripSize && c >= 1 && c <= kTripSize) n.square[static_cast<std::size_t>(n.count++)] = Index(r, c);
      }
    }
  }
  return all;
}

constexpr std::array<Neighbours, 64> kNeighbours = MakeNeighbours();

// Two rides from the king, to `entered` and to `home`, sharing no square
// but the king's, through squares of `through`: a flow of two from the
// king's square in the board with every square split into an entry and an
// exit joined by room for one ride. Entry of square s is node 2s, its exit
// 2s + 1; node 128 collects the rides that reach `entered` or `home`.
class TwoRides {
 public:
  TwoRides(int king, int entered, int home, Squares through)
      : king_(king), ends_(Bit(entered) | Bit(home)), through_(through) {}

  bool Exist() { return Augment() && Augment(); }

 private:
  static constexpr int kSink = 128;
  static constexpr int Entry(int s) { return 2 * s; }
  static constexpr int Exit(int s) { return 2 * s + 1; }

  // One more ride along the residual board, found breadth first.
  bool Augment() {
    std::array<int, 129> parent;
    parent.fill(-1);
    std::array<int, 129> queue{};
    int head = 0;
    int tail = 0;
    const int source = Exit(king_);
    parent[static_cast<std::size_t>(source)] = source;
    queue[static_cast<std::size_t>(tail++)] = source;
    const auto visit = [&](int from, int to) {
      if (parent[static_cast<std::size_t>(to)] >= 0) return;
      parent[static_cast<std::size_t>(to)] = from;
      queue[static_cast<std::size_t>(tail++)] = to;
    };
    while (head < tail && parent[kSink] < 0) {
      const int node = queue[static_cast<std::size_t>(head++)];
      const int s = node / 2;
      const Squares bit = Bit(s);
      if (node % 2 == 1) {
        // Leaving square s: on to a square not yet ridden from s, or back
        // into s when a ride already passes through it.
        const Neighbours& n = kNeighbours[static_cast<std::size_t>(s)];
        for (int i = 0; i < n.count; ++i) {
          const int t = n.square[static_cast<std::size_t>(i)];
          if (((through_ | ends_) & Bit(t)) != 0 && (rode_[static_cast<std::size_t>(s)] & Bit(t)) == 0) {
            visit(node, Entry(t));
          }
        }
        if ((passing_ & bit) != 0) visit(node, Entry(s));
      } else {
        // Entering square s: an end not yet reached, a way through s, or
        // back along a ride that came into s.
        if ((ends_ & bit) != 0 && (ended_ & bit) == 0) visit(node, kSink);
        if ((through_ & bit) != 0 && (passing_ & bit) == 0) visit(node, Exit(s));
        for (Squares from = came_[static_cast<std::size_t>(s)]; from != 0; from &= from - 1) {
          visit(node, Exit(std::countr_zero(from)));
        }
      }
    }
    if (parent[kSink] < 0) return false;
    for (int node = kSink; node != source;) {
      const int from = parent[static_cast<std::size_t>(node)];
      if (node == kSink) {
        ended_ |= Bit(from / 2);
      } else if (from / 2 == node / 2) {
        if (from % 2 == 0) passing_ |= Bit(from / 2);
        else passing_ &= ~Bit(from / 2);
      } else if (from % 2 == 1) {
        rode_[static_cast<std::size_t>(from / 2)] |= Bit(node / 2);
        came_[static_cast<std::size_t>(node / 2)] |= Bit(from / 2);
      } else {
        rode_[static_cast<std::size_t>(node / 2)] &= ~Bit(from / 2);
        came_[static_cast<std::size_t>(from / 2)] &= ~Bit(node / 2);
      }
      node = from;
    }
    return true;
  }

  int king_;
  Squares ends_;
  Squares through_;
  Squares passing_ = 0;             // squares a ride passes through
  Squares ended_ = 0;               // ends a ride has reached
  std::array<Squares, 64> rode_{};  // rode_[s]: squares ridden to from s
  std::array<Squares, 64> came_{};  // came_[t]: squares ridden from into t
};

// The board being searched and the search's state, set by FindTrip.
TripBoard Board;
int KingRow = 0;
int KingColumn = 0;
int KnightRow = 0;
int KnightColumn = 0;
bool TripFound = false;
TripBoard Closed;
std::uint64_t Activations = 0;
Squares FreeSquares = 0;  // the playing squares that hold 0

// The stack admits this many nested activations; the search never nests
// more than one per playing square plus one.
NestingLimit SearchNesting{5390};

// True when a trip can still be closed after the knight enters the free
// square (row, column).
bool CanStillClose(int row, int column) {
  const int entered = Index(row, column);
  const int king = Index(KingRow, KingColumn);
  const Squares home = Bit(Index(KnightRow, KnightColumn));
  const Squares through = FreeSquares & ~Bit(entered);
  if (Board.Cell(KingRow, KingColumn) != 0 || entered == king) return Reaches(Bit(entered), home, through);
  const Squares around_king = through & ~Bit(king);
  if (!Reaches(Bit(king), Bit(entered), around_king) || !Reaches(Bit(king), home, around_king)) return false;
  return TwoRides(king, entered, Index(KnightRow, KnightColumn), around_king).Exist();
}

void SearchTrip(int row, int column, Integer step) {
  Activation entry{SearchNesting};
  ++Activations;
  if (TripFound) return;
  if (row == KnightRow && column == KnightColumn && Board.Cell(KingRow, KingColumn) != 0) {
    TripFound = true;
    Closed = Board;
  }
  Integer& cell = Board.Cell(row, column);
  if (cell != 0) return;
  if (step > 1 && !CanStillClose(row, column)) return;
  cell = step;
  FreeSquares &= ~Bit(Index(row, column));
  for (const Move move : KnightMoves) SearchTrip(row + move.row, column + move.column, Add(step, 1));
  FreeSquares |= Bit(Index(row, column));
  cell = 0;
}

}  // namespace

TripOutcome FindTrip(const TripBoard& start) {
  Board = start;
  KingRow = start.king_row;
  KingColumn = start.king_column;
  KnightRow = start.knight_row;
  KnightColumn = start.knight_column;
  TripFound = false;
  Activations = 0;
  FreeSquares = 0;
  for (int row = 1; row <= kTripSize; ++row) {
    for (int column = 1; column <= kTripSize; ++column) {
      if (Board.Cell(row, column) == 0) FreeSquares |= Bit(Index(row, column));
    }
  }
  SearchTrip(KnightRow, KnightColumn, 1);
  TripOutcome outcome;
  outcome.found = TripFound;
  outcome.board = TripFound ? Closed : start;
  outcome.activations = Activations;
  return outcome;
}

}  // namespace knights
