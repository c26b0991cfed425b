// RECURSIONS_PACE, the pace a figure's drawing starts at, is read as the
// program starts: a value it cannot start at ends the run before the first
// prompt, with one line on standard error and exit code 2; a value it takes
// leaves the dialogue as it is. With no display here, a run that reaches its
// drawing ends with the stop of a drawing call on a closed screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_table.hpp"
#include "support/process.hpp"

namespace {

// The figure programs of the table (programs.json).
const std::vector<std::string> kFigures = [] {
  std::vector<std::string> figures;
  for (const support::TableEntry& p : support::ProgramTable()) {
    if (p.screen) figures.push_back(p.name);
  }
  return figures;
}();

const std::string kTakes =
    "; it takes paused, or the calls a second: 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096 or 8192";

support::RunResult RunWithPace(const std::string& program, const std::string& pace, const std::string& input) {
  support::RunOptions options;
  options.input = input;
  options.env = {{"RECURSIONS_PACE", pace}};
  options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  return support::Run(support::ProgramPath(program), options);
}

struct Refused {
  const char* value;
  const char* shown;  // as the line shows it
};

class RefusedPace : public testing::TestWithParam<Refused> {};

TEST_P(RefusedPace, EndsTheRunBeforeThePromptWithOneLineAndExitCode2) {
  for (const std::string& program : kFigures) {
    const support::RunResult run = RunWithPace(program, GetParam().value, "7\n5\n\n");
    EXPECT_EQ(run.exit_code, 2) << program;
    EXPECT_EQ(run.out, "") << program;
    EXPECT_EQ(run.err, program + ": RECURSIONS_PACE holds \"" + GetParam().shown + "\"" + kTakes + "\n") << program;
  }
}

INSTANTIATE_TEST_SUITE_P(Values, RefusedPace,
                         testing::Values(Refused{"", ""}, Refused{"0", "0"}, Refused{"5", "5"}, Refused{"3", "3"},
                                         Refused{"fast", "fast"}, Refused{"8193", "8193"}, Refused{"16384", "16384"},
                                         Refused{" 4", " 4"}, Refused{"4 ", "4 "}, Refused{"4x", "4x"},
                                         Refused{"04", "04"}, Refused{"+4", "+4"}, Refused{"-4", "-4"},
                                         Refused{"4.0", "4.0"}, Refused{"Paused", "Paused"}, Refused{"pause", "pause"},
                                         Refused{"paused\t", "paused\\x09"}, Refused{"4\n", "4\\x0A"},
                                         Refused{"\x1b[2J", "\\x1B[2J"},
                                         // Nothing that reorders the line or is no valid UTF-8.
                                         Refused{"\u202e4", "\\u202E4"}, Refused{"4\xff", "4\\xFF"}));

// Refused on a person's terminal too: the line alone, and the terminal as it was.
TEST(RefusedPaceOnATerminal, ShowsTheLineAloneAndLeavesTheTerminalAsItWas) {
  support::PtySession pty(support::ProgramPath("branches"), {{"RECURSIONS_PACE", "fast"}});
  EXPECT_EQ(pty.Wait(), 2);
  pty.Drain();
  EXPECT_EQ(pty.Output(), "branches: RECURSIONS_PACE holds \"fast\"" + kTakes + "\r\n");
  EXPECT_TRUE(support::SameTerminalMode(pty.Settings(), pty.InitialSettings()));
}

// Every pace it takes: the dialogue runs as without the variable.
TEST(TakenPace, LeavesTheDialogueAsItIs) {
  const support::RunResult plain = [] {
    support::RunOptions options;
    options.input = "7\n\n";
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "RECURSIONS_PACE"};
    return support::Run(support::ProgramPath("branches"), options);
  }();
  ASSERT_EQ(plain.exit_code, 1) << plain.out;
  ASSERT_NE(plain.out.find("BGI Error: Graphics not initialized (use InitGraph)"), std::string::npos) << plain.out;
  for (const char* pace : {"paused", "4", "8", "16", "32", "64", "128", "256", "512", "1024", "2048", "4096", "8192"}) {
    const support::RunResult run = RunWithPace("branches", pace, "7\n\n");
    EXPECT_EQ(run.exit_code, plain.exit_code) << pace;
    EXPECT_EQ(run.out, plain.out) << pace;
    EXPECT_EQ(run.err, "") << pace;
  }
}

}  // namespace
