// Both faces on a terminal: what a person sees, the keys of the line
// editor, the break key, and the terminal put back on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/process.hpp"

namespace {

using namespace std::chrono_literals;
using support::PtySession;

std::string StreamsProbe() { return support::TestToolPath("console_probe_streams"); }
std::string ScreenProbe() { return support::TestToolPath("console_probe_screen"); }

// The program run through the limited tool, with its options first.
std::vector<std::string> Limited(std::vector<std::string> options, const std::string& program,
                                 const std::vector<std::string>& args) {
  options.push_back("--");
  options.push_back(program);
  options.insert(options.end(), args.begin(), args.end());
  return options;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(StreamsTerminal, PromptShownBeforeTheWaitAndNumbersRead) {
  PtySession s(StreamsProbe(), {}, {}, {"read", "1"});
  ASSERT_TRUE(s.WaitFor("? "));
  s.Send("5\r");
  ASSERT_TRUE(s.WaitFor("[5]"));
  ASSERT_TRUE(s.WaitFor("? ", 10000ms, s.Output().find("[5]")));
  s.Send("\x04");  // the terminal's end of file
  EXPECT_EQ(s.Wait(), 0);
  EXPECT_NE(s.Output().find("[0]"), std::string::npos);
}

TEST(StreamsTerminal, BreakAtAPromptEndsWith255) {
  PtySession s(StreamsProbe(), {}, {}, {"wait"});
  ASSERT_TRUE(s.WaitFor("waiting"));
  s.Send("\x03");
  EXPECT_EQ(s.Wait(), 255);
  EXPECT_NE(s.Output().find("^C"), std::string::npos);
  EXPECT_EQ(s.Output().find("done"), std::string::npos);
  EXPECT_EQ(s.Output().find("Runtime error"), std::string::npos);
}

TEST(ScreenTerminal, EditorKeysOnScreenAndInTheLine) {
  PtySession s(ScreenProbe(), {}, {}, {"read", "1"});
  ASSERT_TRUE(s.WaitFor("? "));
  const termios during = s.Settings();
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "the screen console reads key by key";
  s.Send("12\x7f");
  ASSERT_TRUE(s.WaitFor("12\b \b"));
  s.Send("\x1b[A\x1b[D\t3\r");  // arrows and Tab ignored
  ASSERT_TRUE(s.WaitFor("12\b \b3\r\n[13]\r\n"));
  s.Send("99");
  ASSERT_TRUE(s.WaitFor("99", 10000ms, s.Output().find("[13]")));
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitFor("\b \b\b \b"));
  s.Send("7\r");
  ASSERT_TRUE(s.WaitFor("[7]"));
  // 126 characters at most: the 127th and later are ignored.
  s.Send(std::string(125, ' ') + "59\r");
  ASSERT_TRUE(s.WaitFor("]", 10000ms, s.Output().find("[7]") + 3));
  s.Drain();
  const std::string after = s.Output().substr(s.Output().find("[7]") + 3);
  EXPECT_NE(after.find("[5]"), std::string::npos) << after;
  EXPECT_EQ(after.find("59"), std::string::npos);
  s.Signal(SIGTERM);
  s.Wait();
}

TEST(ScreenTerminal, BackspaceErasesAcrossTheEdgeOfARow) {
  // "? " and 100 characters fill the 80 columns of the first row and 22 of
  // the second: 22 erases stay on the second row, the 23rd goes back up to
  // the last column of the first.
  PtySession s(ScreenProbe(), {}, {}, {"read", "1"});
  ASSERT_TRUE(s.WaitFor("? "));
  s.Send(std::string(100, ' '));
  // The prompt's own blank counted too: all 100 echoed before the erasing.
  ASSERT_TRUE(s.WaitFor("? " + std::string(100, ' ')));
  const std::size_t from = s.Output().size();
  s.Send(std::string(23, '\x7f'));
  std::string expected;
  for (int i = 0; i < 22; ++i) expected += "\b \b";
  expected += "\x1b[A\x1b[80G\x1b[K";
  ASSERT_TRUE(s.WaitFor(expected, 10000ms, from)) << s.Output().substr(from);
  s.Drain();
  EXPECT_EQ(s.Output().substr(from), expected);
  s.Signal(SIGTERM);
  s.Wait();
}

TEST(ScreenTerminal, BreakDiscardsTheLineAndEndsWith255) {
  PtySession s(ScreenProbe(), {}, {}, {"read", "1"});
  ASSERT_TRUE(s.WaitFor("? "));
  s.Send("12");
  ASSERT_TRUE(s.WaitFor("12"));
  s.Send("\x03");
  EXPECT_EQ(s.Wait(), 255);
  EXPECT_NE(s.Output().find("12^C\r\n"), std::string::npos) << s.Output();
  EXPECT_EQ(s.Output().find("[12]"), std::string::npos);
  EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
}

// A computation can go on for hours without touching the console, so a
// second break while the first waits ends the run at once, in both faces.
class SecondBreak : public testing::TestWithParam<const char*> {};

TEST_P(SecondBreak, DuringAComputationEndsAtOnce) {
  PtySession s(support::TestToolPath(GetParam()), {}, {}, {"spin"});
  ASSERT_TRUE(s.WaitFor("spinning"));
  // The line is shown before the write's own look for a break is over; a
  // moment later the probe is spinning and touches the console no more.
  std::this_thread::sleep_for(100ms);
  s.Send("\x03");
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(s.Running()) << "one break waits for the console";
  s.Send("\x03");
  EXPECT_EQ(s.Wait(10000ms), 255);
  EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
  // One "^C" for each press, whoever shows it (the standard streams'
  // terminal echoes the key, the screen console's does not), then one line
  // end with no stray CR.
  const std::string shown = s.Output().substr(s.Output().find("spinning") + 8);
  const bool screen = std::string(GetParam()) == "console_probe_screen";
  EXPECT_EQ(shown, screen ? "\r\n^C\r\n" : "\r\r\n^C^C\r\n");
}

INSTANTIATE_TEST_SUITE_P(Faces, SecondBreak, testing::Values("console_probe_streams", "console_probe_screen"),
                         [](const testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param).substr(std::string("console_probe_").size());
                         });

// Every way out of a run leaves the terminal as it was.
struct WayOut {
  const char* name;
  const char* mode;
  const char* typed;  // typed at the prompt; empty: a signal is sent instead
  int signo;
  int exit_code;
};

void PrintTo(const WayOut& c, std::ostream* os) { *os << c.name; }

class ScreenRestore : public testing::TestWithParam<WayOut> {};

TEST_P(ScreenRestore, TerminalPutBack) {
  const WayOut& w = GetParam();
  // A crash leaves no core file behind, and in a sanitizer build the
  // sanitizer leaves the crash signals to the program and the system.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  PtySession s(ScreenProbe(), {{"ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigfpe=0"}}, {}, {w.mode, "1"});
  ASSERT_TRUE(s.WaitFor(std::string(w.mode) == "wait" ? "waiting" : "? "));
  ASSERT_FALSE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
  if (w.signo != 0) {
    s.Signal(w.signo);
  } else {
    s.Send(w.typed);
  }
  const int code = s.Wait();
  if (w.signo == 0)
    EXPECT_EQ(code, w.exit_code);
  else
    EXPECT_EQ(s.TerminatingSignal(), w.signo);
  EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, ScreenRestore,
    testing::Values(WayOut{"normal_end", "wait", "\r", 0, 0}, WayOut{"runtime_error", "read", "x\r", 0, 106},
                    WayOut{"break", "read", "\x03", 0, 255}, WayOut{"sigterm", "read", "", SIGTERM, 0},
                    WayOut{"sighup", "read", "", SIGHUP, 0}, WayOut{"sigsegv", "read", "", SIGSEGV, 0},
                    WayOut{"sigbus", "read", "", SIGBUS, 0}, WayOut{"sigill", "read", "", SIGILL, 0},
                    WayOut{"sigfpe", "read", "", SIGFPE, 0}, WayOut{"sigabrt", "read", "", SIGABRT, 0},
                    WayOut{"sigquit", "read", "", SIGQUIT, 0}, WayOut{"sigsegv_while_waiting", "wait", "", SIGSEGV, 0}),
    [](const testing::TestParamInfo<WayOut>& p) { return std::string(p.param.name); });

// A real fault in the screen console's run: the terminal put back, then
// the fault's own end, with nothing written after it.
TEST(ScreenTerminal, AFaultPutsTheTerminalBack) {
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  PtySession s(ScreenProbe(), {{"ASAN_OPTIONS", "handle_segv=0"}}, {}, {"fault"});
  ASSERT_TRUE(s.WaitFor("faulting"));
  s.Wait();
  EXPECT_EQ(s.TerminatingSignal(), SIGSEGV);
  EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
  s.Drain();
  EXPECT_EQ(s.Output().substr(s.Output().find("faulting")), "faulting\r\n");
}

// With the standard input a file and the output the terminal, the break key
// still comes from the terminal, which echoes it: "^C" shows once.
TEST(StreamsTerminal, BreakWithInputFromAFileShowsOneCaret) {
  PtySession s(support::TestToolPath("limited"), {}, {}, Limited({"--stdin", "/dev/null"}, StreamsProbe(), {"print"}));
  ASSERT_TRUE(s.WaitFor("\r\n100\r"));
  s.Send("\x03");
  EXPECT_EQ(s.Wait(), 255);
  EXPECT_EQ(Count(s.Output(), "^C"), 1u) << s.Output().substr(s.Output().find("^C") - 20);
}

// The second break ends a computation at once and still writes out the
// output held for a redirected standard output: here the prompt.
TEST(StreamsTerminal, SecondBreakWritesOutTheHeldOutput) {
  const support::TempFile in_file("fib-in");
  const std::string& in = in_file.Path();
  const support::TempFile out_file("fib-out");
  const std::string& out = out_file.Path();
  {
    std::FILE* f = std::fopen(in.c_str(), "w");
    std::fputs("1200\r\n", f);
    std::fclose(f);
  }
  PtySession s(support::TestToolPath("limited"), {}, {},
               Limited({"--stdin", in, "--stdout", out}, support::ProgramPath("fibonacci"), {}));
  // Nothing shows on the terminal: wait for the break handler to be there.
  const std::string status = "/proc/" + std::to_string(s.Pid()) + "/status";
  for (int i = 0; i < 500; ++i) {
    const std::string text = support::ReadFile(status);
    const auto caught = text.find("SigCgt:");
    if (caught != std::string::npos && (std::stoull(text.substr(caught + 7), nullptr, 16) & (1u << (SIGINT - 1))) != 0)
      break;
    std::this_thread::sleep_for(10ms);
  }
  // And for the reply to be read, so that the first break lands in the
  // computation, not in the dialogue, where it would end the run at once.
  const std::string input_position = "/proc/" + std::to_string(s.Pid()) + "/fdinfo/0";
  for (int i = 0; i < 500 && support::ReadFile(input_position).find("pos:\t6\n") == std::string::npos; ++i)
    std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(100ms);
  s.Send("\x03");
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(s.Running()) << "one break waits for the console";
  s.Send("\x03");
  EXPECT_EQ(s.Wait(), 255);
  EXPECT_EQ(support::ReadFile(out), "Введите целое число: ");
}

// A signal ignored when the run began stays ignored: nohup's hang-up, a
// background job's break.
struct Ignored {
  const char* name;
  const char* probe;
  const char* signal_name;
  int signo;
};

void PrintTo(const Ignored& c, std::ostream* os) { *os << c.name; }

class IgnoredSignal : public testing::TestWithParam<Ignored> {};

TEST_P(IgnoredSignal, KeepsTheRunGoing) {
  const Ignored& c = GetParam();
  PtySession s(support::TestToolPath("limited"), {}, {},
               Limited({"--ignore", c.signal_name}, support::TestToolPath(c.probe), {"wait"}));
  ASSERT_TRUE(s.WaitFor("waiting"));
  s.Signal(c.signo);
  s.Signal(c.signo);
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(s.Running());
  s.Send("\r");
  EXPECT_EQ(s.Wait(), 0);
  EXPECT_NE(s.Output().find("done"), std::string::npos);
  EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignal,
                         testing::Values(Ignored{"streams_hangup", "console_probe_streams", "HUP", SIGHUP},
                                         Ignored{"streams_break", "console_probe_streams", "INT", SIGINT},
                                         Ignored{"screen_hangup", "console_probe_screen", "HUP", SIGHUP},
                                         Ignored{"screen_break", "console_probe_screen", "INT", SIGINT},
                                         Ignored{"screen_termination", "console_probe_screen", "TERM", SIGTERM}),
                         [](const testing::TestParamInfo<Ignored>& p) { return std::string(p.param.name); });

// Continues the stopped probe, which must take its own terminal mode `own`
// again and show each key typed once; then ends it.
void ContinueAndReadInOwnMode(PtySession& s, const termios& own) {
  s.Signal(SIGCONT);
  for (int i = 0; i < 500 && !support::SameTerminalMode(s.Settings(), own); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(support::SameTerminalMode(s.Settings(), own));
  const std::size_t from = s.Output().size();
  s.Send("42\r");
  ASSERT_TRUE(s.WaitFor("[42]", 10000ms, from));
  EXPECT_EQ(s.Output().substr(from, 8), "42\r\n[42]") << "each key shown once";
  s.Signal(SIGTERM);
  s.Wait();
  EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
}

// Stopped, the screen console finds the terminal in the shell's mode when it
// is continued (the shell takes the terminal back while a job is stopped),
// and takes its own mode again. (The probe runs in a session of its own,
// where the kernel drops Ctrl-Z's stop signal, so the stop here is SIGSTOP.)
TEST(ScreenTerminal, StoppedAndContinuedTakesItsModeAgain) {
  PtySession s(ScreenProbe(), {}, {}, {"read", "1"});
  ASSERT_TRUE(s.WaitFor("? "));
  const termios own = s.Settings();
  s.Signal(SIGSTOP);
  ASSERT_TRUE(s.WaitUntilStopped());
  s.SetSettings(s.InitialSettings());
  ContinueAndReadInOwnMode(s, own);
}

// Suspended with SIGTSTP as a job of a shell (what Ctrl-Z sends in a
// console that keeps it, or `kill -TSTP`), the screen console gives the
// terminal back before it stops, and takes its own mode again once continued.
TEST(ScreenTerminal, SuspendedAsAJobGivesTheTerminalBackUntilContinued) {
  PtySession s(ScreenProbe(), {}, {}, {"read", "1"}, support::Job::kUnderShell);
  ASSERT_TRUE(s.WaitFor("? "));
  const termios own = s.Settings();
  ASSERT_FALSE(support::SameTerminalMode(own, s.InitialSettings()));
  s.Signal(SIGTSTP);
  ASSERT_TRUE(s.WaitUntilStopped());
  EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings())) << "the terminal given back";
  ContinueAndReadInOwnMode(s, own);
}

// Keys that terminals send in forms of their own, typed at the screen
// console in one piece each.
struct Typed {
  const char* name;
  const char* keys;
  const char* read;  // what the step read
};

void PrintTo(const Typed& c, std::ostream* os) { *os << c.name; }

class ScreenKeys : public testing::TestWithParam<Typed> {};

TEST_P(ScreenKeys, ReadAsAPersonMeantThem) {
  PtySession s(ScreenProbe(), {}, {}, {"read", "1"});
  ASSERT_TRUE(s.WaitFor("? "));
  s.Send(GetParam().keys);
  ASSERT_TRUE(s.WaitFor("]")) << s.Output();
  EXPECT_NE(s.Output().find(GetParam().read), std::string::npos) << s.Output();
  s.Signal(SIGTERM);
  s.Wait();
}

INSTANTIATE_TEST_SUITE_P(Sequences, ScreenKeys,
                         testing::Values(Typed{"esc_then_a_key_typed_ahead",
                                               "12\x1b"
                                               "5\r",
                                               "[5]"},
                                         Typed{"control_sequence_cut_short_by_enter", "7\x1b[5\r", "[7]"},
                                         Typed{"colour_report_skipped",
                                               "1\x1b]11;rgb:0000/0000/0000\x07"
                                               "2\r",
                                               "[12]"},
                                         Typed{"device_report_skipped",
                                               "1\x1bP1$r0m\x1b\\"
                                               "3\r",
                                               "[13]"}),
                         [](const testing::TestParamInfo<Typed>& p) { return std::string(p.param.name); });

// After a run-time error with a window beside it, the screen console keeps
// the picture on view for the person at the terminal until Enter or Esc
// there or in the window, a break, or the window gone; then it ends with the
// error's code, the terminal put back. The probe's stand-in window says
// "held" when it is first asked to keep the picture.
struct Hold {
  const char* name;
  const char* how;      // the stand-in's part
  const char* pressed;  // typed at the terminal once held; empty: nothing
};

void PrintTo(const Hold& c, std::ostream* os) { *os << c.name; }

class HoldAfterError : public testing::TestWithParam<Hold> {};

TEST_P(HoldAfterError, EndsWithTheErrorsCode) {
  const Hold& h = GetParam();
  PtySession s(ScreenProbe(), {}, {}, {"hold", h.how});
  ASSERT_TRUE(s.WaitFor("? "));
  s.Send("x\r");
  ASSERT_TRUE(s.WaitFor("Runtime error 106 at "));
  ASSERT_TRUE(s.WaitFor("held"));
  if (*h.pressed != '\0') {
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(s.Running()) << "the picture stays on view";
    s.Send(h.pressed);
  }
  EXPECT_EQ(s.Wait(), 106);
  EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
  EXPECT_EQ(s.Output().find("read"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ways, HoldAfterError,
                         testing::Values(Hold{"enter_on_the_terminal", "stay", "\r"},
                                         Hold{"esc_on_the_terminal", "stay", "\x1b"},
                                         Hold{"break_on_the_terminal", "stay", "\x03"},
                                         Hold{"enter_in_the_window", "enter", ""}, Hold{"window_gone", "gone", ""}),
                         [](const testing::TestParamInfo<Hold>& p) { return std::string(p.param.name); });

// A script is not held up: with the standard input not a terminal the run
// ends at once, window or not.
TEST(HoldAfterError, NotForAScript) {
  PtySession s(support::TestToolPath("limited"), {}, {},
               Limited({"--stdin", "/dev/null"}, ScreenProbe(), {"hold", "stay"}));
  ASSERT_TRUE(s.WaitFor("? "));
  s.Send("x\r");
  EXPECT_EQ(s.Wait(), 106);
  EXPECT_EQ(s.Output().find("held"), std::string::npos);
  EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
}

// A standard stream closed at start is held, so that a descriptor the
// program opens later cannot take its number and receive the report.
TEST(ClosedStandardOutput, ReportNeverReachesALaterDescriptor) {
  // The screen console shows its prompt at once, and fails on it.
  for (const auto& [probe, code] : {std::pair{"console_probe_streams", 106}, std::pair{"console_probe_screen", 101}}) {
    const support::TempFile later_file("later");
    const std::string& later = later_file.Path();
    support::RunOptions options;
    options.input = "x\n";
    const auto r = support::Run(support::TestToolPath("limited"),
                                Limited({"--close", "1"}, support::TestToolPath(probe), {"opened", later}), options);
    EXPECT_EQ(r.exit_code, code) << probe;
    EXPECT_EQ(support::ReadFile(later), "") << probe;
  }
}

TEST(ScreenWithoutTerminal, StandardInputServesAsKeys) {
  support::RunOptions options;
  options.input =
      "5\n12\x7f"
      "3\r\n";
  const auto r = support::Run(ScreenProbe(), {"read", "1"}, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "? 5\r\n[5]\r\n? 12\b \b3\r\n[13]\r\n? [0]\r\n");
}

}  // namespace
