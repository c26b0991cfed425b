// A small program that drives the console library the way the programs do,
// so that its behaviour can be watched from outside. The mode is the first
// argument:
//   read K      prompt "? ", then steps of K numbers, each echoed as "[v]";
//               a line end after every step; ends at the end of the input
//   nest L D    nests D activations under a limit of L, then writes "ok"
//   write       writes the fields and texts the programs use
//   spin        writes "spinning", then computes for ever without the console
//   wait        writes "waiting", waits for Enter, writes "done"
//   trunc X     writes Trunc(X)
//   print       writes numbered lines for ever
//   fault       writes "faulting", then writes to memory it may only read
//   opened F    opens the file F for writing, as a library opening a
//               descriptor of its own would, then reads a number
//   hold HOW    (screen console) attaches a stand-in for a window, then reads
//               a number; the stand-in, while the picture is held after an
//               error, writes "held" once, and after a few polls hands over
//               Enter (HOW "enter"), or is gone (HOW "gone"), or neither
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/console.hpp"
#include "console/recursive.hpp"
#if PROBE_SCREEN
#include "console/screen.hpp"
#endif

using namespace console;

namespace {

NestingLimit ProbeNesting{0};

constexpr Recursive<void(int)> Nest{{"Nest", "depth"}, ProbeNesting, [](int depth) {
                                      if (depth > 1) Nest(depth - 1);
                                    }};

volatile unsigned long Sink = 0;

#if PROBE_SCREEN
class StandIn final : public ScreenCompanion {
 public:
  explicit StandIn(std::string how) : how_(std::move(how)) {}
  void Poll(std::vector<Key>&) override {}
  bool PollHeld(std::vector<Key>& keys) override {
    if (polls_++ == 0) {
      const ssize_t shown = write(STDERR_FILENO, "held\r\n", 6);
      (void)shown;
    }
    if (polls_ < 5) return true;
    if (how_ == "enter") keys.push_back({Key::Kind::kEnter});
    return how_ != "gone";
  }

 private:
  std::string how_;
  int polls_ = 0;
};
#endif

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "read";
  if (mode == "read") {
    const int per_step = argc > 2 ? std::atoi(argv[2]) : 1;
    while (!InputEnded()) {
      WriteText("? ");
      for (int i = 0; i < per_step; ++i) {
        const Integer value = ReadNumber();
        WriteText("[");
        WriteNumber(value, 0);
        WriteText("]");
      }
      SkipLine();
      EndLine();
    }
  } else if (mode == "nest") {
    ProbeNesting = NestingLimit{std::atoi(argv[2])};
    Nest(std::atoi(argv[3]));
    WriteText("ok");
  } else if (mode == "write") {
    WriteNumber(-5, 4);
    WriteText("|");
    WriteNumber(123, 2);
    WriteText("|");
    WriteNumber(0, 0);
    WriteText("|");
    WriteNumber(-2147483647 - 1, 0);
    WriteText("|");
    WriteNumber(7, 3);
    EndLine();
    WriteText("Число решений: Ёё"_cp866);
  } else if (mode == "spin") {
    WriteText("spinning");
    EndLine();
    for (unsigned long i = 0;; ++i) Sink = Sink + i;
  } else if (mode == "wait") {
    WriteText("waiting");
    WaitForEnter();
    WriteText("done");
  } else if (mode == "trunc") {
    WriteNumber(Trunc(std::strtod(argv[2], nullptr)), 0);
  } else if (mode == "print") {
    for (LongInt line = 0;; ++line) {
      WriteNumber(line, 0);
      EndLine();
    }
  } else if (mode == "fault") {
    WriteText("faulting");
    EndLine();
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) *static_cast<volatile char*>(page) = 1;
  } else if (mode == "opened") {
    const int fd = open(argv[2], O_WRONLY | O_CLOEXEC);
    WriteText("? ");
    ReadNumber();
    if (fd >= 0) close(fd);
  }
#if PROBE_SCREEN
  else if (mode == "hold") {
    static StandIn stand_in(argv[2]);
    AttachCompanion(&stand_in);
    WriteText("? ");
    ReadNumber();
    WriteText("read");
  }
#endif
}
