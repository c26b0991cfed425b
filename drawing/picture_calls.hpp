// Which call drew which pixels: the record of a figure's run, its activation
// events and its drawing calls in the order they came, with the pixels each
// drawing call sets. From it the page lights the part of the picture that
// one activation and the activations below it draw, colours the picture by
// the depth of the calls that drew it, and finds the call that drew a pixel.
//
// Events are counted from 1 in the order they come, as the Recursion panel
// counts them: each entry, each value held, each return. A drawing call is
// made by the innermost activation open at the time. Held at event k, a run
// has made the drawing calls that came before event k (those that follow it
// are still to come); an activation entered at event a and returning at
// event b has made, it and the activations below it, the drawing calls that
// came between the two.
//
// The record is small for the figures' large runs: an event or a drawing
// call costs it two bits, and a drawing call the same as the one before it
// (the same circle, the same segment) adds no pixels of its own; the
// figures' deep levels repeat their parents' drawing over and over. Past
// kMostSymbols events and calls, or kMostPixels pixels kept, it stops and
// says it is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drawing/raster.hpp"

namespace drawing {

class PictureCalls {
 public:
  // 16 MB of symbols, 16 MB of pixels at the most: circles 12, 50 million
  // events and calls, takes 12.6 MB. Kept in blocks that are never moved,
  // so that a browser's fixed memory holds them as they grow.
  static constexpr std::uint64_t kMostSymbols = std::uint64_t{1} << 26;
  static constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 22;
  static constexpr std::size_t kPixels = static_cast<std::size_t>(Raster::kWidth) * Raster::kHeight;

  // What a pixel of Light's marks says.
  enum Mark : std::uint8_t { kUnlit = 0, kDrawn = 1, kToDraw = 2 };

  // (Tests give it smaller limits.)
  explicit PictureCalls(std::uint64_t most_symbols = kMostSymbols, std::uint64_t most_pixels = kMostPixels);

  // The activation events, as they come.
  void Entered() { Add(kEnter); }
  void Held() { Add(kHold); }
  void Returned() { Add(kReturn); }

  // The drawing operations, as the figure makes them.
  void MovePen(int x, int y) { pen_ = {x, y}; }
  void DrawTo(int x, int y);
  void DrawSegment(int x1, int y1, int x2, int y2) { Drawn(Kind::kSegment, x1, y1, x2, y2); }
  void DrawCircle(int x, int y, std::uint16_t r) { Drawn(Kind::kCircle, x, y, r, 0); }

  bool Full() const { return full_; }
  std::uint64_t Events() const { return end_.events; }
  std::uint64_t Calls() const { return end_.calls; }

  // An activation and its share of the drawing: the drawing calls
  // [first, end) are its own and its calls' (counted from 0 in the order
  // they were made).
  struct Activation {
    std::uint64_t entry = 0;
    std::int64_t depth = 0;  // 1 for the outermost
    std::uint64_t ret = 0;   // its return event; 0 when it had not returned
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    friend bool operator==(const Activation&, const Activation&) = default;
  };

  // The activation entered at event `entry`; none when that event is not
  // an entry.
  std::optional<Activation> EnteredAt(std::uint64_t entry) const;

  // The entry event of the activation `depth` deep open at event `event`,
  // as the stack shows it there (at a return, the returning activation is
  // still on it); 0 when there is none.
  std::uint64_t OpenAt(std::uint64_t event, std::int64_t depth) const;

  // The drawing calls made by the time the run stands at event `event`
  // (past the last event: all of them).
  std::uint64_t CallsBy(std::uint64_t event) const;

  // Marks each pixel of the screen (kPixels, row by row from the top left)
  // that `activation` and its calls draw: kDrawn where one of their calls
  // made by event `shown` set it, else kToDraw where one still to come
  // sets it, else kUnlit.
  void Light(const Activation& activation, std::uint64_t shown, std::span<std::uint8_t> marks) const;

  // Puts into each pixel the palette colour of the depth (DepthColour) of
  // the last call made by event `shown` that set it, 0 where none did.
  void Depths(std::uint64_t shown, std::span<std::uint8_t> colours) const;

  // The drawing call nearest the point (x, y), at most `radius` pixels from
  // it (counted in whole pixels, Euclidean), of the picture at event
  // `shown`: of the calls made by then, the last to set the pixel found;
  // with `lit`, also those of its share still to come, the first of them.
  struct Hit {
    std::uint64_t call = 0;
    std::uint64_t event = 0;  // the event after which it was made
    std::uint64_t maker = 0;  // the entry event of the activation that made it (0: none)
    std::int64_t depth = 0;   // that activation's depth
    std::string label;        // "DrawCircle(300, 200, 50)"
    bool drawn = true;        // made by event `shown`
  };
  std::optional<Hit> Nearest(int x, int y, int radius, std::uint64_t shown, const Activation* lit);

 private:
  // Two bits a symbol.
  enum Symbol : std::uint8_t { kDraw = 0, kEnter = 1, kReturn = 2, kHold = 3 };
  static constexpr std::uint64_t kBlock = 1024;  // symbols a block
  // What stood at the start of a block of symbols, and its least depth.
  struct Block {
    std::uint64_t events;
    std::uint64_t calls;
    std::int64_t depth;
    std::int64_t least;  // at its start, or after any of its symbols
  };
  // The place before symbol `index`, and what stood there.
  struct Place {
    std::uint64_t index = 0;
    std::uint64_t events = 0;
    std::uint64_t calls = 0;
    std::int64_t depth = 0;
  };
  enum class Kind : std::uint8_t { kSegment, kCircle };
  // Drawing calls one after another with the same figure: their pixels,
  // pixels_[pixels, the next run's pixels).
  struct Run {
    std::uint64_t first;
    std::uint32_t pixels;
    Kind kind;
    int a, b, c, d;
    bool from_pen;  // a DrawTo: (a, b) is where the pen stood
  };

  // Whether there is room for one more symbol; the record is full once not.
  bool Room();
  void Add(Symbol symbol);
  void Drawn(Kind kind, int a, int b, int c, int d, bool from_pen = false);
  Symbol At(std::uint64_t index) const {
    return static_cast<Symbol>((symbols_[static_cast<std::size_t>(index / 32)] >> (2 * (index % 32))) & 3U);
  }
  Place BlockStart(std::size_t block) const;
  static void Step(Place& place, Symbol symbol);
  // The place of the symbol of event `event` (1 to Events()), and of call
  // `call` (0 to Calls() - 1).
  Place OfEvent(std::uint64_t event) const;
  Place OfCall(std::uint64_t call) const;
  // The last entry that made the depth `depth`, at or before symbol
  // `index`: its place after it; none when there is none.
  std::optional<Place> LastEntry(std::uint64_t index, std::int64_t depth) const;
  std::size_t RunOf(std::uint64_t call) const;
  std::uint64_t RunEnd(std::size_t run) const { return run + 1 < runs_.size() ? runs_[run + 1].first : end_.calls; }
  // Calls f(pixel) for each pixel of run `run`.
  template <typename F>
  void EachPixel(std::size_t run, F f) const;
  // Calls f(run) for each run with calls in [first, end).
  template <typename F>
  void EachRun(std::uint64_t first, std::uint64_t end, F f) const;
  std::string Label(const Run& run) const;

  std::uint64_t most_symbols_;
  std::uint64_t most_pixels_;
  std::deque<std::uint64_t> symbols_;
  Place end_;  // the place after the last symbol
  std::vector<Block> blocks_;
  bool full_ = false;
  std::vector<Run> runs_;
  std::deque<std::uint32_t> pixels_;
  Point pen_;
  Raster scratch_;  // a call drawn alone, for its pixels
  // For Nearest: the run (+1) that last set each pixel by owners_calls_
  // calls, and the first of a lit share's calls still to come.
  std::vector<std::uint32_t> owners_;
  std::uint64_t owners_calls_ = ~std::uint64_t{0};
  std::vector<std::uint32_t> coming_;
  std::uint64_t coming_key_[3] = {~std::uint64_t{0}, 0, 0};
};

// The palette colour of a depth, the same on the canvas, in the tree of
// calls and in the overview (shared::kDepthColours, round and round).
std::uint8_t DepthColour(std::int64_t depth);

}  // namespace drawing
