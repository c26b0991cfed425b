// The twelve built programs with RECURSIONS_TRACE, run as a person runs
// them: for one small input each, the activations the program reports (read
// back from its tree) are those that the routine's own definition, worked
// out here, makes, in order; the tree is written exactly as it should be;
// the output, the drawing, the nesting limits and the exit codes are the
// same with the trace as without it; a long trace takes no more memory than
// the run without it; a file that cannot be written is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "recursion/trace_events.hpp"
#include "support/process.hpp"

namespace {

// --- Events ----------------------------------------------------------------

// An activation event: an entry with its label, "Fib(n=5)"; a value held,
// "v=5"; a return, with its result or none.
struct Event {
  enum class Kind { kEnter, kHold, kReturn };
  Kind kind;
  std::string text;  // the label, the held value, or the result ("" for none)

  friend bool operator==(const Event&, const Event&) = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
  const char* kinds[] = {"enter ", "hold ", "return "};
  return out << kinds[static_cast<int>(e.kind)] << e.text;
}

// Collects the events a routine makes, as worked out by the tests' own
// versions of the routines; a limit on their number stops the work.
class Expected {
 public:
  explicit Expected(std::size_t most = SIZE_MAX) : most_(most) {}
  struct Full {};

  void Enter(const std::string& label) { Add({Event::Kind::kEnter, label}); }
  void Hold(const std::string& value) { Add({Event::Kind::kHold, value}); }
  void Return(const std::string& result = "") { Add({Event::Kind::kReturn, result}); }

  std::vector<Event> events;

 private:
  void Add(Event e) {
    events.push_back(std::move(e));
    if (events.size() >= most_) throw Full{};
  }
  std::size_t most_;
};

std::string Call(const std::string& name, const std::vector<std::pair<std::string, long>>& arguments) {
  std::string text = name + "(";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ", ";
    text += arguments[i].first + "=" + std::to_string(arguments[i].second);
  }
  return text + ")";
}

// The tree as the trace writes it: an entry's line indented two blanks for
// each activation open around it, a held value and its end ("= result", or
// "end" for a routine without one) at the entry's indent.
std::string Render(const std::vector<Event>& events) {
  std::string text;
  std::size_t depth = 0;
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Kind::kEnter:
        text += std::string(2 * depth, ' ') + e.text + "\n";
        ++depth;
        break;
      case Event::Kind::kHold:
        text += std::string(2 * (depth - 1), ' ') + e.text + "\n";
        break;
      case Event::Kind::kReturn:
        --depth;
        text += std::string(2 * depth, ' ') + (e.text.empty() ? std::string("end") : "= " + e.text) + "\n";
        break;
    }
  }
  return text;
}

// The events a tree tells: an entry's line opens an activation; "= result"
// and "end" are the return of the activation at their indent, every one
// deeper having returned before; "name=value" with no parenthesis is what
// that activation holds. Every activation ends on a line of its own: one
// still open at the end of a tree is one cut short.
std::vector<Event> Parse(const std::string& tree, bool whole) {
  std::vector<Event> events;
  std::vector<std::size_t> open;  // the indents of the open activations
  // No activation deeper than `indent` is still open.
  const auto close_from = [&](std::size_t indent) {
    EXPECT_TRUE(open.empty() || open.back() < indent) << "an activation with no end, at indent " << open.back();
    while (!open.empty() && open.back() >= indent) open.pop_back();
  };
  std::size_t at = 0;
  while (at < tree.size()) {
    std::size_t end = tree.find('\n', at);
    if (end == std::string::npos) end = tree.size();
    const std::string line = tree.substr(at, end - at);
    at = end + 1;
    const std::size_t blanks = line.find_first_not_of(' ');
    EXPECT_EQ(blanks % 2, 0u) << line;
    const std::size_t indent = blanks / 2;
    const std::string content = line.substr(blanks);
    const bool result = content.rfind("= ", 0) == 0;
    if (result || content == "end" || content.find('(') == std::string::npos) {
      close_from(indent + 1);
      EXPECT_TRUE(!open.empty() && open.back() == indent) << "no activation for " << line;
      if (result || content == "end") {
        if (!open.empty()) open.pop_back();
        events.push_back({Event::Kind::kReturn, result ? content.substr(2) : ""});
      } else {
        events.push_back({Event::Kind::kHold, content});
      }
    } else {
      close_from(indent);
      EXPECT_EQ(indent, open.size()) << "an entry at the wrong indent: " << line;
      open.push_back(indent);
      events.push_back({Event::Kind::kEnter, content});
    }
  }
  if (whole) {
    EXPECT_TRUE(open.empty()) << open.size() << " activations with no end";
  }
  return events;
}

// --- The routines, worked out here ----------------------------------------

long Fact(Expected& e, long n) {
  e.Enter(Call("Fact", {{"n", n}}));
  const long result = n == 1 ? 1 : n * Fact(e, n - 1);
  e.Return(std::to_string(result));
  return result;
}

long Fib(Expected& e, long n) {
  e.Enter(Call("Fib", {{"n", n}}));
  long result = 1;
  if (n != 1 && n != 2) {
    const long first = Fib(e, n - 2);
    result = first + Fib(e, n - 1);
  }
  e.Return(std::to_string(result));
  return result;
}

long Ackermann(Expected& e, long m, long n) {
  e.Enter(Call("Ackermann", {{"m", m}, {"n", n}}));
  long result = 0;
  if (m == 0)
    result = n + 1;
  else if (n == 0)
    result = Ackermann(e, m - 1, 1);
  else
    result = Ackermann(e, m - 1, Ackermann(e, m, n - 1));
  e.Return(std::to_string(result));
  return result;
}

bool IsPrime(Expected& e, long d, long n) {
  e.Enter(Call("IsPrime", {{"d", d}, {"n", n}}));
  const bool result = d == n ? true : (n % d == 0 ? false : IsPrime(e, d + 1, n));
  e.Return(result ? "true" : "false");
  return result;
}

void WriteInBase(Expected& e, long n, long b) {
  e.Enter(Call("WriteInBase", {{"n", n}, {"b", b}}));
  if (n >= b) WriteInBase(e, n / b, b);
  e.Return();
}

void EchoReversed(Expected& e, const std::vector<long>& numbers, std::size_t i) {
  e.Enter("EchoReversed()");
  e.Hold("v=" + std::to_string(numbers[i]));
  if (numbers[i] != 0) EchoReversed(e, numbers, i + 1);
  e.Return();
}

constexpr int kMoves[8][2] = {{-2, 1}, {-1, 2}, {1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}};

// knighttour's search, plain: a call for every move, of which those onto a
// free square place the knight and are shown.
struct Tours {
  int cell[6][6] = {};  // rows and columns 1 to 5
  Expected& e;

  bool Free(int row, int column) const {
    return row >= 1 && row <= 5 && column >= 1 && column <= 5 && cell[row][column] == 0;
  }
  void Search(int row, int column, int step) {
    if (!Free(row, column)) return;
    e.Enter(Call("SearchTour", {{"row", row}, {"column", column}, {"step", step}}));
    cell[row][column] = step;
    if (step < 25) {
      for (const auto& m : kMoves) Search(row + m[0], column + m[1], step + 1);
    }
    cell[row][column] = 0;
    e.Return();
  }
};

// knighttrip's search, exhaustive: a call for every move, border included.
struct Trip {
  int cell[12][12] = {};  // rows and columns -1 to 10, at index + 1
  int king_row, king_column, knight_row, knight_column;
  bool found = false;
  Expected& e;

  int& At(int row, int column) { return cell[row + 1][column + 1]; }
  void Search(int row, int column, int step) {
    e.Enter(Call("SearchTrip", {{"row", row}, {"column", column}, {"step", step}}));
    if (!found) {
      if (row == knight_row && column == knight_column && At(king_row, king_column) != 0) found = true;
      if (At(row, column) == 0) {
        At(row, column) = step;
        for (const auto& m : kMoves) Search(row + m[0], column + m[1], step + 1);
        At(row, column) = 0;
      }
    }
    e.Return();
  }
};

int Trunc(double value) { return static_cast<int>(std::trunc(value)); }

std::string List(const std::vector<int>& values) {
  if (values.empty()) return "[]";
  std::string text = "[" + std::to_string(values.size()) + ": " + std::to_string(values[0]);
  return text + (values.size() > 1 ? ", ...]" : "]");
}

void NestPolygons(Expected& e, const std::vector<int>& xs, const std::vector<int>& ys, int level) {
  e.Enter("NestPolygons(xs=" + List(xs) + ", ys=" + List(ys) + ", level=" + std::to_string(level) + ")");
  if (level > 0) {
    const std::size_t n = xs.size();
    std::vector<int> nx(n), ny(n);
    for (std::size_t i = 0; i < n; ++i) {
      nx[i] = Trunc((xs[(i + 1) % n] + xs[i]) / 2.0);
      ny[i] = Trunc((ys[(i + 1) % n] + ys[i]) / 2.0);
    }
    NestPolygons(e, nx, ny, level - 1);
  }
  e.Return();
}

void DrawCluster(Expected& e, int x, int y, int r, int level) {
  e.Enter(Call("DrawCluster", {{"x", x}, {"y", y}, {"r", r}, {"level", level}}));
  if (level > 0) {
    const int d = Trunc(r * 2.0);
    for (int i = 1; i <= 4; ++i) {
      const double t = i * (std::numbers::pi / 2.0);
      DrawCluster(e, Trunc(x + d * std::cos(t)), Trunc(y + d * std::sin(t)), Trunc(r * 0.3), level - 1);
    }
  }
  e.Return();
}

void DrawBranches(Expected& e, int count, int x, int y, int depth) {
  e.Enter(Call("DrawBranches", {{"x", x}, {"y", y}, {"depth", depth}}));
  const int lengths[] = {0, 0, 1, 6, 25, 100};
  if (depth > 0) {
    for (int i = 1; i <= count; ++i) {
      const double a = (2.0 * std::numbers::pi / count) * (i - 1);
      DrawBranches(e, count, Trunc(x + lengths[depth] * std::cos(a)), Trunc(y + lengths[depth] * std::sin(a)),
                   depth - 1);
    }
  }
  e.Return();
}

void NestSquares(Expected& e, std::vector<int> c, int level) {
  e.Enter(Call("NestSquares", {{"x1", c[0]},
                               {"y1", c[1]},
                               {"x2", c[2]},
                               {"y2", c[3]},
                               {"x3", c[4]},
                               {"y3", c[5]},
                               {"x4", c[6]},
                               {"y4", c[7]},
                               {"level", level}}));
  if (level > 0) {
    std::vector<int> m(8);
    for (std::size_t i = 0; i < 8; ++i) m[i] = (c[i] + c[(i + 2) % 8]) / 2;
    NestSquares(e, m, level - 1);
  }
  e.Return();
}

// --- The table -------------------------------------------------------------

struct Case {
  const char* name;
  std::string program;  // a program in bin/, or a test tool (the figures' traced builds)
  bool tool;
  std::string input;
  std::vector<std::pair<std::string, std::string>> env;
  std::function<void(Expected&)> expect;
};

std::string PathOf(const Case& c) {
  return c.tool ? support::TestToolPath(c.program) : support::ProgramPath(c.program);
}

// "8 1 8 2 8 3 8 4 8 5": the squares (8, 1) to (8, 5) burnt; the king at
// (1, 8), the knight at (3, 7): the knight's first move reaches the king,
// whose fifth move comes back.
const char* const kShortTrip = "8 1 8 2 8 3 8 4 8 5 1 8 3 7";

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"factorial_4", "factorial", false, "4\n\n", {}, [](Expected& e) { Fact(e, 4); }},
      {"fibonacci_5", "fibonacci", false, "5\n\n", {}, [](Expected& e) { Fib(e, 5); }},
      {"ackermann_1_2", "ackermann", false, "1 2\n\n", {}, [](Expected& e) { Ackermann(e, 1, 2); }},
      {"prime_9", "prime", false, "9\n\n", {}, [](Expected& e) { IsPrime(e, 2, 9); }},
      {"prime_7", "prime", false, "7\n\n", {}, [](Expected& e) { IsPrime(e, 2, 7); }},
      {"radix_37_base_3", "radix", false, "37\n3\n\n", {}, [](Expected& e) { WriteInBase(e, 37, 3); }},
      {"reverse_3_numbers",
       "reverse",
       false,
       "5\n7\n-3\n0\n\n",
       {},
       [](Expected& e) {
         EchoReversed(e, {5, 7, -3, 0}, 0);
       }},
      {"knighttrip_short_trip",
       "knighttrip",
       false,
       "\n",
       {{"KNIGHTTRIP_DRAWS", kShortTrip}},
       [](Expected& e) {
         Trip trip{{}, 1, 8, 3, 7, false, e};
         for (int r = -1; r <= 10; ++r)
           for (int c = -1; c <= 10; ++c) trip.At(r, c) = (r >= 1 && r <= 8 && c >= 1 && c <= 8) ? 0 : -1;
         for (int c = 1; c <= 5; ++c) trip.At(8, c) = -1;
         trip.Search(3, 7, 1);
       }},
      {"polygons_3_levels_5_vertices",
       "polygons_traced",
       true,
       "3\n5\n\n",
       {},
       [](Expected& e) {
         std::vector<int> xs, ys;
         for (int i = 1; i <= 5; ++i) {
           const double a = (2.0 * std::numbers::pi / 5) * (i - 1);
           xs.push_back(Trunc(std::cos(a) * 100 + 320));
           ys.push_back(Trunc(std::sin(a) * 100 + 200));
         }
         NestPolygons(e, xs, ys, 3);
       }},
      {"circles_2_levels_radius_50",
       "circles_traced",
       true,
       "2\n50\n\n",
       {},
       [](Expected& e) { DrawCluster(e, 300, 200, 50, 2); }},
      {"branches_2", "branches_traced", true, "2\n\n", {}, [](Expected& e) { DrawBranches(e, 2, 320, 200, 5); }},
      {"squares_3",
       "squares_traced",
       true,
       "3\n\n",
       {},
       [](Expected& e) {
         NestSquares(e, {0, 0, 400, 0, 400, 400, 0, 400}, 3);
       }},
  };
  return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

struct Traced {
  support::RunResult run;
  std::string tree;
};

// The trace in a file of the given name (one ending in .json: the events).
Traced RunTraced(const Case& c, const std::string& name = "trace.txt") {
  const support::TempDir dir("recursion-trace");
  const std::string trace = dir.Path() + "/" + name;
  support::RunOptions options;
  options.input = c.input;
  options.env = c.env;
  options.env.push_back({"RECURSIONS_TRACE", trace});
  options.unset_env = {"DRAWING_TRACE"};
  Traced traced;
  traced.run = support::Run(PathOf(c), options);
  traced.tree = support::ReadFile(trace);
  return traced;
}

using trace_events::EventsTree;
using trace_events::TreeOfEvents;

// The same run with the trace in both forms: each must tell the same tree.
void ExpectTheSameTreeInBothForms(const std::string& program, const std::string& tree_file,
                                  const std::string& json_file) {
  const std::string tree = support::ReadFile(tree_file);
  const EventsTree events = TreeOfEvents(json_file);
  EXPECT_TRUE(events.valid) << program << ": " << events.fault;
  EXPECT_EQ(events.tree, tree) << program;
}

std::vector<Event> ExpectedEvents(const Case& c) {
  Expected e;
  c.expect(e);
  return e.events;
}

class Reported : public testing::TestWithParam<Case> {};

// The entries with their arguments and the returns with their results, in
// the order the routine's definition makes them.
TEST_P(Reported, EventsAreThoseOfTheRoutinesDefinition) {
  const Traced traced = RunTraced(GetParam());
  ASSERT_EQ(traced.run.exit_code, 0) << traced.run.out << traced.run.err;
  const std::vector<Event> expected = ExpectedEvents(GetParam());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Parse(traced.tree, true), expected);
}

// The tree itself, byte for byte.
TEST_P(Reported, TheTraceIsTheTreeOfThoseEvents) {
  const Traced traced = RunTraced(GetParam());
  ASSERT_EQ(traced.run.exit_code, 0) << traced.run.out << traced.run.err;
  EXPECT_EQ(traced.tree, Render(ExpectedEvents(GetParam())));
}

// RECURSIONS_TRACE=<file>.json: the Trace Event format, valid JSON, every
// begin event with its end, named as the tree names the calls, arguments and
// results by name; the tree rebuilt from it is the text trace of the run.
TEST_P(Reported, AFileEndingInJsonHoldsTheSameTreeAsEvents) {
  const Traced tree = RunTraced(GetParam());
  const support::TempDir dir("recursion-events");
  const std::string json = dir.Path() + "/trace.json";
  support::RunOptions options;
  options.input = GetParam().input;
  options.env = GetParam().env;
  options.env.push_back({"RECURSIONS_TRACE", json});
  options.unset_env = {"DRAWING_TRACE"};
  const support::RunResult run = support::Run(PathOf(GetParam()), options);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, tree.run.out);
  EXPECT_EQ(run.err, "");
  const EventsTree events = TreeOfEvents(json);
  EXPECT_TRUE(events.valid) << events.fault;
  EXPECT_EQ(events.tree, Render(ExpectedEvents(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(SmallInputs, Reported, testing::ValuesIn(Cases()), CaseName);

// radix writes each digit once its inner call has returned: written through
// the output, the digits stand between the ends of the calls.
TEST(ReportedRuns, RadixsDigitsComeBetweenTheEndsOfItsCalls) {
  const support::TempFile out("radix-trace-and-output");
  support::RunOptions options;
  options.input = "37\n3\n\n";
  options.stdout_file = out.Path();
  options.env = {{"RECURSIONS_TRACE", "/dev/stdout"}};
  const support::RunResult r = support::Run(support::ProgramPath("radix"), options);
  EXPECT_EQ(r.exit_code, 0);
  const std::string written = support::ReadFile(out.Path());
  const std::string tree =
      "WriteInBase(n=37, b=3)\n"
      "  WriteInBase(n=12, b=3)\n"
      "    WriteInBase(n=4, b=3)\n"
      "      WriteInBase(n=1, b=3)\n"
      "1      end\n"
      "1    end\n"
      "0  end\n"
      "1end\n";
  const std::size_t at = written.find("WriteInBase(");
  ASSERT_NE(at, std::string::npos) << written;
  EXPECT_EQ(written.substr(at, tree.size()), tree);
}

TEST(ReportedRuns, AShortTreeForFactorial) {
  const Traced traced = RunTraced(Cases()[0]);
  EXPECT_EQ(traced.tree,
            "Fact(n=4)\n"
            "  Fact(n=3)\n"
            "    Fact(n=2)\n"
            "      Fact(n=1)\n"
            "      = 1\n"
            "    = 2\n"
            "  = 6\n"
            "= 24\n");
}

// --- A trace read through a pipe while the program runs --------------------

struct Piped {
  std::vector<std::string> lines;  // the first lines kept
  std::uint64_t line_count = 0;    // all lines read
  int exit_code = -1;
  long max_rss_kb = 0;
};

// Starts the program with `input` on its standard input, its output thrown
// away and its trace on a pipe (RECURSIONS_TRACE=/dev/fd/3); `err`, a file
// for its standard error, or the test's own. The pipe's reading end goes to
// `trace_reader`; -1 as the process when the pipes cannot be made.
pid_t StartTracedIntoPipe(const std::string& path, const std::string& input, const std::string& err,
                          int& trace_reader) {
  int trace[2];
  int in[2];
  if (pipe(trace) != 0 || pipe(in) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(trace[1], 3);
    if (!err.empty()) dup2(open(err.c_str(), O_WRONLY | O_TRUNC), 2);
    for (int fd : {in[0], in[1], trace[0], trace[1], null})
      if (fd > 3) close(fd);
    setenv("RECURSIONS_TRACE", "/dev/fd/3", 1);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(trace[1]);
  close(in[0]);
  if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) ADD_FAILURE() << "input";
  close(in[1]);
  trace_reader = trace[0];
  return pid;
}

// Runs the program with its trace on a pipe, keeping the first `keep` lines;
// with `stop`, the program is ended once they are read.
Piped TraceThroughPipe(const std::string& path, const std::string& input, std::size_t keep, bool stop) {
  int trace_reader = -1;
  const pid_t pid = StartTracedIntoPipe(path, input, "", trace_reader);
  if (pid < 0) return {};
  Piped piped;
  std::string partial;
  char block[1 << 16];
  bool stopped = false;
  while (!stopped) {
    const ssize_t n = read(trace_reader, block, sizeof block);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (block[i] != '\n') {
        if (piped.lines.size() < keep) partial += block[i];
        continue;
      }
      ++piped.line_count;
      if (piped.lines.size() < keep) piped.lines.push_back(partial);
      partial.clear();
      if (stop && piped.lines.size() == keep) {
        kill(pid, SIGKILL);
        stopped = true;
        break;
      }
    }
  }
  close(trace_reader);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  piped.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  piped.max_rss_kb = usage.ru_maxrss;
  return piped;
}

// knighttour's search from (1, 1) on, as far as its first 400 events go.
TEST(ReportedRuns, KnighttoursFirstEventsAreThoseOfItsSearch) {
  constexpr std::size_t kLines = 400;
  const Piped piped = TraceThroughPipe(support::ProgramPath("knighttour"), "", kLines, true);
  ASSERT_EQ(piped.lines.size(), kLines);
  std::string tree;
  for (const std::string& line : piped.lines) tree += line + "\n";
  const std::vector<Event> reported = Parse(tree, false);
  Expected e(reported.size());
  try {
    Tours tours{{}, e};
    for (int r = 1; r <= 5; ++r)
      for (int c = 1; c <= 5; ++c) tours.Search(r, c, 1);
  } catch (const Expected::Full&) {
  }
  ASSERT_EQ(e.events.size(), reported.size());
  EXPECT_EQ(reported, e.events);
  EXPECT_EQ(piped.lines[0], "SearchTour(row=1, column=1, step=1)");
  EXPECT_EQ(piped.lines[1], "  SearchTour(row=2, column=3, step=2)");
}

// 1,664,079 activations, each an entry and a result: the memory of the run
// is that of the run without the trace, and the same as for a short one.
TEST(Traced, FibonacciThirtyKeepsItsMemoryFlat) {
  const Piped thirty = TraceThroughPipe(support::ProgramPath("fibonacci"), "30\n\n", 0, false);
  EXPECT_EQ(thirty.exit_code, 0);
  EXPECT_EQ(thirty.line_count, 2u * 1664079u);
  const Piped ten = TraceThroughPipe(support::ProgramPath("fibonacci"), "10\n\n", 0, false);
  EXPECT_EQ(ten.line_count, 2u * 109u);
  support::RunOptions options;
  options.input = "30\n\n";
  options.unset_env = {"RECURSIONS_TRACE"};
  const support::RunResult untraced = support::Run(support::ProgramPath("fibonacci"), options);
  ASSERT_EQ(untraced.exit_code, 0);
  EXPECT_LT(thirty.max_rss_kb, untraced.max_rss_kb + 1024)
      << thirty.max_rss_kb << " kB traced, " << untraced.max_rss_kb << " kB without";
  EXPECT_LT(thirty.max_rss_kb, ten.max_rss_kb + 512)
      << thirty.max_rss_kb << " kB for 30, " << ten.max_rss_kb << " kB for 10";
}

// --- Nothing else changes with the trace -----------------------------------

struct Scenario {
  const char* name;
  std::string program;
  bool tool;
  std::string input;
  std::vector<std::pair<std::string, std::string>> env = {};
};

std::string RunName(const testing::TestParamInfo<Scenario>& info) { return info.param.name; }

std::string Numbers(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += std::to_string(i) + "\n";
  return text;
}

class SameWithTheTrace : public testing::TestWithParam<Scenario> {};

// The output byte for byte, the drawing call for call, and the exit code,
// with the trace written (to /dev/null: the whole tree is made all the same).
TEST_P(SameWithTheTrace, OutputDrawingAndExitCode) {
  const Scenario& r = GetParam();
  const std::string path = r.tool ? support::TestToolPath(r.program) : support::ProgramPath(r.program);
  const auto run = [&](bool traced, support::RunResult& result) {
    const support::TempFile drawing_file("recursion-drawing");
    const std::string& drawing = drawing_file.Path();
    support::RunOptions options;
    options.input = r.input;
    options.env = r.env;
    options.env.push_back({"DRAWING_TRACE", drawing});
    if (traced)
      options.env.push_back({"RECURSIONS_TRACE", "/dev/null"});
    else
      options.unset_env = {"RECURSIONS_TRACE"};
    options.timeout = std::chrono::minutes(5);
    result = support::Run(path, options);
    std::string drawn = support::ReadFile(drawing);
    return drawn;
  };
  support::RunResult plain;
  support::RunResult traced;
  const std::string drawn_plain = run(false, plain);
  const std::string drawn_traced = run(true, traced);
  EXPECT_FALSE(plain.timed_out);
  EXPECT_EQ(traced.exit_code, plain.exit_code) << traced.err;
  EXPECT_EQ(traced.out, plain.out);
  EXPECT_EQ(traced.err, plain.err);
  EXPECT_EQ(drawn_traced, drawn_plain);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SameWithTheTrace,
    testing::Values(
        Scenario{"factorial_12", "factorial", false, "12\n\n"},
        Scenario{"factorial_1586", "factorial", false, "1586\n\n"},
        Scenario{"factorial_1587_limit", "factorial", false, "1587\n\n"},
        Scenario{"factorial_0_limit", "factorial", false, "0\n"}, Scenario{"prime_1583", "prime", false, "1583\n\n"},
        Scenario{"prime_1597_limit", "prime", false, "1597\n"}, Scenario{"prime_1_limit", "prime", false, "1\n"},
        Scenario{"radix_32767_base_2", "radix", false, "32767\n2\n\n"},
        Scenario{"radix_asks_again", "radix", false, "-25\n1\n17\n10\n\n"},
        Scenario{"ackermann_3_3", "ackermann", false, "3 3\n\n"},
        Scenario{"ackermann_1_1131", "ackermann", false, "1 1131\n\n"},
        Scenario{"ackermann_1_1132_limit", "ackermann", false, "1 1132\n"},
        Scenario{"ackermann_minus_1_limit", "ackermann", false, "-1 0\n"},
        Scenario{"fibonacci_20", "fibonacci", false, "20\n\n"},
        Scenario{"fibonacci_0_limit", "fibonacci", false, "0\n"},
        Scenario{"fibonacci_3173_limit", "fibonacci", false, "3173\n"},
        Scenario{"fibonacci_room_98_16", "fibonacci_shallow", true, "16\n\n"},
        Scenario{"fibonacci_room_98_17_limit", "fibonacci_shallow", true, "17\n\n"},
        Scenario{"fibonacci_room_98_20_limit", "fibonacci_shallow", true, "20\n\n"},
        Scenario{"reverse_2643", "reverse", false, Numbers(2643) + "0\n\n"},
        Scenario{"reverse_2644_limit", "reverse", false, Numbers(2644) + "0\n\n"},
        Scenario{"reverse_not_a_number", "reverse", false, "5\n1O\n"},
        Scenario{"knighttour_whole_run", "knighttour", false, ""},
        Scenario{
            "knighttrip_48_moves", "knighttrip", false, "\n", {{"KNIGHTTRIP_DRAWS", "2 2 4 6 5 1 7 7 8 3 6 3 3 5"}}},
        Scenario{
            "knighttrip_no_trip", "knighttrip", false, "\n", {{"KNIGHTTRIP_DRAWS", "2 3 3 2 8 8 8 8 8 8 5 5 1 1"}}},
        Scenario{"polygons_12_levels", "polygons_traced", true, "12\n5\n\n"},
        Scenario{"polygons_61_limit", "polygons_traced", true, "61\n5\n"},
        Scenario{"polygons_31_vertices", "polygons_traced", true, "3\n31\n"},
        Scenario{"circles_5_levels", "circles_traced", true, "5\n60\n\n"},
        Scenario{"circles_793_limit", "circles_traced", true, "793\n10\n"},
        Scenario{"branches_7", "branches_traced", true, "7\n\n"},
        Scenario{"squares_12", "squares_traced", true, "12\n\n"},
        Scenario{"squares_396_limit", "squares_traced", true, "396\n"}),
    RunName);

// --- A file that cannot be written -----------------------------------------

TEST(Traced, AFileThatCannotBeWrittenIsRefusedAtTheStart) {
  for (const char* file : {"/nonexistent-directory/trace", "", "/"}) {
    support::RunOptions options;
    options.input = "5\n\n";
    options.env = {{"RECURSIONS_TRACE", file}};
    const support::RunResult r = support::Run(support::ProgramPath("factorial"), options);
    EXPECT_EQ(r.exit_code, 2) << file;
    EXPECT_EQ(r.out, "") << file;
    EXPECT_EQ(
        r.err.rfind("factorial: RECURSIONS_TRACE names \"" + std::string(file) + "\", which cannot be written: ", 0),
        0u)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// "-": the tree on the standard error, the output as ever on the standard
// output.
TEST(Traced, DashWritesTheTreeOnTheStandardError) {
  support::RunOptions options;
  options.input = "3\n\n";
  options.env = {{"RECURSIONS_TRACE", "-"}};
  const support::RunResult r = support::Run(support::ProgramPath("fibonacci"), options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "Введите целое число: f= 2\r\n");
  EXPECT_EQ(r.err, "Fib(n=3)\n  Fib(n=1)\n  = 1\n  Fib(n=2)\n  = 1\n= 2\n");
}

// The tree is written out however the run ends: a run-time error deep in
// the recursion (the limit's: the entries up to the last one that fitted;
// a number mistyped, in the middle of reverse's calls), a figure's first
// drawing call with no window to draw in, and the break key;
// a last line says what cut the run short. The events end every call still
// open with an end event that says it.
struct ErrorCut {
  const char* name;
  std::string program;
  std::string input;
  int exit_code;
  std::function<std::string()> tree;
  std::vector<std::string> unset_env = {};
};

void PrintTo(const ErrorCut& c, std::ostream* os) { *os << c.name; }

class CutByARunTimeError : public testing::TestWithParam<ErrorCut> {};

TEST_P(CutByARunTimeError, TheTreeAndTheEventsAreWrittenOut) {
  const ErrorCut& c = GetParam();
  const support::TempDir dir("recursion-cut");
  for (const std::string name : {"trace.txt", "trace.json"}) {
    const std::string trace = dir.Path() + "/" + name;
    support::RunOptions options;
    options.input = c.input;
    options.env = {{"RECURSIONS_TRACE", trace}};
    options.unset_env = c.unset_env;
    const support::RunResult r = support::Run(support::ProgramPath(c.program), options);
    EXPECT_EQ(r.exit_code, c.exit_code) << name;
  }
  EXPECT_EQ(support::ReadFile(dir.Path() + "/trace.txt"), c.tree());
  ExpectTheSameTreeInBothForms(c.program, dir.Path() + "/trace.txt", dir.Path() + "/trace.json");
}

INSTANTIATE_TEST_SUITE_P(Errors, CutByARunTimeError,
                         testing::Values(ErrorCut{"factorial_limit", "factorial", "0\n", 202,
                                                  [] {
                                                    std::string tree;
                                                    for (int i = 0; i < 1586; ++i)
                                                      tree += std::string(2 * static_cast<std::size_t>(i), ' ') +
                                                              "Fact(n=" + std::to_string(-i) + ")\n";
                                                    return tree + "# cut short: run-time error 202\n";
                                                  }},
                                         ErrorCut{"reverse_not_a_number", "reverse", "5\n1O\n", 106,
                                                  [] {
                                                    return std::string(
                                                        "EchoReversed()\nv=5\n  EchoReversed()\n"
                                                        "# cut short: run-time error 106\n");
                                                  }},
                                         ErrorCut{"circles_without_a_display",
                                                  "circles",
                                                  "1\n50\n\n",
                                                  1,
                                                  [] {
                                                    return std::string(
                                                        "DrawCluster(x=300, y=200, r=50, level=1)\n"
                                                        "# cut short: no window to draw in\n");
                                                  },
                                                  {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}}),
                         [](const testing::TestParamInfo<ErrorCut>& named) { return std::string(named.param.name); });

TEST(Traced, TheTreeAndTheEventsAreWrittenOutWhenTheBreakEndsTheRun) {
  const support::TempDir dir("recursion-break");
  for (const std::string name : {"trace.txt", "trace.json"}) {
    const std::string trace = dir.Path() + "/" + name;
    support::PtySession session(support::ProgramPath("reverse"), {{"RECURSIONS_TRACE", trace}});
    ASSERT_TRUE(session.WaitFor(":"));
    session.Send("5\r");
    ASSERT_TRUE(session.WaitFor("5\r\n"));
    // The second activation waits for its number.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session.Send("\x03");
    EXPECT_EQ(session.Wait(), 255) << name;
  }
  EXPECT_EQ(support::ReadFile(dir.Path() + "/trace.txt"),
            "EchoReversed()\nv=5\n  EchoReversed()\n# cut short: the break (Ctrl-C)\n");
  ExpectTheSameTreeInBothForms("reverse", dir.Path() + "/trace.txt", dir.Path() + "/trace.json");
}

// --- The trace as the run goes ---------------------------------------------

// The trace on the terminal the break is pressed at: the break shows on its
// own, then the trace's last line says what cut the run.
TEST(TraceAsItGoesOnATerminal, TheBreakShowsBeforeTheLastLine) {
  support::PtySession session(support::ProgramPath("reverse"), {{"RECURSIONS_TRACE", "-"}});
  ASSERT_TRUE(session.WaitFor(":"));
  session.Send("5\r");
  ASSERT_TRUE(session.WaitFor("  EchoReversed()"));
  session.Send("\x03");
  EXPECT_EQ(session.Wait(), 255);
  session.Drain();
  std::string shown = session.Output();
  shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
  EXPECT_TRUE(shown.ends_with("  EchoReversed()\n^C\n# cut short: the break (Ctrl-C)\n")) << shown;
}

// reverse at a terminal, its replies typed one by one, its trace on the
// terminal itself ("-", the standard error), in a pipe or in a file: each
// line of the trace is there before the next reply is typed, at once on the
// terminal and in the pipe, and in the file as the program waits.
struct Watched {
  const char* name;
  enum class Where { kTerminal, kPipe, kFile } where;
};

void PrintTo(const Watched& w, std::ostream* os) { *os << w.name; }

class TraceAsItGoes : public testing::TestWithParam<Watched> {};

TEST_P(TraceAsItGoes, EachLineIsThereBeforeTheNextReply) {
  const Watched& w = GetParam();
  const support::TempFile file("trace-as-it-goes");
  int fifo = -1;
  std::string value = "-";
  if (w.where == Watched::Where::kPipe) {
    std::remove(file.Path().c_str());
    ASSERT_EQ(mkfifo(file.Path().c_str(), 0600), 0);
    // Open for reading first, so that the program's opening does not wait.
    fifo = open(file.Path().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifo, 0);
  }
  if (w.where != Watched::Where::kTerminal) value = file.Path();
  std::string received;  // what has come through the pipe or stands in the file
  const auto trace_holds = [&](const std::string& text) {
    for (int i = 0; i < 1000; ++i) {
      if (w.where == Watched::Where::kFile) {
        received = support::ReadFile(file.Path());
      } else {
        char block[4096];
        const ssize_t n = read(fifo, block, sizeof block);
        if (n > 0) received.append(block, static_cast<std::size_t>(n));
      }
      if (received == text) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  support::PtySession session(support::ProgramPath("reverse"), {{"RECURSIONS_TRACE", value}});
  std::size_t from = 0;
  // The terminal shows the trace's lines among the dialogue, in order, their
  // line ends as it shows the dialogue's.
  const auto shown = [&](const std::string& lines) {
    std::size_t at = 0;
    while (at < lines.size()) {
      const std::size_t end = lines.find('\n', at);
      const std::string line = "\n" + lines.substr(at, end - at) + "\n";
      at = end + 1;
      bool seen = false;
      for (int i = 0; i < 200 && !seen; ++i) {
        std::string output = session.Output();
        output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
        const std::size_t found = output.find(line, from);
        seen = found != std::string::npos;
        if (seen)
          from = found + line.size() - 1;
        else
          session.Drain(std::chrono::milliseconds(20), std::chrono::milliseconds(100));
      }
      if (!seen) return false;
    }
    return true;
  };
  std::string tree;
  const auto expect = [&](const std::string& more) {
    tree += more;
    if (w.where == Watched::Where::kTerminal)
      EXPECT_TRUE(shown(more)) << session.Output();
    else
      EXPECT_TRUE(trace_holds(tree)) << received;
  };
  ASSERT_TRUE(session.WaitFor(":"));
  expect("EchoReversed()\n");
  session.Send("5\r");
  expect("v=5\n  EchoReversed()\n");
  session.Send("7\r");
  expect("  v=7\n    EchoReversed()\n");
  session.Send("0\r");
  expect("    v=0\n    end\n  end\nend\n");
  session.Send("\r");
  EXPECT_EQ(session.Wait(), 0);
  if (fifo >= 0) close(fifo);
}

INSTANTIATE_TEST_SUITE_P(Sinks, TraceAsItGoes,
                         testing::Values(Watched{"terminal", Watched::Where::kTerminal},
                                         Watched{"pipe", Watched::Where::kPipe},
                                         Watched{"file", Watched::Where::kFile}),
                         [](const testing::TestParamInfo<Watched>& named) { return std::string(named.param.name); });

}  // namespace

// --- A trace cut short -----------------------------------------------------

namespace cut {

std::vector<Event> FibEvents(long n) {
  Expected e;
  Fib(e, n);
  return e.events;
}

// A tree cut short: every line whole, the last one saying what cut it, and
// the lines before it the first events of the whole run, in order.
void ExpectCutTree(const std::string& tree, const std::string& cut, const std::vector<Event>& whole) {
  ASSERT_FALSE(tree.empty());
  ASSERT_EQ(tree.back(), '\n') << "the tree ends in the middle of a line, after " << tree.size()
                               << " bytes: " << tree.substr(tree.size() - std::min<std::size_t>(tree.size(), 60));
  const std::size_t before_last = tree.rfind('\n', tree.size() - 2);
  const std::size_t last = before_last == std::string::npos ? 0 : before_last + 1;
  EXPECT_EQ(tree.substr(last), "# cut short: " + cut + "\n");
  const std::vector<Event> events = Parse(tree.substr(0, last), false);
  ASSERT_LE(events.size(), whole.size());
  EXPECT_TRUE(std::equal(events.begin(), events.end(), whole.begin())) << "not the run's first events";
}

// A program whose trace goes into a pipe (RECURSIONS_TRACE=/dev/fd/3) that
// the test reads as it pleases: slowly, not at all, or closed early.
class TracePipe : public support::PipedChild {
 public:
  // `err`: a file for the standard error, or the test's own.
  TracePipe(const std::string& path, const std::string& input, const std::string& err = "") {
    int reader = -1;
    const pid_t pid = StartTracedIntoPipe(path, input, err, reader);
    Adopt(pid, reader);
    if (!Started()) ADD_FAILURE() << "pipe";
  }

  // Reads until `count` bytes have come.
  void ReadUntil(std::size_t count) {
    while (Received().size() < count && ReadSome(4096)) {
    }
  }
};

struct Cut {
  const char* name;
  std::vector<int> signals;  // sent in turn, 50 ms apart
  int exit_code;             // or 128 and the signal
  const char* said;          // the last line's words
};

std::string CutName(const testing::TestParamInfo<Cut>& info) { return info.param.name; }
void PrintTo(const Cut& c, std::ostream* os) { *os << c.name; }

const auto kCuts = testing::Values(Cut{"sigterm", {SIGTERM}, 128 + SIGTERM, "SIGTERM"},
                                   Cut{"sighup", {SIGHUP}, 128 + SIGHUP, "SIGHUP"},
                                   Cut{"second_break", {SIGINT, SIGINT}, 255, "the break (Ctrl-C)"});

class CutShort : public testing::TestWithParam<Cut> {};

// The signal comes while the program waits for a reader of its trace to take
// more: the write it is in the middle of is finished, then the complete
// lines held, then the line that says what cut the run short.
TEST_P(CutShort, InTheMiddleOfAWriteTheTreeEndsOnAWholeLine) {
  const Cut& c = GetParam();
  TracePipe pipe(support::ProgramPath("fibonacci"), "27\n\n");
  pipe.ReadUntil(4096);
  // The pipe fills and the program waits in the middle of a block.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (const int signo : c.signals) {
    pipe.Signal(signo);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(pipe.Finish(), c.exit_code);
  ExpectCutTree(pipe.Received(), c.said, FibEvents(27));
}

// fibonacci 27 traced into `trace`, cut by the signals `wait` milliseconds
// after the trace's first block has come: the exit code.
int RunFibonacciCut(const std::string& trace, const Cut& c, int wait) {
  const pid_t pid = fork();
  if (pid == 0) {
    // 27, then the end of the input, which ends the run once it is done.
    int feed[2];
    if (pipe(feed) != 0 || write(feed[1], "27\n", 3) != 3) _exit(126);
    close(feed[1]);
    dup2(feed[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    setenv("RECURSIONS_TRACE", trace.c_str(), 1);
    const std::string program = support::ProgramPath("fibonacci");
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // A trace of the events holds their opening from the start.
  const std::size_t first = trace.ends_with(".json") ? 100 : 0;
  for (int i = 0; i < 2000 && support::ReadFile(trace).size() <= first; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(wait));
  for (const int signo : c.signals) {
    kill(pid, signo);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The signal at any moment of a run traced into a file.
TEST_P(CutShort, AtAnyMomentTheTreeEndsOnAWholeLine) {
  const Cut& c = GetParam();
  const std::vector<Event> whole = FibEvents(27);
  for (int i = 0; i < 12; ++i) {
    const support::TempFile trace("cut-trace");
    // From the tree's first block on, a little later each time.
    const int code = RunFibonacciCut(trace.Path(), c, i * 8);
    const std::string tree = support::ReadFile(trace.Path());
    if (code == 0) {
      // Done before the signal came: the whole tree.
      EXPECT_EQ(Parse(tree, true), whole) << "try " << i;
      continue;
    }
    EXPECT_EQ(code, c.exit_code) << "try " << i;
    SCOPED_TRACE("try " + std::to_string(i) + ", " + std::to_string(tree.size()) + " bytes");
    ExpectCutTree(tree, c.said, whole);
  }
}

// The same in the events' form: valid JSON whenever the signal comes, every
// call that had begun ended, those still open by an end event that says
// what cut them.
TEST_P(CutShort, AtAnyMomentTheEventsStayWholeAndBalanced) {
  const Cut& c = GetParam();
  const std::vector<Event> whole = FibEvents(27);
  // Early in the run, where the events read back quickly.
  for (int i = 0; i < 4; ++i) {
    const support::TempDir dir("cut-events");
    const std::string json = dir.Path() + "/trace.json";
    const int code = RunFibonacciCut(json, c, i * 4);
    const EventsTree events = TreeOfEvents(json);
    SCOPED_TRACE("try " + std::to_string(i));
    ASSERT_TRUE(events.valid) << events.fault;
    if (code == 0) {
      EXPECT_EQ(Parse(events.tree, true), whole);
      continue;
    }
    EXPECT_EQ(code, c.exit_code);
    ExpectCutTree(events.tree, c.said, whole);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, CutShort, kCuts, CutName);

}  // namespace cut

// --- A trace that cannot be written ----------------------------------------

namespace unwritable {

// The one line on the standard error that says the trace stops short.
std::string Told(const std::string& program, const std::string& file) {
  return program + ": RECURSIONS_TRACE names \"" + file + "\", which could not be written in full: ";
}

void ExpectToldOnce(const std::string& err, const std::string& program, const std::string& file,
                    const std::string& cause) {
  EXPECT_EQ(err, Told(program, file) + cause + "\n");
}

support::RunResult Untraced(const std::string& program, const std::string& input) {
  support::RunOptions options;
  options.input = input;
  options.unset_env = {"RECURSIONS_TRACE"};
  return support::Run(support::ProgramPath(program), options);
}

// The run goes on as without the trace, its output and exit code the same,
// and says at the end, once, that the trace could not be written and why.
struct Unwritable {
  const char* name;
  std::string program;
  std::string input;
  std::string file;
  std::string cause;
};

std::string UnwritableName(const testing::TestParamInfo<Unwritable>& info) { return info.param.name; }
void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }

class TraceFails : public testing::TestWithParam<Unwritable> {};

TEST_P(TraceFails, TheRunGoesOnAndSaysSoAtTheEnd) {
  const Unwritable& c = GetParam();
  // /proc/version opens for writing as root only; others are refused it at
  // the start, as the tests above show.
  const int probe = open(c.file.c_str(), O_WRONLY);
  if (probe < 0) GTEST_SKIP() << c.file << " cannot be opened for writing here";
  close(probe);
  support::RunOptions options;
  options.input = c.input;
  options.env = {{"RECURSIONS_TRACE", c.file}};
  const support::RunResult traced = support::Run(support::ProgramPath(c.program), options);
  const support::RunResult plain = Untraced(c.program, c.input);
  EXPECT_EQ(traced.exit_code, plain.exit_code);
  EXPECT_EQ(traced.out, plain.out);
  ExpectToldOnce(traced.err, c.program, c.file, c.cause);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TraceFails,
    testing::Values(
        // Written only as the run ends, or many times while it runs.
        Unwritable{"full_disk_at_the_end", "factorial", "4\n\n", "/dev/full", "No space left on device"},
        Unwritable{"full_disk_while_it_runs", "fibonacci", "20\n\n", "/dev/full", "No space left on device"},
        Unwritable{"full_disk_and_a_run_time_error", "factorial", "0\n", "/dev/full", "No space left on device"},
        Unwritable{"a_file_that_takes_no_writes", "fibonacci", "20\n\n", "/proc/version", "Input/output error"}),
    UnwritableName);

// A file that may grow no further (ulimit -f): the trace stops at the limit,
// on a line's end, and the run goes on.
TEST(TraceFailsAtTheSizeLimit, TheRunGoesOnAndSaysSoAtTheEnd) {
  const support::TempFile trace("size-limited-trace");
  const support::TempFile out("size-limited-out");
  support::RunOptions options;
  options.input = "20\n\n";
  options.env = {{"RECURSIONS_TRACE", trace.Path()}};
  const support::RunResult r =
      support::Run(support::TestToolPath("limited"),
                   {"--file-size", "64", "--stdout", out.Path(), "--", support::ProgramPath("fibonacci")}, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(support::ReadFile(out.Path()), Untraced("fibonacci", "20\n\n").out);
  ExpectToldOnce(r.err, "fibonacci", trace.Path(), "File too large");
  // As much of the tree as fits, to the end of its last whole line.
  const std::string tree = support::ReadFile(trace.Path());
  EXPECT_GT(tree.size(), 60000u);
  EXPECT_LE(tree.size(), 65536u);
  ASSERT_FALSE(tree.empty());
  EXPECT_EQ(tree.back(), '\n');
  const std::vector<Event> events = Parse(tree, false);
  const std::vector<Event> whole = cut::FibEvents(20);
  ASSERT_LE(events.size(), whole.size());
  EXPECT_TRUE(std::equal(events.begin(), events.end(), whole.begin()));
}

// A reader of the trace that goes away.
TEST(TraceFailsWhenItsReaderGoes, TheRunGoesOnAndSaysSoAtTheEnd) {
  const support::TempFile err("trace-reader-gone");
  cut::TracePipe pipe(support::ProgramPath("fibonacci"), "25\n\n", err.Path());
  pipe.ReadUntil(1000);
  pipe.CloseReader();
  EXPECT_EQ(pipe.Finish(), 0);
  ExpectToldOnce(support::ReadFile(err.Path()), "fibonacci", "/dev/fd/3", "Broken pipe");
}

}  // namespace unwritable

// --- A trace that names the output's own file -----------------------------

// The trace given as /dev/stdout, or as the very file the output goes to:
// the dialogue and the tree are both whole, in the order they were made.
TEST(TraceNamesTheOutputsFile, BothStayWholeAndInOrder) {
  const std::string tree = Render([] {
    Expected e;
    Fact(e, 4);
    return e.events;
  }());
  const support::TempFile out("trace-and-output");
  for (const std::string& named : {std::string("/dev/stdout"), out.Path()}) {
    support::RunOptions options;
    options.input = "4\n\n";
    options.stdout_file = out.Path();
    options.env = {{"RECURSIONS_TRACE", named}};
    const support::RunResult r = support::Run(support::ProgramPath("factorial"), options);
    EXPECT_EQ(r.exit_code, 0) << named;
    EXPECT_EQ(r.err, "") << named;
    EXPECT_EQ(support::ReadFile(out.Path()), "Введите целое число: " + tree + "f= 24\r\n") << named;
  }
}

// The trace given as /dev/stderr with both streams sent to one file.
TEST(TraceNamesTheOutputsFile, TheStandardErrorSharingTheOutputsFile) {
  const support::TempFile out("trace-and-both-streams");
  support::RunOptions options;
  options.input = "3\n\n";
  options.env = {{"RECURSIONS_TRACE", "/dev/stderr"}};
  const support::RunResult r = support::Run(
      "/bin/sh", {"-c", "exec \"$0\" >\"$1\" 2>&1", support::ProgramPath("fibonacci"), out.Path()}, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(support::ReadFile(out.Path()),
            "Введите целое число: Fib(n=3)\n  Fib(n=1)\n  = 1\n  Fib(n=2)\n  = 1\n= 2\nf= 2\r\n");
}

// Cut short by a run-time error: the tree, its last line, then the report.
TEST(TraceNamesTheOutputsFile, TheReportComesAfterTheTree) {
  const support::TempFile out("trace-and-report");
  support::RunOptions options;
  options.input = "-3\n";
  options.stdout_file = out.Path();
  options.env = {{"RECURSIONS_TRACE", "/dev/stdout"}};
  const support::RunResult r = support::Run(support::ProgramPath("factorial"), options);
  EXPECT_EQ(r.exit_code, 202);
  std::string tree;
  for (int i = 0; i < 1586; ++i)
    tree += std::string(2 * static_cast<std::size_t>(i), ' ') + "Fact(n=" + std::to_string(-3 - i) + ")\n";
  const std::string written = support::ReadFile(out.Path());
  const std::string head = "Введите целое число: " + tree + "# cut short: run-time error 202\nRuntime error 202 at ";
  EXPECT_EQ(written.substr(0, head.size()), head);
  EXPECT_EQ(written.size(), head.size() + std::string("XXXX:XXXX.\r\n").size());
}
