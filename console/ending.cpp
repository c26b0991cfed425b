// The end of a run: the break key and the signals that end a run, the
// run-time error report, and the one way out that every early end takes.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/device.hpp"

namespace console {

namespace detail {

namespace {

volatile sig_atomic_t g_break_pending = 0;
volatile sig_atomic_t g_ending = 0;

// Kept for the signal handlers, which may only use plain storage.
struct HeldTerminal {
  int fd = -1;
  termios saved{};
};
HeldTerminal g_terminal;
int g_break_echo_fd = -1;
// Written to when the break key is noted, so that a wait for input that
// began just before sees it too.
int g_break_pipe[2] = {-1, -1};
char g_break_echo[8] = {};
std::size_t g_break_echo_length = 0;

}  // namespace

void HoldTerminal(int fd, const termios& saved) {
  g_terminal.saved = saved;
  g_terminal.fd = fd;
}

void RestoreTerminal() {
  if (g_terminal.fd >= 0) tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.saved);
}

void OnInterrupt(int) {
  if (g_break_pending != 0 && g_ending == 0) {
    // A second break while the first waits: the computation may not touch
    // the console for hours, so the run ends now.
    RestoreTerminal();
    if (g_break_echo_fd >= 0 && g_break_echo_length > 0) {
      ssize_t ignored = write(g_break_echo_fd, g_break_echo, g_break_echo_length);
      (void)ignored;
    }
    _exit(kBreakCode);
  }
  g_break_pending = 1;
  if (g_break_pipe[1] >= 0) {
    ssize_t ignored = write(g_break_pipe[1], "x", 1);
    (void)ignored;
  }
}

int BreakWakeFd() { return g_break_pipe[0]; }

int AboveStandardStreams(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

namespace {

void OnTermination(int signo) {
  RestoreTerminal();
  signal(signo, SIG_DFL);
  raise(signo);
}

// The place of a failure as two groups of four hexadecimal digits: a check
// of the source file's name and the line in it.
std::string Location(const std::source_location& where) {
  std::string_view file = where.file_name();
  if (const auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  unsigned crc = 0xFFFF;
  for (const char c : file) {
    crc ^= static_cast<unsigned>(static_cast<unsigned char>(c)) << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) != 0 ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
  }
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", crc, where.line() & 0xFFFFu);
  return text;
}

// The run-time error report, always on the standard output.
void WriteReport(int code, const std::source_location& where) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", code);
  WriteAll(STDOUT_FILENO, std::string("Runtime error ") + number + " at " + Location(where) + ".\r\n");
}

}  // namespace

void EndTheRun(Ending how, int code, const std::source_location& where) {
  g_ending = 1;
  Device& device = TheDevice();
  device.Text().Flush();
  if (how == Ending::kReport) WriteReport(code, where);
  if (how == Ending::kBreak) device.ShowBreak();
  RestoreTerminal();
  _exit(code);
}

namespace {

void OnNormalExit() {
  if (g_ending != 0) return;
  g_ending = 1;
  Device& device = TheDevice();
  if (!device.Text().Flush()) EndTheRun(Ending::kReport, kOutputFailed, std::source_location::current());
  RestoreTerminal();
}

}  // namespace

void RegisterBreakEcho(int fd, std::string_view text) {
  g_break_echo_length = std::min(text.size(), sizeof g_break_echo);
  std::memcpy(g_break_echo, text.data(), g_break_echo_length);
  g_break_echo_fd = fd;
}

void StartRuntime() {
  if (pipe2(g_break_pipe, O_NONBLOCK | O_CLOEXEC) == 0) {
    g_break_pipe[0] = AboveStandardStreams(g_break_pipe[0]);
    g_break_pipe[1] = AboveStandardStreams(g_break_pipe[1]);
  } else {
    g_break_pipe[0] = g_break_pipe[1] = -1;
  }
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a waiting read returns and sees the break
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = OnTermination;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGQUIT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a closed pipe is a failed write (101), not a silent death
  std::atexit(OnNormalExit);
}

void CheckBreak() {
  if (g_break_pending != 0) EndTheRun(Ending::kBreak, kBreakCode);
}

}  // namespace detail

}  // namespace console
