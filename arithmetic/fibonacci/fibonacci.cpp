// fibonacci: the n-th Fibonacci number by the doubly recursive definition,
// in 32-bit arithmetic that wraps silently, every sub-result computed anew.
#include <cstdint>

#include "arithmetic/fibonacci/fast_fib.hpp"
#include "console/console.hpp"
#include "console/recursive.hpp"

using namespace console;

namespace {

// The stack an activation takes depends on the call that made it: the call
// for n - 2 is made with nothing of the caller pending, the call for n - 1
// while the first result waits. Along a chain of activations, k calls of
// the first kind and j of the second fit while 5k + 7j stays within the
// room below the outermost activation, which costs nothing of it.
constexpr std::int32_t kStackRoom = 7927;
NestingLimit FibNesting{kStackRoom, {.outermost = 0, .first = 5, .second = 7}};

// Unwatched, a computation that fits runs plain (fast_fib.hpp).
constexpr Recursive<LongInt(Integer)> Fib{
    {"Fib", "n"}, FibNesting, {.twin = fibonacci::kFastFib}, [](Integer n) -> LongInt {
      if (n == 1 || n == 2) return 1;
      const LongInt first = Fib(Sub(n, 2));
      return LongAdd(first, Fib(Sub(n, 1)));
    }};

}  // namespace

int main() {
  const Integer N = AskNumber("Введите целое число: "_cp866);
  // Every N from 1 to 1134 fits and runs plain from its first activation.
  const LongInt F = Fib(N);
  WriteText("f= "_cp866);
  WriteNumber(F, 0);
  EndLine();
  WaitForEnter();
}
