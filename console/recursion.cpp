// The reporting of the activations, and the nesting of every limit.
#include "console/recursion.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "console/console.hpp"

namespace console {

namespace {

// Every nesting limit of the program, a program's one or two and those of
// searches run at once on threads of their own (made and gone on those
// threads while others run): the list is kept under a lock.
constexpr std::size_t kMostLimits = 8;
const NestingLimit* g_limits[kMostLimits] = {};
std::size_t g_limit_count = 0;
std::mutex g_limits_lock;

recursion::Watcher* g_watcher = nullptr;

// A limit that finds the list full is left out of it, and of NestingNow's sum.
void Count(const NestingLimit* limit) {
  const std::lock_guard<std::mutex> locked(g_limits_lock);
  if (g_limit_count < kMostLimits) g_limits[g_limit_count++] = limit;
}

}  // namespace

NestingLimit::NestingLimit(std::int32_t limit, CallWeights weights, std::source_location declared)
    : limit_(limit), weights_(weights), plain_(weights.Plain()), declared_(declared) {
  Count(this);
}

// The list holds addresses, so a copy has to enter its own: its destructor takes out only that
// one.
NestingLimit::NestingLimit(const NestingLimit& other)
    : limit_(other.limit_),
      used_(other.used_),
      weights_(other.weights_),
      plain_(other.plain_),
      declared_(other.declared_) {
  Count(this);
}

NestingLimit::~NestingLimit() {
  const std::lock_guard<std::mutex> locked(g_limits_lock);
  const auto end = g_limits + g_limit_count;
  const auto gone = std::remove(g_limits, end, this);
  g_limit_count = static_cast<std::size_t>(gone - g_limits);
}

// Used() is read under the lock that the destructor also takes, so no listed limit goes away
// during the sum.
std::int64_t NestingNow() {
  const std::lock_guard<std::mutex> locked(g_limits_lock);
  std::int64_t used = 0;
  for (std::size_t i = 0; i < g_limit_count; ++i) used += g_limits[i]->Used();
  return used;
}

namespace recursion {

namespace {

char* Copy(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

// Checks no bounds: the caller provides kShownRoom characters. The longest text is a list's, such
// as "[32767: -2147483648, ...]", 25 characters.
char* WriteShown(char* out, const Value& value) {
  const auto number = [&](std::int32_t n) { out = std::to_chars(out, out + 12, n).ptr; };
  const auto text = [&](std::string_view t) { out = Copy(out, t); };
  switch (value.TheKind()) {
    case Value::Kind::kNumber:
      number(value.Number());
      break;
    case Value::Kind::kTruth:
      text(value.Number() != 0 ? "true" : "false");
      break;
    case Value::Kind::kList:
      // Its length, then its first entry: "[5: 419, ...]".
      text("[");
      if (value.Length() > 0) {
        number(value.Length());
        text(": ");
        number(value.Number());
        if (value.Length() > 1) text(", ...");
      }
      text("]");
      break;
  }
  return out;
}

std::string Shown(const Value& value) {
  char text[kShownRoom];
  return std::string(text, WriteShown(text, value));
}

// An upper bound, not the exact length: each argument is given 3 for "=" and ", " though the first
// has no comma, and each value the full kShownRoom. Fib(n=7) gets 3 + 2 + 1 + 3 + 32 = 41 for its
// 8 characters.
std::size_t LabelRoom(const Frame& frame) {
  std::size_t room = frame.RoutineName().size() + 2;
  for (std::size_t i = 0; i < frame.count; ++i) room += frame.ArgumentName(i).size() + 3 + kShownRoom;
  if (frame.holds) room += frame.held.size() + 2 + kShownRoom;
  return room;
}

char* WriteLabel(char* out, const Frame& frame) {
  const auto text = [&](std::string_view t) { out = Copy(out, t); };
  text(frame.RoutineName());
  *out++ = '(';
  for (std::size_t i = 0; i < frame.count; ++i) {
    if (i > 0) text(", ");
    text(frame.ArgumentName(i));
    *out++ = '=';
    out = WriteShown(out, frame.values[i]);
  }
  *out++ = ')';
  if (frame.holds) {
    *out++ = ' ';
    text(frame.held);
    *out++ = '=';
    out = WriteShown(out, frame.values[frame.count]);
  }
  return out;
}

char* WriteLabel(char* out, const Frame& frame, const Value* result) {
  out = WriteLabel(out, frame);
  if (result != nullptr) {
    out = Copy(out, " = ");
    out = WriteShown(out, *result);
  }
  return out;
}

// Makes the string at its upper bound, writes into it, then cuts it to what was written.
std::string Label(const Frame& frame, const Value* result) {
  std::string text(LabelRoom(frame) + (result != nullptr ? kResultRoom : 0), '\0');
  text.resize(static_cast<std::size_t>(WriteLabel(text.data(), frame, result) - text.data()));
  return text;
}

std::string Label(const Frame& frame) { return Label(frame, nullptr); }

namespace detail {

namespace {

// The frames are made on first use: a watcher may start watching before
// the program's own globals are made.
void Grow(std::size_t depth) {
  static std::vector<Frame> stack;
  // At least doubles, so growth is rare as the stack deepens: an entry at depth 1024 takes 1024
  // frames to 2048. Resizing may move the frames, so g_frames is set again and no reference to a
  // frame may be kept across a deeper entry.
  stack.resize(std::max<std::size_t>({1024, 2 * stack.size(), depth + 1}));
  g_frames = stack.data();
  g_capacity = stack.size();
}

// With 5 the deepest and 1024 frames, the mark is 5: entries made with 0 to 4 open pass Push's
// single test, and the one made with 5 open goes to Deeper.
void Mark() { g_mark = std::min(g_counts.deepest, static_cast<std::int64_t>(g_capacity)); }

}  // namespace

}  // namespace detail

void Watch(Watcher* watcher) {
  g_watcher = watcher;
  if (watcher != nullptr && detail::g_capacity == 0) {
    detail::Grow(0);
    detail::Mark();
  }
  detail::g_watched = watcher != nullptr;
  // Clears the pace, told depth and twin limit left by an earlier watcher. The counts themselves
  // run on.
  TakeEvents(1);
}

void Waiting() {
  if (g_watcher != nullptr) g_watcher->Waiting();
}

void TakeEvents(std::uint32_t every) {
  // Adds in the entries since the countdown last started, before it restarts; they would be lost
  // otherwise. With 4096 and a countdown at 4000, that is 96.
  detail::g_counts.activations = Counted().activations;
  detail::g_every = std::max<std::uint32_t>(every, 1);
  detail::g_countdown = detail::g_every;
  detail::g_told_depth = detail::g_every == 1 ? std::numeric_limits<std::int64_t>::max() : 1;
  detail::g_whole_most = std::numeric_limits<std::uint64_t>::max();
}

// Call after TakeEvents, which lifts this limit again.
void LetTwinsCount(std::uint64_t most) { detail::g_whole_most = most; }

void KeepTally(Tally* tally) { detail::g_tally = tally; }

void TellReturnsWithin(std::int64_t depth) {
  // Has no effect while each event is told, since every return is told then; never below 1, so
  // that the outermost return is still told.
  if (detail::g_every != 1) detail::g_told_depth = std::max<std::int64_t>(depth, 1);
}

namespace detail {

// Called before the entry is counted, so `depth` is the index of its frame and depth + 1 will be
// open.
void Deeper(std::size_t depth) {
  if (depth >= g_capacity) Grow(depth);
  g_counts.deepest = std::max(g_counts.deepest, static_cast<std::int64_t>(depth) + 1);
  Mark();
}

void Entered() {
  if (g_watcher != nullptr) g_watcher->Entered();
}

void Holds(std::string_view name, const Value& value) {
  if (g_counts.depth <= 0) return;
  Frame& frame = g_frames[g_counts.depth - 1];
  // The frame is filled in before the tally and the watcher are told, as they may read it from the
  // stack. The value takes the slot after the arguments, and a later one replaces it.
  frame.holds = true;
  frame.held = name;
  frame.values[frame.count] = value;
  if (g_tally != nullptr) g_tally->Held(g_counts.depth);
  if (g_watcher != nullptr) g_watcher->Holds(name, value);
}

void HoldsIn(const std::string_view* shape, std::string_view name, const Value& value) {
  // Compares addresses, not names: a frame's shape points at its own Routine's names, so two
  // routines named alike stay apart.
  if (g_counts.depth > 0 && g_frames[g_counts.depth - 1].shape == shape) Holds(name, value);
}

// The watcher sees the activation still open as it returns.
void Returned(const Value* result) {
  if (g_watcher != nullptr) g_watcher->Returned(result);
}

void Skipped(std::uint64_t activations, std::int64_t depth) {
  // Added directly, not through the countdown, so skipped activations do not bring the next told
  // entry nearer. With 10 open and 5 more levels below, the deepest becomes at least 15; the mark
  // follows it, but no further than the frames there are, so a real entry that deep still grows
  // the stack.
  g_counts.activations += activations;
  g_counts.deepest = std::max(g_counts.deepest, g_counts.depth + depth);
  Mark();
  if (g_watcher != nullptr) g_watcher->Skipped(activations);
}

}  // namespace detail

}  // namespace recursion

}  // namespace console
