// The tree of calls that a trace in the events' form (RECURSIONS_TRACE=
// <file>.json) tells, rebuilt from the file by a JSON parser of its own
// (trace_events_tree.py) in the tree's text form, so that the two forms of a
// run can be laid side by side.
#pragma once

#include <string>

#include "support/process.hpp"

namespace trace_events {

struct EventsTree {
  std::string tree;   // the tree, as the text trace writes it
  std::string fault;  // what is wrong with the file: not JSON, not balanced, an event out of place
  bool valid = false;
};

inline EventsTree TreeOfEvents(const std::string& json_file) {
  const support::RunResult r = support::Run(RECURSIONS_PYTHON, {RECURSIONS_EVENTS_TREE, json_file}, {});
  return {r.out, r.err, r.exit_code == 0};
}

}  // namespace trace_events
