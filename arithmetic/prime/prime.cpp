// prime: whether a number is prime, by trial division with every divisor
// 2, 3, 4, ... in turn, one nested call for each, until one divides the
// number or the divisor reaches the number itself.
#include "console/console.hpp"

using namespace console;

namespace {

constexpr Routine IsPrimeCall{"IsPrime", "d", "n"};
NestingLimit PrimeNesting{1586};

// d only grows from 2, and the nesting limit stops it long before it could
// wrap, so the remainder never divides by 0.
bool IsPrime(Integer d, Integer n) {
  Activation entry{PrimeNesting, IsPrimeCall, d, n};
  if (d == n) return entry.Returns(true);
  if (n % d == 0) return entry.Returns(false);
  return entry.Returns(IsPrime(Add(d, 1), n));
}

}  // namespace

int main() {
  const Integer N = AskNumber("Какое число : "_cp866);
  const bool P = IsPrime(2, N);
  if (P) {
    WriteText("число является простым"_cp866);
  } else {
    WriteText("число не является простым"_cp866);
  }
  EndLine();
  WaitForEnter();
}
