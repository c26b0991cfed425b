// The inside of a console face: where its keys or bytes come from, where its
// text goes, and how it shows a break and puts the terminal back.
#pragma once

#include <termios.h>

#include <source_location>
#include <string_view>

#include "console/output.hpp"
#include "console/reader.hpp"

namespace console::detail {

class Device : public ByteSource {
 public:
  // The output the dialogue writes to.
  virtual Output& Text() = 0;
  // Shows the break ("^C" and a line end) and discards keys typed ahead.
  virtual void ShowBreak() = 0;
  // Right after a run-time error report: keeps what the person should see
  // on view until they have seen it (the screen console's picture).
  virtual void HoldAfterReport() {}
};

// The face linked into the program.
Device& TheDevice();

// The exit code of a run ended by the break key.
inline constexpr int kBreakCode = 255;

// How a run ends other than by returning from main.
enum class Ending {
  kReport,       // a run-time error: the report on the standard output
  kBreak,        // the break key: the break shown
  kQuiet,        // ended by the program: nothing more shown
  kOutOfMemory,  // memory ran out: the report, with or without a device
};

// The one way a run ends early: the output still held written out, the
// report or the break shown, the terminal put back, and the process ended
// with `code`.
// `why`: for an end by the program (kQuiet), a few words saying what ended
// it, for the trace's last line ("the window was closed").
[[noreturn]] void EndTheRun(Ending how, int code, const std::source_location& where = std::source_location::current(),
                            const char* why = nullptr);

// Called as the run ends, however it ends, once the output is written out:
// in the end-of-run handler, on the way out of EndTheRun, and at the end by
// a signal (so it keeps to what is safe in a signal handler). `cut` is null
// at a normal end, else a few words telling what cut the run short ("run-time
// error 202", "the break"). At the end by a signal `then` ends the run, and
// the call returns false when it must wait for a write of its own that the
// signal interrupted: that write then calls `then` once it is done. Elsewhere
// `then` is null and the call returns true.
using EndWriter = bool (*)(const char* cut, void (*then)());
void WhenTheRunEnds(EndWriter write_out);

// Starts writing the tree of activations when RECURSIONS_TRACE asks for it
// (recursion_trace.cpp); a file that cannot be written ends the process
// with exit code 2 and one line on the standard error. Before the program's
// main block: on the native faces as the process enters, in the browser
// build as the worker starts the run (web_recursion.cpp).
void StartRecursionTrace();

// True while the program waits for Enter to go on (WaitForEnter) rather
// than for a reply: a face may tell the person which it is.
bool AwaitingEnter();

// Acts on a pending break: the output written out, the break shown, the
// terminal restored, exit code 255. Returns when no break is pending.
void CheckBreak();

// Readies the process before anything else of the console: the standard
// streams held open, and memory that runs out reported. Done once.
void PrepareProcess();

// Installs the break handler (Ctrl-C) and the other signals' handlers, once:
// before the program's main block runs, so that a signal is handled as the
// run's from its start, before its first use of the console too.
void WatchSignals();

// Installs the end-of-run handler for the face's device, with the signals'
// handlers when they are not yet there and job control's for a terminal.
void StartRuntime(Device& device);

// The face's device, made on first use, with the runtime started once it
// stands (its end-of-run handler uses the device).
template <class Face>
Face& StartedDevice() {
  static const bool prepared = (PrepareProcess(), true);
  static Face device;
  static const bool started = (StartRuntime(device), true);
  (void)prepared;
  (void)started;
  return device;
}

// The terminal a face has set in a mode of its own, with the settings it
// found: put back from one place however the run ends, signal handlers
// included.
void HoldTerminal(int fd, const termios& saved, const termios& mode);
// Puts the held terminal back as it was found; safe in a signal handler.
void RestoreTerminal();

// For the signal handler: where to show a break that ends the run at once.
void RegisterBreakEcho(int fd, std::string_view text);

// Notes a press of the break key; the signal handler of Ctrl-C.
void OnInterrupt(int signo);

// A descriptor that becomes readable when the break key is noted: a wait for
// input polls it beside the input.
int BreakWakeFd();

// A descriptor of the console's own moved above 0, 1 and 2, so that a
// program started with a standard stream closed never mistakes it for one.
int AboveStandardStreams(int fd);

}  // namespace console::detail
