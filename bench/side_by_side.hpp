// A benchmark main that also prints, after the usual table, the ratio of the
// times of named pairs of benchmarks measured in the same run.
//
//   RECURSIONS_BENCH_MAIN({{"BM_Program", "BM_Plain", 0.45}});
//
// prints "BM_Program / BM_Plain = 0.38 (goal: at most 0.45, met)", or
// "MISSED" in place of "met". A missed goal is a measurement, not a failure:
// the run still ends with 0 (scripts/run-benchmarks.sh gathers the misses).
// It ends with 1 when a ratio could not be measured (a side ended with an
// error).
//
// With BENCH_SHORT set (to anything but 0) each benchmark runs briefly, a
// repetition or two, so that a quick run shows they all still work; its
// ratios are rough.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

inline bool Short() {
  const char* value = std::getenv("BENCH_SHORT");
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}
// A benchmark's minimum time, its repetitions and its fixed iterations,
// each cut down in the short form.
inline double MinTime(double seconds) { return Short() ? 0.05 : seconds; }
inline int Repetitions(int count) { return Short() ? 2 : count; }
inline benchmark::IterationCount Iterations(benchmark::IterationCount count) { return Short() ? 1 : count; }

struct Ratio {
  std::string numerator;
  std::string denominator;
  double goal;  // at most this; 0 for none
  // Fixed costs measured on their own and taken off first (for example a
  // window's opening), so that the ratio compares the work itself; a side
  // with no fixed cost leaves its base empty.
  std::string numerator_base = {};
  std::string denominator_base = {};
};

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // In colour on a terminal only, so that a log reads plainly.
  RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // A benchmark run several times counts with its median.
      if (run.run_type == Run::RT_Iteration || (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  // The short form's minimum time for the benchmarks that set none; a flag
  // given on the command line comes after it and wins.
  std::vector<char*> args(argv, argv + argc);
  char short_time[] = "--benchmark_min_time=0.05";
  if (Short()) args.insert(args.begin() + 1, short_time);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int unmeasured = 0;
  for (const Ratio& r : ratios) {
    const auto measured = [&](const std::string& name) { return name.empty() || reporter.Time(name) > 0; };
    const auto side = [](const std::string& name, const std::string& base) {
      return base.empty() ? name : "(" + name + " - " + base + ")";
    };
    const std::string label = side(r.numerator, r.numerator_base) + " / " + side(r.denominator, r.denominator_base);
    if (!measured(r.numerator) || !measured(r.denominator) || !measured(r.numerator_base) ||
        !measured(r.denominator_base)) {
      ++unmeasured;
      std::printf("%s: not measured (a benchmark ended with an error)\n", label.c_str());
      continue;
    }
    const auto fixed = [&](const std::string& base) { return base.empty() ? 0.0 : reporter.Time(base); };
    const double a = reporter.Time(r.numerator) - fixed(r.numerator_base);
    const double b = reporter.Time(r.denominator) - fixed(r.denominator_base);
    if (a <= 0 || b <= 0) {
      // The run was too short to tell the work from its fixed cost.
      std::printf("%s: no time left once the fixed cost is taken off", label.c_str());
      if (r.goal > 0) std::printf(" (goal: at most %.2f, MISSED)", r.goal);
      std::printf("\n");
      continue;
    }
    const double ratio = a / b;
    const bool met = r.goal <= 0 || ratio <= r.goal;
    std::printf("%s = %.3f", label.c_str(), ratio);
    if (r.goal > 0) std::printf(" (goal: at most %.2f, %s)", r.goal, met ? "met" : "MISSED");
    std::printf("\n");
  }
  std::fflush(stdout);
  benchmark::Shutdown();
  return unmeasured == 0 ? 0 : 1;
}

}  // namespace bench

#define RECURSIONS_BENCH_MAIN(...) \
  int main(int argc, char** argv) { return ::bench::RunWithRatios(argc, argv, __VA_ARGS__); }
