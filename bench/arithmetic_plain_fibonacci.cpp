// fibonacci's dialogue around the plain doubly recursive routine, with no
// test of the nesting: the yardstick for the cost of the program's own test.
#include "console/console.hpp"

using namespace console;

namespace {

LongInt Fib(Integer n) {
  if (n == 1 || n == 2) return 1;
  const LongInt first = Fib(Sub(n, 2));
  return LongAdd(first, Fib(Sub(n, 1)));
}

}  // namespace

int main() {
  const Integer N = AskNumber("Введите целое число: "_cp866);
  const LongInt F = Fib(N);
  WriteText("f= "_cp866);
  WriteNumber(F, 0);
  EndLine();
  WaitForEnter();
}
