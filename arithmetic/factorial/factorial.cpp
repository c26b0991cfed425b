// factorial: N! by the recursive definition, in 32-bit arithmetic that wraps
// silently once the product outgrows it.
#include "console/console.hpp"
#include "console/recursive.hpp"

using namespace console;

namespace {

NestingLimit FactNesting{1586};

// 1 is the only base case: 0 and the negative numbers run on downward
// until the nesting limit stops them.
constexpr Recursive<LongInt(Integer)> Fact{{"Fact", "n"}, FactNesting, [](Integer n) -> LongInt {
                                             if (n == 1) return 1;
                                             return LongMul(n, Fact(Sub(n, 1)));
                                           }};

}  // namespace

int main() {
  const Integer N = AskNumber("Введите целое число: "_cp866);
  const LongInt F = Fact(N);
  WriteText("f= "_cp866);
  WriteNumber(F, 0);
  EndLine();
  WaitForEnter();
}
