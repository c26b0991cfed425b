// A figure's trace while its window is on view: a drawing paused before its
// first circle and let through one circle at a time waits, and a trace in a
// file holds what was made by then;
// closing the window ends the trace, in either form, with what cut the run.
// The window cases need an X server in DISPLAY (the suite runs under
// xvfb-run); they are skipped only when there is none and CI is not set.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "recursion/trace_events.hpp"
#include "support/process.hpp"
#include "support/x_server.hpp"
#include "support/xwindow.hpp"

namespace {

struct Form {
  const char* name;
  std::string file;    // the trace's file name
  std::string so_far;  // what the file holds while the drawing waits, at least
};

void PrintTo(const Form& f, std::ostream* os) { *os << f.name; }

class TraceOfAFigure : public testing::TestWithParam<Form> {};

constexpr const char* kFirstCall = "DrawCluster(x=300, y=200, r=50, level=2)";

TEST_P(TraceOfAFigure, PausedTheFileHoldsTheTraceAndClosingTheWindowEndsIt) {
  REQUIRE_X_SERVER();
  const Form& f = GetParam();
  const support::TempDir dir("figure-trace");
  const std::string trace = dir.Path() + "/" + f.file;
  support::XScreen x;  // connected first, the server stays up for the program
  support::PtySession pty(support::ProgramPath("circles"),
                          {{"RECURSIONS_TRACE", trace}, {"RECURSIONS_PACE", "paused"}});
  pty.Send("2\r50\r");
  const unsigned long window = x.FindWindow("circles", pty.Pid());
  ASSERT_NE(window, 0u) << pty.Output();
  // Paused before its first circle; "." lets that one through, inside the
  // first call, and the drawing waits again before the next.
  std::string held;
  for (int i = 0; i < 1000 && held.find(f.so_far) == std::string::npos; ++i) {
    if (i % 100 == 0) {
      const int sent = std::system(("xdotool key --window " + std::to_string(window) + " period 2>/dev/null").c_str());
      (void)sent;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    held = support::ReadFile(trace);
  }
  EXPECT_NE(held.find(f.so_far), std::string::npos) << held;
  EXPECT_TRUE(pty.Running());
  x.RequestClose(window);
  EXPECT_EQ(pty.Wait(), 255);
  std::string tree = support::ReadFile(trace);
  if (f.file.ends_with(".json")) {
    const trace_events::EventsTree events = trace_events::TreeOfEvents(trace);
    EXPECT_TRUE(events.valid) << events.fault;
    tree = events.tree;
  }
  EXPECT_EQ(tree.rfind(std::string(kFirstCall) + "\n", 0), 0u) << tree;
  const std::string cut = "\n# cut short: the window was closed\n";
  EXPECT_TRUE(tree.ends_with(cut)) << tree;
  EXPECT_EQ(tree.find(cut), tree.size() - cut.size()) << tree;
}

INSTANTIATE_TEST_SUITE_P(Forms, TraceOfAFigure,
                         testing::Values(Form{"tree", "trace.txt", std::string(kFirstCall) + "\n"},
                                         Form{
                                             "events", "trace.json",
                                             std::string(",{\"name\":\"") + kFirstCall + "\",\"cat\":\"DrawCluster\""}),
                         [](const testing::TestParamInfo<Form>& named) { return std::string(named.param.name); });

}  // namespace
