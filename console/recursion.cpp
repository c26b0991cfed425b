// The reporting of the activations, and the nesting of every limit.
#include "console/recursion.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "console/console.hpp"

namespace console {

namespace {

// Every nesting limit of the thread, a program's one or two, and those of
// a search run on a thread of its own: each thread counts its own limits, so
// that searches may run at once on different threads. A limit is made and
// goes on the same thread.
constexpr std::size_t kMostLimits = 8;
thread_local const NestingLimit* g_limits[kMostLimits] = {};
thread_local std::size_t g_limit_count = 0;

recursion::Watcher* g_watcher = nullptr;

void AppendNumber(std::string& text, std::int32_t number) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

void Count(const NestingLimit* limit) {
  if (g_limit_count < kMostLimits) g_limits[g_limit_count++] = limit;
}

}  // namespace

NestingLimit::NestingLimit(std::int32_t limit) : limit_(limit) { Count(this); }

NestingLimit::NestingLimit(const NestingLimit& other) : limit_(other.limit_), used_(other.used_) { Count(this); }

NestingLimit::~NestingLimit() {
  const auto end = g_limits + g_limit_count;
  const auto gone = std::remove(g_limits, end, this);
  g_limit_count = static_cast<std::size_t>(gone - g_limits);
}

std::int64_t NestingNow() {
  std::int64_t used = 0;
  for (std::size_t i = 0; i < g_limit_count; ++i) used += g_limits[i]->Used();
  return used;
}

namespace recursion {

std::string Shown(const Value& value) {
  std::string text;
  switch (value.TheKind()) {
    case Value::Kind::kNumber:
      AppendNumber(text, value.Number());
      break;
    case Value::Kind::kTruth:
      text = value.Number() != 0 ? "true" : "false";
      break;
    case Value::Kind::kList:
      // Its length, then its first entry: "[5: 419, ...]".
      text = "[";
      if (value.Length() > 0) {
        AppendNumber(text, value.Length());
        text += ": ";
        AppendNumber(text, value.Number());
        if (value.Length() > 1) text += ", ...";
      }
      text += "]";
      break;
  }
  return text;
}

std::string Label(std::string_view routine, std::span<const Argument> arguments) {
  std::string text(routine);
  text += '(';
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ", ";
    text += arguments[i].name;
    text += '=';
    text += Shown(arguments[i].value);
  }
  text += ')';
  return text;
}

std::string Label(const Frame& frame) {
  Argument arguments[Frame::kMostArguments];
  for (std::size_t i = 0; i < frame.count; ++i) arguments[i] = {frame.ArgumentName(i), frame.values[i]};
  std::string text = Label(frame.RoutineName(), std::span<const Argument>(arguments, frame.count));
  if (frame.holds) {
    text += ' ';
    text += frame.held;
    text += '=';
    text += Shown(frame.values[frame.count]);
  }
  return text;
}

namespace detail {

namespace {

// The frames are made on first use: a watcher may start watching before
// the program's own globals are made.
void Grow(std::size_t depth) {
  static std::vector<Frame> stack;
  stack.resize(std::max<std::size_t>({1024, 2 * stack.size(), depth + 1}));
  g_frames = stack.data();
  g_capacity = stack.size();
}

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
  TakeEvents(1);
}

void TakeEvents(std::uint32_t every) {
  detail::g_counts.activations = Counted().activations;
  detail::g_every = std::max<std::uint32_t>(every, 1);
  detail::g_countdown = detail::g_every;
  detail::g_told_depth = detail::g_every == 1 ? std::numeric_limits<std::int64_t>::max() : 1;
}

namespace detail {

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
  frame.holds = true;
  frame.held = name;
  frame.values[frame.count] = value;
  if (g_watcher != nullptr) g_watcher->Holds(name, value);
}

// The watcher sees the activation still open as it returns.
void Returned(const Value* result) {
  if (g_watcher != nullptr) g_watcher->Returned(result);
}

void Skipped(std::uint64_t activations, std::int64_t depth) {
  g_counts.activations += activations;
  g_counts.deepest = std::max(g_counts.deepest, g_counts.depth + depth);
  Mark();
  if (g_watcher != nullptr) g_watcher->Skipped(activations);
}

}  // namespace detail

}  // namespace recursion

}  // namespace console
