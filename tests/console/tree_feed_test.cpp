// The lines the page's tree of calls is fed with: each entry, each value
// held and each return, with the activation's label as it stands then (its
// arguments, the value it holds, its result), up to the most activations
// the tree draws, and one X for the entry beyond them.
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
  void Holds(std::string_view /*name*/, const console::recursion::Value& /*value*/) override {
    feed_.Holds(console::recursion::Stack().back());
  }
  void Returned(const console::recursion::Value* result) override {
    feed_.Returned(console::recursion::Stack().back(), result);
  }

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
      {"each entry and return", 10, fib3,
       "E Fib(n=3)\nE Fib(n=1)\nR Fib(n=1) = 1\nE Fib(n=2)\nR Fib(n=2) = 1\nR Fib(n=3) = 2\n"},
      {"as many entries as the cap", 3, fib3,
       "E Fib(n=3)\nE Fib(n=1)\nR Fib(n=1) = 1\nE Fib(n=2)\nR Fib(n=2) = 1\nR Fib(n=3) = 2\n"},
      {"one more entry than the cap", 2, fib3, "E Fib(n=3)\nE Fib(n=1)\nR Fib(n=1) = 1\nX\n"},
      {"the values held, the returns with no result", 10, echo,
       "E Echo()\nH Echo() v=5\nE Echo()\nH Echo() v=-3\nE Echo()\nH Echo() v=0\nR Echo() v=0\nR Echo() v=-3\n"
       "R Echo() v=5\n"},
      {"nothing held after the X", 1, echo, "E Echo()\nH Echo() v=5\nX\n"},
      {"every argument by name", 10, [] { routines::Ack(1, 1); },
       "E Ack(m=1, n=1)\nE Ack(m=1, n=0)\nE Ack(m=0, n=1)\nR Ack(m=0, n=1) = 2\nR Ack(m=1, n=0) = 2\n"
       "E Ack(m=0, n=2)\nR Ack(m=0, n=2) = 3\nR Ack(m=1, n=1) = 3\n"},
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
  EXPECT_EQ(batches, (std::vector<std::string>{
                         "E Fib(n=4)\nE Fib(n=2)\n",
                         "R Fib(n=2) = 1\nE Fib(n=3)\nE Fib(n=1)\nR Fib(n=1) = 1\nE Fib(n=2)\n",
                         "R Fib(n=2) = 1\nR Fib(n=3) = 2\nR Fib(n=4) = 3\n",
                     }));
}

}  // namespace
