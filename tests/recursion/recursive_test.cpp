// A recursive routine declared as a Recursive: what its activations report
// to a watcher, in what order, that its nesting limit stays what it was, and
// when its twin and its view's filter take part.
#include "console/recursive.hpp"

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

// The code `call` ended the run with; -1 when it returned.
int EndedWith(const std::function<void()>& call) {
  try {
    call();
  } catch (const Ended& ended) {
    return ended.code;
  }
  return -1;
}

}  // namespace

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

NestingLimit FactNesting{5};

constexpr Recursive<LongInt(Integer)> Fact{{"Fact", "n"}, FactNesting, [](Integer n) -> LongInt {
                                             if (n == 1) return 1;
                                             return LongMul(n, Fact(Sub(n, 1)));
                                           }};

NestingLimit EvenNesting{100};

constexpr Recursive<bool(Integer)> Even{{"Even", "n"}, EvenNesting, [](Integer n) {
                                          if (n == 0) return true;
                                          if (n == 1) return false;
                                          return Even(Sub(n, 2));
                                        }};

NestingLimit EchoNesting{100};
const std::vector<int>* EchoNumbers = nullptr;
std::size_t EchoRead = 0;

constexpr Recursive<void()> Echo{{"Echo"}, EchoNesting, [] {
                                   const int v = (*EchoNumbers)[EchoRead++];
                                   Echo.Holds("v", v);
                                   if (v != 0) Echo();
                                 }};

void EchoAll(const std::vector<int>& numbers) {
  EchoNumbers = &numbers;
  EchoRead = 0;
  Echo();
}

NestingLimit ListNesting{100};

constexpr Recursive<void(ShortList, Integer)> Nest{
    {"Nest", "xs", "level"}, ListNesting, [](ShortList xs, Integer level) {
      if (level > 0) Nest(ShortList{xs.first + 1, xs.length - 1}, Sub(level, 1));
    }};

TEST(Recursive, ReportsNothingWhileNoOneWatches) {
  const recursion::Counts before = recursion::Counted();
  EXPECT_EQ(Fact(4), 24);
  const recursion::Counts after = recursion::Counted();
  EXPECT_EQ(after.activations, before.activations);
  EXPECT_EQ(FactNesting.Used(), 0);
}

TEST(Recursive, ReportsEachEntryWithItsArgumentsAndEachReturnWithItsResultInOrder) {
  Recorder recorder;
  EXPECT_EQ(Fact(3), 6);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter Fact(n=3)", "enter Fact(n=2)", "enter Fact(n=1)",
                                                       "return 1", "return 2", "return 6"}));
}

TEST(Recursive, ReportsTruthsAsTrueAndFalse) {
  Recorder recorder;
  EXPECT_FALSE(Even(3));
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"enter Even(n=3)", "enter Even(n=1)", "return false", "return false"}));
}

TEST(Recursive, ARoutineWithoutAResultReturnsAsItsActivationGoesAndTellsWhatItHolds) {
  Recorder recorder;
  EchoAll({5, -3, 0});
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter Echo()", "hold v=5", "enter Echo()", "hold v=-3",
                                                       "enter Echo()", "hold v=0", "return", "return", "return"}));
}

TEST(Recursive, AListShowsItsLengthAndFirstEntry) {
  const Integer xs[] = {419, 320, 220};
  Recorder recorder;
  Nest(ShortList{xs, 3}, 3);
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"enter Nest(xs=[3: 419, ...], level=3)", "enter Nest(xs=[2: 320, ...], level=2)",
                                      "enter Nest(xs=[1: 220], level=1)", "enter Nest(xs=[], level=0)", "return",
                                      "return", "return", "return"}));
}

TEST(Recursive, CountsTheDepthTheDeepestAndTheActivations) {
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
TEST(Recursive, TheLimitStaysAndTheActivationBeyondItIsNotReported) {
  ASSERT_EQ(EndedWith([] { Fact(6); }), kStackOverflow) << "the sixth nested activation passed the limit of five";
  FactNesting = NestingLimit{5};
  Recorder recorder;
  EXPECT_EQ(Fact(5), 120);
  recorder.events.clear();
  ASSERT_EQ(EndedWith([] { Fact(6); }), kStackOverflow)
      << "watched, the sixth nested activation passed the limit of five";
  ASSERT_GE(recorder.events.size(), 5u);
  const std::vector<std::string> entered(recorder.events.begin(), recorder.events.begin() + 5);
  EXPECT_EQ(entered, (std::vector<std::string>{"enter Fact(n=6)", "enter Fact(n=5)", "enter Fact(n=4)",
                                               "enter Fact(n=3)", "enter Fact(n=2)"}));
  EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "enter Fact(n=1)"), 0);
  FactNesting = NestingLimit{5};
}

// A routine with a twin: the sum by its formula, for n up to 3 (the twin's
// test), counted as n activations below, n deep. The twin's runs are
// counted, to tell which way each call took.
int TwinRuns = 0;
NestingLimit SumNesting{100};

constexpr Recursive<int(int)>::Options kSumTwin{
    .twin = {[](int n, const NestingLimit&) { return n <= 3; },
             [](int n) {
               ++TwinRuns;
               return n * (n + 1) / 2;
             },
             [](int n) {
               return CountedBelow{static_cast<std::uint64_t>(n), n};
             }},
};

constexpr Recursive<int(int)> Sum{
    {"Sum", "n"}, SumNesting, kSumTwin, [](int n) { return n == 0 ? 0 : n + Sum(n - 1); }};

TEST(Recursive, TheTwinRunsInPlaceOfTheBodyWhereItsTestHoldsWhileNobodyWatches) {
  TwinRuns = 0;
  EXPECT_EQ(Sum(6), 21);
  EXPECT_EQ(TwinRuns, 1);  // Sum(3), below Sum(6), Sum(5) and Sum(4)
  EXPECT_EQ(SumNesting.Used(), 0);
}

TEST(Recursive, TheTwinNeverRunsWhileTheWatcherIsToldOfEachEvent) {
  Recorder recorder;
  TwinRuns = 0;
  EXPECT_EQ(Sum(6), 21);
  EXPECT_EQ(TwinRuns, 0);
  EXPECT_EQ(recorder.events.size(), 14u);  // seven entries, seven returns
}

TEST(Recursive, ComputationsBelowAreCountedWholeWhileTheWatcherTakesSamples) {
  Recorder recorder;
  TwinRuns = 0;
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
  EXPECT_EQ(TwinRuns, 1);
  recursion::TakeEvents(1);
}

// The stack of open activations, outermost first, as a watcher sees it.
TEST(Recursive, TheStackHoldsTheOpenActivations) {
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
NestingLimit DownNesting{20000};
std::function<void()> Innermost;

constexpr Recursive<void(int)> Down{{"Down", "n"}, DownNesting, [](int n) {
                                      if (n > 1)
                                        Down(n - 1);
                                      else
                                        Innermost();
                                    }};

TEST(Recursive, TheStackHoldsThousandsOfActivationsAfterADeeperComputationCountedWhole) {
  Recorder recorder;
  recursion::TakeEvents(1000);
  EXPECT_EQ(Sum(2), 3);  // counted whole: two activations below, two deep
  // A twin that counts a computation 15000 deep below its one activation.
  constexpr Recursive<int(int)> Deep{{"Deep", "n"},
                                     SumNesting,
                                     {.twin = {[](int, const NestingLimit&) { return true; }, [](int n) { return n; },
                                               [](int) {
                                                 return CountedBelow{1, 15000};
                                               }}},
                                     [](int n) { return n; }};
  EXPECT_EQ(Deep(0), 0);
  const recursion::Counts before = recursion::Counted();
  EXPECT_GE(before.deepest, 15000);
  recursion::TakeEvents(1);
  std::vector<std::string> rows;
  Innermost = [&] {
    const std::span<const recursion::Frame> stack = recursion::Stack();
    rows = {std::to_string(stack.size()), recursion::Label(stack.front()), recursion::Label(stack[2500]),
            recursion::Label(stack.back())};
  };
  Down(5000);
  EXPECT_EQ(rows, (std::vector<std::string>{"5000", "Down(n=5000)", "Down(n=2500)", "Down(n=1)"}));
  EXPECT_EQ(recursion::Counted().deepest, before.deepest);
  Innermost = [] {};
  Down(20000);
  EXPECT_EQ(recursion::Counted().deepest, 20000);
  EXPECT_TRUE(recursion::Stack().empty());
}

// The nesting of every limit now: the depth, where each activation counts 1.
NestingLimit DeepNesting{10};
std::int64_t SeenNesting = -1;

constexpr Recursive<void(int)> Deeper{{"Deeper", "n"}, DeepNesting, [](int n) {
                                        if (n > 1)
                                          Deeper(n - 1);
                                        else
                                          SeenNesting = NestingNow();
                                      }};

TEST(NestingNow, IsTheNestingOfEveryLimit) {
  EXPECT_EQ(NestingNow(), 0);
  Deeper(3);
  EXPECT_EQ(SeenNesting, 3);
  EXPECT_EQ(NestingNow(), 0);
}

// Weights by call: the outermost activation weighs 0, an activation's first
// call 5, its second (and every later one) 7. Tree(n) calls Tree(n - 2) and
// then Tree(n - 1), as a doubly recursive routine does; each activation
// records the weight of the open activations, its own included.
NestingLimit TreeNesting{40, {.outermost = 0, .first = 5, .second = 7}};
std::vector<std::pair<int, std::int32_t>> TreeWeights;

constexpr Recursive<int(int)> Tree{{"Tree", "n"}, TreeNesting, [](int n) {
                                     TreeWeights.emplace_back(n, TreeNesting.Used());
                                     if (n <= 2) return 1;
                                     const int first = Tree(n - 2);
                                     return first + Tree(n - 1);
                                   }};

TEST(NestingLimit, WeighsEachActivationByTheCallThatMadeIt) {
  TreeWeights.clear();
  EXPECT_EQ(Tree(4), 3);
  EXPECT_EQ(TreeWeights, (std::vector<std::pair<int, std::int32_t>>{{4, 0}, {2, 5}, {3, 7}, {1, 12}, {2, 14}}));
  EXPECT_EQ(TreeNesting.Used(), 0);
  // Along the chain 4, 3, 2 of second calls: 7 + 7 = 14 fits 40; Tree(7)'s
  // chain of second calls down to Tree(2) weighs 5 * 7 = 35, Tree(8)'s 42.
  EXPECT_EQ(Tree(7), 13);
  ASSERT_EQ(EndedWith([] { Tree(8); }), kStackOverflow) << "a chain of weight 42 passed the limit of 40";
  TreeNesting = NestingLimit{40, {.outermost = 0, .first = 5, .second = 7}};
}

// A call the view leaves out (here: an odd n) is neither reported nor
// counted, but it runs, and it is tested against the limit.
NestingLimit HalvesNesting{4};

constexpr Recursive<void(int)>::Options kEvenOnly{.shown = [](int n) { return n % 2 == 0; }};

constexpr Recursive<void(int)> Halves{{"Halves", "n"}, HalvesNesting, kEvenOnly, [](int n) {
                                        if (n > 0) Halves(n - 1);
                                      }};

TEST(Recursive, ACallTheViewLeavesOutRunsUnreportedAndCountsAgainstTheLimit) {
  Recorder recorder;
  const recursion::Counts before = recursion::Counted();
  Halves(3);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter Halves(n=2)", "enter Halves(n=0)", "return", "return"}));
  EXPECT_EQ(recursion::Counted().activations - before.activations, 2u);
  ASSERT_EQ(EndedWith([] { Halves(4); }), kStackOverflow) << "five nested calls passed the limit of four";
  HalvesNesting = NestingLimit{4};
}

// A value held is shown with the innermost activation only when that one is
// of the routine that holds it.
TEST(Recursive, AValueHeldGoesToItsOwnRoutinesActivationOnly) {
  Recorder recorder;
  Fact.Holds("v", 3);  // no activation open
  Innermost = [] { Echo.Holds("v", 9); };
  Down(1);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter Down(n=1)", "return"}));
}

}  // namespace
