// A small program that drives the console library the way the programs do,
// so that its behaviour can be watched from outside. The mode is the first
// argument:
//   read K      prompt "? ", then steps of K numbers, each echoed as "[v]";
//               a line end after every step; ends at the end of the input
//   nest L D    nests D activations under a limit of L, then writes "ok"
//   write       writes the fields and texts the programs use
//   spin        writes "spinning", then computes for ever without the console
//   wait        writes "waiting", waits for Enter, writes "done"
//   trunc X     writes Trunc(X)
#include <cstdlib>
#include <string>

#include "console/console.hpp"

using namespace console;

namespace {

NestingLimit ProbeNesting{0};

void Nest(int depth) {
  Activation entry{ProbeNesting};
  if (depth > 1) Nest(depth - 1);
}

volatile unsigned long Sink = 0;

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "read";
  if (mode == "read") {
    const int per_step = argc > 2 ? std::atoi(argv[2]) : 1;
    while (!InputEnded()) {
      WriteText("? ");
      for (int i = 0; i < per_step; ++i) {
        const Integer value = ReadNumber();
        WriteText("[");
        WriteNumber(value, 0);
        WriteText("]");
      }
      SkipLine();
      EndLine();
    }
  } else if (mode == "nest") {
    ProbeNesting = NestingLimit{std::atoi(argv[2])};
    Nest(std::atoi(argv[3]));
    WriteText("ok");
  } else if (mode == "write") {
    WriteNumber(-5, 4);
    WriteText("|");
    WriteNumber(123, 2);
    WriteText("|");
    WriteNumber(0, 0);
    WriteText("|");
    WriteNumber(-2147483647 - 1, 0);
    WriteText("|");
    WriteNumber(7, 3);
    EndLine();
    WriteText("Число решений: Ёё"_cp866);
  } else if (mode == "spin") {
    WriteText("spinning");
    EndLine();
    for (unsigned long i = 0;; ++i) Sink = Sink + i;
  } else if (mode == "wait") {
    WriteText("waiting");
    WaitForEnter();
    WriteText("done");
  } else if (mode == "trunc") {
    WriteNumber(Trunc(std::strtod(argv[2], nullptr)), 0);
  }
}
