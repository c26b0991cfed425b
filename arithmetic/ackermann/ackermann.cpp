// ackermann: the Ackermann function A(m, n) by its doubly recursive
// definition.
#include "console/console.hpp"
#include "console/recursive.hpp"

using namespace console;

namespace {

NestingLimit AckermannNesting{1133};

// Both tests compare with 0 only, so a negative argument runs on downward
// until the nesting limit stops it.
constexpr Recursive<LongInt(Integer, Integer)> Ackermann{
    {"Ackermann", "m", "n"}, AckermannNesting, [](Integer m, Integer n) -> LongInt {
      if (m == 0) return Add(n, 1);
      if (n == 0) return Ackermann(Sub(m, 1), 1);
      const LongInt inner = Ackermann(m, Sub(n, 1));
      return Ackermann(Sub(m, 1), LowWord(inner));
    }};

}  // namespace

int main() {
  WriteText("Введите 2 целых числа: "_cp866);
  const Integer M = ReadNumber();
  const Integer N = ReadNumber();
  SkipLine();
  const LongInt R = Ackermann(M, N);
  WriteText("A= "_cp866);
  WriteNumber(R, 0);
  EndLine();
  WaitForEnter();
}
