// fibonacci: the n-th Fibonacci number by the doubly recursive definition,
// in 32-bit arithmetic that wraps silently, every sub-result computed anew.
#include <cstdint>

#include "console/console.hpp"

using namespace console;

namespace {

// The stack an activation takes depends on the call that made it: the call
// for n - 2 is made with nothing of the caller pending, the call for n - 1
// while the first result waits. Along a chain of activations, k calls of
// the first kind and j of the second fit while 5k + 7j stays within the
// room below the outermost activation.
constexpr std::int32_t kStackRoom = 7927;
constexpr std::int32_t kFirstCallCost = 5;
constexpr std::int32_t kSecondCallCost = 7;

constexpr Routine FibCall{"Fib", "n"};
// The outermost activation costs nothing of the room.
NestingLimit FibNesting{kStackRoom};
constexpr std::int32_t kOutermostCost = 0;
// Up to Fib(24) (75025 activations, some 0.1 ms) a computation may run
// plain while the activations are watched only now and then.
constexpr Integer kCountedWhole = 24;

// The plain doubly recursive routine, with no test of its own: it runs only
// where no activation below can fail the test, and while no one watches the
// activations.
LongInt Fib(Integer n) {
  if (n == 1 || n == 2) return 1;
  const LongInt first = Fib(Sub(n, 2));
  return LongAdd(first, Fib(Sub(n, 1)));
}

// Whether Fib(n), entered with `room` left, fits together with every
// activation below it. Below Fib(n), for n of 1 or more, the chain that
// takes the most is the one through calls for n - 1 alone, down to Fib(2):
// n - 2 calls at 7 each. For n of 0 or less the arguments never meet 1 or 2,
// and the descent always ends at the limit.
constexpr bool Fits(Integer n, std::int32_t room) { return room >= 0 && n >= 1 && kSecondCallCost * (n - 2) <= room; }

// Fib(n) with the stack test on entry to every activation, each costing
// the room its call takes; an activation that finds less than none left
// ends the run. Where the whole computation below an activation fits, the
// plain routine takes over, unless the activations are watched; so the test
// is made on every activation where it could fail, in the order of the
// plain recursion, until the first activation that does not fit ends the
// run.
LongInt FibWithin(Integer n, std::int32_t cost) {
  Activation entry{{FibNesting, cost}, FibCall, n};
  if (Fits(n, FibNesting.Room())) {
    if (!recursion::Watched()) return Fib(n);
    // Watched now and then only: a small computation below runs plain,
    // counted whole (Fib(n) takes 2 Fib(n) - 1 activations, n - 1 deep).
    if (!recursion::EachEvent() && n <= kCountedWhole) {
      const LongInt f = Fib(n);
      entry.CountsBelow(static_cast<std::uint64_t>(2 * f - 2), n > 2 ? n - 2 : 0);
      return entry.Returns(f);
    }
  }
  if (n == 1 || n == 2) return entry.Returns(1);
  const LongInt first = FibWithin(Sub(n, 2), kFirstCallCost);
  return entry.Returns(LongAdd(first, FibWithin(Sub(n, 1), kSecondCallCost)));
}

}  // namespace

int main() {
  const Integer N = AskNumber("Введите целое число: "_cp866);
  // Every N from 1 to 1134 fits and runs plain from its first activation.
  const LongInt F = FibWithin(N, kOutermostCost);
  WriteText("f= "_cp866);
  WriteNumber(F, 0);
  EndLine();
  WaitForEnter();
}
