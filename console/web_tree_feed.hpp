// The activation events of a run for the page's tree of calls
// (web/calltree.js) and its going back in time (web/page/timeline.js).
//
// While the tree has no more activations than it draws (the cap the page
// gives as the run starts; 0: no tree), every event is written as a line of
// text, and the lines are taken in batches to send to the page whenever the
// Recursion panel shows the run (console/panel.hpp):
//     E <routine>\t<name>=<value>\t...   an entry, with its arguments
//     H <name>=<value>                   a value the innermost comes to hold
//     R[ <result>]                       a return, with its result if any
//     X                                  one more entry: the tree is full
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "console/recursion.hpp"

namespace console::web {

class TreeFeed {
 public:
  // `cap`: the most activations the tree draws (0 or below: no tree).
  explicit TreeFeed(std::int64_t cap) : left_(cap > 0 ? cap + 1 : 0) {}

  // Whether every event is still to be written.
  bool Taking() const { return left_ > 0; }

  void Entered(const recursion::Frame& frame) {
    if (!Taking()) return;
    if (--left_ == 0) {
      lines_ += "X\n";
      return;
    }
    lines_ += "E ";
    lines_ += frame.RoutineName();
    for (std::size_t i = 0; i < frame.count; ++i) {
      lines_ += '\t';
      lines_ += frame.ArgumentName(i);
      lines_ += '=';
      lines_ += recursion::Shown(frame.values[i]);
    }
    lines_ += '\n';
  }

  void Holds(std::string_view name, const recursion::Value& value) {
    if (!Taking()) return;
    lines_ += "H ";
    lines_ += name;
    lines_ += '=';
    lines_ += recursion::Shown(value);
    lines_ += '\n';
  }

  void Returned(const recursion::Value* result) {
    if (!Taking()) return;
    lines_ += 'R';
    if (result != nullptr) {
      lines_ += ' ';
      lines_ += recursion::Shown(*result);
    }
    lines_ += '\n';
  }

  // The lines written since the last time, UTF-8, each with its line end.
  std::string Take() { return std::exchange(lines_, {}); }

 private:
  std::int64_t left_ = 0;  // the entries still to be written, and one for X
  std::string lines_;
};

}  // namespace console::web
