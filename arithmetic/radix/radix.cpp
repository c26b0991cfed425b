// radix: the digits of a number in a base from 2 to 16, most significant
// first, each written as its decimal value with nothing between them.
#include "console/console.hpp"
#include "console/recursive.hpp"

using namespace console;

namespace {

NestingLimit RadixNesting{1983};

// The higher digits first, then the lowest one. A negative n is below b, so
// it never recurses and writes only its remainder, which is 0 or negative.
constexpr Recursive<void(Integer, Integer)> WriteInBase{
    {"WriteInBase", "n", "b"}, RadixNesting, [](Integer n, Integer b) {
      if (n > Sub(b, 1)) WriteInBase(static_cast<Integer>(n / b), b);
      WriteNumber(n % b, 0);
    }};

}  // namespace

int main() {
  const Integer N = AskNumber("Какое число перевести: "_cp866);
  Integer B = 0;
  while (true) {
    B = AskNumber("В систему с основанием: "_cp866);
    if (B >= 2 && B <= 16) break;
    // A base refused is asked for again; the end of the input, which reads
    // as 0, would be met for ever.
    if (LastNumberWasTheEnd()) return 0;
  }
  WriteInBase(N, B);
  WaitForEnter();
}
