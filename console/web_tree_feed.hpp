// The activation events of a run for the page's tree of calls
// (web/page/calltree.js) and its going back in time (web/page/timeline.js).
//
// While the tree has no more activations than it draws (the cap the page
// gives as the run starts; 0: no tree), every event is written as a line of
// text, and the lines are taken in batches to send to the page whenever the
// Recursion panel shows the run (console/panel.hpp). Each line is the
// activation's label as it stands after the event, written as the panel's
// stack and the native trace write it (recursion::WriteLabel), so that the
// page shows the labels as they are and never forms one of its own:
//     E <label>   an entry:                         E Fib(n=6)
//     H <label>   the innermost comes to hold a value: H EchoReversed() v=5
//     R <label>   a return, with its result if any: R Fib(n=6) = 8
//     X           one more entry: the tree is full
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "console/recursion.hpp"

namespace console::web {

class TreeFeed {
 public:
  // `cap`: the most activations the tree draws (0 or below: no tree).
  explicit TreeFeed(std::int64_t cap) : left_(cap > 0 ? cap + 1 : 0) {}

  // Whether every event is still to be written.
  bool Taking() const { return left_ > 0; }

  // `frame`: the activation entered, the innermost one.
  void Entered(const recursion::Frame& frame) {
    if (!Taking()) return;
    if (--left_ == 0) {
      lines_ += "X\n";
      return;
    }
    Line('E', frame, nullptr);
  }

  // `frame`: the innermost activation, holding its value now.
  void Holds(const recursion::Frame& frame) {
    if (Taking()) Line('H', frame, nullptr);
  }

  // `frame`: the activation returning, the innermost one, with its result
  // if it has one.
  void Returned(const recursion::Frame& frame, const recursion::Value* result) {
    if (Taking()) Line('R', frame, result);
  }

  // The lines written since the last time, UTF-8, each with its line end.
  std::string Take() { return std::exchange(lines_, {}); }

 private:
  // The line written straight into the string's room: no label of its own.
  void Line(char kind, const recursion::Frame& frame, const recursion::Value* result) {
    const std::size_t start = lines_.size();
    lines_.resize(start + 3 + recursion::LabelRoom(frame) + (result != nullptr ? recursion::kResultRoom : 0));
    char* const begin = lines_.data();
    char* out = begin + start;
    *out++ = kind;
    *out++ = ' ';
    out = recursion::WriteLabel(out, frame, result);
    *out++ = '\n';
    lines_.resize(static_cast<std::size_t>(out - begin));
  }

  std::int64_t left_ = 0;  // the entries still to be written, and one for X
  std::string lines_;
};

}  // namespace console::web
