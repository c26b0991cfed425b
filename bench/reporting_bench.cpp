// What reporting the activations costs while no one watches them: whole
// runs of knighttour, fibonacci 40 and circles 12 (in its window, on SDL's
// offscreen driver) as built, against the same sources built with the
// reporting compiled out. And what watching costs: knighttour traced to
// /dev/null, which takes the plain search, against that plain search
// unwatched, with the reporting compiled out.
//
// The two builds of a pair run by turns within each iteration, the first of
// the two alternating, so that a change in the machine's load falls on both;
// each side counts with its median, and their ratio is judged.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/side_by_side.hpp"
#include "support/process.hpp"

namespace {

constexpr double kGoal = 1.03;
constexpr double kWatchedGoal = 3;

struct Judged {
  std::string name;
  std::string what;
  double ratio;
  double goal;
};
std::vector<Judged> g_judged;
bool g_failed = false;

std::string Unreported(const char* name) { return std::string(REPORTING_BENCH_DIR) + "/" + name + "_unreported"; }

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// One run, its real time in seconds; below 0 when it did not end as it should.
double TimedRun(const std::string& path, const support::RunOptions& options, const std::string& expected_tail) {
  const auto start = std::chrono::steady_clock::now();
  const support::RunResult result = support::Run(path, options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool answered = expected_tail.empty() || (result.out.size() >= expected_tail.size() &&
                                                  result.out.compare(result.out.size() - expected_tail.size(),
                                                                     std::string::npos, expected_tail) == 0);
  return result.exit_code == 0 && answered ? seconds : -1;
}

// The two sides' runs by turns, and their ratio judged against `goal`.
void Pair(benchmark::State& state, const std::string& name, const std::string& what, const std::string& reported,
          const support::RunOptions& reported_options, const std::string& unreported,
          const support::RunOptions& options, const std::string& expected_tail, double goal) {
  std::vector<double> with;
  std::vector<double> without;
  bool reported_first = true;
  for (auto _ : state) {
    double a = 0;
    double b = 0;
    if (reported_first) {
      a = TimedRun(reported, reported_options, expected_tail);
      b = TimedRun(unreported, options, expected_tail);
    } else {
      b = TimedRun(unreported, options, expected_tail);
      a = TimedRun(reported, reported_options, expected_tail);
    }
    reported_first = !reported_first;
    if (a < 0 || b < 0) {
      state.SkipWithError((name + ": a run did not end as it should").c_str());
      g_failed = true;
      return;
    }
    with.push_back(a);
    without.push_back(b);
    state.SetIterationTime(a);
  }
  const double ratio = Median(with) / Median(without);
  state.counters["reported_ms"] = Median(with) * 1000;
  state.counters["unreported_ms"] = Median(without) * 1000;
  state.counters["ratio"] = ratio;
  g_judged.push_back({name, what, ratio, goal});
}

// A program as built against the same source built with the reporting
// compiled out, neither watched.
void Pair(benchmark::State& state, const char* name, const support::RunOptions& options,
          const std::string& expected_tail) {
  Pair(state, name, "as built / reporting compiled out", support::ProgramPath(name), options, Unreported(name), options,
       expected_tail, kGoal);
}

// The whole run, its output into a file.
void BM_Knighttour(benchmark::State& state) {
  support::RunOptions options;
  static const support::TempFile output("reporting-bench-knighttour");
  options.stdout_file = output.Path();
  Pair(state, "knighttour", options, "");
}

// Fib(40): 204668309 activations.
void BM_Fibonacci40(benchmark::State& state) {
  support::RunOptions options;
  options.input = "40\n\n";
  Pair(state, "fibonacci", options, "f= 102334155\r\n");
}

// 12 levels, radius 100: 5592405 circles, in a window of SDL's offscreen
// driver. The X server's own time, which swings with its load by more than
// the cost measured here, stays out of the ratio.
void BM_Circles12(benchmark::State& state) {
  support::RunOptions options;
  options.input = "12\n100\n\n";
  options.env = {{"SDL_VIDEODRIVER", "offscreen"}};
  options.unset_env = {"DRAWING_TRACE", "RECURSIONS_TRACE", "DISPLAY"};
  options.timeout = std::chrono::minutes(5);
  Pair(state, "circles", options, "");
}

// The whole run traced to /dev/null against the plain search, untraced.
void BM_KnighttourTraced(benchmark::State& state) {
  support::RunOptions options;
  static const support::TempFile output("reporting-bench-knighttour-traced");
  options.stdout_file = output.Path();
  options.unset_env = {"RECURSIONS_TRACE"};
  support::RunOptions traced = options;
  traced.unset_env = {};
  traced.env = {{"RECURSIONS_TRACE", "/dev/null"}};
  options.timeout = std::chrono::minutes(5);
  traced.timeout = options.timeout;
  Pair(state, "knighttour traced", "traced to /dev/null / plain search unwatched, reporting compiled out",
       support::ProgramPath("knighttour"), traced, Unreported("knighttour_plain"), options, "", kWatchedGoal);
}

BENCHMARK(BM_Knighttour)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(41));
BENCHMARK(BM_Fibonacci40)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(41));
BENCHMARK(BM_Circles12)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(21));
BENCHMARK(BM_KnighttourTraced)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench::Iterations(5));

}  // namespace

// A missed goal is a measurement, not a failure; a pair that could not be
// measured (a run that failed) ends the benchmark with 1.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const Judged& j : g_judged) {
    std::printf("%s: %s = %.3f (goal: at most %.2f, %s)\n", j.name.c_str(), j.what.c_str(), j.ratio, j.goal,
                j.ratio <= j.goal ? "met" : "MISSED");
  }
  std::fflush(stdout);
  benchmark::Shutdown();
  return g_failed ? 1 : 0;
}
