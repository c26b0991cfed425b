// The signals that reach a run, watched from its start: the break key
// (Ctrl-C), the requests to end it (SIGTERM, SIGHUP, SIGQUIT), job control,
// the crashes, and the signals that would end a run without a word (a
// closed pipe, a file grown to its size limit).
#include "console/signals.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "console/device.hpp"

namespace console::detail {

namespace {

volatile sig_atomic_t g_break_pending = 0;
// Written to when the break key is noted, so that a wait for input that
// began just before sees it too.
int g_break_pipe[2] = {-1, -1};

// How long a run asked to end may still take to write its output out: a
// reader that takes nothing more does not keep it going for ever.
constexpr unsigned kEndingSeconds = 5;
volatile sig_atomic_t g_asked_to_end = 0;  // the signal that asked

void OnEndingTooLong(int) { EndWithoutWritingOut(g_asked_to_end); }

// The end must come within kEndingSeconds of the first request.
void SetDeadline(int signo) {
  if (g_asked_to_end != 0) return;
  g_asked_to_end = signo;
  struct sigaction action {};
  action.sa_handler = OnEndingTooLong;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  alarm(kEndingSeconds);
}

}  // namespace

void OnInterrupt(int) {
  const int saved_errno = errno;
  if (g_break_pending != 0) {
    // A second break while the first waits: the computation may not touch
    // the console for hours, so the run ends now, with the output held so
    // far written out as the first break would have, within the time an
    // end asked for may take. An end already under way (the first break's
    // own, held up by a slow reader) goes on within that time too.
    SetDeadline(SIGINT);
    if (ClaimTheEnd()) EndBySignal(SIGINT);
    errno = saved_errno;
    return;  // a write under way ends the run once it returns
  }
  g_break_pending = 1;
  if (g_break_pipe[1] >= 0) {
    const ssize_t woken = write(g_break_pipe[1], "x", 1);
    (void)woken;
  }
  errno = saved_errno;
}

int BreakWakeFd() { return g_break_pipe[0]; }

void CheckBreak() {
  if (g_break_pending != 0) EndTheRun(Ending::kBreak, kBreakCode);
}

void EndAsTheSignalWould(int signo) {
  signal(signo, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signo);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signo);
}

namespace {

// SIGTERM and SIGHUP: the output held so far written out, the terminal put
// back, then the signal's own end. The terminal goes back first, in case
// the writing out takes too long. The same request again (timeout(1) sends
// it twice, to the program and to its group) changes nothing; an end
// already under way goes on.
void OnTermination(int signo) {
  const int saved_errno = errno;
  RestoreTerminal();
  SetDeadline(signo);
  if (ClaimTheEnd()) EndBySignal(signo);
  errno = saved_errno;
}

// Ctrl-Z or a stop from the shell: the terminal is the shell's while the run
// is stopped, and the face's again once it is continued.
void OnStop(int signo);

void WatchStop() {
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
}

void OnStop(int) {
  const int saved_errno = errno;
  RestoreTerminal();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);  // stopped here until continued
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  WatchStop();
  ReenterTerminalMode();
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  ReenterTerminalMode();
  errno = saved_errno;
}

// Installs the handler unless the signal was ignored when the run began: a
// run started to ignore hang-ups (nohup) or breaks (a background job) keeps
// ignoring them.
void Watch(int signo, void (*handler)(int), int flags) {
  struct sigaction found {};
  if (sigaction(signo, nullptr, &found) != 0 || found.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signo, &action, nullptr);
}

#if !defined(__EMSCRIPTEN__)

// A crash (a fault, an abort) or SIGQUIT: the terminal put back, then the
// signal handled as it was before the run took it, so that the shell's
// report ("Segmentation fault") is the last thing shown, or a sanitizer's
// report is written as it would have been.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGQUIT};
struct sigaction g_before_crash[NSIG] = {};

void OnCrash(int signo, siginfo_t* info, void*) {
  RestoreTerminal();
  sigaction(signo, &g_before_crash[signo], nullptr);
  // A fault happens again, to the handling from before, as soon as this
  // returns; a signal that was sent is sent again.
  const bool fault = signo == SIGSEGV || signo == SIGBUS || signo == SIGILL || signo == SIGFPE;
  if (!fault || info == nullptr || info->si_code <= 0) raise(signo);
}

// The crash handlers run on a stack of their own, for a crash of the
// program's own stack.
void WatchCrashes() {
  static char crash_stack[1 << 16];
  stack_t found{};
  if (sigaltstack(nullptr, &found) == 0 && (found.ss_flags & SS_DISABLE) != 0) {
    stack_t own{};
    own.ss_sp = crash_stack;
    own.ss_size = sizeof crash_stack;
    sigaltstack(&own, nullptr);
  }
  for (const int signo : kCrashSignals) {
    struct sigaction found_action {};
    if (sigaction(signo, nullptr, &found_action) != 0) continue;
    if (signo == SIGQUIT && found_action.sa_handler == SIG_IGN) continue;
    g_before_crash[signo] = found_action;
    struct sigaction action {};
    action.sa_sigaction = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigaction(signo, &action, nullptr);
  }
}

#else

void WatchCrashes() {}

#endif

}  // namespace

void WatchSignals() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  if (pipe2(g_break_pipe, O_NONBLOCK | O_CLOEXEC) == 0) {
    g_break_pipe[0] = AboveStandardStreams(g_break_pipe[0]);
    g_break_pipe[1] = AboveStandardStreams(g_break_pipe[1]);
  } else {
    g_break_pipe[0] = g_break_pipe[1] = -1;
  }
  // No restart: a waiting read returns and sees the break, and a write
  // that waits for a slow reader returns with what it took.
  Watch(SIGINT, OnInterrupt, 0);
  Watch(SIGTERM, OnTermination, 0);
  Watch(SIGHUP, OnTermination, 0);
  WatchCrashes();
  // A closed pipe, or a file at the size limit (ulimit -f), is a failed
  // write (101), not a silent death.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void StartRuntime(Device& device) {
  PrepareTheEnd(device);
  WatchSignals();
  if (HoldsTerminal()) {
    struct sigaction found {};
    if (sigaction(SIGTSTP, nullptr, &found) == 0 && found.sa_handler != SIG_IGN) WatchStop();
    Watch(SIGCONT, OnContinue, SA_RESTART);
  }
}

}  // namespace console::detail
