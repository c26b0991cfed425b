// What the signal handlers of a run (signals.cpp) and its end (ending.cpp)
// share. Everything here but PrepareTheEnd is safe in a signal handler.
#pragma once

namespace console::detail {

class Device;

// The device whose output every end writes out, and the handler of the
// normal end; from the start of the run's signal watching.
void PrepareTheEnd(Device& device);

// True when a face has set the terminal in a mode of its own.
bool HoldsTerminal();

// Claims the end of the run: true for the first caller, false once an end
// is under way (its output then being written out for the last time).
bool ClaimTheEnd();

// The end of a run by a signal, once claimed: the second break (SIGINT), a
// request to end (SIGTERM) or a hang-up (SIGHUP). The output held so far is
// written out, then the break is shown and the run ends with exit code 255
// (SIGINT), or the terminal is put back and the signal ends the run as it
// would have without a handler. Returns only when the signal came in the
// middle of a write of the output's own: that write ends the run as soon as
// it returns, with nothing written twice.
void EndBySignal(int signo);

// Ends the run by the signal now, whatever is still held: the terminal put
// back, the break shown and exit code 255 for SIGINT, else the signal's own
// end. For an end by a signal that takes too long.
[[noreturn]] void EndWithoutWritingOut(int signo);

// Ends the run as the signal would have without a handler: its default
// action restored, the signal unblocked and raised again.
void EndAsTheSignalWould(int signo);

// Takes the face's terminal mode again, once the run is in the foreground
// and not ending: a run continued in the background would only be stopped
// again by it.
void ReenterTerminalMode();

}  // namespace console::detail
