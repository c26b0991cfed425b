// The programs' work runs on a stack of the console's own choosing, so that
// the nesting limits end the run with error 202 whatever stack the caller's
// limits (ulimit -s) would have given the process.
//
// The native builds link every program with --wrap=main: the process enters
// here, readies itself, and runs the program's main on a thread whose stack
// is kWorkStackBytes. That thread is the run's only thread of work; the
// first one only waits, with every signal blocked, so that the signals
// reach the work as they would reach a program of one thread.
#include <pthread.h>
#include <signal.h>

#include <cstddef>
#include <cstdlib>

#include "console/console.hpp"
#include "console/device.hpp"

extern "C" int __real_main(int argc, char** argv, char** envp);

namespace {

// The deepest run of any program at its nesting limit takes under 0.4 MiB
// in the sanitizer build and under 0.1 MiB optimised; the drawing window's
// libraries draw from the deepest activation too. Pages not touched cost
// nothing.
constexpr std::size_t kWorkStackBytes = std::size_t{4} << 20;

struct MainCall {
  int argc;
  char** argv;
  char** envp;
  sigset_t signals;  // the signal mask the process started with
};

void* RunMain(void* argument) {
  const MainCall& call = *static_cast<const MainCall*>(argument);
  console::detail::WatchSignals();
  pthread_sigmask(SIG_SETMASK, &call.signals, nullptr);
  // The run ends here, on this stack: the end-of-run handlers run on it too.
  std::exit(__real_main(call.argc, call.argv, call.envp));
}

}  // namespace

extern "C" int __wrap_main(int argc, char** argv, char** envp) {
  console::detail::PrepareProcess();
  console::detail::StartRecursionTrace();
  static MainCall call{argc, argv, envp, {}};
  // Blocked here before the work starts, so that no signal ever lands on
  // this thread; the work takes the mask the process started with.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &call.signals);
  pthread_attr_t attributes;
  pthread_t work;
  if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, kWorkStackBytes) != 0 ||
      pthread_create(&work, &attributes, RunMain, &call) != 0) {
    console::detail::EndTheRun(console::detail::Ending::kOutOfMemory, console::kOutOfMemory);
  }
  pthread_join(work, nullptr);
  return 0;  // not reached: the work ends the process
}
