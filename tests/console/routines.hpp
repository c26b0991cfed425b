// Small recursive routines for the tests of what watches a run's
// activations (the Recursion panel, the tree of calls), reported as the
// programs report theirs (console/recursion.hpp).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace routines {

// What each activation of the routines below does once it has entered (its
// argument: the activation's n, or the number it holds), such as turning a
// test's clock or pressing a control; nothing when empty.
inline std::function<void(int)> g_work;

// Fib(n=k): 1 for k of 1 or 2, else Fib(k-2) + Fib(k-1), in that order.
int Fib(int n);

// Fib(n=k) again, with a twin that runs a call up to Fib(10) plainly and
// counts its activations whole while the watcher takes one event in many.
int TwinFib(int n);

// Fib(n=k) as fibonacci has it, with the program's own twin, which counts
// calls up to Fib(24) whole and tells of the calls below them.
int ProgramFib(int n);

// Echo(): holds v, the next of `numbers` from `i`, and, unless it is 0,
// echoes the rest.
void Echo(const std::vector<int>& numbers, std::size_t i = 0);

// Ack(m=a, n=b): the Ackermann function.
int Ack(int m, int n);

// Down(n=k): k activations deep, each with no result.
void Down(int n);

}  // namespace routines
