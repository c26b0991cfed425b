// The whole run at a glance, kept as it goes for the page's Recursion panel
// (web/page/overview.js, counts.js, depth_plot.js): told of every entry and
// value held (a recursion::Tally), whatever few events the panel itself is
// told of, it keeps
//
// - the calls made by their argument values, and by their depth;
// - the run's shape: the least and the most depth of the events of each of
//   at most kColumns columns, each one as many events, a power of two,
//   which doubles (two columns joined into one) as the run outgrows them;
// - the calls near the outermost one, each with its entry and return
//   events and the deepest that its calls reach: all calls down to a depth,
//   the depth lessened as the run grows so that they stay at most
//   kMostCalls.
//
// A return is not told: it is known by the depth of the next event told, or
// by the number of events when the panel asks (Json). Calls that a twin
// runs counted whole are told by the twin (recursion::CallsBelow), and only
// where they fall in one column and none is deep enough to be kept
// (MayCountWhole), so that the shape and the calls kept stay exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/recursion.hpp"

namespace console::summary {

inline constexpr std::size_t kColumns = 2048;
inline constexpr std::size_t kMostCalls = 4096;
// The calls by argument values listed (the most made first), and the most
// different ones counted apart, the first made; the calls of others are
// counted together. (Few enough that their table stays in the cache: a
// figure's calls nearly all differ.)
inline constexpr std::size_t kListed = 200;
inline constexpr std::size_t kMostKinds = std::size_t{1} << 13;

class RunSummary final : public recursion::Tally, private recursion::CallsBelow {
 public:
  RunSummary();

  void Entered(const recursion::Frame& frame, std::int64_t depth) override;
  void Held(std::int64_t depth) override;
  bool MayCountWhole(std::uint64_t activations) override;
  recursion::CallsBelow& Whole(const std::string_view* shape, std::int64_t depth, std::uint64_t activations,
                               std::int64_t deepest) override;

  // The summary as it stands after `events` events (the entries, values
  // held and returns so far; the returns since the last event told are
  // taken in first), as JSON:
  //   {"events", "activations", "arguments": [[label, count], ...],
  //    "kinds", "others", "depths": [calls at depth 1, 2, ...],
  //    "plot": {"per", "low": [...], "high": [...]},
  //    "calls": [[label, depth, entry, return (0: open), deepest], ...],
  //    "keptDepth"}
  std::string Json(std::uint64_t events);

  // What it keeps, for its tests.
  struct Column {
    std::int64_t low;
    std::int64_t high;
  };
  struct Call {
    std::string label;
    std::int64_t depth;
    std::uint64_t entry;
    std::uint64_t exit;  // 0: open
    std::int64_t deepest;
  };
  std::uint64_t Per() const { return std::uint64_t{1} << shift_; }
  std::span<const Column> Columns() const { return columns_; }
  std::span<const Call> Calls() const { return calls_; }
  std::int64_t KeptDepth() const { return kept_depth_; }
  std::span<const std::uint64_t> Depths() const { return depths_; }
  // The calls by argument values, labelled as the stack's rows are, the
  // most made first (of as many, the first made), kListed at most.
  std::vector<std::pair<std::string, std::uint64_t>> Listed() const;
  std::uint64_t Others() const { return others_; }

 private:
  // One routine's calls with the same arguments (as many as the routine
  // has, from `at` in values_).
  struct Kind {
    std::uint64_t count = 0;
    const std::string_view* shape = nullptr;
    std::uint32_t hash = 0;  // the low half of the arguments' hash
    std::uint32_t at = 0;
  };

  // The routines counted: their names as a call's frame points at them,
  // and a copy of them, which the label of a kind made is written from (a
  // routine of an object, such as knighttrip's search, goes with it, and
  // the next one may have its place).
  struct Shape {
    const std::string_view* names;
    std::vector<std::string> copied;  // the routine's name, then its arguments'
  };
  // The routine counted whose names these are (nullptr: none yet).
  const Shape* ShapeOf(const std::string_view* names) const;

  void Calls(std::span<const recursion::Value> arguments, std::uint64_t count) override;
  void AtDepth(std::int64_t levels, std::uint64_t count) override;

  void Returns(std::uint64_t count);
  void ReturnsAcross(std::uint64_t count);
  void MarkOne(std::int64_t depth);
  void Mark(std::uint64_t first, std::uint64_t last, std::int64_t low, std::int64_t high);
  void Count(const std::string_view* shape, std::span<const recursion::Value> arguments, std::uint64_t count);
  void AddAtDepth(std::int64_t depth, std::uint64_t count);
  void Keep(const recursion::Frame& frame, std::int64_t depth);
  void Narrow();
  void OpenReachTheirCalls();
  void Deepest(std::int64_t depth);
  std::size_t Find(std::uint64_t hash, const std::string_view* shape,
                   std::span<const recursion::Value> arguments) const;

  // The last event told, and the activations open after it.
  std::uint64_t last_ = 0;
  std::int64_t open_ = 0;
  std::uint64_t activations_ = 0;

  unsigned shift_ = 0;  // each column's events: 1 << shift_
  std::vector<Column> columns_;

  std::vector<std::uint64_t> depths_;

  std::vector<Kind> kinds_;             // open addressing, a power of two long
  std::vector<std::uint64_t> present_;  // a bit of each kind's hash
  std::vector<recursion::Value> values_;
  std::vector<Shape> shapes_;
  std::size_t kinds_used_ = 0;
  std::uint64_t others_ = 0;
  const std::string_view* whole_shape_ = nullptr;  // the routine counted whole
  std::int64_t whole_depth_ = 0;

  std::vector<Call> calls_;
  std::vector<std::size_t> open_calls_;  // the kept calls open, outermost first
  std::vector<std::size_t> kept_at_;     // kept calls at each depth, from 1
  std::int64_t kept_depth_;
};

}  // namespace console::summary
