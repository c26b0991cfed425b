// The faster way fibonacci takes to the same result while nobody watches
// each activation: the same doubly recursive computation, with no stack
// test and no reporting, run in place of the routine below an activation
// where no activation could fail the stack test.
#pragma once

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

inline constexpr console::Recursive<LongInt(Integer)>::Twin kFastFib{FitsBelow, PlainFib, CountedWhole};

}  // namespace fibonacci
