// The standard-streams face: the process's standard input and output, which
// may be a terminal, a pipe or a file.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "console/console.hpp"
#include "console/device.hpp"

namespace console::detail {

namespace {

class StreamsDevice final : public Device {
 public:
  StreamsDevice() : output_(STDOUT_FILENO, isatty(STDOUT_FILENO) == 1) {
    input_is_terminal_ = isatty(STDIN_FILENO) == 1;
    // A terminal is read through a description of its own that never
    // blocks: a Ctrl-C discards the typed line it interrupts, and a read that
    // began after the wait saw that line must not then wait for another.
    if (input_is_terminal_) {
      const char* name = ttyname(STDIN_FILENO);
      if (name != nullptr) input_ = AboveStandardStreams(open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (input_ < 0) input_ = STDIN_FILENO;
    }
    if (output_.Interactive()) {
      break_fd_ = STDOUT_FILENO;
    } else {
      break_fd_ = AboveStandardStreams(open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC));
    }
    break_text_ = BreakText(break_fd_);
    RegisterBreakEcho(break_fd_, break_text_);
  }

  Output& Text() override { return output_; }

  std::size_t Fetch(char* buffer, std::size_t capacity) override {
    // A person typing at the terminal sees everything written before the wait.
    if (input_is_terminal_ && !output_.Flush()) console::AbortRun(console::kOutputFailed);
    while (true) {
      CheckBreak();
      // Waiting on the break as well: a Ctrl-C pressed just before the wait
      // began must still end it.
      pollfd wait[2] = {{input_, POLLIN, 0}, {BreakWakeFd(), POLLIN, 0}};
      const int ready = poll(wait, 2, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready > 0 && wait[0].revents == 0) continue;
      const ssize_t n = read(input_, buffer, capacity);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno == EINTR || errno == EAGAIN) continue;
      return 0;  // a closed or unreadable input counts as exhausted
    }
  }

  void ShowBreak() override {
    if (break_fd_ >= 0) WriteAll(break_fd_, break_text_);
  }

 private:
  // "^C" and a line end, as the break is to show on the terminal written
  // to (`fd`). The key was pressed at the controlling terminal, whichever
  // the standard streams are: when that terminal echoes it, "^C" already
  // shows. A terminal that turns LF into CR LF itself is given the LF alone.
  static std::string_view BreakText(int fd) {
    bool echoed = false;
    const int keys = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (keys >= 0 && tcgetattr(keys, &t) == 0)
      echoed = (t.c_lflag & ECHO) != 0 && (t.c_lflag & ECHOCTL) != 0 && (t.c_lflag & ISIG) != 0;
    if (keys >= 0) close(keys);
    const bool adds_cr = fd >= 0 && tcgetattr(fd, &t) == 0 && (t.c_oflag & OPOST) != 0 && (t.c_oflag & ONLCR) != 0;
    if (echoed) return adds_cr ? "\n" : "\r\n";
    return adds_cr ? "^C\n" : "^C\r\n";
  }

  Output output_;
  int input_ = STDIN_FILENO;
  bool input_is_terminal_ = false;
  int break_fd_ = -1;
  std::string_view break_text_;
};

}  // namespace

Device& TheDevice() { return StartedDevice<StreamsDevice>(); }

}  // namespace console::detail
