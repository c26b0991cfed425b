// ackermann: the Ackermann function A(m, n) by its doubly recursive
// definition.
#include "console/console.hpp"

using namespace console;

namespace {

constexpr Routine AckermannCall{"Ackermann", "m", "n"};
NestingLimit AckermannNesting{1133};

// Both tests compare with 0 only, so a negative argument runs on downward
// until the nesting limit stops it.
LongInt Ackermann(Integer m, Integer n) {
  Activation entry{AckermannNesting, AckermannCall, m, n};
  if (m == 0) return entry.Returns(Add(n, 1));
  if (n == 0) return entry.Returns(Ackermann(Sub(m, 1), 1));
  const LongInt inner = Ackermann(m, Sub(n, 1));
  return entry.Returns(Ackermann(Sub(m, 1), LowWord(inner)));
}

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
