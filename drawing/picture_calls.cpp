/*
 * Keeps a compact log of entries, held values, returns and drawing calls, and works out from it
 * which call and activation set a pixel. Drawn files a call's pixels under a run of identical
 * calls before Add logs its symbol, so runs, pixels and symbols stay in step. A lookup jumps to
 * the totals saved at a block's start and replays symbols with Step from there. The picture
 * queries turn an event number into a count of calls, then go through the pixels of the runs
 * holding those calls. Once full_ is set, nothing more is logged.
 */
#include "drawing/picture_calls.hpp"

#include <algorithm>
#include <limits>

#include "console/shared_numbers.hpp"

namespace drawing {

// Depth 1 takes the first palette entry and depth n + 1 takes it again. A call made outside any
// activation has depth 0 and keeps the plain drawing colour.
std::uint8_t DepthColour(std::int64_t depth) {
  if (depth < 1) return Raster::kDrawingColour;
  const auto n = static_cast<std::int64_t>(shared::kDepthColours.size());
  return static_cast<std::uint8_t>(shared::kDepthColours[static_cast<std::size_t>((depth - 1) % n)]);
}

PictureCalls::PictureCalls(std::uint64_t most_symbols, std::uint64_t most_pixels)
    : most_symbols_(most_symbols), most_pixels_(most_pixels) {
  scratch_.Clear();
}

// The limit is tested only where a block would begin, so it rounds up to whole blocks: with a
// limit of 1500, symbols stop at 2048.
bool PictureCalls::Room() {
  if (!full_ && end_.index % kBlock == 0 && end_.index >= most_symbols_) full_ = true;
  return !full_;
}

void PictureCalls::Add(Symbol symbol) {
  if (!Room()) return;
  // Saved before the symbol is applied, so the totals are those in front of the block.
  if (end_.index % kBlock == 0) blocks_.push_back({end_.events, end_.calls, end_.depth, end_.depth});
  if (end_.index % 32 == 0) symbols_.push_back(0);
  // Symbol 37 goes into word 1, at bits 10 and 11.
  symbols_.back() |= std::uint64_t{symbol} << (2 * (end_.index % 32));
  Step(end_, symbol);
  blocks_.back().least = std::min(blocks_.back().least, end_.depth);
}

// The pen moves even when the record is full. The start point is kept with the call, as the same
// target from elsewhere sets other pixels.
void PictureCalls::DrawTo(int x, int y) {
  const Point from = pen_;
  pen_ = {x, y};
  Drawn(Kind::kSegment, from.x, from.y, x, y, true);
}

void PictureCalls::Drawn(Kind kind, int a, int b, int c, int d, bool from_pen) {
  // Tested before any pixels are kept, so that a run is never filed without the symbol Add logs
  // for it.
  if (!Room()) return;
  // Only the latest run is compared: circles A, B, A make three runs. Events in between do not end
  // a run, so its calls may differ in depth and activation.
  const bool same = !runs_.empty() && runs_.back().kind == kind && runs_.back().a == a && runs_.back().b == b &&
                    runs_.back().c == c && runs_.back().d == d && runs_.back().from_pen == from_pen;
  if (!same) {
    // The call drawn alone: the pixels it sets, taken off again.
    if (kind == Kind::kCircle) {
      scratch_.DrawCircle(static_cast<Integer>(a), static_cast<Integer>(b), static_cast<std::uint16_t>(c));
    } else {
      scratch_.DrawSegment(static_cast<Integer>(a), static_cast<Integer>(b), static_cast<Integer>(c),
                           static_cast<Integer>(d));
    }
    const Raster::Rows rows = scratch_.TakeChangedRows();
    const auto begin = static_cast<std::uint32_t>(pixels_.size());
    for (int y = rows.first; y <= rows.last; ++y) {
      for (int x = 0; x < Raster::kWidth; ++x) {
        if (scratch_.ColourAt(x, y) == Raster::kBackground) continue;
        pixels_.push_back(static_cast<std::uint32_t>(y * Raster::kWidth + x));
        // The scratch raster must be blank again for the next call. Wiping marks the rows as
        // changed, so those marks are then taken and dropped.
        scratch_.SetColour(x, y, Raster::kBackground);
      }
    }
    (void)scratch_.TakeChangedRows();
    // A call that does not fit leaves no trace: with a limit of 100 and 90 kept, 15 more are cut
    // back to 90.
    if (pixels_.size() > most_pixels_) {
      pixels_.resize(begin);
      full_ = true;
      return;
    }
    runs_.push_back({end_.calls, begin, kind, a, b, c, d, from_pen});
  }
  Add(kDraw);
}

PictureCalls::Place PictureCalls::BlockStart(std::size_t block) const {
  const Block& b = blocks_[block];
  return {block * kBlock, b.events, b.calls, b.depth};
}

// Depth changes after the symbol, so the place before a return still counts the returning
// activation, and the place after an entry has that entry's number in events.
void PictureCalls::Step(Place& place, Symbol symbol) {
  ++place.index;
  switch (symbol) {
    case kDraw:
      ++place.calls;
      break;
    case kEnter:
      ++place.depth;
      ++place.events;
      break;
    case kReturn:
      --place.depth;
      ++place.events;
      break;
    case kHold:
      ++place.events;
      break;
  }
}

// Needs an event from 1 to Events(). Block 0 starts with no events, so the search never lands
// before it.
PictureCalls::Place PictureCalls::OfEvent(std::uint64_t event) const {
  // The last block that starts with fewer events before it.
  const auto block =
      std::partition_point(blocks_.begin(), blocks_.end(), [&](const Block& b) { return b.events < event; }) -
      blocks_.begin() - 1;
  Place place = BlockStart(static_cast<std::size_t>(block));
  while (true) {
    const Symbol symbol = At(place.index);
    // Drawing calls leave the event count alone, so they are stepped over to reach the event
    // itself.
    if (symbol != kDraw && place.events + 1 == event) return place;
    Step(place, symbol);
  }
}

PictureCalls::Place PictureCalls::OfCall(std::uint64_t call) const {
  // Here equality counts: a block starting with exactly `call` calls before it has that call still
  // ahead.
  const auto block =
      std::partition_point(blocks_.begin(), blocks_.end(), [&](const Block& b) { return b.calls <= call; }) -
      blocks_.begin() - 1;
  Place place = BlockStart(static_cast<std::size_t>(block));
  while (true) {
    const Symbol symbol = At(place.index);
    if (symbol == kDraw && place.calls == call) return place;
    Step(place, symbol);
  }
}

std::optional<PictureCalls::Place> PictureCalls::LastEntry(std::uint64_t index, std::int64_t depth) const {
  // Block by block back from the one of `index`: a block holds such an
  // entry only where the depth stood below it at some point of the block.
  for (auto block = static_cast<std::int64_t>(index / kBlock); block >= 0; --block) {
    const auto b = static_cast<std::size_t>(block);
    if (b != index / kBlock && blocks_[b].least >= depth) continue;
    Place place = BlockStart(b);
    std::optional<Place> found;
    // The symbol at `index` itself is included; earlier blocks are read to their end. For index
    // 2500 the walk covers 2048 to 2500, then 1024 to 2047.
    const std::uint64_t last = std::min(index + 1, std::min(end_.index, (b + 1) * kBlock));
    while (place.index < last) {
      const Symbol symbol = At(place.index);
      Step(place, symbol);
      if (symbol == kEnter && place.depth == depth) found = place;
    }
    if (found) return found;
  }
  return std::nullopt;
}

// For enter, draw, enter, draw, return, draw, return, entry 2 gives depth 2, calls [1, 2) and
// return event 3.
std::optional<PictureCalls::Activation> PictureCalls::EnteredAt(std::uint64_t entry) const {
  if (entry < 1 || entry > end_.events) return std::nullopt;
  Place place = OfEvent(entry);
  if (At(place.index) != kEnter) return std::nullopt;
  Step(place, kEnter);
  Activation activation{entry, place.depth, 0, place.calls, end_.calls};
  // On to its return: the first point where the depth falls below its own,
  // past the blocks where it never does.
  while (place.index < end_.index) {
    if (place.index % kBlock == 0) {
      const auto b = static_cast<std::size_t>(place.index / kBlock);
      // The last block has no successor to jump to, so it is walked symbol by symbol.
      if (blocks_[b].least >= activation.depth && b + 1 < blocks_.size()) {
        place = BlockStart(b + 1);
        continue;
      }
    }
    const Symbol symbol = At(place.index);
    Step(place, symbol);
    if (place.depth < activation.depth) {
      activation.ret = place.events;
      activation.end = place.calls;
      break;
    }
  }
  return activation;
}

std::uint64_t PictureCalls::OpenAt(std::uint64_t event, std::int64_t depth) const {
  if (event < 1 || event > end_.events || depth < 1) return 0;
  const Place at = OfEvent(event);
  // The stack at a return still has the returning activation on it.
  Place after = at;
  Step(after, At(at.index));
  // The larger depth covers both cases: an entry adds its activation after the event, a return
  // removes it.
  if (std::max(at.depth, after.depth) < depth) return 0;
  const std::optional<Place> entry = LastEntry(at.index, depth);
  return entry ? entry->events : 0;
}

// Calls after the last event count only when `event` lies beyond it.
std::uint64_t PictureCalls::CallsBy(std::uint64_t event) const {
  if (event < 1) return 0;
  if (event > end_.events) return end_.calls;
  return OfEvent(event).calls;
}

// Needs at least one run; the first one starts at call 0, so the result is never below zero.
std::size_t PictureCalls::RunOf(std::uint64_t call) const {
  return static_cast<std::size_t>(
      std::partition_point(runs_.begin(), runs_.end(), [&](const Run& run) { return run.first <= call; }) -
      runs_.begin() - 1);
}

template <typename F>
void PictureCalls::EachPixel(std::size_t run, F f) const {
  const std::size_t end = run + 1 < runs_.size() ? runs_[run + 1].pixels : pixels_.size();
  for (std::size_t i = runs_[run].pixels; i < end; ++i) f(pixels_[i]);
}

// The first run visited may begin before `first` and the last may go on past `end`, so callers
// that need a single call clip it themselves.
template <typename F>
void PictureCalls::EachRun(std::uint64_t first, std::uint64_t end, F f) const {
  if (first >= end || runs_.empty()) return;
  for (std::size_t run = RunOf(first); run < runs_.size() && runs_[run].first < end; ++run) f(run);
}

void PictureCalls::Light(const Activation& activation, std::uint64_t shown, std::span<std::uint8_t> marks) const {
  std::fill(marks.begin(), marks.end(), kUnlit);
  const std::uint64_t by = CallsBy(shown);
  // Calls to come are marked first, so that pixels also set by a call already made end as kDrawn.
  EachRun(std::max(activation.first, by), activation.end,
          [&](std::size_t run) { EachPixel(run, [&](std::uint32_t pixel) { marks[pixel] = kToDraw; }); });
  EachRun(activation.first, std::min(activation.end, by),
          [&](std::size_t run) { EachPixel(run, [&](std::uint32_t pixel) { marks[pixel] = kDrawn; }); });
}

void PictureCalls::Depths(std::uint64_t shown, std::span<std::uint8_t> colours) const {
  std::fill(colours.begin(), colours.end(), std::uint8_t{0});
  const std::uint64_t by = CallsBy(shown);
  EachRun(0, by, [&](std::size_t run) {
    // The run's last call made so far decides the colour. For calls 4 to 9 with 7 made, that is
    // call 6. Later runs paint over earlier ones.
    const std::uint8_t colour = DepthColour(OfCall(std::min(RunEnd(run), by) - 1).depth);
    EachPixel(run, [&](std::uint32_t pixel) { colours[pixel] = colour; });
  });
}

std::optional<PictureCalls::Hit> PictureCalls::Nearest(int x, int y, int radius, std::uint64_t shown,
                                                       const Activation* lit) {
  const std::uint64_t by = CallsBy(shown);
  // Events with no drawing call between them share one map, so it is rebuilt only when the number
  // of calls changes.
  if (owners_calls_ != by) {
    owners_.assign(kPixels, 0);
    EachRun(0, by, [&](std::size_t run) {
      EachPixel(run, [&](std::uint32_t pixel) { owners_[pixel] = static_cast<std::uint32_t>(run + 1); });
    });
    owners_calls_ = by;
  }
  const std::uint64_t first = lit == nullptr ? 0 : std::max(lit->first, by);
  const std::uint64_t end = lit == nullptr ? 0 : lit->end;
  if (coming_key_[0] != by || coming_key_[1] != first || coming_key_[2] != end) {
    coming_.assign(kPixels, 0);
    // Backwards, so that the first call to set a pixel has it.
    std::vector<std::size_t> runs;
    EachRun(first, end, [&](std::size_t run) { runs.push_back(run); });
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
      EachPixel(*run, [&](std::uint32_t pixel) { coming_[pixel] = static_cast<std::uint32_t>(*run + 1); });
    }
    coming_key_[0] = by;
    coming_key_[1] = first;
    coming_key_[2] = end;
  }
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  std::uint32_t found = 0;
  bool drawn = true;
  for (int v = std::max(0, y - radius); v <= std::min(Raster::kHeight - 1, y + radius); ++v) {
    for (int u = std::max(0, x - radius); u <= std::min(Raster::kWidth - 1, x + radius); ++u) {
      const std::int64_t distance = std::int64_t{u - x} * (u - x) + std::int64_t{v - y} * (v - y);
      if (distance > std::int64_t{radius} * radius) continue;
      const std::size_t pixel = static_cast<std::size_t>(v) * Raster::kWidth + static_cast<std::size_t>(u);
      // The strict comparison leaves a tie with the pixel met first, row by row from the top.
      if (owners_[pixel] != 0 && distance < best) {
        best = distance;
        found = owners_[pixel];
        drawn = true;
      } else if (coming_[pixel] != 0 && owners_[pixel] == 0 && distance < best) {
        best = distance;
        found = coming_[pixel];
        drawn = false;
      }
    }
  }
  if (found == 0) return std::nullopt;
  const std::size_t run = found - 1;
  Hit hit;
  hit.drawn = drawn;
  // A run may straddle the event shown: of calls 4 to 9 with 7 made, a drawn hit names call 6 and
  // one to come call 7.
  hit.call = drawn ? std::min(RunEnd(run), by) - 1 : std::max(runs_[run].first, first);
  const Place place = OfCall(hit.call);
  hit.event = place.events;
  hit.depth = place.depth;
  // The last entry to this depth is still open here, since a return from it would need another
  // entry to get back.
  const std::optional<Place> maker = place.depth > 0 ? LastEntry(place.index, place.depth) : std::nullopt;
  hit.maker = maker ? maker->events : 0;
  hit.label = Label(runs_[run]);
  return hit;
}

std::string PictureCalls::Label(const Run& run) const {
  const auto n = [](int v) { return std::to_string(v); };
  if (run.kind == Kind::kCircle) return "DrawCircle(" + n(run.a) + ", " + n(run.b) + ", " + n(run.c) + ")";
  if (run.from_pen) return "DrawTo(" + n(run.c) + ", " + n(run.d) + ")";
  return "DrawSegment(" + n(run.a) + ", " + n(run.b) + ", " + n(run.c) + ", " + n(run.d) + ")";
}

}  // namespace drawing
