// The activations of a program's recursive routines, as they happen.
//
// A program declares each recursive routine once, with its name and its
// arguments' names (a Recursive, recursive.hpp), and every call of it goes
// through that declaration, which reports the activation here: its entry
// with the argument values, its return with the result where the routine
// returns one, and a value that it comes to hold while it runs (one number
// read).
//
// Nothing is reported, and an activation costs one test of a flag, while
// no Watcher watches. Built with RECURSIONS_UNREPORTED defined, the
// reporting compiles to nothing at all (the benchmarks' yardstick).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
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
  requires(sizeof...(Names) == N) constexpr Routine(std::string_view routine_name, Names... argument_names)
      : names{routine_name, std::string_view(argument_names)...} {}

  // The routine's name, then its arguments': kept together, so that an
  // activation's frame refers to all of them with one pointer.
  std::array<std::string_view, N + 1> names;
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

// An argument, result or held value as it is reported: a number, a truth,
// or a list as its length and first entry. One 64-bit word, so that an
// activation's frame takes one store a value.
class Value {
 public:
  enum class Kind : std::uint8_t { kNumber, kTruth, kList };

  constexpr Value() = default;
  constexpr Value(Kind kind, std::int32_t number, std::int16_t length)
      : bits_(static_cast<std::uint32_t>(number) | std::uint64_t{static_cast<std::uint16_t>(length)} << 32 |
              std::uint64_t{static_cast<std::uint8_t>(kind)} << 48) {}

  // The number; the truth as 0 or 1; a list's first entry.
  constexpr std::int32_t Number() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_)); }
  // A list's length (a vertex list holds at most a few dozen).
  constexpr std::int16_t Length() const { return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits_ >> 32)); }
  constexpr Kind TheKind() const { return static_cast<Kind>(static_cast<std::uint8_t>(bits_ >> 48)); }
  // All of it as one word: two values are the same value when their bits are.
  constexpr std::uint64_t Bits() const { return bits_; }

 private:
  std::uint64_t bits_ = 0;
};
static_assert(sizeof(Value) == 8);

constexpr Value Reported(std::int32_t number) { return {Value::Kind::kNumber, number, 0}; }
constexpr Value Reported(bool truth) { return {Value::Kind::kTruth, truth ? 1 : 0, 0}; }
constexpr Value Reported(ShortList list) {
  return {Value::Kind::kList, list.length > 0 ? std::int32_t{*list.first} : 0, static_cast<std::int16_t>(list.length)};
}

// The value as it is written: 5, -3, true, a list as its length and first
// entry, [5: 419, ...], an empty one as [].
std::string Shown(const Value& value);

// An open activation: its routine, its arguments, and a value it holds.
struct Frame {
  static constexpr std::size_t kMostArguments = 9;
  // The routine's name, then its arguments' names, `count` of them (its
  // Routine's names): as few stores as can be as each activation enters.
  const std::string_view* shape = nullptr;
  std::uint8_t count = 0;
  bool holds = false;       // a value held, named `held`, in values[count]
  std::uint32_t calls = 0;  // the activations it has called so far
  std::string_view held;
  Value values[kMostArguments + 1];

  std::string_view RoutineName() const { return shape[0]; }
  std::string_view ArgumentName(std::size_t i) const { return shape[i + 1]; }
};

// "Fib(n=7)", or "EchoReversed() v=5" once it holds its value; as it
// returns with a result, the result after it: "Fib(n=7) = 13".
std::string Label(const Frame& frame);
std::string Label(const Frame& frame, const Value* result);

// The same texts written into `out`, which has room for LabelRoom(frame)
// (and kResultRoom more with a result) or kShownRoom characters; each
// returns the end of what it wrote. For a writer that makes millions of
// lines and takes nothing from the heap.
inline constexpr std::size_t kShownRoom = 32;
inline constexpr std::size_t kResultRoom = 3 + kShownRoom;
std::size_t LabelRoom(const Frame& frame);
char* WriteShown(char* out, const Value& value);
char* WriteLabel(char* out, const Frame& frame);
char* WriteLabel(char* out, const Frame& frame, const Value* result);

// The open activations now, the most open at once so far, and the
// activations entered so far, counted while a watcher watches.
struct Counts {
  std::int64_t depth = 0;
  std::int64_t deepest = 0;
  std::uint64_t activations = 0;
};

// Told of the activation events of the program, in order: of each one, or
// of one in so many (TakeEvents). The activations open, the innermost last,
// are Stack()'s.
class Watcher {
 public:
  // An activation has entered: it is the innermost open one now.
  virtual void Entered() = 0;
  // The innermost activation holds `value` under `name` from now on (told
  // of each such event).
  virtual void Holds(std::string_view name, const Value& value) = 0;
  // The innermost activation returns, with its result if it has one; it is
  // still on the stack.
  virtual void Returned(const Value* result) = 0;
  // The innermost activation has run `activations` activations below it
  // without reporting them (only while the watcher takes one event in many,
  // see EachEvent).
  virtual void Skipped(std::uint64_t /*activations*/) {}
  // The program is about to wait: for a reply, for Enter, or while its
  // drawing is paused or paced. A watcher that holds what it has made may
  // give it out now.
  virtual void Waiting() {}

 protected:
  ~Watcher() = default;
};

// The calls below one activation that its twin ran, counted whole (a
// Recursive's Twin), as the twin tells a Tally of them.
class CallsBelow {
 public:
  // `count` calls of the activation's own routine with these arguments.
  virtual void Calls(std::span<const Value> arguments, std::uint64_t count) = 0;
  // `count` calls `levels` below the activation (1: those it makes itself).
  virtual void AtDepth(std::int64_t levels, std::uint64_t count) = 0;

 protected:
  ~CallsBelow() = default;
};

// Told of every entry and every value held while a watcher watches, however
// few of them the watcher itself is told of: a tally of the whole run (the
// page's counts of the calls made and its pictures of the run's shape).
class Tally {
 public:
  // An activation has entered: `frame`, the innermost of `depth` open.
  virtual void Entered(const Frame& frame, std::int64_t depth) = 0;
  // The innermost of `depth` open activations holds a value from now on.
  virtual void Held(std::int64_t depth) = 0;
  // Whether the innermost activation's twin may run the `activations`
  // below it, counted whole; told of them then by Whole.
  virtual bool MayCountWhole(std::uint64_t activations) = 0;
  // The innermost of `depth` open activations, a call of the routine whose
  // names `shape` points at, has run `activations` below it counted whole,
  // `deepest` more deep at most: what its twin tells of them goes to the
  // CallsBelow returned.
  virtual CallsBelow& Whole(const std::string_view* shape, std::int64_t depth, std::uint64_t activations,
                            std::int64_t deepest) = 0;

 protected:
  ~Tally() = default;
};

// Starts telling `tally` of the entries and the values held while a watcher
// watches, or stops with nullptr. A twin that cannot tell of the calls it
// counts whole (a Twin without `tallied`) does not count them while a tally
// is kept.
void KeepTally(Tally* tally);

// Starts telling `watcher` of the events, each of them, or stops with
// nullptr. One watcher at a time.
void Watch(Watcher* watcher);

// Tells the watcher of one entry in `every` from now on, and of no return
// but the outermost activation's (1: of each entry and return). A watcher that looks at the run only now and then (the
// page's panel at full speed) lets a routine run whole computations below an activation plainly, counted but not
// reported one by one (a Recursive's twin, counted).
void TakeEvents(std::uint32_t every);

// While the watcher takes one event in many: a twin may count at most this
// many activations whole below one activation (a watcher that must be told
// of one event in particular keeps the computations skipped short of it).
// TakeEvents lets any count again.
void LetTwinsCount(std::uint64_t most);

// While the watcher takes one event in many: it is told of each return
// while this few activations or fewer are open (the outermost's at least).
// TakeEvents tells of the outermost's alone again.
void TellReturnsWithin(std::int64_t depth);

// Tells the watcher that the program is about to wait (Watcher::Waiting);
// called by the waits themselves, each time before they wait.
void Waiting();

namespace detail {

inline bool g_watched = false;
inline std::uint32_t g_every = 1;
inline std::uint32_t g_countdown = 1;  // events until the watcher is told
// The depth and the deepest; the activations as they stood when the
// countdown last started, as each entry since counts down (Counted).
inline Counts g_counts;
inline Frame* g_frames = nullptr;
inline std::size_t g_capacity = 0;
// An entry this deep (or deeper) is the deepest so far or needs more
// frames: the lesser of the deepest and the frames there are.
inline std::int64_t g_mark = 0;
// A return is told while this few activations (or fewer) are open: all
// of them while the watcher takes each event, else the outermost's.
inline std::int64_t g_told_depth = std::numeric_limits<std::int64_t>::max();
// The most activations a twin may count whole (LetTwinsCount).
inline std::uint64_t g_whole_most = std::numeric_limits<std::uint64_t>::max();
inline Tally* g_tally = nullptr;

void Deeper(std::size_t depth);
void Entered();
void Holds(std::string_view name, const Value& value);
// Holds, when the innermost activation is one of the routine whose names
// `shape` points at.
void HoldsIn(const std::string_view* shape, std::string_view name, const Value& value);
void Returned(const Value* result);
void Skipped(std::uint64_t activations, std::int64_t depth);

// The activation's frame on the stack, kept while it is open.
template <std::size_t N, typename... Values>
inline void Push(const std::string_view* shape, const Values&... values) {
  static_assert(N <= Frame::kMostArguments);
  if (g_counts.depth >= g_mark) [[unlikely]]
    Deeper(static_cast<std::size_t>(g_counts.depth));
  if (g_counts.depth > 0) ++g_frames[g_counts.depth - 1].calls;
  Frame& frame = g_frames[g_counts.depth++];
  frame.shape = shape;
  frame.count = static_cast<std::uint8_t>(N);
  frame.holds = false;
  frame.calls = 0;
  std::size_t i = 0;
  ((frame.values[i++] = Reported(values)), ...);
}
inline void Pop() { --g_counts.depth; }

// The innermost activation entered: told to the tally kept, if any.
inline void Tallied() {
  if (g_tally != nullptr) g_tally->Entered(g_frames[g_counts.depth - 1], g_counts.depth);
}

// Whether this entry is one to tell the watcher of.
inline bool Told() {
  if (--g_countdown != 0) [[likely]]
    return false;
  g_countdown = g_every;
  g_counts.activations += g_every;
  return true;
}
// Whether this return is: each one, when the watcher is told of each; the
// outermost one always.
inline bool ToldReturn() { return g_counts.depth <= g_told_depth; }

}  // namespace detail

#ifdef RECURSIONS_UNREPORTED
constexpr bool Watched() { return false; }
#else
inline bool Watched() { return detail::g_watched; }
#endif
// Whether the watcher is told of each event.
inline bool EachEvent() { return detail::g_every == 1; }

inline Counts Counted() {
  Counts counts = detail::g_counts;
  counts.activations += detail::g_every - detail::g_countdown;
  return counts;
}

// The open activations, the outermost first.
inline std::span<const Frame> Stack() {
  return {detail::g_frames, static_cast<std::size_t>(std::max<std::int64_t>(detail::g_counts.depth, 0))};
}

}  // namespace recursion

}  // namespace console
