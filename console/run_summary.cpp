#include "console/run_summary.hpp"

#include <algorithm>
#include <limits>

namespace console::summary {

namespace {

using recursion::Frame;
using recursion::Value;

constexpr std::size_t kSlots = 2 * kMostKinds;

std::uint64_t Mixed(std::uint64_t hash, std::uint64_t word) {
  hash ^= word;
  hash *= 0x9E3779B97F4A7C15u;
  return hash ^ (hash >> 29);
}

std::uint64_t HashOf(const std::string_view* shape, std::span<const Value> arguments) {
  std::uint64_t hash = Mixed(0, reinterpret_cast<std::uintptr_t>(shape));
  for (const Value& value : arguments) hash = Mixed(hash, value.Bits());
  return hash;
}

void Escaped(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  out += '"';
}

std::string LabelOf(const std::string_view* shape, std::span<const Value> arguments) {
  Frame frame;
  frame.shape = shape;
  frame.count = static_cast<std::uint8_t>(arguments.size());
  std::copy(arguments.begin(), arguments.end(), frame.values);
  return recursion::Label(frame);
}

}  // namespace

RunSummary::RunSummary() : kinds_(kSlots), kept_depth_(std::numeric_limits<std::int64_t>::max()) {
  columns_.reserve(kColumns);
}

// --- the events --------------------------------------------------------------

void RunSummary::Entered(const Frame& frame, std::int64_t depth) {
  if (open_ >= depth) Returns(static_cast<std::uint64_t>(open_ - depth + 1));
  ++last_;
  ++activations_;
  open_ = depth;
  Mark(last_, last_, depth, depth);
  AddAtDepth(depth, 1);
  Count(frame.shape, {frame.values, frame.count}, 1);
  if (depth <= kept_depth_) {
    Keep(frame, depth);
  } else {
    Deepest(depth);
  }
}

void RunSummary::Held(std::int64_t depth) {
  if (open_ > depth) Returns(static_cast<std::uint64_t>(open_ - depth));
  ++last_;
  open_ = depth;
  Mark(last_, last_, depth, depth);
}

// `count` returns since the last event told: the innermost open one first,
// each shown at its own depth as it returns.
void RunSummary::Returns(std::uint64_t count) {
  const std::uint64_t first = last_ + 1;
  const std::int64_t from = open_;
  // The event at which the activation `depth` deep returns.
  const auto at = [&](std::int64_t depth) { return first + static_cast<std::uint64_t>(from - depth); };
  for (std::uint64_t event = first; event < first + count;) {
    const std::uint64_t column_end = (((event - 1) >> shift_) + 1) << shift_;
    const std::uint64_t last = std::min(first + count - 1, column_end);
    Mark(event, last, from - static_cast<std::int64_t>(last - first), from - static_cast<std::int64_t>(event - first));
    event = last + 1;
  }
  const std::int64_t left = from - static_cast<std::int64_t>(count);
  while (!open_calls_.empty() && calls_[open_calls_.back()].depth > left) {
    Call& call = calls_[open_calls_.back()];
    call.exit = at(call.depth);
    open_calls_.pop_back();
    if (!open_calls_.empty()) {
      Call& caller = calls_[open_calls_.back()];
      caller.deepest = std::max(caller.deepest, call.deepest);
    }
  }
  last_ += count;
  open_ = left;
}

bool RunSummary::MayCountWhole(std::uint64_t activations) {
  // None of the calls below is one kept, and their events fall in the
  // column of the one after the entry.
  return open_ >= kept_depth_ && (last_ + 2 * activations - 1) >> shift_ == last_ >> shift_;
}

recursion::CallsBelow& RunSummary::Whole(const std::string_view* shape, std::int64_t depth, std::uint64_t activations,
                                         std::int64_t deepest) {
  if (open_ > depth) Returns(static_cast<std::uint64_t>(open_ - depth));
  Mark(last_ + 1, last_ + 2 * activations, depth + 1, depth + deepest);
  last_ += 2 * activations;
  activations_ += activations;
  open_ = depth;
  Deepest(depth + deepest);
  whole_shape_ = shape;
  whole_depth_ = depth;
  return *this;
}

void RunSummary::Calls(std::span<const Value> arguments, std::uint64_t count) { Count(whole_shape_, arguments, count); }

void RunSummary::AtDepth(std::int64_t levels, std::uint64_t count) { AddAtDepth(whole_depth_ + levels, count); }

// --- the shape ---------------------------------------------------------------

void RunSummary::Mark(std::uint64_t first, std::uint64_t last, std::int64_t low, std::int64_t high) {
  while ((last - 1) >> shift_ >= kColumns) {
    // Twice as many events a column: each two joined.
    const std::size_t joined = (columns_.size() + 1) / 2;
    for (std::size_t i = 0; i < joined; ++i) {
      Column column = columns_[2 * i];
      if (2 * i + 1 < columns_.size()) {
        column.low = std::min(column.low, columns_[2 * i + 1].low);
        column.high = std::max(column.high, columns_[2 * i + 1].high);
      }
      columns_[i] = column;
    }
    columns_.resize(joined);
    ++shift_;
  }
  const std::size_t from = static_cast<std::size_t>((first - 1) >> shift_);
  const std::size_t to = static_cast<std::size_t>((last - 1) >> shift_);
  if (columns_.size() <= to) columns_.resize(to + 1, {std::numeric_limits<std::int64_t>::max(), 0});
  for (std::size_t i = from; i <= to; ++i) {
    columns_[i].low = std::min(columns_[i].low, low);
    columns_[i].high = std::max(columns_[i].high, high);
  }
}

// --- the counts --------------------------------------------------------------

void RunSummary::AddAtDepth(std::int64_t depth, std::uint64_t count) {
  const auto at = static_cast<std::size_t>(depth - 1);
  if (depths_.size() <= at) depths_.resize(at + 1, 0);
  depths_[at] += count;
}

std::size_t RunSummary::Find(std::uint64_t hash, const std::string_view* shape,
                             std::span<const Value> arguments) const {
  for (std::size_t slot = hash & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
    const Kind& kind = kinds_[slot];
    if (kind.count == 0) return slot;
    if (kind.hash != hash || kind.shape != shape || kind.arguments != arguments.size()) continue;
    const Value* have = values_.data() + kind.at;
    if (std::equal(arguments.begin(), arguments.end(), have,
                   [](const Value& a, const Value& b) { return a.Bits() == b.Bits(); }))
      return slot;
  }
}

void RunSummary::Count(const std::string_view* shape, std::span<const Value> arguments, std::uint64_t count) {
  const std::uint64_t hash = HashOf(shape, arguments);
  Kind& kind = kinds_[Find(hash, shape, arguments)];
  if (kind.count != 0) {
    kind.count += count;
    return;
  }
  if (kinds_used_ == kMostKinds) {
    others_ += count;
    return;
  }
  ++kinds_used_;
  kind = {hash, count, shape, static_cast<std::uint32_t>(values_.size()), static_cast<std::uint8_t>(arguments.size())};
  values_.insert(values_.end(), arguments.begin(), arguments.end());
}

std::vector<std::pair<std::string, std::uint64_t>> RunSummary::Listed() const {
  std::vector<std::size_t> slots;
  for (std::size_t slot = 0; slot < kSlots; ++slot)
    if (kinds_[slot].count != 0) slots.push_back(slot);
  const auto before = [&](std::size_t a, std::size_t b) {
    return kinds_[a].count != kinds_[b].count ? kinds_[a].count > kinds_[b].count : kinds_[a].at < kinds_[b].at;
  };
  const std::size_t shown = std::min(slots.size(), kListed);
  std::partial_sort(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(shown), slots.end(), before);
  std::vector<std::pair<std::string, std::uint64_t>> listed;
  for (std::size_t i = 0; i < shown; ++i) {
    const Kind& kind = kinds_[slots[i]];
    listed.emplace_back(LabelOf(kind.shape, {values_.data() + kind.at, kind.arguments}), kind.count);
  }
  return listed;
}

// --- the calls near the outermost ----------------------------------------------

void RunSummary::Keep(const Frame& frame, std::int64_t depth) {
  calls_.push_back({recursion::Label(frame), depth, last_, 0, depth});
  open_calls_.push_back(calls_.size() - 1);
  const auto at = static_cast<std::size_t>(depth - 1);
  if (kept_at_.size() <= at) kept_at_.resize(at + 1, 0);
  ++kept_at_[at];
  if (calls_.size() > kMostCalls) Narrow();
}

// The innermost kept call open reaches `depth`.
void RunSummary::Deepest(std::int64_t depth) {
  if (!open_calls_.empty()) {
    Call& call = calls_[open_calls_.back()];
    call.deepest = std::max(call.deepest, depth);
  }
}

// Too many calls kept: those of the deepest depths kept go, until they are
// few enough again, and count in what their callers reach.
void RunSummary::Narrow() {
  for (std::size_t i = open_calls_.size(); i-- > 1;) {
    Call& caller = calls_[open_calls_[i - 1]];
    caller.deepest = std::max(caller.deepest, calls_[open_calls_[i]].deepest);
  }
  std::size_t kept = calls_.size();
  while (kept > kMostCalls && !kept_at_.empty()) {
    kept -= kept_at_.back();
    kept_at_.pop_back();
  }
  kept_depth_ = static_cast<std::int64_t>(kept_at_.size());
  std::erase_if(calls_, [&](const Call& call) { return call.depth > kept_depth_; });
  open_calls_.clear();
  for (std::size_t i = 0; i < calls_.size(); ++i)
    if (calls_[i].exit == 0) open_calls_.push_back(i);
}

// --- as the page takes it ------------------------------------------------------

std::string RunSummary::Json(std::uint64_t events) {
  if (events > last_) Returns(events - last_);
  std::string out;
  out.reserve(64 * calls_.size() + 24 * columns_.size() + 4096);
  const auto number = [&](auto n) { out += std::to_string(n); };
  out += "{\"events\":";
  number(last_);
  out += ",\"activations\":";
  number(activations_);

  out += ",\"arguments\":[";
  bool first = true;
  for (const auto& [label, count] : Listed()) {
    if (!first) out += ',';
    first = false;
    out += '[';
    Escaped(out, label);
    out += ',';
    number(count);
    out += ']';
  }
  out += "],\"kinds\":";
  number(kinds_used_);
  out += ",\"others\":";
  number(others_);

  out += ",\"depths\":[";
  for (std::size_t i = 0; i < depths_.size(); ++i) {
    if (i > 0) out += ',';
    number(depths_[i]);
  }
  out += "],\"plot\":{\"per\":";
  number(Per());
  std::string high;
  out += ",\"low\":[";
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) {
      out += ',';
      high += ',';
    }
    number(columns_[i].low);
    high += std::to_string(columns_[i].high);
  }
  out += "],\"high\":[" + high + "]}";

  // The open calls reach what their open calls reach.
  for (std::size_t i = open_calls_.size(); i-- > 1;) {
    Call& caller = calls_[open_calls_[i - 1]];
    caller.deepest = std::max(caller.deepest, calls_[open_calls_[i]].deepest);
  }
  out += ",\"calls\":[";
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    const Call& call = calls_[i];
    if (i > 0) out += ',';
    out += '[';
    Escaped(out, call.label);
    out += ',';
    number(call.depth);
    out += ',';
    number(call.entry);
    out += ',';
    number(call.exit);
    out += ',';
    number(call.deepest);
    out += ']';
  }
  out += "],\"keptDepth\":";
  number(kept_depth_ == std::numeric_limits<std::int64_t>::max() ? static_cast<std::int64_t>(kept_at_.size())
                                                                 : kept_depth_);
  out += '}';
  return out;
}

}  // namespace console::summary
