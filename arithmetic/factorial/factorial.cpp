// factorial: N! by the recursive definition, in 32-bit arithmetic that wraps
// silently once the product outgrows it.
#include "console/console.hpp"

using namespace console;

namespace {

constexpr Routine FactCall{"Fact", "n"};
NestingLimit FactNesting{1586};

// 1 is the only base case: 0 and the negative numbers run on downward
// until the nesting limit stops them.
LongInt Fact(Integer n) {
  Activation entry{FactNesting, FactCall, n};
  if (n == 1) return entry.Returns(1);
  const LongInt rest = Fact(Sub(n, 1));
  return entry.Returns(LongMul(n, rest));
}

}  // namespace

int main() {
  const Integer N = AskNumber("Введите целое число: "_cp866);
  const LongInt F = Fact(N);
  WriteText("f= "_cp866);
  WriteNumber(F, 0);
  EndLine();
  WaitForEnter();
}
