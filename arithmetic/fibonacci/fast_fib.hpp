// The faster way fibonacci takes to the same result while nobody watches
// each activation: the same doubly recursive computation, with no stack
// test and no reporting, run in place of the routine below an activation
// where no activation could fail the stack test.
#pragma once

#include <array>
#include <cstdint>

#include "console/console.hpp"
#include "console/recursive.hpp"

namespace fibonacci {

using console::Integer;
using console::LongInt;

// The plain doubly recursive computation. It starts on a cache line of its
// own, so that its speed (nearly all of an unwatched run's time) does not
// depend on where the rest of the program happens to put it.
[[gnu::aligned(64)]] inline LongInt PlainFib(Integer n) {
  if (n == 1 || n == 2) return 1;
  const LongInt first = PlainFib(console::Sub(n, 2));
  return console::LongAdd(first, PlainFib(console::Sub(n, 1)));
}

// Whether Fib(n), just entered with `limit` as it stands, fits together
// with every activation below it. Below Fib(n), for n of 1 or more, the
// chain that takes the most is the one through second calls alone, down to
// Fib(2): n - 2 calls at the second call's weight each. For n of 0 or less
// the arguments never meet 1 or 2, and the descent always ends at the limit.
inline bool FitsBelow(Integer n, const console::NestingLimit& limit) {
  const std::int32_t room = limit.Room();
  return room >= 0 && n >= 1 && limit.Weights().second * (n - 2) <= room;
}

// Watched now and then, a computation up to Fib(24) (92,735 activations, a
// fraction of a millisecond) runs plain, counted whole: Fib(n) takes
// 2 Fib(n) - 1 activations, n - 1 deep.
inline constexpr Integer kCountedWhole = 24;

inline console::CountedBelow CountedWhole(Integer n) {
  if (n < 1 || n > kCountedWhole) return {};
  std::uint64_t before = 0;
  std::uint64_t f = 1;
  for (Integer k = 2; k <= n; ++k) {
    const std::uint64_t next = before + f;
    before = f;
    f = next;
  }
  return {2 * f - 2, n > 2 ? n - 2 : 0};
}

// Fib(n) counted whole, call by call: below Fib(n) (n of 3 or more) it calls
// Fib(n - 2) and Fib(n - 1), so the calls of Fib(k) below it number as those
// below each of the two and the two themselves, and the calls one level
// further down as those one level below each. A table of both up to
// kCountedWhole, made once.
struct FibCalls {
  // of_value[n][k]: the calls of Fib(k) that Fib(n) makes, itself included;
  // at_level[n][l]: those l levels below it.
  std::array<std::array<std::uint64_t, kCountedWhole + 1>, kCountedWhole + 1> of_value{};
  std::array<std::array<std::uint64_t, kCountedWhole + 1>, kCountedWhole + 1> at_level{};
};

inline constexpr FibCalls kFibCalls = [] {
  FibCalls table;
  for (std::size_t n = 1; n <= kCountedWhole; ++n) {
    table.of_value[n][n] = 1;
    table.at_level[n][0] = 1;
    if (n < 3) continue;
    for (std::size_t k = 1; k < n; ++k) table.of_value[n][k] = table.of_value[n - 1][k] + table.of_value[n - 2][k];
    for (std::size_t l = 1; l < n; ++l)
      table.at_level[n][l] = table.at_level[n - 1][l - 1] + table.at_level[n - 2][l - 1];
  }
  return table;
}();

inline void TalliedWhole(Integer n, console::recursion::CallsBelow& below) {
  if (n < 1 || n > kCountedWhole) return;
  const auto row = static_cast<std::size_t>(n);
  for (Integer k = 1; k < n; ++k) {
    const console::recursion::Value argument = console::recursion::Reported(std::int32_t{k});
    below.Calls({&argument, 1}, kFibCalls.of_value[row][static_cast<std::size_t>(k)]);
  }
  for (std::size_t l = 1; l < row; ++l)
    if (kFibCalls.at_level[row][l] != 0) below.AtDepth(static_cast<std::int64_t>(l), kFibCalls.at_level[row][l]);
}

inline constexpr console::Recursive<LongInt(Integer)>::Twin kFastFib{FitsBelow, PlainFib, CountedWhole, TalliedWhole};

}  // namespace fibonacci
