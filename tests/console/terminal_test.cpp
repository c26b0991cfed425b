// Both faces on a terminal: what a person sees, the keys of the line
// editor, the break key, and the terminal put back on every way out.
#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/process.hpp"

namespace {

using namespace std::chrono_literals;
using support::PtySession;

std::string StreamsProbe() { return support::TestToolPath("console_probe_streams"); }
std::string ScreenProbe() { return support::TestToolPath("console_probe_screen"); }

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
  s.Send("\x03");
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(s.Running()) << "one break waits for the console";
  s.Send("\x03");
  EXPECT_EQ(s.Wait(10000ms), 255);
  EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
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
  PtySession s(ScreenProbe(), {}, {}, {w.mode, "1"});
  ASSERT_TRUE(s.WaitFor(std::string(w.mode) == "wait" ? "waiting" : "? "));
  ASSERT_FALSE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
  if (w.signo != 0) {
    s.Signal(w.signo);
  } else {
    s.Send(w.typed);
  }
  const int code = s.Wait();
  if (w.signo == 0) EXPECT_EQ(code, w.exit_code);
  else EXPECT_EQ(s.TerminatingSignal(), w.signo);
  EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, ScreenRestore,
    testing::Values(WayOut{"normal_end", "wait", "\r", 0, 0}, WayOut{"runtime_error", "read", "x\r", 0, 106},
                    WayOut{"break", "read", "\x03", 0, 255}, WayOut{"sigterm", "read", "", SIGTERM, 0},
                    WayOut{"sighup", "read", "", SIGHUP, 0}),
    [](const testing::TestParamInfo<WayOut>& p) { return std::string(p.param.name); });

TEST(ScreenWithoutTerminal, StandardInputServesAsKeys) {
  support::RunOptions options;
  options.input = "5\n12\x7f" "3\r\n";
  const auto r = support::Run(ScreenProbe(), {"read", "1"}, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "? 5\r\n[5]\r\n? 12\b \b3\r\n[13]\r\n? [0]\r\n");
}

}  // namespace
