#include "routines.hpp"

#include "console/console.hpp"
#include "console/recursion.hpp"

// A run ended by a limit reached: the tests here reach none.
[[noreturn]] void console::AbortRun(int code, std::source_location /*where*/) { throw code; }

namespace routines {

namespace {

using console::Activation;
using console::NestingLimit;
using console::Routine;

constexpr Routine FibCall{"Fib", "n"};
NestingLimit FibNesting{100};
constexpr Routine EchoCall{"Echo"};
NestingLimit EchoNesting{100};
constexpr Routine AckCall{"Ack", "m", "n"};
NestingLimit AckNesting{100};
constexpr Routine DownCall{"Down", "n"};
NestingLimit DownNesting{5000};

void Work(int n) {
  if (g_work) g_work(n);
}

}  // namespace

int Fib(int n) {
  Activation entry{FibNesting, FibCall, n};
  Work(n);
  if (n == 1 || n == 2) return entry.Returns(1);
  const int first = Fib(n - 2);
  return entry.Returns(first + Fib(n - 1));
}

void Echo(const std::vector<int>& numbers, std::size_t i) {
  Activation entry{EchoNesting, EchoCall};
  entry.Holds("v", numbers[i]);
  Work(numbers[i]);
  if (numbers[i] != 0) Echo(numbers, i + 1);
}

int Ack(int m, int n) {
  Activation entry{AckNesting, AckCall, m, n};
  Work(n);
  if (m == 0) return entry.Returns(n + 1);
  if (n == 0) return entry.Returns(Ack(m - 1, 1));
  return entry.Returns(Ack(m - 1, Ack(m, n - 1)));
}

void Down(int n) {
  Activation entry{DownNesting, DownCall, n};
  Work(n);
  if (n > 1) Down(n - 1);
}

}  // namespace routines
