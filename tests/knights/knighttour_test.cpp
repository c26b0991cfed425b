// knighttour, run whole as a person runs it: every tour of the 5 x 5 board.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/process.hpp"

namespace {

using namespace std::chrono_literals;

using Tour = std::array<std::array<int, 5>, 5>;

// The outcome of one pass over the program's output. Tours stay in printed order, so the tour
// printed with number n sits at index n - 1.
struct Printed {
  std::vector<Tour> tours;
  std::string tail;  // what follows the last tour
};

// Splits the output into tours, checking every line's shape on the way.
Printed Parse(const std::string& out) {
  Printed p;
  // Each cell is three characters wide: a blank, then a blank, 1 or 2, then a digit, so a row is
  // 15 characters. The pattern would also let 0 or 26 through; IsTour checks the range.
  const std::regex board_line("( [ 12][0-9]){5}");
  std::size_t pos = 0;
  while (true) {
    // The closing count has no CR LF after it, so finding none ends the loop and leaves that text
    // for the tail.
    const std::size_t end = out.find("\r\n", pos);
    if (end == std::string::npos || out.compare(pos, 3, "Чи") == 0) break;
    Tour t{};
    for (std::size_t row = 0; row < 5; ++row) {
      const std::size_t line_end = out.find("\r\n", pos);
      const std::string line = out.substr(pos, line_end - pos);
      EXPECT_TRUE(std::regex_match(line, board_line)) << "tour " << p.tours.size() + 1 << ": '" << line << "'";
      // Column 3, for example, is characters 9 to 11; atoi skips the leading blanks.
      for (std::size_t col = 0; col < 5; ++col) t[row][col] = std::atoi(line.substr(3 * col, 3).c_str());
      pos = line_end + 2;
    }
    const std::size_t number_end = out.find("\r\n", pos);
    // The sixth line of a tour is its number, counted from 1, so it is one more than the tours
    // stored so far.
    EXPECT_EQ(out.substr(pos, number_end - pos), std::to_string(p.tours.size() + 1));
    pos = number_end + 2;
    p.tours.push_back(t);
  }
  p.tail = out.substr(pos);
  return p;
}

// The tour as the knight rides it: every number once, each step a knight's move.
bool IsTour(const Tour& t) {
  // Indexed by step number 1 to 25; entry 0 stays unused.
  std::array<std::pair<int, int>, 26> at{};
  std::array<bool, 26> seen{};
  for (std::size_t r = 0; r < 5; ++r) {
    for (std::size_t c = 0; c < 5; ++c) {
      const int value = t[r][c];
      // This must come before the value is used as an index.
      if (value < 1 || value > 25) return false;
      const auto n = static_cast<std::size_t>(value);
      // With 25 cells, all within 1 to 25 and none repeated, every number is present, so the loop
      // below reads only filled entries.
      if (seen[n]) return false;
      seen[n] = true;
      at[n] = {static_cast<int>(r), static_cast<int>(c)};
    }
  }
  // There are 24 steps to check. The ride need not close, so 25 is not compared with 1.
  for (std::size_t n = 1; n < 25; ++n) {
    const int dr = std::abs(at[n + 1].first - at[n].first);
    const int dc = std::abs(at[n + 1].second - at[n].second);
    if (!((dr == 1 && dc == 2) || (dr == 2 && dc == 1))) return false;
  }
  return true;
}

// Gives the square holding 1, counted from 1, or {0, 0} when the board has no 1.
std::pair<int, int> Start(const Tour& t) {
  for (std::size_t r = 0; r < 5; ++r)
    for (std::size_t c = 0; c < 5; ++c)
      if (t[r][c] == 1) return {static_cast<int>(r) + 1, static_cast<int>(c) + 1};
  return {0, 0};
}

class KnighttourRun : public testing::Test {
 protected:
  // The program runs once and all tests of the fixture share the result. The output file is read
  // only after Run returns.
  static void SetUpTestSuite() {
    const support::TempFile out("knighttour.out");
    support::RunOptions options;
    options.stdout_file = out.Path();
    result_ = new support::RunResult(support::Run(support::ProgramPath("knighttour"), options));
    bytes_ = new std::string(support::ReadFile(out.Path()));
    printed_ = new Printed(Parse(*bytes_));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete bytes_;
    delete printed_;
  }
  static const std::vector<Tour>& Tours() { return printed_->tours; }

  static support::RunResult* result_;
  static std::string* bytes_;
  static Printed* printed_;
};

support::RunResult* KnighttourRun::result_ = nullptr;
std::string* KnighttourRun::bytes_ = nullptr;
Printed* KnighttourRun::printed_ = nullptr;

TEST_F(KnighttourRun, PrintsAllTheToursThenTheCountWithoutLineEnd) {
  EXPECT_EQ(result_->exit_code, 0);
  ASSERT_EQ(Tours().size(), 1728u);
  EXPECT_EQ(printed_->tail, "Число решений: 1728");
  // Six lines a tour, each ended by CR LF, and nothing else.
  std::size_t line_ends = 0;
  for (std::size_t i = bytes_->find("\r\n"); i != std::string::npos; i = bytes_->find("\r\n", i + 2)) ++line_ends;
  // 1728 tours of five rows and a number line make 1728 * 6 = 10368.
  EXPECT_EQ(line_ends, 10368u);
  EXPECT_EQ(bytes_->find('\n'), bytes_->find("\r\n") + 1);
}

TEST_F(KnighttourRun, EveryTourIsARealTourAndNoneRepeats) {
  std::map<Tour, int> seen;
  for (const Tour& t : Tours()) {
    EXPECT_TRUE(IsTour(t));
    // A new tour's counter starts at 0 and becomes 1; a repeat makes it 2 and fails.
    EXPECT_EQ(++seen[t], 1);
  }
}

TEST_F(KnighttourRun, ToursComeGroupedByStartSquareInRowMajorOrder) {
  std::vector<std::pair<std::pair<int, int>, int>> groups;
  for (const Tour& t : Tours()) {
    const auto s = Start(t);
    // Only neighbouring tours are merged, so a start square that came back later would open a
    // second group and break the comparison.
    if (groups.empty() || groups.back().first != s) groups.push_back({s, 0});
    ++groups.back().second;
  }
  // Squares whose row and column add up to an odd number are absent: a knight alternates colours,
  // and 25 squares need a start on the colour that has 13. The counts add up to 4 * 304 + 8 * 56 +
  // 64 = 1728.
  const std::vector<std::pair<std::pair<int, int>, int>> expected = {
      {{1, 1}, 304}, {{1, 3}, 56}, {{1, 5}, 304}, {{2, 2}, 56},  {{2, 4}, 56}, {{3, 1}, 56}, {{3, 3}, 64},
      {{3, 5}, 56},  {{4, 2}, 56}, {{4, 4}, 56},  {{5, 1}, 304}, {{5, 3}, 56}, {{5, 5}, 304}};
  EXPECT_EQ(groups, expected);
}

TEST_F(KnighttourRun, TheToursAtTheGroupEdges) {
  // Stops here on a short list, since index 1727 is read below.
  ASSERT_EQ(Tours().size(), 1728u);
  // Tours 1 and 304 are the first and last from (1, 1), 305 is the first from (1, 3), and 1728 the
  // last from (5, 5).
  const std::vector<std::pair<int, Tour>> known = {
      {1, {{{1, 20, 17, 12, 3}, {16, 11, 2, 7, 18}, {21, 24, 19, 4, 13}, {10, 15, 6, 23, 8}, {25, 22, 9, 14, 5}}}},
      {304, {{{1, 10, 15, 20, 23}, {16, 5, 22, 9, 14}, {11, 2, 19, 24, 21}, {6, 17, 4, 13, 8}, {3, 12, 7, 18, 25}}}},
      {305, {{{25, 16, 1, 10, 19}, {6, 11, 18, 15, 2}, {17, 24, 5, 20, 9}, {12, 7, 22, 3, 14}, {23, 4, 13, 8, 21}}}},
      {1728, {{{23, 12, 3, 18, 25}, {4, 17, 24, 13, 8}, {11, 22, 7, 2, 19}, {16, 5, 20, 9, 14}, {21, 10, 15, 6, 1}}}},
  };
  for (const auto& [number, tour] : known)
    EXPECT_EQ(Tours()[static_cast<std::size_t>(number - 1)], tour) << "tour " << number;
}

TEST(KnighttourTerminal, ShowsTheToursAndWaitsForEnter) {
  support::PtySession s(support::ProgramPath("knighttour"));
  ASSERT_TRUE(s.WaitFor("  1 20 17 12  3"));
  ASSERT_TRUE(s.WaitFor("Число решений: 1728", 120000ms));
  // Gives a program that did not wait time to end, so that Running would show it.
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(s.Running()) << "the count stays on view until Enter";
  s.Send("\r");
  EXPECT_EQ(s.Wait(), 0);
}

}  // namespace
