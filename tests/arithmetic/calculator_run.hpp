// Running a calculator as a person meets it: a table of dialogues fed
// through a pipe, a run with its output redirected to a file, and a session
// on a terminal.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/process.hpp"

namespace calculator {

// One run: what is typed, and what the program writes in reply. When the run
// ends with a run-time error, `shown` is what comes before the report.
struct Case {
  const char* name;
  std::string input;
  std::string shown;
  int exit_code = 0;
};

// Shown by name in the test list and in failures.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

inline std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

// The cases of a calculator that asks with one prompt and answers with one
// line: `label` and the number.
struct OneAnswer {
  std::string prompt;
  std::string label;

  // A run that ends normally with the result `value`.
  Case Result(const char* name, std::string input, const std::string& value) const {
    return {name, std::move(input), prompt + label + value + "\r\n", 0};
  }
  // A run that ends with run-time error `code` right after the prompt.
  Case Fails(const char* name, std::string input, int code) const { return {name, std::move(input), prompt, code}; }
};

// The output of a run that ended with `exit_code`: exactly `shown`, or, for a
// run-time error, `shown` followed by the one-line report of that code.
inline void ExpectOutput(const std::string& out, const std::string& shown, int exit_code) {
  if (exit_code == 0) {
    EXPECT_EQ(out, shown);
    return;
  }
  ASSERT_GE(out.size(), shown.size()) << out;
  EXPECT_EQ(out.substr(0, shown.size()), shown);
  char code[4];
  std::snprintf(code, sizeof code, "%03d", exit_code);
  const std::regex report(std::string("Runtime error ") + code + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
  EXPECT_TRUE(std::regex_match(out.substr(shown.size()), report)) << "the report: " << out.substr(shown.size());
}

// Feeds the input through a pipe to the executable at `path` and checks the
// whole output and the exit code. The timeout only guards against a run
// that never ends.
inline void ExpectPipedAt(const std::string& path, const Case& c,
                          std::chrono::milliseconds timeout = std::chrono::minutes(1)) {
  support::RunOptions options;
  options.input = c.input;
  options.timeout = timeout;
  const support::RunResult r = support::Run(path, options);
  ASSERT_FALSE(r.timed_out) << path << " did not end";
  EXPECT_EQ(r.exit_code, c.exit_code);
  ExpectOutput(r.out, c.shown, c.exit_code);
  EXPECT_EQ(r.err, "");
}

// The same for a built program.
inline void ExpectPiped(const std::string& program, const Case& c,
                        std::chrono::milliseconds timeout = std::chrono::minutes(1)) {
  ExpectPipedAt(support::ProgramPath(program), c, timeout);
}

// Runs with the standard input read from a file and the standard output
// written to a file; returns the bytes of the output file and the exit code.
inline std::pair<std::string, int> RunRedirected(const std::string& program, const std::string& input) {
  const support::TempFile in("calculator.in");
  const support::TempFile out("calculator.out");
  support::RunOptions options;
  options.stdin_file = in.Path();
  options.stdout_file = out.Path();
  if (std::FILE* f = std::fopen(options.stdin_file->c_str(), "wb")) {
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
  }
  const support::RunResult r = support::Run(support::ProgramPath(program), options);
  return {support::ReadFile(out.Path()), r.exit_code};
}

// A dialogue on a terminal: each step waits for a text to appear, then
// types a reply. After the last step the program must still be running,
// waiting for Enter, and end with exit code 0 once Enter is pressed.
struct Step {
  std::string appears;
  std::string typed;
};

inline void ExpectTerminalDialogue(const std::string& program, const std::vector<Step>& steps) {
  using namespace std::chrono_literals;
  support::PtySession s(support::ProgramPath(program));
  std::size_t from = 0;
  for (const Step& step : steps) {
    ASSERT_TRUE(s.WaitFor(step.appears, 10000ms, from)) << "waiting for '" << step.appears << "' in:\n" << s.Output();
    from = s.Output().find(step.appears, from) + step.appears.size();
    if (!step.typed.empty()) s.Send(step.typed);
  }
  s.Drain(300ms);
  EXPECT_TRUE(s.Running()) << "the result stays on view until Enter:\n" << s.Output();
  s.Send("\r");
  EXPECT_EQ(s.Wait(), 0);
}

}  // namespace calculator
