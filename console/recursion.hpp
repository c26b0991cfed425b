// The activations of a program's recursive routines, as they happen.
//
// A program names each recursive routine and its arguments once:
//     constexpr Routine FactCall{"Fact", "n"};
// and each activation reports itself through the Activation that counts it
// against the routine's nesting limit (console.hpp):
//     Activation entry{FactNesting, FactCall, n};
//     ...
//     return entry.Returns(result);
// Its entry is reported with the argument values, its return with the
// result where the routine returns one; a routine without a result returns
// when its Activation goes. A value that an activation comes to hold while
// it runs (one number read) is reported with Holds.
//
// Nothing is reported, and an activation costs one test of a flag, while
// no Watcher watches. Built with RECURSIONS_UNREPORTED defined, the
// reporting compiles to nothing at all (the benchmarks' yardstick).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/integer.hpp"

namespace console {

// A recursive routine: its name and the names of its arguments, in order.
template <std::size_t N>
struct Routine {
  template <typename... Names>
  constexpr Routine(std::string_view routine_name, Names... argument_names)
      : name(routine_name), arguments{std::string_view(argument_names)...} {}

  std::string_view name;
  std::array<std::string_view, N> arguments;
};
template <typename... Names>
Routine(std::string_view, Names...) -> Routine<sizeof...(Names)>;
template <typename... Names>
Routine(const char*, Names...) -> Routine<sizeof...(Names)>;

// A list of numbers shown by its length and first entry, such as a
// polygon's vertex list: the first `length` entries from `first` on.
struct ShortList {
  const Integer* first;
  int length;
};

namespace recursion {

// An argument, result or held value as it is reported.
struct Value {
  enum class Kind : std::uint8_t { kNumber, kTruth, kList };
  Kind kind = Kind::kNumber;
  std::int32_t number = 0;  // the number; the truth as 0 or 1; a list's first entry
  std::int32_t length = 0;  // a list's length
};

constexpr Value Reported(std::int32_t number) { return {Value::Kind::kNumber, number, 0}; }
constexpr Value Reported(bool truth) { return {Value::Kind::kTruth, truth ? 1 : 0, 0}; }
constexpr Value Reported(ShortList list) {
  return {Value::Kind::kList, list.length > 0 ? std::int32_t{*list.first} : 0, list.length};
}

// The value as it is written: 5, -3, true, a list as its length and first
// entry, [5: 419, ...], an empty one as [].
std::string Shown(const Value& value);

struct Argument {
  std::string_view name;
  Value value;
};

// "Fib(n=7)": a routine with its arguments by name and value.
std::string Label(std::string_view routine, std::span<const Argument> arguments);

// Told of every activation event of the program, in order.
class Watcher {
 public:
  // An activation has entered: it is the innermost open one now.
  virtual void Entered(std::string_view routine, std::span<const Argument> arguments) = 0;
  // The innermost activation holds `value` under `name` from now on.
  virtual void Holds(std::string_view name, const Value& value) = 0;
  // The innermost activation has returned, with its result if it has one.
  virtual void Returned(const Value* result) = 0;
  // The innermost activation has run `activations` activations below it
  // without reporting them (only while the watcher takes the events in
  // samples, see EachEvent).
  virtual void Skipped(std::uint64_t /*activations*/) {}

 protected:
  ~Watcher() = default;
};

// Starts telling `watcher` of the events, or stops with nullptr. One
// watcher at a time. It is told of each event until it says otherwise.
void Watch(Watcher* watcher);

// Whether the watcher wants each event. A watcher that looks at the run
// only now and then (the page's panel at full speed) lets a routine run
// whole computations below an activation plainly, counted but not reported
// one by one (Activation::CountsBelow).
void TakeEachEvent(bool each);

// The open activations now, the most open at once so far, and the
// activations entered so far, counted while a watcher watches.
struct Counts {
  std::int64_t depth = 0;
  std::int64_t deepest = 0;
  std::uint64_t activations = 0;
};
Counts Counted();

namespace detail {

inline bool g_watched = false;
inline bool g_each_event = true;

void Entered(std::string_view routine, std::span<const Argument> arguments);
void Holds(std::string_view name, const Value& value);
void Returned(const Value* result);
void Skipped(std::uint64_t activations, std::int64_t depth);

}  // namespace detail

#ifdef RECURSIONS_UNREPORTED
constexpr bool Watched() { return false; }
#else
inline bool Watched() { return detail::g_watched; }
#endif
inline bool EachEvent() { return detail::g_each_event; }

}  // namespace recursion

}  // namespace console
