// reverse: reads numbers, one a line, until a 0, and writes them back from
// the 0 to the first. Each number lives only in the activation that read it.
#include "console/console.hpp"
#include "console/recursive.hpp"

using namespace console;

namespace {

NestingLimit EchoNesting{2644};

constexpr Recursive<void()> EchoReversed{{"EchoReversed"}, EchoNesting, [] {
                                           const Integer v = ReadNumber();
                                           SkipLine();
                                           EchoReversed.Holds("v", v);
                                           if (v != 0) EchoReversed();
                                           WriteNumber(v, 0);
                                           EndLine();
                                         }};

}  // namespace

int main() {
  WriteText("Вводите числа (0-конец ввода):"_cp866);
  EndLine();
  EchoReversed();
  WaitForEnter();
}
