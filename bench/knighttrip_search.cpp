// The search of knighttrip over 100,000 boards drawn as the program draws
// them, side by side with the plain exhaustive search on the same boards,
// which is given up after a budget of activations. Each search is timed on
// its own; the table shows the median and the slowest search of a sweep,
// and the run ends by checking the slowest search against its goal. The
// short form (BENCH_SHORT) sweeps 10,000 boards.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/side_by_side.hpp"
#include "knights/trip_search.hpp"

namespace {

const int kBoards = bench::Short() ? 10'000 : 100'000;
constexpr std::uint64_t kPlainBudget = 100'000;
constexpr double kSlowestGoalMs = 10.0;

// Five squares burnt, then the king and the knight drawn until each lands
// on a free square, every draw from 1 to 8.
std::vector<knights::TripBoard> DrawBoards() {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> one_to_eight(1, 8);
  std::vector<knights::TripBoard> boards;
  boards.reserve(static_cast<std::size_t>(kBoards));
  for (int i = 0; i < kBoards; ++i) {
    const auto draw = [&] { return one_to_eight(random); };
    knights::TripBoard b = knights::TripBoard::Empty();
    for (int burnt = 0; burnt < 5; ++burnt) b.Cell(knights::PickSquare(draw)) = knights::kBlocked;
    knights::PlacePieces(b, draw);
    boards.push_back(b);
  }
  return boards;
}

const std::vector<knights::TripBoard>& Boards() {
  static const std::vector<knights::TripBoard> boards = DrawBoards();
  return boards;
}

// The plain search: every move tried from every square, no test but the
// cell's own, given up after the budget.
struct Plain {
  knights::TripBoard board;
  std::uint64_t activations = 0;
  bool found = false;

  bool Run(const knights::TripBoard& start) {
    board = start;
    activations = 0;
    found = false;
    Search(start.knight.row, start.knight.column, 1);
    return activations <= kPlainBudget;
  }

  void Search(int row, int column, int step) {
    if (found || ++activations > kPlainBudget) return;
    if (knights::Square{row, column} == board.knight && board.Cell(board.king) != 0) {
      found = true;
      return;
    }
    console::Integer& cell = board.Cell(row, column);
    if (cell != 0) return;
    cell = static_cast<console::Integer>(step);
    constexpr int kMoves[8][2] = {{-2, 1}, {-1, 2}, {1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}};
    for (const auto& m : kMoves) Search(row + m[0], column + m[1], step + 1);
    cell = 0;
  }
};

struct Sweep {
  double median_ms = 0;
  double slowest_ms = 0;
  std::uint64_t slowest_activations = 0;
};

Sweep SearchSweep;

template <class Search>
Sweep TimeEach(benchmark::State& state, Search search) {
  std::vector<double> ms(Boards().size());
  Sweep sweep;
  for (std::size_t i = 0; i < Boards().size(); ++i) {
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t activations = search(Boards()[i]);
    ms[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms[i] > sweep.slowest_ms) {
      sweep.slowest_ms = ms[i];
      sweep.slowest_activations = activations;
    }
  }
  std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
  sweep.median_ms = ms[ms.size() / 2];
  state.counters["median_us"] = sweep.median_ms * 1000;
  state.counters["slowest_us"] = sweep.slowest_ms * 1000;
  state.counters["slowest_calls"] = static_cast<double>(sweep.slowest_activations);
  return sweep;
}

void BM_Search(benchmark::State& state) {
  Boards();
  std::uint64_t trips = 0;
  for (auto _ : state) {
    trips = 0;
    const Sweep sweep = TimeEach(state, [&](const knights::TripBoard& b) {
      const knights::TripOutcome outcome = knights::FindTrip(b);
      trips += outcome.found ? 1 : 0;
      return outcome.activations;
    });
    SearchSweep.slowest_ms = std::max(SearchSweep.slowest_ms, sweep.slowest_ms);
    SearchSweep.median_ms = sweep.median_ms;
  }
  state.counters["trips"] = static_cast<double>(trips);
}

void BM_PlainSearch(benchmark::State& state) {
  Boards();
  Plain plain;
  std::uint64_t gave_up = 0;
  std::uint64_t trips = 0;
  for (auto _ : state) {
    gave_up = 0;
    trips = 0;
    TimeEach(state, [&](const knights::TripBoard& b) {
      if (!plain.Run(b)) ++gave_up;
      trips += plain.found ? 1 : 0;
      return plain.activations;
    });
  }
  state.counters["trips"] = static_cast<double>(trips);
  state.counters["gave_up"] = static_cast<double>(gave_up);
}

BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::Iterations(3));
BENCHMARK(BM_PlainSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::Iterations(1));

}  // namespace

int main(int argc, char** argv) {
  const int unmeasured = bench::RunWithRatios(argc, argv, {{"BM_Search", "BM_PlainSearch", 0}});
  if (SearchSweep.slowest_ms <= 0) {
    std::printf("knighttrip search: not measured\n");
    return 1;
  }
  const bool met = SearchSweep.slowest_ms < kSlowestGoalMs;
  std::printf("knighttrip search over %d boards: median %.4f ms, slowest %.4f ms (goal: slowest under %.0f ms, %s)\n",
              kBoards, SearchSweep.median_ms, SearchSweep.slowest_ms, kSlowestGoalMs, met ? "met" : "MISSED");
  return unmeasured;
}
