/*
 * Turns a stream of entries and held values into call counts, a low and high depth plot and a list
 * of the outermost calls, then writes them as JSON. Events are numbered from 1 in last_, and open_
 * is the depth left open after the latest one. Entered, Held, Whole and Json first let Returns
 * take in the activations that have ended since, so the steps after it find both up to date. The
 * plot goes through Mark, the argument counts through Count and its hash table, the listed calls
 * through Keep and Narrow.
 */
#include "console/run_summary.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace console::summary {

namespace {

using recursion::Frame;
using recursion::Value;

constexpr std::size_t kSlots = 2 * kMostKinds;
// Eight bits for each kind the table can hold, 65536 in all. At most one in eight is ever set, so
// a well spread hash of an unknown call usually meets a clear bit in Count.
constexpr std::size_t kPresentBits = 8 * kMostKinds;

// The arguments' hash: the words folded together, then one multiplication
// that mixes them all into its high bits (a slot is taken from those).
std::uint64_t HashOf(const std::string_view* shape, std::span<const Value> arguments) {
  // The address of the names stands for the routine, so equal names at two addresses count as two
  // routines.
  std::uint64_t hash = reinterpret_cast<std::uintptr_t>(shape);
  // Rotating before each XOR makes the order of the arguments matter; a plain XOR would give (1,
  // 2) and (2, 1) the same hash.
  for (const Value& value : arguments) hash = std::rotl(hash, 23) ^ value.Bits();
  hash = (hash ^ (hash >> 32)) * 0x9E3779B97F4A7C15u;
  return hash;
}

// countr_zero is the base-two logarithm only for a power of two, and Find wraps around with kSlots
// - 1 as a mask. With 16384 slots, a slot is the top 14 bits: hash >> 50.
static_assert((kSlots & (kSlots - 1)) == 0);
constexpr int kSlotBits = std::countr_zero(kSlots);
std::size_t SlotOf(std::uint64_t hash) { return static_cast<std::size_t>(hash >> (64 - kSlotBits)); }

void Escaped(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // JSON allows no raw control characters in a string; they are dropped, not escaped.
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  out += '"';
}

}  // namespace

RunSummary::RunSummary()
    : kinds_(kSlots), present_(kPresentBits / 64), kept_depth_(std::numeric_limits<std::int64_t>::max()) {
  columns_.reserve(kColumns);
}

// --- the events --------------------------------------------------------------

// Each entry and each value held: the ways through are kept short, the
// rest out of line.
void RunSummary::Entered(const Frame& frame, std::int64_t depth) {
  // An entry at `depth` means that the activation last open there and those inside it have
  // returned: with open_ 5 and depth 3, three returns. They take the event numbers before the
  // entry's, so they must come before last_ moves on.
  if (open_ >= depth) Returns(static_cast<std::uint64_t>(open_ - depth + 1));
  ++last_;
  ++activations_;
  open_ = depth;
  MarkOne(depth);
  if (const auto at = static_cast<std::size_t>(depth - 1); at < depths_.size()) [[likely]]
    ++depths_[at];
  else
    AddAtDepth(depth, 1);
  Count(frame.shape, {frame.values, frame.count}, 1);
  if (depth <= kept_depth_) {
    Keep(frame, depth);
  } else {
    Deepest(depth);
  }
}

void RunSummary::Held(std::int64_t depth) {
  // The activation at `depth` itself stays open, so there is one return fewer than in Entered:
  // with open_ 5 and depth 3, only those at 5 and 4.
  if (open_ > depth) Returns(static_cast<std::uint64_t>(open_ - depth));
  ++last_;
  open_ = depth;
  MarkOne(depth);
}

// `count` returns since the last event told: the innermost open one first,
// each shown at its own depth as it returns.
void RunSummary::Returns(std::uint64_t count) {
  // With last_ 10, open_ 5 and count 3, the activations at depths 5, 4 and 3 return at events 11,
  // 12 and 13, and open_ becomes 2. The count must be at least 1.
  const std::uint64_t first = last_ + 1;
  const std::int64_t from = open_;
  // The event at which the activation `depth` deep returns.
  const auto at = [&](std::int64_t depth) { return first + static_cast<std::uint64_t>(from - depth); };
  const std::uint64_t column = (first - 1) >> shift_;
  if (column == (first + count - 2) >> shift_ && column < columns_.size()) [[likely]] {
    Column& in = columns_[static_cast<std::size_t>(column)];
    in.low = std::min(in.low, from - static_cast<std::int64_t>(count - 1));
    in.high = std::max(in.high, from);
  } else {
    // Reads last_ and open_ as they were before these returns, so both are changed only at the
    // end.
    ReturnsAcross(count);
  }
  const std::int64_t left = from - static_cast<std::int64_t>(count);
  // The innermost call is at the back. Each one popped hands its deepest to the next one out,
  // which passes it on when it returns in turn.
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

// Returns over more than one column (or into a new one).
void RunSummary::ReturnsAcross(std::uint64_t count) {
  const std::uint64_t first = last_ + 1;
  const std::int64_t from = open_;
  for (std::uint64_t event = first; event < first + count;) {
    // The last event in the same column as `event`: with shift_ 2, event 3 gives 4. Worked out
    // again on each pass, because Mark may raise shift_.
    const std::uint64_t column_end = (((event - 1) >> shift_) + 1) << shift_;
    const std::uint64_t last = std::min(first + count - 1, column_end);
    Mark(event, last, from - static_cast<std::int64_t>(last - first), from - static_cast<std::int64_t>(event - first));
    event = last + 1;
  }
}

// Each activation takes two events. With shift_ 4 and last_ 18, seven activations end at event 32,
// still in column 1, while eight would spill into column 2. Until Narrow has run, kept_depth_ is
// the largest integer and the answer is no.
bool RunSummary::MayCountWhole(std::uint64_t activations) {
  // None of the calls below is one kept, and their events fall in the
  // column of the one after the entry.
  return open_ >= kept_depth_ && (last_ + 2 * activations - 1) >> shift_ == last_ >> shift_;
}

// Takes in a batch of finished calls below `depth` in one step, so open_ is `depth` again
// afterwards. Only the plot, the totals and the reach are updated here. The caller reports the
// counts through the returned object, whose Calls and AtDepth use the routine and depth stored
// here.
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

// Levels count from the depth given to Whole: with whole_depth_ 7, level 1 is depth 8.
void RunSummary::AtDepth(std::int64_t levels, std::uint64_t count) { AddAtDepth(whole_depth_ + levels, count); }

// --- the shape ---------------------------------------------------------------

void RunSummary::MarkOne(std::int64_t depth) {
  if (const auto at = static_cast<std::size_t>((last_ - 1) >> shift_); at < columns_.size()) [[likely]] {
    columns_[at].low = std::min(columns_[at].low, depth);
    columns_[at].high = std::max(columns_[at].high, depth);
  } else {
    Mark(last_, last_, depth, depth);
  }
}

void RunSummary::Mark(std::uint64_t first, std::uint64_t last, std::int64_t low, std::int64_t high) {
  // At shift_ 0, event 2049 would need column 2048, one too many. The 2048 columns become 1024,
  // shift_ becomes 1, and the event falls in column 1024.
  while ((last - 1) >> shift_ >= kColumns) {
    // Twice as many events a column: each two joined.
    const std::size_t joined = (columns_.size() + 1) / 2;
    for (std::size_t i = 0; i < joined; ++i) {
      Column column = columns_[2 * i];
      // An odd last column has no partner and is carried over alone.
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
  // A new column starts as an empty range, so the first depth marked sets both ends.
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
  // Linear probing ends because at most half of the slots are ever taken. No kind is removed, so
  // an empty slot proves that this one is absent and is also where it would go.
  for (std::size_t slot = SlotOf(hash);; slot = (slot + 1) & (kSlots - 1)) {
    const Kind& kind = kinds_[slot];
    if (kind.count == 0) return slot;
    if (kind.hash != static_cast<std::uint32_t>(hash) || kind.shape != shape) continue;
    const Value* have = values_.data() + kind.at;
    // Reads as many stored values as there are arguments, so a shape must come with the same
    // number of them each time.
    if (std::equal(arguments.begin(), arguments.end(), have,
                   [](const Value& a, const Value& b) { return a.Bits() == b.Bits(); }))
      return slot;
  }
}

void RunSummary::Count(const std::string_view* shape, std::span<const Value> arguments, std::uint64_t count) {
  const std::uint64_t hash = HashOf(shape, arguments);
  // Once the table is full, most calls of a run that makes so many
  // different ones are of none in it: told apart at once by the bits of the
  // hashes in it.
  const std::size_t bit = static_cast<std::size_t>(hash >> 16) & (kPresentBits - 1);
  // A clear bit proves the kind absent, as each one sets its bit when added. A set bit may be
  // another kind's, so Find still has to look.
  if (kinds_used_ == kMostKinds && (present_[bit / 64] >> (bit % 64) & 1) == 0) {
    others_ += count;
    return;
  }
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
  present_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  if (ShapeOf(shape) == nullptr)
    shapes_.push_back({shape, std::vector<std::string>(shape, shape + arguments.size() + 1)});
  // A count above 0 marks the slot as taken. The start in values_ must be noted before the
  // arguments are appended.
  kind = {count, shape, static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(values_.size())};
  values_.insert(values_.end(), arguments.begin(), arguments.end());
}

const RunSummary::Shape* RunSummary::ShapeOf(const std::string_view* names) const {
  const auto known =
      std::find_if(shapes_.begin(), shapes_.end(), [&](const Shape& shape) { return shape.names == names; });
  return known == shapes_.end() ? nullptr : &*known;
}

std::vector<std::pair<std::string, std::uint64_t>> RunSummary::Listed() const {
  std::vector<std::size_t> slots;
  for (std::size_t slot = 0; slot < kSlots; ++slot)
    if (kinds_[slot].count != 0) slots.push_back(slot);
  const auto before = [&](std::size_t a, std::size_t b) {
    // Values are appended as kinds are first met, so on equal counts a lower `at` is the earlier
    // kind.
    return kinds_[a].count != kinds_[b].count ? kinds_[a].count > kinds_[b].count : kinds_[a].at < kinds_[b].at;
  };
  const std::size_t shown = std::min(slots.size(), kListed);
  std::partial_sort(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(shown), slots.end(), before);
  std::vector<std::pair<std::string, std::uint64_t>> listed;
  for (std::size_t i = 0; i < shown; ++i) {
    const Kind& kind = kinds_[slots[i]];
    const Shape& shape = *ShapeOf(kind.shape);
    // These views point into the copy held in shapes_; the address in the kind serves only as a
    // key.
    std::array<std::string_view, Frame::kMostArguments + 1> names;
    std::copy(shape.copied.begin(), shape.copied.end(), names.begin());
    Frame frame;
    frame.shape = names.data();
    frame.count = static_cast<std::uint8_t>(shape.copied.size() - 1);
    std::copy(values_.begin() + kind.at, values_.begin() + kind.at + frame.count, frame.values);
    listed.emplace_back(recursion::Label(frame), kind.count);
  }
  return listed;
}

// --- the calls near the outermost ----------------------------------------------

void RunSummary::Keep(const Frame& frame, std::int64_t depth) {
  calls_.push_back({recursion::Label(frame), depth, last_, 0, depth});
  // A position, not a pointer, since calls_ may move as it grows.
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

// The open kept calls reach what their open kept calls reach (a call's
// deepest goes to its caller as it returns).
void RunSummary::OpenReachTheirCalls() {
  // Going from the inside out carries a reach all the way in one pass: 2, 3, 9 becomes 9, 9, 9.
  // Repeating it changes nothing.
  for (std::size_t i = open_calls_.size(); i-- > 1;) {
    Call& caller = calls_[open_calls_[i - 1]];
    caller.deepest = std::max(caller.deepest, calls_[open_calls_[i]].deepest);
  }
}

// Too many calls kept: those of the deepest depths kept go, until they are
// few enough again, and count in what their callers reach.
void RunSummary::Narrow() {
  // Must come before the cut, or an open call dropped here would take its reach with it. Returned
  // calls have already passed theirs on.
  OpenReachTheirCalls();
  std::size_t kept = calls_.size();
  // With 1, 2, 4000 and 94 calls at depths 1 to 4, the total of 4097 is one too many: depth 4
  // goes, 4003 stay and kept_depth_ becomes 3.
  while (kept > kMostCalls && !kept_at_.empty()) {
    kept -= kept_at_.back();
    kept_at_.pop_back();
  }
  kept_depth_ = static_cast<std::int64_t>(kept_at_.size());
  std::erase_if(calls_, [&](const Call& call) { return call.depth > kept_depth_; });
  open_calls_.clear();
  // Erasing shifts the positions, so the list is rebuilt. calls_ is in order of entry, which puts
  // the outermost open call first.
  for (std::size_t i = 0; i < calls_.size(); ++i)
    if (calls_[i].exit == 0) open_calls_.push_back(i);
}

// --- as the page takes it ------------------------------------------------------

std::string RunSummary::Json(std::uint64_t events) {
  // Moves last_ and open_ for good; events told later carry on from here.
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

  OpenReachTheirCalls();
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
  // Before the first Narrow there is no real limit, so the deepest depth with a kept call is
  // given.
  number(kept_depth_ == std::numeric_limits<std::int64_t>::max() ? static_cast<std::int64_t>(kept_at_.size())
                                                                 : kept_depth_);
  out += '}';
  return out;
}

}  // namespace console::summary
