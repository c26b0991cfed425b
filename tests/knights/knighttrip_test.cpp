// knighttrip, run as a person runs it, its draws given through
// KNIGHTTRIP_DRAWS; and its search held against a plain exhaustive search
// written here, on thousands of boards.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "knights/trip_search.hpp"
#include "support/process.hpp"

namespace {

using namespace std::chrono_literals;

constexpr std::array<std::array<int, 2>, 8> kMoves = {
    {{-2, 1}, {-1, 2}, {1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}}};

// A board as the test sees it: rows and columns 1 to 8, -1 burnt, 0 free,
// and on a trip the step numbers.
struct Cells {
  std::array<std::array<int, 9>, 9> at{};
  int& operator()(int row, int column) { return at[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]; }
  int operator()(int row, int column) const {
    return at[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  friend bool operator==(const Cells&, const Cells&) = default;
};

struct Position {
  Cells board;
  int king_row = 0, king_column = 0, knight_row = 0, knight_column = 0;
  std::vector<int> draws;  // the draws that set it up, in order
};

knights::TripBoard ToTripBoard(const Position& p) {
  knights::TripBoard b = knights::TripBoard::Empty();
  for (int r = 1; r <= 8; ++r)
    for (int c = 1; c <= 8; ++c) b.Cell(r, c) = static_cast<console::Integer>(p.board(r, c));
  b.king = {p.king_row, p.king_column};
  b.knight = {p.knight_row, p.knight_column};
  return b;
}

Cells FromTripBoard(const knights::TripBoard& b) {
  Cells cells;
  for (int r = 1; r <= 8; ++r)
    for (int c = 1; c <= 8; ++c) cells(r, c) = b.Cell(r, c);
  return cells;
}

// The position of a board with its pieces placed.
Position PositionOf(const knights::TripBoard& b) {
  Position p;
  p.board = FromTripBoard(b);
  p.king_row = b.king.row;
  p.king_column = b.king.column;
  p.knight_row = b.knight.row;
  p.knight_column = b.knight.column;
  return p;
}

// The set-up of a run from a source of draws: five burnt squares, then the
// king and then the knight, each drawn again until it lands on a free square.
template <class Draw>
Position DrawPosition(Draw draw) {
  std::vector<int> draws;
  const auto recorded = [&] {
    draws.push_back(draw());
    return draws.back();
  };
  knights::TripBoard b = knights::TripBoard::Empty();
  for (int i = 0; i < 5; ++i) b.Cell(knights::PickSquare(recorded)) = knights::kBlocked;
  knights::PlacePieces(b, recorded);
  Position p = PositionOf(b);
  p.draws = draws;
  return p;
}

Position FromDraws(const std::vector<int>& draws) {
  std::size_t next = 0;
  return DrawPosition([&] { return draws.at(next++); });
}

// The exhaustive search, every square tried in move order, given up after
// `budget` activations.
struct PlainSearch {
  explicit PlainSearch(const Position& p, std::uint64_t budget_) : pos(p), board(p.board), budget(budget_) {
    Search(p.knight_row, p.knight_column, 1);
  }

  void Search(int row, int column, int step) {
    if (found || gave_up) return;
    if (++activations > budget) {
      gave_up = true;
      return;
    }
    if (row == pos.knight_row && column == pos.knight_column && board(pos.king_row, pos.king_column) != 0) {
      found = true;
      trip = board;
      return;
    }
    if (row < 1 || row > 8 || column < 1 || column > 8 || board(row, column) != 0) return;
    board(row, column) = step;
    for (const auto& m : kMoves) Search(row + m[0], column + m[1], step + 1);
    board(row, column) = 0;
  }

  const Position& pos;
  Cells board;
  std::uint64_t budget;
  std::uint64_t activations = 0;
  bool found = false;
  bool gave_up = false;
  Cells trip;
};

// What is wrong with a printed trip, or nothing when it is a round trip
// from the knight's square through the king's and back.
std::string TripFault(const Position& p, const Cells& trip) {
  std::array<std::pair<int, int>, 65> at{};
  int last = 0;
  for (int r = 1; r <= 8; ++r) {
    for (int c = 1; c <= 8; ++c) {
      const int v = trip(r, c);
      if (p.board(r, c) == -1 && v != -1) return "burnt square entered";
      if (p.board(r, c) == 0 && v < 0) return "free square shown burnt";
      if (v <= 0) continue;
      if (v > 64 || at[static_cast<std::size_t>(v)].first != 0) return "step " + std::to_string(v) + " twice";
      at[static_cast<std::size_t>(v)] = {r, c};
      last = std::max(last, v);
    }
  }
  for (int v = 1; v <= last; ++v)
    if (at[static_cast<std::size_t>(v)].first == 0) return "step " + std::to_string(v) + " missing";
  if (at[1] != std::make_pair(p.knight_row, p.knight_column)) return "step 1 not on the knight's square";
  if (trip(p.king_row, p.king_column) < 2) return "the king's square is not on the trip";
  const auto knight_move = [](std::pair<int, int> a, std::pair<int, int> b) {
    const int dr = std::abs(a.first - b.first);
    const int dc = std::abs(a.second - b.second);
    return (dr == 1 && dc == 2) || (dr == 2 && dc == 1);
  };
  for (int v = 1; v < last; ++v)
    if (!knight_move(at[static_cast<std::size_t>(v)], at[static_cast<std::size_t>(v + 1)]))
      return "steps " + std::to_string(v) + " and " + std::to_string(v + 1) + " not a knight's move apart";
  if (!knight_move(at[static_cast<std::size_t>(last)], at[1])) return "the last step does not return";
  return "";
}

// The output of a run, as it should be.
std::string Expected(const Position& p, bool found, const Cells& trip) {
  char line[64];
  std::string out = "Задача о коне Тривлы\r\n";
  std::snprintf(line, sizeof line, "%3d%3d\r\n", p.king_row, p.king_column);
  out += std::string("король ") + line;
  std::snprintf(line, sizeof line, "%3d%3d\r\n", p.knight_row, p.knight_column);
  out += std::string("конь ") + line;
  if (!found) return out;
  out += "Обход:\r\n";
  for (int r = 1; r <= 8; ++r) {
    for (int c = 1; c <= 8; ++c) {
      if (r == p.king_row && c == p.king_column)
        std::snprintf(line, sizeof line, " K%2d", trip(r, c));
      else if (r == p.knight_row && c == p.knight_column)
        std::snprintf(line, sizeof line, " A%2d", trip(r, c));
      else
        std::snprintf(line, sizeof line, "%4d", trip(r, c));
      out += line;
    }
    out += "\r\n";
  }
  return out;
}

std::string DrawsText(const std::vector<int>& draws) {
  std::string text;
  for (const int d : draws) text += (text.empty() ? "" : " ") + std::to_string(d);
  return text;
}

support::RunResult RunWithDraws(const std::string& draws, support::RunOptions options = {}) {
  options.env.push_back({"KNIGHTTRIP_DRAWS", draws});
  options.timeout = 20000ms;
  return support::Run(support::ProgramPath("knighttrip"), options);
}

const std::string kHeading = "Задача о коне Тривлы\r\n";
const std::string kEmptyRow = "   0   0   0   0   0   0   0   0\r\n";

// ---------------------------------------------------------------------------
// Whole runs with given draws.

struct Case {
  const char* name;
  std::string draws;
  std::string output;  // the whole standard output
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> Cases() {
  return {
      {"KingBesideTheKnightGivesTheTwoMoveTrip", "1 1 1 1 1 1 1 1 1 1 1 8 3 7",
       kHeading + "король   1  8\r\nконь   3  7\r\nОбход:\r\n" + "  -1   0   0   0   0   0   0 K 2\r\n" + kEmptyRow +
           "   0   0   0   0   0   0 A 1   0\r\n" + kEmptyRow + kEmptyRow + kEmptyRow + kEmptyRow + kEmptyRow},
      {"TheFortyEightMoveTrip", "2 2 4 6 5 1 7 7 8 3 6 3 3 5",
       kHeading + "король   6  3\r\nконь   3  5\r\nОбход:\r\n" +
           "   0   0  35  48  37   2  19  10\r\n"
           "   0  -1  38  33  20  11   0   3\r\n"
           "   0  34  47  36 A 1  18   9  12\r\n"
           "  46  39  32  21  26  -1   4  17\r\n"
           "  -1   0  45  30  41   8  13   0\r\n"
           "  44  31 K40  25  22  27  16   5\r\n"
           "   0   0  29  42   7  24  -1  14\r\n"
           "   0  43  -1  23  28  15   6   0\r\n"},
      {"KnightBoxedInEndsAfterItsLine", "2 3 3 2 8 8 8 8 8 8 5 5 1 1", kHeading + "король   5  5\r\nконь   1  1\r\n"},
      // The king's two neighbours burnt: no trip, though the knight can ride
      // all over the board.
      {"KingUnreachableEndsAfterTheKnightsLine", "2 3 3 2 5 5 5 5 5 5 1 1 8 8",
       kHeading + "король   1  1\r\nконь   8  8\r\n"},
      // The knight's square has one way out, so it can be left but never
      // come back to.
      {"KnightWithOneWayOutEndsAfterItsLine", "2 3 6 6 6 6 6 6 6 6 5 5 1 1",
       kHeading + "король   5  5\r\nконь   1  1\r\n"},
      // (2, 3) drawn twice: four burnt squares on the printed board.
      {"ASquareDrawnTwiceIsBurntOnce", "2 3 2 3 5 5 6 6 7 1 1 8 3 7",
       kHeading + "король   1  8\r\nконь   3  7\r\nОбход:\r\n" + "   0   0   0   0   0   0   0 K 2\r\n" +
           "   0   0  -1   0   0   0   0   0\r\n" + "   0   0   0   0   0   0 A 1   0\r\n" + kEmptyRow +
           "   0   0   0   0  -1   0   0   0\r\n" + "   0   0   0   0   0  -1   0   0\r\n" +
           "  -1   0   0   0   0   0   0   0\r\n" + kEmptyRow},
      // Blanks of every width and tabs between the draws.
      {"TabsAndRunsOfBlanksSeparateTheDraws", "\t1 1  1 1\t\t1 1 1 1 1 1   1 8 3\t7 ",
       kHeading + "король   1  8\r\nконь   3  7\r\nОбход:\r\n" + "  -1   0   0   0   0   0   0 K 2\r\n" + kEmptyRow +
           "   0   0   0   0   0   0 A 1   0\r\n" + kEmptyRow + kEmptyRow + kEmptyRow + kEmptyRow + kEmptyRow},
  };
}

class KnighttripCase : public testing::TestWithParam<Case> {};

TEST_P(KnighttripCase, WritesExactlyThisAndEnds) {
  const Case& c = GetParam();
  const support::RunResult r = RunWithDraws(c.draws);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, c.output);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Draws, KnighttripCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(KnighttripDraws, KingAndKnightAreDrawnAgainUntilTheyLandOnAFreeSquare) {
  // Burnt: (1,1) to (1,5). The king lands on (1,3) and (1,1) before (4,4);
  // the knight on (1,5) and on the king before (6,5).
  const std::vector<int> draws = {1, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 3, 1, 1, 4, 4, 1, 5, 4, 4, 6, 5};
  const Position p = FromDraws(draws);
  ASSERT_EQ(p.draws, draws);
  const PlainSearch plain(p, 10'000'000);
  ASSERT_FALSE(plain.gave_up);
  const support::RunResult r = RunWithDraws(DrawsText(draws));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("король   4  4\r\nконь   6  5\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out, Expected(p, plain.found, plain.trip));
}

TEST(KnighttripDraws, TheGeneratorTakesOverWhenTheGivenDrawsRunOut) {
  // Burning and the king given; the knight's squares come from the generator.
  for (int run = 0; run < 5; ++run) {
    const support::RunResult r = RunWithDraws("1 1 1 1 1 1 1 1 1 1 4 4");
    EXPECT_EQ(r.exit_code, 0);
    const std::string given = kHeading + "король   4  4\r\nконь ";
    ASSERT_EQ(r.out.compare(0, given.size(), given), 0) << r.out;
    const int row = std::atoi(r.out.substr(given.size(), 3).c_str());
    const int column = std::atoi(r.out.substr(given.size() + 3, 3).c_str());
    EXPECT_TRUE(row >= 1 && row <= 8 && column >= 1 && column <= 8 && !(row == 1 && column == 1) &&
                !(row == 4 && column == 4))
        << r.out;
  }
}

struct Refusal {
  const char* name;
  const char* draws;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class KnighttripRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(KnighttripRefusal, WritesOneLineOnStandardErrorAndNothingElse) {
  const support::RunResult r = RunWithDraws(GetParam().draws);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "");
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_NE(r.err.find("KNIGHTTRIP_DRAWS"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Draws, KnighttripRefusal,
                         testing::Values(Refusal{"Zero", "1 2 0 4"}, Refusal{"Nine", "9"},
                                         Refusal{"TwoDigits", "1 12 3"}, Refusal{"LeadingZero", "01"},
                                         Refusal{"Negative", "-1"}, Refusal{"Signed", "+3"}, Refusal{"Letter", "1 2 x"},
                                         Refusal{"Comma", "1,2"}, Refusal{"Fraction", "1.5"},
                                         Refusal{"LineEnd", "1\n2"}, Refusal{"Empty", ""}, Refusal{"OnlySpaces", "   "},
                                         Refusal{"OnlyTabs", "\t\t"}, Refusal{"SpacesAndTabs", " \t "}),
                         [](const testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

// The refused draw is quoted with nothing that could reorder the line or
// is no valid UTF-8 as it stands.
TEST(KnighttripRefusedDraw, IsQuotedWithItsControlsEscaped) {
  const support::RunResult r = RunWithDraws("1 \u202e2\xff 3");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err,
            "knighttrip: KNIGHTTRIP_DRAWS holds \"\\u202E2\\xFF\"; it takes numbers from 1 to 8 separated by spaces "
            "or tabs\n");
}

// ---------------------------------------------------------------------------
// The end of the input and the terminal.

TEST(KnighttripInput, AtTheEndOfTheInputATripIsPrintedAndTheRunEnds) {
  support::RunOptions from_pipe;  // an empty pipe
  support::RunOptions from_file;
  from_file.stdin_file = "/dev/null";
  for (const support::RunOptions& options : {from_pipe, from_file}) {
    const support::RunResult r = RunWithDraws("2 2 4 6 5 1 7 7 8 3 6 3 3 5", options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.size(),
              kHeading.size() + std::string("король   6  3\r\nконь   3  5\r\nОбход:\r\n").size() + 8 * 34);
  }
}

TEST(KnighttripTerminal, ATripStaysOnViewUntilEnter) {
  support::PtySession s(support::ProgramPath("knighttrip"), {{"KNIGHTTRIP_DRAWS", "2 2 4 6 5 1 7 7 8 3 6 3 3 5"}});
  ASSERT_TRUE(s.WaitFor("   0  43  -1  23  28  15   6   0")) << s.Output();
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(s.Running()) << "the trip stays on view until Enter";
  s.Send("\r");
  EXPECT_EQ(s.Wait(), 0);
}

TEST(KnighttripTerminal, WithoutATripTheRunEndsWithoutWaiting) {
  support::PtySession s(support::ProgramPath("knighttrip"), {{"KNIGHTTRIP_DRAWS", "2 3 3 2 5 5 5 5 5 5 1 1 8 8"}});
  EXPECT_EQ(s.Wait(10000ms), 0);
  EXPECT_NE(s.Output().find("конь   8  8"), std::string::npos) << s.Output();
  EXPECT_EQ(s.Output().find("Обход"), std::string::npos);
}

TEST(KnighttripClock, EveryRunDrawsABoardOfItsOwn) {
  std::set<std::string> positions;
  for (int run = 0; run < 8; ++run) {
    support::RunOptions options;
    options.unset_env.push_back("KNIGHTTRIP_DRAWS");
    options.timeout = 20000ms;
    const support::RunResult r = support::Run(support::ProgramPath("knighttrip"), options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    ASSERT_EQ(r.out.compare(0, kHeading.size(), kHeading), 0) << r.out;
    positions.insert(r.out.substr(kHeading.size(), 40));
  }
  EXPECT_GT(positions.size(), 1u);
}

// ---------------------------------------------------------------------------
// The search against the plain search.

// Boards with `burnt` squares burnt at random, the pieces on free squares.
Position RandomPosition(std::mt19937& random, int burnt) {
  std::uniform_int_distribution<int> one_to_eight(1, 8);
  knights::TripBoard b = knights::TripBoard::Empty();
  for (int placed = 0; placed < burnt;) {
    const int r = one_to_eight(random), c = one_to_eight(random);
    if (b.Cell(r, c) == 0) {
      b.Cell(r, c) = knights::kBlocked;
      ++placed;
    }
  }
  knights::PlacePieces(b, [&] { return one_to_eight(random); });
  return PositionOf(b);
}

// Whether any trip exists, found as a flow: the king next to the knight
// (the knight rides there and back), or two rides from the knight's square
// to the king's that share no square, each free square split into an entry
// and an exit with room for one ride.
bool TripExists(const Position& p) {
  const auto index = [](int r, int c) { return (r - 1) * 8 + (c - 1); };
  const int home = index(p.knight_row, p.knight_column);
  const int king = index(p.king_row, p.king_column);
  const auto entry = [](int s) { return 2 * s; };
  const auto exit = [](int s) { return 2 * s + 1; };
  std::vector<std::vector<int>> cap(128, std::vector<int>(128, 0));
  std::vector<std::vector<int>> next(128);
  const auto arc = [&](int a, int b) {
    cap[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = 1;
    next[static_cast<std::size_t>(a)].push_back(b);
    next[static_cast<std::size_t>(b)].push_back(a);
  };
  for (int r = 1; r <= 8; ++r) {
    for (int c = 1; c <= 8; ++c) {
      if (p.board(r, c) != 0) continue;
      const int s = index(r, c);
      if (s != home && s != king) arc(entry(s), exit(s));
      for (const auto& m : kMoves) {
        const int r2 = r + m[0], c2 = c + m[1];
        if (r2 < 1 || r2 > 8 || c2 < 1 || c2 > 8 || p.board(r2, c2) != 0) continue;
        if (index(r2, c2) == king && s == home) return true;
        arc(exit(s), entry(index(r2, c2)));
      }
    }
  }
  int flow = 0;
  while (flow < 2) {
    std::vector<int> parent(128, -1);
    std::vector<int> queue = {exit(home)};
    parent[static_cast<std::size_t>(exit(home))] = exit(home);
    for (std::size_t i = 0; i < queue.size() && parent[static_cast<std::size_t>(entry(king))] < 0; ++i) {
      const int a = queue[i];
      for (const int b : next[static_cast<std::size_t>(a)]) {
        if (parent[static_cast<std::size_t>(b)] < 0 &&
            cap[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] > 0) {
          parent[static_cast<std::size_t>(b)] = a;
          queue.push_back(b);
        }
      }
    }
    if (parent[static_cast<std::size_t>(entry(king))] < 0) break;
    for (int b = entry(king); b != exit(home); b = parent[static_cast<std::size_t>(b)]) {
      const int a = parent[static_cast<std::size_t>(b)];
      --cap[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
      ++cap[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)];
    }
    ++flow;
  }
  return flow == 2;
}

struct Tally {
  int trips = 0;    // both found the same trip
  int none = 0;     // both found none
  int unknown = 0;  // the plain search gave up
};

// Checks one board and counts what the plain search made of it.
void Compare(const Position& p, std::uint64_t budget, Tally& tally, const std::string& label) {
  // The most a search that never backs out can take: eight calls from each
  // of the 64 squares and the first call.
  const knights::TripOutcome outcome = knights::FindTrip(ToTripBoard(p), 1 + 8 * 64);
  ASSERT_FALSE(outcome.stopped) << label;
  const Cells found = FromTripBoard(outcome.board);
  // Every square entered can still close the trip, so the search never
  // backs out: it enters the squares of its trip, or only the knight's, and
  // makes eight calls from each.
  int entered = 1;
  if (outcome.found) {
    const std::string fault = TripFault(p, found);
    ASSERT_EQ(fault, "") << label;
    for (int r = 1; r <= 8; ++r)
      for (int c = 1; c <= 8; ++c) entered = std::max(entered, found(r, c));
  } else {
    ASSERT_EQ(found, p.board) << label << ": the board searched comes back as it was";
  }
  EXPECT_EQ(outcome.activations, 1u + 8u * static_cast<std::uint64_t>(entered)) << label;
  ASSERT_EQ(outcome.found, TripExists(p)) << label;
  const PlainSearch plain(p, budget);
  if (plain.gave_up) {
    ++tally.unknown;
    return;
  }
  ASSERT_EQ(outcome.found, plain.found) << label;
  if (plain.found) {
    ASSERT_EQ(found, plain.trip) << label;
    ++tally.trips;
  } else {
    ++tally.none;
  }
}

TEST(KnighttripSearch, MeetsThePlainSearchsTripOnBoardsAsTheProgramDrawsThem) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> one_to_eight(1, 8);
  Tally tally;
  for (int i = 0; i < 4000; ++i) {
    const Position p = DrawPosition([&] { return one_to_eight(random); });
    Compare(p, 100'000, tally, "board " + std::to_string(i) + ", draws " + DrawsText(p.draws));
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(tally.trips, 2000);
  EXPECT_GT(tally.none, 0);
  std::printf("trips %d, none %d, plain search gave up %d\n", tally.trips, tally.none, tally.unknown);
}

TEST(KnighttripSearch, MeetsThePlainSearchsAnswerOnBoardsWithManyBurntSquares) {
  std::mt19937 random(866);
  Tally tally;
  for (int i = 0; i < 3000; ++i) {
    const int burnt = 6 + i % 50;
    const Position p = RandomPosition(random, burnt);
    Compare(p, 100'000, tally, "board " + std::to_string(i) + " with " + std::to_string(burnt) + " burnt");
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(tally.trips, 300);
  EXPECT_GT(tally.none, 300);
  std::printf("trips %d, none %d, plain search gave up %d\n", tally.trips, tally.none, tally.unknown);
}

TEST(KnighttripSearch, TheProgramPrintsWhatThePlainSearchPrints) {
  std::mt19937 random(1729);
  std::uniform_int_distribution<int> one_to_eight(1, 8);
  int compared = 0;
  for (int i = 0; i < 150; ++i) {
    const Position p = DrawPosition([&] { return one_to_eight(random); });
    const PlainSearch plain(p, 1'000'000);
    const support::RunResult r = RunWithDraws(DrawsText(p.draws));
    ASSERT_FALSE(r.timed_out) << DrawsText(p.draws);
    ASSERT_EQ(r.exit_code, 0) << DrawsText(p.draws);
    if (plain.gave_up) {
      ASSERT_EQ(r.out.compare(0, Expected(p, false, {}).size(), Expected(p, false, {})), 0) << DrawsText(p.draws);
      continue;
    }
    ASSERT_EQ(r.out, Expected(p, plain.found, plain.trip)) << DrawsText(p.draws);
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

// Two searches at once, on two threads, each over boards of its own (few
// burnt squares on one, many on the other, some searches stopped at a
// limit, so that the two run out of step): every outcome is the one the
// same search gives alone.
TEST(KnighttripSearch, TwoSearchesAtOnceEachGiveWhatItGivesAlone) {
  constexpr int kBoards = 20000;
  std::mt19937 random(4242);
  std::array<std::vector<knights::TripBoard>, 2> boards;
  std::array<std::vector<std::uint64_t>, 2> limits;
  for (int i = 0; i < kBoards; ++i) {
    boards[0].push_back(ToTripBoard(RandomPosition(random, 5)));
    limits[0].push_back(UINT64_MAX);
    boards[1].push_back(ToTripBoard(RandomPosition(random, 20 + i % 30)));
    limits[1].push_back(i % 3 == 0 ? static_cast<std::uint64_t>(10 + i % 50) : UINT64_MAX);
  }
  const auto search_all = [&](std::size_t which, std::vector<knights::TripOutcome>& outcomes) {
    for (int i = 0; i < kBoards; ++i) {
      outcomes.push_back(
          knights::FindTrip(boards[which][static_cast<std::size_t>(i)], limits[which][static_cast<std::size_t>(i)]));
    }
  };
  std::array<std::vector<knights::TripOutcome>, 2> alone;
  search_all(0, alone[0]);
  search_all(1, alone[1]);

  std::array<std::vector<knights::TripOutcome>, 2> together;
  std::atomic<int> ready{0};
  const auto search_together = [&](std::size_t which) {
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();
    search_all(which, together[which]);
  };
  std::thread first(search_together, std::size_t{0});
  std::thread second(search_together, std::size_t{1});
  first.join();
  second.join();

  int found = 0;
  int stopped = 0;
  for (std::size_t which = 0; which < 2; ++which) {
    for (std::size_t i = 0; i < kBoards; ++i) {
      const knights::TripOutcome& a = alone[which][i];
      const knights::TripOutcome& t = together[which][i];
      ASSERT_EQ(t.found, a.found) << "list " << which << ", board " << i;
      ASSERT_EQ(t.stopped, a.stopped) << "list " << which << ", board " << i;
      ASSERT_EQ(t.activations, a.activations) << "list " << which << ", board " << i;
      ASSERT_TRUE(t.board == a.board) << "list " << which << ", board " << i;
      found += a.found ? 1 : 0;
      stopped += a.stopped ? 1 : 0;
    }
  }
  EXPECT_GT(found, kBoards / 2);
  EXPECT_GT(stopped, kBoards / 10);
}

}  // namespace
