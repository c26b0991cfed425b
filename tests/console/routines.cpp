/*
 * Runs small recursions through console::Recursive objects, so that what watches a run can be told
 * of their activations. Each plain function at the end starts one routine; the routine's body
 * calls the routine object again, so nested calls take the same path as the first. Every routine
 * has a nesting limit of its own. The bodies without a twin call Work on each activation, while
 * those with one never do.
 */
#include "routines.hpp"

#include "arithmetic/fibonacci/fast_fib.hpp"
#include "console/console.hpp"
#include "console/recursion.hpp"
#include "console/recursive.hpp"

// A run ended by a limit reached: the tests here reach none.
[[noreturn]] void console::AbortRun(int code, std::source_location /*where*/) { throw code; }

namespace routines {

namespace {

using console::NestingLimit;
using console::Recursive;

// Calling an empty std::function throws, so the hook is tested first.
void Work(int n) {
  if (g_work) g_work(n);
}

// A variable of static storage, since the constexpr routine can only refer to it, not copy its
// value at compile time.
NestingLimit FibNesting{100};

constexpr Recursive<int(int)> FibRoutine{{"Fib", "n"}, FibNesting, [](int n) {
                                           Work(n);
                                           if (n == 1 || n == 2) return 1;
                                           // Named first because C++ leaves the order of the
                                           // operands of + open. Fib(4) thus enters 4, 2, 3, 1, 2.
                                           const int first = FibRoutine(n - 2);
                                           return first + FibRoutine(n - 1);
                                         }};

// The same computation, with a twin that counts a call up to Fib(10)
// whole: 2 Fib(n) - 2 activations below it, n - 2 deep.
int PlainFib(int n) { return n == 1 || n == 2 ? 1 : PlainFib(n - 2) + PlainFib(n - 1); }
console::CountedBelow FibBelow(int n) {
  // Outside 1 to 10 PlainFib is not run; below 1 it would miss its base cases. Fib(5) = 5 gives 8
  // activations, 3 deep; Fib(1) gives 0 and 0, not -1 deep.
  if (n < 1 || n > 10) return {};
  return {2 * static_cast<std::uint64_t>(PlainFib(n)) - 2, n > 2 ? n - 2 : 0};
}
NestingLimit TwinFibNesting{100};
// The twin's first function accepts any argument; the bound of 10 stands in FibBelow alone.
constexpr Recursive<int(int)> TwinFibRoutine{
    {"Fib", "n"},
    TwinFibNesting,
    {.twin = {[](int, const NestingLimit &) { return true; }, PlainFib, FibBelow}},
    [](int n) {
      if (n == 1 || n == 2) return 1;
      const int first = TwinFibRoutine(n - 2);
      return first + TwinFibRoutine(n - 1);
    }};

// fibonacci's own routine, with its twin.
NestingLimit ProgramFibNesting{1000};
constexpr Recursive<console::LongInt(console::Integer)> ProgramFibRoutine{
    {"Fib", "n"}, ProgramFibNesting, {.twin = fibonacci::kFastFib}, [](console::Integer n) -> console::LongInt {
      if (n == 1 || n == 2) return 1;
      const console::LongInt first = ProgramFibRoutine(console::Sub(n, 2));
      return console::LongAdd(first, ProgramFibRoutine(console::Sub(n, 1)));
    }};

NestingLimit EchoNesting{100};
// Echo takes no arguments, so its activations share the list and the position in it through these
// two.
const std::vector<int> *EchoNumbers = nullptr;
std::size_t EchoNext = 0;

constexpr Recursive<void()> EchoRoutine{{"Echo"}, EchoNesting, [] {
                                          // The position moves on before the nested call, so that
                                          // call reads the next number. A 0 at or after the start
                                          // must end the list, as no bound is checked.
                                          const int v = (*EchoNumbers)[EchoNext++];
                                          EchoRoutine.Holds("v", v);
                                          Work(v);
                                          if (v != 0) EchoRoutine();
                                        }};

NestingLimit AckNesting{100};

constexpr Recursive<int(int, int)> AckRoutine{{"Ack", "m", "n"}, AckNesting, [](int m, int n) {
                                                Work(n);
                                                if (m == 0) return n + 1;
                                                if (n == 0) return AckRoutine(m - 1, 1);
                                                // The inner call finishes before the outer one is
                                                // entered: Ack(1, 1) runs Ack(1, 0), which gives 2,
                                                // then Ack(0, 2), which gives 3.
                                                return AckRoutine(m - 1, AckRoutine(m, n - 1));
                                              }};

NestingLimit DownNesting{5000};

constexpr Recursive<void(int)> DownRoutine{{"Down", "n"}, DownNesting, [](int n) {
                                             Work(n);
                                             if (n > 1) DownRoutine(n - 1);
                                           }};

}  // namespace

int Fib(int n) { return FibRoutine(n); }
int TwinFib(int n) { return TwinFibRoutine(n); }
int ProgramFib(int n) { return ProgramFibRoutine(static_cast<console::Integer>(n)); }

void Echo(const std::vector<int> &numbers, std::size_t i) {
  EchoNumbers = &numbers;
  EchoNext = i;
  EchoRoutine();
}

int Ack(int m, int n) { return AckRoutine(m, n); }

void Down(int n) { DownRoutine(n); }

}  // namespace routines
