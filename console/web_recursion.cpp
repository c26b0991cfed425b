// The Recursion panel of the program's web page (web/page/panel.js), on the
// page: console/panel.hpp's Panel, with the page's imports (web/library.js)
// for what it asks of the page, and the tree of calls' cap and the event to
// stop at as the page gives them (console/web_tree_feed.hpp).
//
// Compiled into each program of the browser build (console/web.cmake); the
// worker starts it with the program (web_recursion_start).
#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.hpp"
#include "console/device.hpp"
#include "console/panel.hpp"
#include "console/recursion.hpp"
#include "console/shared_numbers.hpp"
#include "console/web.hpp"

extern "C" {
// The next control pressed on the panel (a shared::PanelControl), or 0.
int web_recursion_control();
// Shows the numbers (the events so far too), whether the run is paused, the
// event it stands at, and the stack's rows (one a line, outermost first),
// UTF-8.
void web_recursion_show(double depth, double deepest, double activations, double events, int paused, const char* event,
                        const char* rows, double calls);
// The most activations the page's tree draws (0: none).
double web_calltree_cap();
// The event the run is to stop at (events counted from 1), or 0.
double web_recursion_target();
// A batch of event lines for the tree, UTF-8.
void web_calltree_events(const char* lines);
// The summary of the run as it stands (console/run_summary.hpp), JSON.
void web_recursion_summary(const char* json);
}

namespace {

using console::panel::Clock;

class WebPage final : public console::panel::Page {
 public:
  shared::PanelControl TakeControl() override { return static_cast<shared::PanelControl>(web_recursion_control()); }

  // What the program wrote by then goes first: the page takes the terminal
  // of a run gone back to an event as it stands when the run is held there.
  void Show(const console::panel::View& view) override {
    console::web::ShowWritten();
    web_recursion_show(static_cast<double>(view.depth), static_cast<double>(view.deepest),
                       static_cast<double>(view.activations), static_cast<double>(view.events), view.paused ? 1 : 0,
                       view.event.c_str(), view.rows.c_str(), static_cast<double>(view.calls));
  }

  void TreeEvents(const std::string& lines) override { web_calltree_events(lines.c_str()); }

  void Summary(const std::string& json) override { web_recursion_summary(json.c_str()); }

  void Wait(Clock::duration time) override {
    console::web::Wait(std::chrono::duration<double, std::milli>(time).count());
  }

  void ShowBeside() override { console::web::ShowBeside(); }

  void TakeBeside() override { console::web::TakeBeside(); }

  console::panel::Time Now() override { return Clock::now(); }
};

console::panel::Panel* g_panel = nullptr;

bool ShowFinal(const char* /*cut*/, void (* /*then*/)()) {
  if (g_panel != nullptr) g_panel->Final();
  return true;
}

}  // namespace

// Called by the worker as the program waits for input: the panel shows
// where the run stands, and the worker tells the page the activation
// events made by then (0 while the panel does not watch), where in the run
// the reply it waits for comes.
extern "C" EMSCRIPTEN_KEEPALIVE double web_recursion_waits() {
  if (g_panel == nullptr) return 0;
  g_panel->Waits();
  return static_cast<double>(g_panel->EventsSoFar());
}

// Called by the page's worker just before the program's main block runs:
// a trace asked for in RECURSIONS_TRACE (a file of the worker's file system,
// which the page reads as the program waits and as it ends) watches the run;
// otherwise the panel watches it when the page has it open.
extern "C" EMSCRIPTEN_KEEPALIVE void web_recursion_start(int open) {
  if (std::getenv("RECURSIONS_TRACE") != nullptr) {
    console::detail::StartRecursionTrace();
    return;
  }
  if (open == 0) return;
  static WebPage page;
  static console::panel::Panel panel(page, static_cast<std::int64_t>(web_calltree_cap()),
                                     static_cast<std::uint64_t>(web_recursion_target()));
  g_panel = &panel;
  panel.KeepSummary(true);
  panel.Start();
  console::detail::WhenTheRunEnds(ShowFinal);
  console::recursion::Watch(&panel);
}
