// The summary of a run kept for the page, told of every entry while the
// watcher takes one event in 4096 and twins count calls whole, against what
// a watcher told of each event sees of the same run.
#include "console/run_summary.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/recursion.hpp"
#include "console/recursive.hpp"
#include "routines.hpp"

namespace {

using console::summary::RunSummary;
namespace recursion = console::recursion;

// Told of each event: its depth as the panel shows it (a returning call
// still open), and each call's label, entry, return and deepest below.
class EachEvent final : public recursion::Watcher {
 public:
  struct Call {
    std::string label;
    std::int64_t depth;
    std::uint64_t entry;
    std::uint64_t exit;
    std::int64_t deepest;
  };

  void Entered() override {
    const auto stack = recursion::Stack();
    depths.push_back(static_cast<std::int64_t>(stack.size()));
    open.push_back(calls.size());
    calls.push_back({recursion::Label(stack.back()), depths.back(), depths.size(), 0, depths.back()});
    for (const std::size_t i : open) calls[i].deepest = std::max(calls[i].deepest, depths.back());
  }
  void Holds(std::string_view /*name*/, const recursion::Value& /*value*/) override {
    depths.push_back(static_cast<std::int64_t>(recursion::Stack().size()));
  }
  void Returned(const recursion::Value* /*result*/) override {
    depths.push_back(static_cast<std::int64_t>(recursion::Stack().size()));
    calls[open.back()].exit = depths.size();
    open.pop_back();
  }

  std::vector<std::int64_t> depths;  // of each event, in order
  std::vector<Call> calls;
  std::vector<std::size_t> open;
};

// Told of one entry in 4096, counting what twins run whole.
class Sparse final : public recursion::Watcher {
 public:
  void Entered() override {}
  void Holds(std::string_view /*name*/, const recursion::Value& /*value*/) override {}
  void Returned(const recursion::Value* /*result*/) override {}
  void Skipped(std::uint64_t activations) override { skipped += activations; }
  std::uint64_t skipped = 0;
};

struct Seen {
  EachEvent each;
  RunSummary summary;
  std::uint64_t skipped = 0;
};

void RunTwice(Seen& seen, const std::function<void()>& run) {
  recursion::Watch(&seen.each);
  run();
  recursion::Watch(nullptr);
  Sparse sparse;
  recursion::Watch(&sparse);
  recursion::TakeEvents(4096);
  recursion::KeepTally(&seen.summary);
  run();
  recursion::KeepTally(nullptr);
  recursion::Watch(nullptr);
  seen.skipped = sparse.skipped;
  seen.summary.Json(seen.each.depths.size());
}

void ExpectSummaryOf(const Seen& seen) {
  const EachEvent& each = seen.each;
  const RunSummary& summary = seen.summary;

  // The shape: each column's least and most depth.
  const std::uint64_t per = summary.Per();
  std::vector<RunSummary::Column> columns;
  for (std::size_t i = 0; i < each.depths.size(); ++i) {
    const std::size_t column = i / per;
    if (columns.size() <= column) columns.push_back({each.depths[i], each.depths[i]});
    columns[column].low = std::min(columns[column].low, each.depths[i]);
    columns[column].high = std::max(columns[column].high, each.depths[i]);
  }
  ASSERT_LE(columns.size(), console::summary::kColumns);
  ASSERT_EQ(summary.Columns().size(), columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(summary.Columns()[i].low, columns[i].low) << "column " << i;
    EXPECT_EQ(summary.Columns()[i].high, columns[i].high) << "column " << i;
  }

  // The calls by depth and by arguments.
  std::vector<std::uint64_t> depths;
  std::map<std::string, std::uint64_t> made;
  std::map<std::string, std::size_t> first_made;
  for (const EachEvent::Call& call : each.calls) {
    if (depths.size() < static_cast<std::size_t>(call.depth)) depths.resize(static_cast<std::size_t>(call.depth), 0);
    ++depths[static_cast<std::size_t>(call.depth - 1)];
    ++made[call.label];
    first_made.emplace(call.label, first_made.size());
  }
  EXPECT_EQ(std::vector<std::uint64_t>(summary.Depths().begin(), summary.Depths().end()), depths);
  // The first kinds made are counted apart, the calls of the others together.
  std::uint64_t others = 0;
  std::vector<std::pair<std::string, std::uint64_t>> listed;
  for (const auto& [label, count] : made) {
    if (first_made[label] < console::summary::kMostKinds)
      listed.emplace_back(label, count);
    else
      others += count;
  }
  std::sort(listed.begin(), listed.end(), [&](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : first_made[a.first] < first_made[b.first];
  });
  listed.resize(std::min(listed.size(), console::summary::kListed));
  EXPECT_EQ(summary.Listed(), listed);
  EXPECT_EQ(summary.Others(), others);

  // The calls kept: every call down to the depth kept, no more than the
  // most kept, each with its events and the deepest its calls reach.
  std::vector<EachEvent::Call> kept;
  for (const EachEvent::Call& call : each.calls)
    if (call.depth <= summary.KeptDepth()) kept.push_back(call);
  EXPECT_LE(kept.size(), console::summary::kMostCalls);
  ASSERT_EQ(summary.Calls().size(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const RunSummary::Call& call = summary.Calls()[i];
    EXPECT_EQ(call.label, kept[i].label) << i;
    EXPECT_EQ(call.depth, kept[i].depth) << i;
    EXPECT_EQ(call.entry, kept[i].entry) << i;
    EXPECT_EQ(call.exit, kept[i].exit) << i;
    EXPECT_EQ(call.deepest, kept[i].deepest) << i;
  }
}

// Halves(n=k, d=d): below it Halves(2k, d-1) and Halves(2k+1, d-1), down to
// d = 0: each call with arguments of its own.
console::NestingLimit HalvesNesting{100};
constexpr console::Recursive<void(int, int)> Halves{{"Halves", "n", "d"}, HalvesNesting, [](int n, int d) {
                                                      if (d == 0) return;
                                                      Halves(2 * n, d - 1);
                                                      Halves(2 * n + 1, d - 1);
                                                    }};

TEST(RunSummary, KeepsWhatAWatcherOfEachEventSees) {
  const std::vector<int> numbers = {4, 8, 15, 16, 23, 42, 0};
  struct Case {
    const char* name;
    std::function<void()> run;
    bool narrowed;  // more calls than are kept
  };
  const std::vector<Case> cases = {
      {"fibonacci's Fib(20), its twin counting calls whole", [] { routines::ProgramFib(20); }, true},
      {"Fib(12)", [] { routines::Fib(12); }, false},
      {"Ack(2, 3)", [] { routines::Ack(2, 3); }, false},
      {"Echo, holding its numbers", [&] { routines::Echo(numbers); }, false},
      {"Down(4500), deeper than the calls kept", [] { routines::Down(4500); }, true},
      {"Halves(1, 14), more different calls than are counted apart", [] { Halves(1, 14); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seen seen;
    RunTwice(seen, c.run);
    ExpectSummaryOf(seen);
    EXPECT_EQ(
        seen.summary.KeptDepth() < seen.each.calls.back().depth || seen.summary.Calls().size() < seen.each.calls.size(),
        c.narrowed);
  }
}

TEST(RunSummary, TwinsCountWholeOnlyWithinAColumnAndTellTheCallsBelow) {
  Seen seen;
  RunTwice(seen, [] { routines::ProgramFib(20); });
  // Some calls were counted whole, and none across a column's end.
  EXPECT_GT(seen.skipped, 0u);
  ExpectSummaryOf(seen);
  // Fib(20) makes Fib(k) F(21 - k) times (k of 2 or more), Fib(1) F(18).
  std::vector<std::uint64_t> fib = {0, 1, 1};
  while (fib.size() < 22) fib.push_back(fib[fib.size() - 1] + fib[fib.size() - 2]);
  for (const auto& [label, count] : seen.summary.Listed()) {
    const int k = std::stoi(label.substr(label.find('=') + 1));
    EXPECT_EQ(count, k == 1 ? fib[18] : fib[static_cast<std::size_t>(21 - k)]) << label;
  }
}

// A routine of an object, as knighttrip's search is: gone with the object
// before the summary is read.
struct Search {
  console::NestingLimit nesting{100};
  const console::Recursive<void(int), std::function<void(int)>> Down{{"Down", "n"}, nesting, [this](int n) {
                                                                       if (n > 1) Down(n - 1);
                                                                     }};
};

TEST(RunSummary, NamesTheCallsOfARoutineGoneWithItsObject) {
  RunSummary summary;
  Sparse sparse;
  recursion::Watch(&sparse);
  recursion::KeepTally(&summary);
  auto search = std::make_unique<Search>();
  search->Down(3);
  search.reset();
  recursion::KeepTally(nullptr);
  recursion::Watch(nullptr);
  const std::vector<std::pair<std::string, std::uint64_t>> listed = {
      {"Down(n=3)", 1}, {"Down(n=2)", 1}, {"Down(n=1)", 1}};
  EXPECT_EQ(summary.Listed(), listed);
}

TEST(RunSummary, JsonHoldsTheSummaryAsThePageReadsIt) {
  RunSummary summary;
  recursion::Watch(nullptr);
  Sparse sparse;
  recursion::Watch(&sparse);
  recursion::KeepTally(&summary);
  routines::Fib(4);
  recursion::KeepTally(nullptr);
  recursion::Watch(nullptr);
  // Fib(4): Fib(2), then Fib(3) with Fib(1) and Fib(2).
  EXPECT_EQ(summary.Json(10),
            R"j({"events":10,"activations":5,"arguments":[["Fib(n=2)",2],["Fib(n=4)",1],["Fib(n=3)",1],)j"
            R"j(["Fib(n=1)",1]],"kinds":4,"others":0,"depths":[1,2,2],)j"
            R"j("plot":{"per":1,"low":[1,2,2,2,3,3,3,3,2,1],"high":[1,2,2,2,3,3,3,3,2,1]},)j"
            R"j("calls":[["Fib(n=4)",1,1,10,3],["Fib(n=2)",2,2,3,2],["Fib(n=3)",2,4,9,3],["Fib(n=1)",3,5,6,3],)j"
            R"j(["Fib(n=2)",3,7,8,3]],"keptDepth":3})j");
}

}  // namespace
