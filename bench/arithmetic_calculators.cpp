// The calculators' longest computations, each a whole run of the built
// program with its dialogue on standard input: fibonacci against the same
// dialogue around the plain doubly recursive routine with no nesting test
// (bench/arithmetic_plain_fibonacci.cpp, built with the same flags), and
// ackermann's two largest computable inputs.
#include <string>

#include "bench/side_by_side.hpp"
#include "support/process.hpp"

namespace {

void RunProgram(benchmark::State& state, const std::string& path, const std::string& input,
                const std::string& expected_tail) {
  support::RunOptions options;
  options.input = input;
  options.timeout = std::chrono::minutes(5);
  for (auto _ : state) {
    const support::RunResult result = support::Run(path, options);
    const bool answered =
        result.out.size() >= expected_tail.size() &&
        result.out.compare(result.out.size() - expected_tail.size(), std::string::npos, expected_tail) == 0;
    if (result.exit_code != 0 || !answered) {
      state.SkipWithError(("unexpected run: exit " + std::to_string(result.exit_code) + ", " + result.out).c_str());
      return;
    }
  }
}

// Fib(40): 204668309 activations.
void BM_Fibonacci40(benchmark::State& state) {
  RunProgram(state, support::ProgramPath("fibonacci"), "40\n\n", "f= 102334155\r\n");
}
void BM_Fibonacci40_Plain(benchmark::State& state) {
  RunProgram(state, std::string(ARITHMETIC_BENCH_DIR) + "/plain_fibonacci", "40\n\n", "f= 102334155\r\n");
}
// 693964 activations.
void BM_Ackermann_3_7(benchmark::State& state) {
  RunProgram(state, support::ProgramPath("ackermann"), "3 7\n\n", "A= 1021\r\n");
}
// 640145 activations.
void BM_Ackermann_2_564(benchmark::State& state) {
  RunProgram(state, support::ProgramPath("ackermann"), "2 564\n\n", "A= 1131\r\n");
}

BENCHMARK(BM_Fibonacci40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fibonacci40_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ackermann_3_7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ackermann_2_564)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Real time, since the work is done in the child processes.
RECURSIONS_BENCH_MAIN({{"BM_Fibonacci40", "BM_Fibonacci40_Plain", 1.1}});
