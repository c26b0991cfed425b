// Runs a program the way a hostile or unusual start would leave it:
//   limited [options] -- program [arguments]
//   --ignore NAME   the signal (HUP, INT, TERM, QUIT, TSTP) ignored, as nohup
//                   or a shell's background job leaves it
//   --stack KIB     the stack limit (ulimit -s)
//   --memory KIB    the address space limit (ulimit -v)
//   --file-size KIB the size a file may be written to (ulimit -f, in KiB)
//   --files N       the number of descriptors the program may hold (ulimit -n)
//   --close FD      the descriptor closed
//   --stdin PATH    standard input read from the file
//   --stdout PATH   standard output written to the file
// Exits 125 when it cannot set the program up, 127 when it cannot run it.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int SignalNamed(const std::string& name) {
  if (name == "HUP") return SIGHUP;
  if (name == "INT") return SIGINT;
  if (name == "TERM") return SIGTERM;
  if (name == "QUIT") return SIGQUIT;
  if (name == "TSTP") return SIGTSTP;
  return -1;
}

bool Limit(int resource, const char* count, rlim_t unit = 1024) {
  const rlim_t value = static_cast<rlim_t>(std::strtoull(count, nullptr, 10)) * unit;
  const rlimit limit{value, value};
  return setrlimit(resource, &limit) == 0;
}

bool Redirect(const char* path, int fd, int flags) {
  const int opened = open(path, flags, 0644);
  if (opened < 0) return false;
  if (opened != fd) {
    dup2(opened, fd);
    close(opened);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int i = 1;
  for (; i + 1 < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
    const std::string option = argv[i];
    const char* value = argv[i + 1];
    bool ok = true;
    if (option == "--ignore") {
      const int signo = SignalNamed(value);
      ok = signo > 0 && signal(signo, SIG_IGN) != SIG_ERR;
    } else if (option == "--stack") {
      ok = Limit(RLIMIT_STACK, value);
    } else if (option == "--memory") {
      ok = Limit(RLIMIT_AS, value);
    } else if (option == "--file-size") {
      ok = Limit(RLIMIT_FSIZE, value);
    } else if (option == "--files") {
      ok = Limit(RLIMIT_NOFILE, value, 1);
    } else if (option == "--close") {
      ok = close(std::atoi(value)) == 0;
    } else if (option == "--stdin") {
      ok = Redirect(value, 0, O_RDONLY);
    } else if (option == "--stdout") {
      ok = Redirect(value, 1, O_WRONLY | O_CREAT | O_TRUNC);
    } else {
      ok = false;
    }
    if (!ok) return 125;
  }
  if (i + 1 >= argc) return 125;
  execv(argv[i + 1], argv + i + 1);
  return 127;
}
