// The Activation of a recursive routine: what it reports to a watcher, in
// what order, and that its nesting limit stays what it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/recursion.hpp"

// The run's end, here a thrown code, so that a test can see a limit reached.
struct Ended {
  int code;
};
[[noreturn]] void console::AbortRun(int code, std::source_location) { throw Ended{code}; }

namespace {

using namespace console;

// Each event as a line: "enter Fact(n=3)", "hold v=5", "return 6", "return".
class Recorder final : public recursion::Watcher {
 public:
  Recorder() { recursion::Watch(this); }
  ~Recorder() { recursion::Watch(nullptr); }

  void Entered() override { events.push_back("enter " + recursion::Label(recursion::Stack().back())); }
  void Holds(std::string_view name, const recursion::Value& value) override {
    events.push_back("hold " + std::string(name) + "=" + recursion::Shown(value));
  }
  void Returned(const recursion::Value* result) override {
    events.push_back(result == nullptr ? "return" : "return " + recursion::Shown(*result));
  }
  void Skipped(std::uint64_t activations) override { events.push_back("skipped " + std::to_string(activations)); }

  std::vector<std::string> events;
};

constexpr Routine FactCall{"Fact", "n"};
NestingLimit FactNesting{5};

LongInt Fact(Integer n) {
  Activation entry{FactNesting, FactCall, n};
  if (n == 1) return entry.Returns(1);
  return entry.Returns(LongMul(n, Fact(Sub(n, 1))));
}

constexpr Routine EvenCall{"Even", "n"};
NestingLimit EvenNesting{100};

bool Even(Integer n) {
  Activation entry{EvenNesting, EvenCall, n};
  if (n == 0) return entry.Returns(true);
  if (n == 1) return entry.Returns(false);
  return entry.Returns(Even(Sub(n, 2)));
}

constexpr Routine EchoCall{"Echo"};
NestingLimit EchoNesting{100};

void Echo(const std::vector<int>& numbers, std::size_t i) {
  Activation entry{EchoNesting, EchoCall};
  entry.Holds("v", numbers[i]);
  if (numbers[i] != 0) Echo(numbers, i + 1);
}

constexpr Routine ListCall{"Nest", "xs", "level"};
NestingLimit ListNesting{100};

void Nest(const Integer* xs, int length, Integer level) {
  Activation entry{ListNesting, ListCall, ShortList{xs, length}, level};
  if (level > 0) Nest(xs + 1, length - 1, Sub(level, 1));
}

TEST(Activation, ReportsNothingWhileNoOneWatches) {
  const recursion::Counts before = recursion::Counted();
  EXPECT_EQ(Fact(4), 24);
  const recursion::Counts after = recursion::Counted();
  EXPECT_EQ(after.activations, before.activations);
  EXPECT_EQ(FactNesting.Used(), 0);
}

TEST(Activation, ReportsEachEntryWithItsArgumentsAndEachReturnWithItsResultInOrder) {
  Recorder recorder;
  EXPECT_EQ(Fact(3), 6);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter Fact(n=3)", "enter Fact(n=2)", "enter Fact(n=1)",
                                                       "return 1", "return 2", "return 6"}));
}

TEST(Activation, ReportsTruthsAsTrueAndFalse) {
  Recorder recorder;
  EXPECT_FALSE(Even(3));
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"enter Even(n=3)", "enter Even(n=1)", "return false", "return false"}));
}

TEST(Activation, ARoutineWithoutAResultReturnsAsItsActivationGoesAndTellsWhatItHolds) {
  Recorder recorder;
  Echo({5, -3, 0}, 0);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter Echo()", "hold v=5", "enter Echo()", "hold v=-3",
                                                       "enter Echo()", "hold v=0", "return", "return", "return"}));
}

TEST(Activation, AListShowsItsLengthAndFirstEntry) {
  const Integer xs[] = {419, 320, 220};
  Recorder recorder;
  Nest(xs, 3, 3);
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"enter Nest(xs=[3: 419, ...], level=3)", "enter Nest(xs=[2: 320, ...], level=2)",
                                      "enter Nest(xs=[1: 220], level=1)", "enter Nest(xs=[], level=0)", "return",
                                      "return", "return", "return"}));
}

TEST(Activation, CountsTheDepthTheDeepestAndTheActivations) {
  Recorder recorder;
  const recursion::Counts before = recursion::Counted();
  Fact(4);
  const recursion::Counts after = recursion::Counted();
  EXPECT_EQ(after.activations - before.activations, 4u);
  EXPECT_EQ(after.depth, before.depth);
  EXPECT_GE(after.deepest, 4);
}

// The activation that would pass the limit ends the run before it does
// anything: it is not reported, and the limit is the same watched or not.
TEST(Activation, TheLimitStaysAndTheActivationBeyondItIsNotReported) {
  try {
    Fact(6);
    FAIL() << "the sixth nested activation passed the limit of five";
  } catch (const Ended& ended) {
    EXPECT_EQ(ended.code, kStackOverflow);
  }
  FactNesting = NestingLimit{5};
  Recorder recorder;
  EXPECT_EQ(Fact(5), 120);
  recorder.events.clear();
  try {
    Fact(6);
    FAIL() << "watched, the sixth nested activation passed the limit of five";
  } catch (const Ended& ended) {
    EXPECT_EQ(ended.code, kStackOverflow);
  }
  ASSERT_GE(recorder.events.size(), 5u);
  const std::vector<std::string> entered(recorder.events.begin(), recorder.events.begin() + 5);
  EXPECT_EQ(entered, (std::vector<std::string>{"enter Fact(n=6)", "enter Fact(n=5)", "enter Fact(n=4)",
                                               "enter Fact(n=3)", "enter Fact(n=2)"}));
  EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "enter Fact(n=1)"), 0);
  FactNesting = NestingLimit{5};
}

// A watcher that looks now and then lets a computation below an activation
// run unreported, counted whole.
constexpr Routine SumCall{"Sum", "n"};
NestingLimit SumNesting{100};

int Sum(int n) {
  Activation entry{SumNesting, SumCall, n};
  if (!recursion::EachEvent() && n <= 3) {
    entry.CountsBelow(static_cast<std::uint64_t>(n), n);  // as many activations below as n, nesting n deep
    return entry.Returns(n * (n + 1) / 2);
  }
  return entry.Returns(n == 0 ? 0 : n + Sum(n - 1));
}

TEST(Activation, ComputationsBelowAreCountedWholeWhileTheWatcherTakesSamples) {
  Recorder recorder;
  EXPECT_TRUE(recursion::EachEvent());
  EXPECT_EQ(Sum(4), 10);
  EXPECT_EQ(recorder.events.size(), 10u);  // five entries, five returns
  recorder.events.clear();
  recursion::TakeEvents(1000);
  const recursion::Counts before = recursion::Counted();
  EXPECT_EQ(Sum(4), 10);
  const recursion::Counts after = recursion::Counted();
  // Told of one entry in a thousand, of the computation counted whole, and
  // of no return but the outermost.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"skipped 3", "return 10"}));
  EXPECT_EQ(after.activations - before.activations, 5u);
  EXPECT_GE(after.deepest, 5);
  recursion::TakeEvents(1);
}

// The stack of open activations, outermost first, as a watcher sees it.
TEST(Activation, TheStackHoldsTheOpenActivations) {
  struct Seer final : recursion::Watcher {
    void Entered() override {
      std::string rows;
      for (const recursion::Frame& frame : recursion::Stack()) rows += recursion::Label(frame) + " ";
      seen.push_back(rows);
    }
    void Holds(std::string_view, const recursion::Value&) override {}
    void Returned(const recursion::Value*) override {}
    std::vector<std::string> seen;
  } seer;
  recursion::Watch(&seer);
  Fact(3);
  recursion::Watch(nullptr);
  EXPECT_EQ(seer.seen,
            (std::vector<std::string>{"Fact(n=3) ", "Fact(n=3) Fact(n=2) ", "Fact(n=3) Fact(n=2) Fact(n=1) "}));
  EXPECT_TRUE(recursion::Stack().empty());
}

// Thousands of activations deep, after a computation counted whole was
// deeper still than any frame kept so far: every open activation is on the
// stack with its own arguments, and the deepest is the deepest reached.
constexpr Routine DownCall{"Down", "n"};
NestingLimit DownNesting{20000};

void Down(int n, const std::function<void()>& innermost) {
  Activation entry{DownNesting, DownCall, n};
  if (n > 1)
    Down(n - 1, innermost);
  else
    innermost();
}

TEST(Activation, TheStackHoldsThousandsOfActivationsAfterADeeperComputationCountedWhole) {
  Recorder recorder;
  recursion::TakeEvents(1000);
  EXPECT_EQ(Sum(2), 3);  // counted whole: two activations below, two deep
  {
    Activation outer{SumNesting, SumCall, 0};
    outer.CountsBelow(1, 15000);
  }
  const recursion::Counts before = recursion::Counted();
  EXPECT_GE(before.deepest, 15000);
  recursion::TakeEvents(1);
  std::vector<std::string> rows;
  Down(5000, [&] {
    const std::span<const recursion::Frame> stack = recursion::Stack();
    rows = {std::to_string(stack.size()), recursion::Label(stack.front()), recursion::Label(stack[2500]),
            recursion::Label(stack.back())};
  });
  EXPECT_EQ(rows, (std::vector<std::string>{"5000", "Down(n=5000)", "Down(n=2500)", "Down(n=1)"}));
  EXPECT_EQ(recursion::Counted().deepest, before.deepest);
  Down(20000, [] {});
  EXPECT_EQ(recursion::Counted().deepest, 20000);
  EXPECT_TRUE(recursion::Stack().empty());
}

// The nesting of every limit now: the depth, where each activation counts 1.
TEST(NestingNow, IsTheNestingOfEveryLimit) {
  EXPECT_EQ(NestingNow(), 0);
  std::int64_t seen = -1;
  constexpr Routine DeepCall{"Deep", "n"};
  NestingLimit deep{10};
  struct Probe {
    static void Deep(NestingLimit& limit, const Routine<1>& call, int n, std::int64_t& seen) {
      Activation entry{limit, call, n};
      if (n > 1)
        Deep(limit, call, n - 1, seen);
      else
        seen = NestingNow();
    }
  };
  Probe::Deep(deep, DeepCall, 3, seen);
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(NestingNow(), 0);
}

}  // namespace
