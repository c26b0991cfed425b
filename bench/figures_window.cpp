// The cost of the window: each figure program's whole run, drawing into its
// window under the X server, against its traced build run with no trace
// file, whose drawing calls do nothing. Both runs get the whole dialogue on standard input,
// the final Enter included, so each ends as soon as its drawing is done.
//
// And the drawing's cost beside the recursion: circles with 12 levels
// (radius 100, 5592405 circles) and branches with 30 (25137930 segments), each
// a whole run in its window (started, dialogue, drawing, final Enter, end)
// less the whole run of the same program with a count that draws nothing,
// against the same recursion in plain C (figures_plain.c) run here.
//
// Needs an X server (DISPLAY); without one the window runs are skipped.
#include <cstdlib>
#include <string>

#include "bench/figures_plain.h"
#include "bench/side_by_side.hpp"
#include "support/process.hpp"

namespace {

void RunFigure(benchmark::State& state, const std::string& path, const std::string& input) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no X server: DISPLAY is not set");
    return;
  }
  support::RunOptions options;
  options.input = input;
  options.unset_env = {"DRAWING_TRACE"};
  options.timeout = std::chrono::minutes(5);
  for (auto _ : state) {
    const support::RunResult result = support::Run(path, options);
    if (result.exit_code != 0) {
      state.SkipWithError(("the run ended with " + std::to_string(result.exit_code) + ": " + result.err).c_str());
      return;
    }
  }
}

std::string Window(const char* name) { return support::ProgramPath(name); }
std::string Blank(const char* name) { return support::TestToolPath(std::string(name) + "_traced"); }

// No branch at all: what opening and closing the window cost by themselves.
void BM_Branches0_Window(benchmark::State& state) { RunFigure(state, Window("branches"), "0\n\n"); }
void BM_Branches0_Blank(benchmark::State& state) { RunFigure(state, Blank("branches"), "0\n\n"); }
// 10 levels: 349525 circles.
void BM_Circles10_Window(benchmark::State& state) { RunFigure(state, Window("circles"), "10\n50\n\n"); }
void BM_Circles10_Blank(benchmark::State& state) { RunFigure(state, Blank("circles"), "10\n50\n\n"); }
// 14 branches: 579194 segments.
void BM_Branches14_Window(benchmark::State& state) { RunFigure(state, Window("branches"), "14\n\n"); }
void BM_Branches14_Blank(benchmark::State& state) { RunFigure(state, Blank("branches"), "14\n\n"); }
// 20 branches: 3368420 segments.
void BM_Branches20_Window(benchmark::State& state) { RunFigure(state, Window("branches"), "20\n\n"); }
void BM_Branches20_Blank(benchmark::State& state) { RunFigure(state, Blank("branches"), "20\n\n"); }

// The drawing beside the recursion.
void BM_Circles0_Window(benchmark::State& state) { RunFigure(state, Window("circles"), "0\n100\n\n"); }
void BM_Circles12_Window(benchmark::State& state) { RunFigure(state, Window("circles"), "12\n100\n\n"); }
void BM_Circles12_Plain(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plain_circles(12, 100));
}
void BM_Branches30_Window(benchmark::State& state) { RunFigure(state, Window("branches"), "30\n\n"); }
void BM_Branches30_Plain(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plain_branches(30));
}

// Real time, since the work is done in the child processes.
BENCHMARK(BM_Branches0_Window)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Branches0_Blank)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Circles10_Window)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Circles10_Blank)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Branches14_Window)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Branches14_Blank)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Branches20_Window)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Branches20_Blank)->Unit(benchmark::kMillisecond)->UseRealTime();
// Five times each, judged by their medians: the machine's load
// varies.
BENCHMARK(BM_Circles0_Window)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(bench::Repetitions(5));
BENCHMARK(BM_Circles12_Window)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(bench::Repetitions(5));
BENCHMARK(BM_Circles12_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(bench::Repetitions(5));
BENCHMARK(BM_Branches30_Window)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(bench::Repetitions(5));
BENCHMARK(BM_Branches30_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(bench::Repetitions(5));

}  // namespace

// The whole runs side by side, and then the drawing and presenting alone:
// the cost of opening and closing the window (the run with no branch) taken
// off the window's runs, and the start of a process off the blank ones.
RECURSIONS_BENCH_MAIN(
    {{"BM_Branches0_Window", "BM_Branches0_Blank", 0},
     {"BM_Circles10_Window", "BM_Circles10_Blank", 0},
     {"BM_Branches14_Window", "BM_Branches14_Blank", 0},
     {"BM_Branches20_Window", "BM_Branches20_Blank", 0},
     {"BM_Circles10_Window", "BM_Circles10_Blank", 2.0, "BM_Branches0_Window", "BM_Branches0_Blank"},
     {"BM_Branches14_Window", "BM_Branches14_Blank", 2.0, "BM_Branches0_Window", "BM_Branches0_Blank"},
     {"BM_Branches20_Window", "BM_Branches20_Blank", 2.0, "BM_Branches0_Window", "BM_Branches0_Blank"},
     {"BM_Circles12_Window", "BM_Circles12_Plain", 1.5, "BM_Circles0_Window", ""},
     {"BM_Branches30_Window", "BM_Branches30_Plain", 1.5, "BM_Branches0_Window", ""}});
