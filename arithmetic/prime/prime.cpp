// prime: whether a number is prime, by trial division with every divisor
// 2, 3, 4, ... in turn, one nested call for each, until one divides the
// number or the divisor reaches the number itself.
#include "console/console.hpp"
#include "console/recursive.hpp"

using namespace console;

namespace {

NestingLimit PrimeNesting{1586};

// d only grows from 2, and the nesting limit stops it long before it could
// wrap, so the remainder never divides by 0.
constexpr Recursive<bool(Integer, Integer)> IsPrime{{"IsPrime", "d", "n"}, PrimeNesting, [](Integer d, Integer n) {
                                                      if (d == n) return true;
                                                      if (n % d == 0) return false;
                                                      return IsPrime(Add(d, 1), n);
                                                    }};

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
