// A benchmark main that also prints, after the usual table, the ratio of the
// times of named pairs of benchmarks measured in the same run.
//
//   RECURSIONS_BENCH_MAIN({{"BM_Program", "BM_Plain", 0.45}});
//
// prints "BM_Program / BM_Plain = 0.38 (goal: at most 0.45)".
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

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
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int missed = 0;
  for (const Ratio& r : ratios) {
    double a = reporter.Time(r.numerator);
    double b = reporter.Time(r.denominator);
    if (a <= 0 || b <= 0) continue;
    std::string label = r.numerator + " / " + r.denominator;
    const auto side = [&](const std::string& name, const std::string& base, double& time) {
      if (base.empty()) return name;
      time -= reporter.Time(base);
      return "(" + name + " - " + base + ")";
    };
    if (!r.numerator_base.empty() || !r.denominator_base.empty()) {
      label = side(r.numerator, r.numerator_base, a) + " / " + side(r.denominator, r.denominator_base, b);
      if (a <= 0 || b <= 0) continue;
    }
    const double ratio = a / b;
    const bool met = r.goal <= 0 || ratio <= r.goal;
    if (!met) ++missed;
    std::printf("%s = %.3f", label.c_str(), ratio);
    if (r.goal > 0) std::printf(" (goal: at most %.2f, %s)", r.goal, met ? "met" : "MISSED");
    std::printf("\n");
  }
  benchmark::Shutdown();
  return missed == 0 ? 0 : 1;
}

}  // namespace bench

#define RECURSIONS_BENCH_MAIN(...) \
  int main(int argc, char** argv) { return ::bench::RunWithRatios(argc, argv, __VA_ARGS__); }
