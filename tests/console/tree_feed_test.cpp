// The lines the page's tree of calls is fed with: each entry with its
// arguments, each value held and each return with its result, up to the
// most activations the tree draws, and one X for the entry beyond them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/recursion.hpp"
#include "console/web_tree_feed.hpp"
#include "routines.hpp"

namespace {

using console::web::TreeFeed;

// Tells the feed of each event of the run while it lives.
class Feeder final : public console::recursion::Watcher {
 public:
  explicit Feeder(TreeFeed& feed) : feed_(feed) { console::recursion::Watch(this); }
  ~Feeder() { console::recursion::Watch(nullptr); }
  Feeder(const Feeder&) = delete;
  Feeder& operator=(const Feeder&) = delete;

  void Entered() override { feed_.Entered(console::recursion::Stack().back()); }
  void Holds(std::string_view name, const console::recursion::Value& value) override { feed_.Holds(name, value); }
  void Returned(const console::recursion::Value* result) override { feed_.Returned(result); }

 private:
  TreeFeed& feed_;
};

struct FeedCase {
  const char* name;
  std::int64_t cap;
  std::function<void()> run;
  std::string lines;
};

TEST(TreeFeed, WritesEachEventUpToTheCapAndOneXBeyondIt) {
  const auto fib3 = [] { routines::Fib(3); };
  const auto echo = [] { routines::Echo({5, -3, 0}); };
  const FeedCase cases[] = {
      {"no tree", 0, fib3, ""},
      {"a cap below 0 is no tree", -4, fib3, ""},
      {"each entry and return", 10, fib3, "E Fib\tn=3\nE Fib\tn=1\nR 1\nE Fib\tn=2\nR 1\nR 2\n"},
      {"as many entries as the cap", 3, fib3, "E Fib\tn=3\nE Fib\tn=1\nR 1\nE Fib\tn=2\nR 1\nR 2\n"},
      {"one more entry than the cap", 2, fib3, "E Fib\tn=3\nE Fib\tn=1\nR 1\nX\n"},
      {"the values held, the returns with no result", 10, echo,
       "E Echo\nH v=5\nE Echo\nH v=-3\nE Echo\nH v=0\nR\nR\nR\n"},
      {"nothing held after the X", 1, echo, "E Echo\nH v=5\nX\n"},
      {"every argument by name", 10, [] { routines::Ack(1, 1); },
       "E Ack\tm=1\tn=1\nE Ack\tm=1\tn=0\nE Ack\tm=0\tn=1\nR 2\nR 2\nE Ack\tm=0\tn=2\nR 3\nR 3\n"},
  };
  for (const FeedCase& c : cases) {
    TreeFeed feed(c.cap);
    EXPECT_EQ(feed.Taking(), c.cap > 0) << c.name;
    {
      Feeder feeder(feed);
      c.run();
    }
    EXPECT_EQ(feed.Take(), c.lines) << c.name;
    EXPECT_EQ(feed.Take(), "") << c.name;
  }
}

TEST(TreeFeed, EachBatchHoldsTheWholeLinesSinceTheOneBefore) {
  TreeFeed feed(100);
  std::vector<std::string> batches;
  routines::g_work = [&](int n) {
    if (n == 2) batches.push_back(feed.Take());
  };
  {
    Feeder feeder(feed);
    routines::Fib(4);
  }
  routines::g_work = nullptr;
  batches.push_back(feed.Take());
  // Fib(4) enters Fib(2) first, and then Fib(2) again below Fib(3).
  EXPECT_EQ(batches, (std::vector<std::string>{"E Fib\tn=4\nE Fib\tn=2\n",
                                               "R 1\nE Fib\tn=3\nE Fib\tn=1\nR 1\nE Fib\tn=2\n", "R 1\nR 2\nR 3\n"}));
}

}  // namespace
