// The end of a run: the one way out that every early end takes, the
// run-time error report, the end by a signal, the normal end, and the
// terminal put back however the run ends.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>

#include "console/console.hpp"
#include "console/device.hpp"
#include "console/signals.hpp"

namespace console::detail {

namespace {

// Set once the run's end is under way: its output is being written out for
// the last time, nothing else may end the run again, and the terminal stays
// as the end leaves it.
volatile sig_atomic_t g_end_under_way = 0;
// The signal that ends the run, for the end that a write of the output
// finishes (EndBySignal).
volatile sig_atomic_t g_ending_signal = 0;

// Kept for the signal handlers, which may only use plain storage.
struct HeldTerminal {
  int fd = -1;
  termios saved{};  // as the run found it
  termios mode{};   // the face's own mode, taken again when the run is continued
};
HeldTerminal g_terminal;
Device* g_device = nullptr;
int g_break_echo_fd = -1;
char g_break_echo[8] = {};
std::size_t g_break_echo_length = 0;
EndWriter g_write_out_at_end = nullptr;

// What is written out after the output as the run ends; see EndWriter.
bool WriteOutAtEnd(const char* cut, void (*then)() = nullptr) {
  return g_write_out_at_end == nullptr || g_write_out_at_end(cut, then);
}

void WriteFromSignal(int fd, const char* bytes, std::size_t length) {
  if (fd < 0 || length == 0) return;
  ssize_t ignored = write(fd, bytes, length);
  (void)ignored;
}

}  // namespace

void HoldTerminal(int fd, const termios& saved, const termios& mode) {
  g_terminal.saved = saved;
  g_terminal.mode = mode;
  g_terminal.fd = fd;
}

void RestoreTerminal() {
  if (g_terminal.fd >= 0) tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.saved);
}

bool HoldsTerminal() { return g_terminal.fd >= 0; }

void ReenterTerminalMode() {
  if (g_end_under_way != 0 || g_terminal.fd < 0 || tcgetpgrp(g_terminal.fd) != getpgrp()) return;
  tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.mode);
}

bool ClaimTheEnd() {
  // One thread: a handler that interrupts this finds the flag already set.
  if (g_end_under_way != 0) return false;
  g_end_under_way = 1;
  return true;
}

namespace {

// The words for what cut the run short; plain storage, for the handlers.
constexpr const char* kBreakCut = "the break (Ctrl-C)";

const char* SignalCut(int signo) {
  switch (signo) {
    case SIGINT:
      return kBreakCut;
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

// Once everything is written out: the break shown, or the signal's own end.
[[noreturn]] void FinishEndBySignal() { EndWithoutWritingOut(g_ending_signal); }

// Once the output is written out: what follows it (the trace), then the end.
// A write of its own that the signal interrupted finishes the end itself.
void WriteOutRestBySignal() {
  if (!WriteOutAtEnd(SignalCut(g_ending_signal), FinishEndBySignal)) return;
  FinishEndBySignal();
}

}  // namespace

void EndWithoutWritingOut(int signo) {
  if (signo == SIGINT) {
    // Shown while the terminal is still in the face's mode, which writes the
    // line end as given.
    WriteFromSignal(g_break_echo_fd, g_break_echo, g_break_echo_length);
    RestoreTerminal();
    _exit(kBreakCode);
  }
  RestoreTerminal();
  EndAsTheSignalWould(signo);
  _exit(128 + signo);  // not reached: the signal ends the run
}

void EndBySignal(int signo) {
  g_ending_signal = signo;
  // The computation adds nothing to the output while the handler runs, so
  // what is held stands still; a write under way finishes the end itself.
  if (g_device != nullptr && !g_device->Text().FlushFromSignal(WriteOutRestBySignal)) return;
  WriteOutRestBySignal();
}

int AboveStandardStreams(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

namespace {

// The place of a failure as two groups of four hexadecimal digits: a check
// of the source file's name and the line in it.
void FormatLocation(const std::source_location& where, char (&text)[10]) {
  std::string_view file = where.file_name();
  if (const auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  unsigned crc = 0xFFFF;
  for (const char c : file) {
    crc ^= static_cast<unsigned>(static_cast<unsigned char>(c)) << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) != 0 ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
  }
  std::snprintf(text, sizeof text, "%04X:%04X", crc, where.line() & 0xFFFFu);
}

// The run-time error report, always on the standard output. It takes no
// memory from the heap, which may be what ran out.
void WriteReport(int code, const std::source_location& where) {
  char location[10];
  FormatLocation(where, location);
  char report[48];
  const int length = std::snprintf(report, sizeof report, "Runtime error %03d at %s.\r\n", code, location);
  if (length > 0) WriteAll(STDOUT_FILENO, std::string_view(report, static_cast<std::size_t>(length)));
}

}  // namespace

void EndTheRun(Ending how, int code, const std::source_location& where, const char* why) {
  g_end_under_way = 1;
  // Out of memory, the device may be what could not be made.
  Device* device = how == Ending::kOutOfMemory ? g_device : &TheDevice();
  if (device != nullptr) device->Text().Flush();
  char cut[32];
  if (how == Ending::kBreak) {
    std::snprintf(cut, sizeof cut, "%s", kBreakCut);
  } else if (how == Ending::kQuiet && why != nullptr) {
    std::snprintf(cut, sizeof cut, "%.31s", why);
  } else if (how == Ending::kQuiet) {
    std::snprintf(cut, sizeof cut, "exit code %d", code);
  } else {
    std::snprintf(cut, sizeof cut, "run-time error %03d", code);
  }
  // The break shows first: a trace on the same terminal then ends on a line
  // of its own after it.
  if (how == Ending::kBreak) device->ShowBreak();
  WriteOutAtEnd(cut);
  if (how == Ending::kReport || how == Ending::kOutOfMemory) WriteReport(code, where);
  if (how == Ending::kReport) device->HoldAfterReport();
  RestoreTerminal();
  _exit(code);
}

namespace {

void OnNormalExit() {
  if (!ClaimTheEnd()) return;
  Device& device = TheDevice();
  if (!device.Text().Flush()) EndTheRun(Ending::kReport, kOutputFailed, std::source_location::current());
  WriteOutAtEnd(nullptr);
  RestoreTerminal();
}

std::terminate_handler g_default_terminate = nullptr;

// An exception that no one catches: memory that ran out (anywhere, the
// window's libraries included) ends the run with its own report; anything
// else is a fault, shown as the language shows it, with the terminal put
// back first.
[[noreturn]] void OnTerminate() {
  static volatile sig_atomic_t terminating = 0;
  if (terminating != 0 || g_end_under_way != 0) {
    RestoreTerminal();
    _exit(kOutOfMemory);
  }
  terminating = 1;
  bool out_of_memory = false;
  try {
    if (const std::exception_ptr thrown = std::current_exception()) std::rethrow_exception(thrown);
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  } catch (...) {
  }
  if (out_of_memory) EndTheRun(Ending::kOutOfMemory, kOutOfMemory);
  RestoreTerminal();
  if (g_default_terminate != nullptr) g_default_terminate();
  std::abort();
}

// A standard stream closed when the run began is held by /dev/null, opened
// the wrong way round so that using it fails as it did: no descriptor
// opened later (the window's connection, say) can take its number and
// receive what was meant for it.
void HoldStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

}  // namespace

void PrepareProcess() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  HoldStandardStreams();
  g_default_terminate = std::set_terminate(OnTerminate);
}

void PrepareTheEnd(Device& device) {
  g_device = &device;
  std::atexit(OnNormalExit);
}

void WhenTheRunEnds(EndWriter write_out) { g_write_out_at_end = write_out; }

void RegisterBreakEcho(int fd, std::string_view text) {
  g_break_echo_length = std::min(text.size(), sizeof g_break_echo);
  std::memcpy(g_break_echo, text.data(), g_break_echo_length);
  g_break_echo_fd = fd;
}

}  // namespace console::detail
