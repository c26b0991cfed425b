// Hostile input and faults, over all twelve programs: output that cannot be
// written, input that ends at any prompt, a gigabyte line, binary garbage,
// the break key at every prompt, and signals while the screen console waits.
// No program may crash, hang, lose the error or leave the terminal broken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "program_table.hpp"
#include "support/process.hpp"
#include "support/xwindow.hpp"

namespace {

using namespace std::chrono_literals;

// Each program of the table, with its short run (programs.json).
using Program = support::TableEntry;

// A run of knighttrip with a trip on a board of one burnt square.
const std::pair<std::string, std::string> kTripDraws{"KNIGHTTRIP_DRAWS", "2 2 2 2 2 2 2 2 2 2 1 8 3 7"};

const std::vector<Program>& Programs() { return support::ProgramTable(); }

// The window programs run here without a display: their dialogue and their
// faults are the same, and nothing waits on a window.
support::RunOptions Options() {
  support::RunOptions o;
  o.env = {kTripDraws};
  o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
  o.timeout = 120s;
  return o;
}

std::string AllAnswers(const Program& p) {
  std::string typed;
  for (const auto& a : p.answers) typed += a + "\r\n";
  return typed + "\r\n";
}

// The exit codes a run may end with: normal, the drawing surface's stop, and
// the run-time errors.
const std::set<int> kEndings = {0, 1, 101, 106, 200, 201, 202, 205, 207};

std::vector<Program> ScreenPrograms() {
  std::vector<Program> screen;
  for (const Program& p : Programs())
    if (p.screen) screen.push_back(p);
  return screen;
}

class Sweep : public testing::TestWithParam<Program> {
 protected:
  std::string Path() const { return support::ProgramPath(GetParam().name); }
};

TEST_P(Sweep, FullDiskEndsWith101) {
  auto o = Options();
  o.input = AllAnswers(GetParam());
  o.stdout_file = "/dev/full";
  const auto r = support::Run(Path(), o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 101);
}

// A file that may grow no further (ulimit -f) is output that cannot be
// written in full, like a full disk: error 101, not death by SIGXFSZ.
TEST_P(Sweep, FileSizeLimitEndsWith101) {
  const support::TempFile out("file-size");
  auto o = Options();
  o.input = AllAnswers(GetParam());
  const auto r =
      support::Run(support::TestToolPath("limited"), {"--file-size", "0", "--stdout", out.Path(), "--", Path()}, o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 101);
}

TEST_P(Sweep, ClosedPipeEndsWith101) {
  auto o = Options();
  o.input = AllAnswers(GetParam());
  o.stdout_closed_pipe = true;
  const auto r = support::Run(Path(), o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 101);
}

TEST_P(Sweep, InputEndingAtEveryPromptEndsTheRun) {
  const Program& p = GetParam();
  for (std::size_t k = 0; k <= p.answers.size(); ++k) {
    auto o = Options();
    for (std::size_t i = 0; i < k; ++i) o.input += p.answers[i] + "\r\n";
    const auto r = support::Run(Path(), o);
    EXPECT_FALSE(r.timed_out) << "input ended after " << k << " answers";
    EXPECT_EQ(r.signal, 0);
    EXPECT_TRUE(kEndings.count(r.exit_code) == 1) << r.exit_code;
    for (std::size_t i = 0; i < std::min(k + 1, p.prompts.size()); ++i) {
      EXPECT_NE(r.out.find(p.prompts[i]), std::string::npos) << "prompt " << i << " after " << k << " answers";
    }
  }
  auto closed = Options();
  closed.stdin_closed = true;
  const auto r = support::Run(Path(), closed);
  EXPECT_FALSE(r.timed_out);
  EXPECT_TRUE(kEndings.count(r.exit_code) == 1) << r.exit_code;
}

TEST_P(Sweep, GigabyteLineInBoundedMemory) {
  const support::TempFile line = support::LongLineFile("5", RECURSIONS_SWEEP_LINE_BYTES);
  auto o = Options();
  o.stdin_file = line.Path();
  o.timeout = 600s;
  const auto r = support::Run(Path(), o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_TRUE(kEndings.count(r.exit_code) == 1) << r.exit_code;
  EXPECT_LT(r.max_rss_kb, 96 * 1024) << "peak resident size in KiB";
}

TEST_P(Sweep, BinaryGarbageNeitherCrashesNorHangs) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 4; ++round) {
    auto o = Options();
    o.input.resize(4096);
    for (char& c : o.input) c = static_cast<char>(random() & 0xFFu);
    const auto r = support::Run(Path(), o);
    EXPECT_FALSE(r.timed_out) << "round " << round;
    EXPECT_EQ(r.signal, 0);
    EXPECT_TRUE(kEndings.count(r.exit_code) == 1) << r.exit_code;
  }
}

TEST_P(Sweep, BreakAtEveryPromptEndsWith255) {
  const Program& p = GetParam();
  // Each prompt, then the final wait for Enter.
  for (std::size_t k = 0; k <= p.answers.size(); ++k) {
    if (k == p.answers.size() && p.screen) break;  // the final wait shows the drawing
    support::PtySession s(Path(), {kTripDraws}, {"DISPLAY", "WAYLAND_DISPLAY"});
    std::size_t from = 0;
    for (std::size_t i = 0; i < k; ++i) {
      ASSERT_TRUE(s.WaitFor(p.prompts[i], 10s, from)) << p.prompts[i];
      from = s.Output().size();
      s.Send(p.answers[i] + "\r");
    }
    const std::string awaited = k < p.prompts.size() ? p.prompts[k] : p.shows;
    ASSERT_TRUE(s.WaitFor(awaited, 60s, from)) << "waiting for " << awaited;
    s.Send("\x03");
    EXPECT_EQ(s.Wait(), 255) << "break after " << k << " answers";
    EXPECT_NE(s.Output().find("^C", from), std::string::npos);
    EXPECT_EQ(s.Output().find("Runtime error"), std::string::npos);
    EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
  }
}

// Signals ignored when the run began (nohup, a background job of a shell
// without job control) stay ignored at every program's first prompt.
TEST_P(Sweep, IgnoredSignalsStayIgnored) {
  const Program& p = GetParam();
  support::PtySession s(support::TestToolPath("limited"), {kTripDraws}, {"DISPLAY", "WAYLAND_DISPLAY"},
                        {"--ignore", "HUP", "--ignore", "INT", "--ignore", "TERM", "--", Path()});
  ASSERT_TRUE(s.WaitFor(p.prompts.empty() ? p.shows : p.prompts[0], 60s));
  for (const int signo : {SIGHUP, SIGINT, SIGTERM, SIGHUP, SIGINT}) s.Signal(signo);
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(s.Running());
  s.Signal(SIGKILL);
  s.Wait();
}

// A standard stream closed at start: no crash, no hang, an ending of the
// run's own.
TEST_P(Sweep, ClosedStandardStreamsEndTheRun) {
  for (const char* fd : {"0", "1", "2"}) {
    auto o = Options();
    o.input = AllAnswers(GetParam());
    const auto r = support::Run(support::TestToolPath("limited"), {"--close", fd, "--", Path()}, o);
    EXPECT_FALSE(r.timed_out) << "fd " << fd;
    EXPECT_EQ(r.signal, 0) << "fd " << fd;
    EXPECT_TRUE(kEndings.count(r.exit_code) == 1) << "fd " << fd << ": " << r.exit_code;
  }
}

#if !RECURSIONS_SWEEP_SANITIZED
// An address space too small for the run, at every size from one the
// program cannot even be loaded in to one it runs in: either the loader
// refuses it, or it ends with the one-line report of memory run out (code
// 203), or it runs as usual; never a crash or a C++ abort.
TEST_P(Sweep, MemoryRunningOutEndsWithItsReport) {
  int reports = 0;
  int fine_in_a_row = 0;
  for (int kib = 4000; kib < 96000 && fine_in_a_row < 4; kib += 250) {
    auto o = Options();
    o.input = AllAnswers(GetParam());
    const auto r = support::Run(support::TestToolPath("limited"), {"--memory", std::to_string(kib), "--", Path()}, o);
    ASSERT_FALSE(r.timed_out) << kib << " KiB";
    ASSERT_EQ(r.signal, 0) << kib << " KiB: " << r.err;
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
    if (r.exit_code == 127) continue;  // not loaded
    if (r.exit_code == 203) {
      ++reports;
      fine_in_a_row = 0;
      const auto at = r.out.find("Runtime error 203 at ");
      ASSERT_NE(at, std::string::npos) << kib << " KiB: " << r.out;
      EXPECT_EQ(r.out.size(), at + std::string("Runtime error 203 at 0000:0000.\r\n").size())
          << "one line, last: " << r.out.substr(at);
      continue;
    }
    EXPECT_TRUE(kEndings.count(r.exit_code) == 1) << kib << " KiB: " << r.exit_code;
    ++fine_in_a_row;
  }
  EXPECT_GT(reports, 0) << "no size ran out of memory";
}
#endif

// The programs' work runs on a stack of its own: a small process stack
// (ulimit -s) changes nothing, the nesting limits included.
struct SmallStack {
  const char* name;
  const char* program;  // in bin/, or a traced figure program among the tools
  std::string input;
  const char* stack_kib;
};

void PrintTo(const SmallStack& c, std::ostream* os) { *os << c.name; }

class SmallStackSweep : public testing::TestWithParam<SmallStack> {};

TEST_P(SmallStackSweep, LimitsAsWithTheUsualStack) {
  const SmallStack& c = GetParam();
  const support::TempFile trace_file("small-stack.trace");
  const std::string& trace = trace_file.Path();
  const bool traced = std::string(c.program).ends_with("_traced");
  const std::string path = traced ? support::TestToolPath(c.program) : support::ProgramPath(c.program);
  auto o = Options();
  o.input = c.input;
  if (traced) o.env.emplace_back("DRAWING_TRACE", trace);
  const auto usual = support::Run(path, o);
  const auto small = support::Run(support::TestToolPath("limited"), {"--stack", c.stack_kib, "--", path}, o);
  EXPECT_EQ(usual.exit_code, 202);
  EXPECT_EQ(small.signal, 0);
  EXPECT_EQ(small.exit_code, 202);
  EXPECT_EQ(small.out, usual.out);
  EXPECT_NE(small.out.find("Runtime error 202 at "), std::string::npos) << small.out;
}

std::string Numbers(int count) {
  std::string typed;
  for (int i = 0; i < count; ++i) typed += "7\r\n";
  return typed;
}

INSTANTIATE_TEST_SUITE_P(NestingLimits, SmallStackSweep,
                         testing::Values(SmallStack{"factorial_0", "factorial", "0\r\n", "32"},
                                         SmallStack{"factorial_1587", "factorial", "1587\r\n", "32"},
                                         SmallStack{"prime_1", "prime", "1\r\n", "32"},
                                         SmallStack{"ackermann_negative", "ackermann", "-1 0\r\n", "32"},
                                         SmallStack{"reverse_2644", "reverse", Numbers(2644), "32"},
                                         SmallStack{"fibonacci_3173", "fibonacci", "3173\r\n", "48"},
                                         SmallStack{"circles_793", "circles_traced", "793\r\n10\r\n", "64"},
                                         SmallStack{"squares_396", "squares_traced", "396\r\n", "64"},
                                         SmallStack{"polygons_61", "polygons_traced", "61\r\n4\r\n", "64"}),
                         [](const testing::TestParamInfo<SmallStack>& p) { return std::string(p.param.name); });

// knighttour writing into a pipe whose reader takes 1000 bytes every 3 ms,
// broken twice: the first break waits for the next console operation, the
// second ends the run at once and writes out what was held. Whenever the
// breaks land, in the middle of a long write included, the reader gets the
// program's usual output or a beginning of it: no byte twice, none skipped.
class SlowReader : public support::PipedChild {
 public:
  // Starts the program in a session of its own, its standard input
  // /dev/null and its standard output the pipe read here.
  explicit SlowReader(const std::string& path) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
      setsid();
      signal(SIGPIPE, SIG_DFL);
      signal(SIGINT, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      const int in = open("/dev/null", O_RDONLY);
      dup2(in, 0);
      dup2(ends[1], 1);
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ends[1]);
    Adopt(pid, ends[0]);
  }

  // Reads slowly until `count` bytes have come (or the output ends).
  void ReadUntil(std::size_t count) {
    while (Received().size() < count && ReadSlowly()) {
    }
  }
  // Reads slowly for `time`.
  void ReadFor(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until && ReadSlowly()) {
    }
  }

 private:
  bool ReadSlowly() {
    const bool more = ReadSome(1000);
    std::this_thread::sleep_for(3ms);
    return more;
  }
};

TEST(SlowReader, SecondBreakWritesNothingTwice) {
  support::RunOptions o;
  o.stdin_file = "/dev/null";
  const std::string usual = support::Run(support::ProgramPath("knighttour"), o).out;
  ASSERT_GT(usual.size(), 150000u);
  int broken = 0;
  int wrong = 0;
  constexpr int kTries = 60;
  for (int i = 0; i < kTries; ++i) {
    SlowReader reader(support::ProgramPath("knighttour"));
    // The first break at a different place of the output each time, the
    // second from 1 to 50 ms after it.
    reader.ReadUntil(2000 + static_cast<std::size_t>(i) * 1300);
    reader.Signal(SIGINT);
    reader.ReadFor(std::chrono::milliseconds(1 + i * 49 / (kTries - 1)));
    reader.Signal(SIGINT);
    const int code = reader.Finish();
    const std::string& got = reader.Received();
    EXPECT_TRUE(code == 255 || code == 0) << "try " << i << ": " << code;
    if (code == 255) ++broken;
    const bool prefix = got.size() <= usual.size() && usual.compare(0, got.size(), got) == 0;
    if (!prefix) ++wrong;
    EXPECT_TRUE(prefix) << "try " << i << ": " << got.size() << " bytes, not the beginning of the usual "
                        << usual.size();
  }
  EXPECT_GT(broken, kTries / 2) << "most runs ended by the breaks";
  std::printf("slow reader: %d of %d runs broken, %d not a beginning of the usual output\n", broken, kTries, wrong);
}

// A reader that takes nothing more: the first break is acted on at a write
// that waits for it, the second ends the run all the same, within the five
// seconds that an end by SIGTERM may take to write out.
TEST(StalledReader, SecondBreakEndsTheRunWithinSeconds) {
  SlowReader reader(support::ProgramPath("knighttour"));
  reader.ReadUntil(2000);
  reader.Signal(SIGINT);
  std::this_thread::sleep_for(200ms);
  reader.Signal(SIGINT);
  EXPECT_EQ(reader.WaitWithoutReading(20s), 255);
}

// A request to end at any moment of a run's first 100 ms is never lost:
// knighttour, sent to a file and then reading blanks for ever where it waits
// for Enter, ends by SIGTERM however early the signal comes, 1,000 times.
TEST(EarlyTermination, IsNeverLost) {
  const std::string program = support::ProgramPath("knighttour");
  constexpr int kWorkers = 8;
  constexpr int kRunsEach = 125;
  const unsigned seed = std::random_device{}();
  std::atomic<int> lost{0};
  std::atomic<int> otherwise{0};
  std::vector<std::thread> workers;
  workers.reserve(kWorkers);
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      const support::TempFile out("early-term");
      std::mt19937 random(seed + static_cast<unsigned>(w));
      std::uniform_int_distribution<int> microseconds(0, 100000);
      for (int i = 0; i < kRunsEach; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
          const int in = open("/dev/zero", O_RDONLY);
          const int file = open(out.Path().c_str(), O_WRONLY | O_TRUNC);
          if (in < 0 || file < 0) _exit(126);
          dup2(in, 0);
          dup2(file, 1);
          execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
          _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
        kill(pid, SIGTERM);
        int status = 0;
        bool ended = false;
        for (int wait = 0; wait < 1000 && !ended; ++wait) {
          ended = waitpid(pid, &status, WNOHANG) == pid;
          if (!ended) std::this_thread::sleep_for(10ms);
        }
        if (!ended) {
          ++lost;
          kill(pid, SIGKILL);
          waitpid(pid, &status, 0);
        } else if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM) {
          ++otherwise;
        }
      }
    });
  }
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(lost.load(), 0) << "runs still going 10 s after the signal (seed " << seed << ")";
  EXPECT_EQ(otherwise.load(), 0) << "runs that did not end by SIGTERM (seed " << seed << ")";
}

// The output of knighttour as a file of 64 KiB at most holds: its first
// 64 KiB, and the run ends with error 101.
TEST(FileSizeLimit, OutputCutAtTheLimitEndsWith101) {
  support::RunOptions o;
  o.stdin_file = "/dev/null";
  const std::string usual = support::Run(support::ProgramPath("knighttour"), o).out;
  ASSERT_GT(usual.size(), 65536u);
  const support::TempFile out_file("file-size");
  const std::string& out = out_file.Path();
  const auto r = support::Run(
      support::TestToolPath("limited"),
      {"--file-size", "64", "--stdin", "/dev/null", "--stdout", out, "--", support::ProgramPath("knighttour")}, {});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_TRUE(support::ReadFile(out) == usual.substr(0, 65536)) << support::ReadFile(out).size() << " bytes";
}

// A run asked to end (SIGTERM; timeout(1) sends it twice, to the program
// and to its group) or hung up (SIGHUP) writes out the output held for a
// file first, then ends as the signal does.
struct EndRequest {
  const char* name;
  int signo;
  int times;
};

void PrintTo(const EndRequest& c, std::ostream* os) { *os << c.name; }

class HeldOutput : public testing::TestWithParam<EndRequest> {};

// The bytes a process has read so far, system calls' worth.
unsigned long long BytesRead(pid_t pid) {
  const std::string io = support::ReadFile("/proc/" + std::to_string(pid) + "/io");
  const auto at = io.find("rchar: ");
  return at == std::string::npos ? 0 : std::stoull(io.substr(at + 7));
}

TEST_P(HeldOutput, WrittenOutBeforeTheSignalEndsTheRun) {
  const EndRequest& c = GetParam();
  support::RunOptions o;
  o.stdin_file = "/dev/null";
  const std::string usual = support::Run(support::ProgramPath("knighttour"), o).out;
  const support::TempFile out_file("held");
  const std::string& out = out_file.Path();
  // With /dev/zero as its input, knighttour finishes its search and its
  // output, then waits for Enter for ever, reading blanks.
  support::PtySession s(support::TestToolPath("limited"), {}, {},
                        {"--stdin", "/dev/zero", "--stdout", out, "--", support::ProgramPath("knighttour")});
  for (int i = 0; i < 6000 && BytesRead(s.Pid()) < (1u << 20); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_GE(BytesRead(s.Pid()), 1u << 20) << "knighttour never came to its wait for Enter";
  const std::size_t before = support::ReadFile(out).size();
  EXPECT_LT(before, usual.size()) << "nothing held back";
  for (int i = 0; i < c.times; ++i) s.Signal(c.signo);
  s.Wait();
  EXPECT_EQ(s.TerminatingSignal(), c.signo);
  const std::string written = support::ReadFile(out);
  EXPECT_TRUE(written == usual) << written.size() << " of " << usual.size() << " bytes, " << before
                                << " before the signal";
}

INSTANTIATE_TEST_SUITE_P(Signals, HeldOutput,
                         testing::Values(EndRequest{"sigterm", SIGTERM, 1}, EndRequest{"sigterm_twice", SIGTERM, 2},
                                         EndRequest{"sighup", SIGHUP, 1}),
                         [](const testing::TestParamInfo<EndRequest>& p) { return std::string(p.param.name); });

// The screen console puts the terminal into raw mode, and back on a
// termination signal; the standard streams leave its settings alone.
class ScreenSweep : public Sweep {};

TEST_P(ScreenSweep, TerminationSignalsWhileWaitingRestoreTheTerminal) {
  const Program& p = GetParam();
  for (const int signo : {SIGTERM, SIGHUP}) {
    support::PtySession s(Path(), {}, {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(s.WaitFor(p.prompts[0]));
    s.Signal(signo);
    s.Wait();
    EXPECT_EQ(s.TerminatingSignal(), signo);
    EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
  }
}

// Closing the window ends the run at once, in the middle of the longest
// drawings as well as while the finished one waits for Enter.
struct LongDrawing {
  const char* name;
  std::vector<std::string> answers;
};

void PrintTo(const LongDrawing& d, std::ostream* os) { *os << d.name; }

class WindowSweep : public testing::TestWithParam<LongDrawing> {};

TEST_P(WindowSweep, ClosingTheWindowEndsWith255) {
  if (!support::XServerAvailable()) {
    if (std::getenv("CI") != nullptr) FAIL() << "no X server in CI";
    GTEST_SKIP() << "no X server";
  }
  const LongDrawing& d = GetParam();
  support::PtySession s(support::ProgramPath(d.name));
  for (const auto& a : d.answers) {
    s.Drain(100ms, 1000ms);
    s.Send(a + "\r");
  }
  support::XScreen screen;
  const unsigned long window = screen.FindWindow(d.name, s.Pid());
  ASSERT_NE(window, 0ul);
  screen.RequestClose(window);
  EXPECT_EQ(s.Wait(10s), 255);
  EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings()));
}

#if !RECURSIONS_SWEEP_SANITIZED
// The window's start with too little memory, on a terminal as a person runs
// it: every address space size, in steps of 256 KiB, from one the program
// cannot be loaded in, through those where the window's libraries run out
// halfway, to ones it runs in. Each run is refused by the loader, ends with
// the report of memory run out (203), or runs as usual; never a crash, a
// library's own report or the wrong cause, and the terminal is put back.
class WindowMemorySweep : public testing::TestWithParam<Program> {};

// Waits for the prompt while the program runs; false once it has ended
// without showing it.
bool PromptShown(support::PtySession& s, const std::string& prompt, std::size_t from) {
  for (int i = 0; i < 300; ++i) {
    if (s.WaitFor(prompt, 100ms, from)) return true;
    if (!s.Running()) return s.WaitFor(prompt, 100ms, from);
  }
  return false;
}

TEST_P(WindowMemorySweep, MemoryRunningOutAtTheWindowEndsWith203) {
  if (!support::XServerAvailable()) {
    if (std::getenv("CI") != nullptr) FAIL() << "no X server in CI";
    GTEST_SKIP() << "no X server";
  }
  const Program& p = GetParam();
  int at_the_window = 0;  // 203 after the dialogue
  int fine_in_a_row = 0;
  int kib = 16 * 1024;
  for (; kib < 128 * 1024 && fine_in_a_row < 4; kib += 256) {
    support::PtySession s(support::TestToolPath("limited"), {}, {},
                          {"--memory", std::to_string(kib), "--", support::ProgramPath(p.name)});
    std::size_t from = 0;
    bool answered = true;
    for (std::size_t i = 0; i < p.answers.size() && answered; ++i) {
      answered = PromptShown(s, p.prompts[i], from);
      from = s.Output().size();
      if (answered) s.Send(p.answers[i] + "\r" + (i + 1 == p.answers.size() ? "\r" : ""));
    }
    const int code = s.Wait(60s);
    s.Drain(50ms, 500ms);
    const std::string& shown = s.Output();
    ASSERT_NE(code, -1) << kib << " KiB: no end: " << shown;
    EXPECT_EQ(s.TerminatingSignal(), 0) << kib << " KiB: " << shown;
    EXPECT_TRUE(support::SameTerminalMode(s.Settings(), s.InitialSettings())) << kib << " KiB";
    if (code == 127) {
      EXPECT_NE(shown.find("error while loading shared libraries"), std::string::npos) << kib << " KiB: " << shown;
      fine_in_a_row = 0;
      continue;
    }
    if (code == 203) {
      const auto at = shown.find("Runtime error 203 at ");
      ASSERT_NE(at, std::string::npos) << kib << " KiB: " << shown;
      // The report last, alone on its line (the terminal may add a CR).
      const std::size_t end = at + std::string("Runtime error 203 at 0000:0000.").size();
      EXPECT_TRUE(shown.size() >= end && shown[end - 1] == '.' &&
                  shown.find_first_not_of("\r\n", end) == std::string::npos)
          << kib << " KiB: " << shown.substr(at);
      if (answered) ++at_the_window;
      fine_in_a_row = 0;
      continue;
    }
    EXPECT_EQ(code, 0) << kib << " KiB: " << shown;
    EXPECT_TRUE(answered) << kib << " KiB: " << shown;
    ++fine_in_a_row;
  }
  EXPECT_EQ(fine_in_a_row, 4) << "no size up to " << kib << " KiB ran";
  EXPECT_GT(at_the_window, 0) << "memory never ran out at the window";
}

INSTANTIATE_TEST_SUITE_P(FigurePrograms, WindowMemorySweep, testing::ValuesIn(ScreenPrograms()),
                         [](const testing::TestParamInfo<Program>& p) { return std::string(p.param.name); });
#endif

INSTANTIATE_TEST_SUITE_P(FigurePrograms, WindowSweep,
                         testing::Values(LongDrawing{"polygons", {"60", "30"}}, LongDrawing{"circles", {"12", "100"}},
                                         LongDrawing{"branches", {"30"}}, LongDrawing{"squares", {"395"}}),
                         [](const testing::TestParamInfo<LongDrawing>& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(AllPrograms, Sweep, testing::ValuesIn(Programs()),
                         [](const testing::TestParamInfo<Program>& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(FigurePrograms, ScreenSweep, testing::ValuesIn(ScreenPrograms()),
                         [](const testing::TestParamInfo<Program>& p) { return std::string(p.param.name); });

}  // namespace
