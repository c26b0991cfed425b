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
#ifndef FIB_STACK_ROOM
#define FIB_STACK_ROOM 7927
#endif
constexpr std::int32_t kStackRoom = FIB_STACK_ROOM;
constexpr std::int32_t kFirstCallCost = 5;
constexpr std::int32_t kSecondCallCost = 7;

// `room` is what is left of kStackRoom for this activation and those below
// it; an activation entered with less than none ends the run. Carrying it
// down as an argument keeps the test as cheap as a comparison.
LongInt Fib(Integer n, std::int32_t room) {
  if (room < 0) [[unlikely]]
    AbortRun(kStackOverflow);
  if (n == 1 || n == 2) return 1;
  const LongInt first = Fib(Sub(n, 2), room - kFirstCallCost);
  return LongAdd(first, Fib(Sub(n, 1), room - kSecondCallCost));
}

LongInt Fib(Integer n) { return Fib(n, kStackRoom); }

}  // namespace

int main() {
  const Integer N = AskNumber("Введите целое число: "_cp866);
  const LongInt F = Fib(N);
  WriteText("f= "_cp866);
  WriteNumber(F, 0);
  EndLine();
  WaitForEnter();
}
