/*
 * Starts programs for the tests as child processes and gathers their output and how they ended.
 * Run feeds and reads pipes until the program is done, PtySession keeps a program on a
 * pseudo-terminal for a test to type into, and PipedChild takes over a child already started and
 * reads it at the test's pace. The two classes wait for their child once and note it in reaped_,
 * since a process id is free for reuse after that. Output of a session is gathered only while one
 * of its methods reads. The end of the file makes temporary files and directories and removes them
 * again.
 */
#include "support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace support {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// Called in the child after fork, so the test's own environment stays as it is. Removal comes
// first: a name in both lists ends up set.
void SetEnvironment(const std::vector<std::pair<std::string, std::string>>& env,
                    const std::vector<std::string>& unset_env) {
  for (const auto& name : unset_env) unsetenv(name.c_str());
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
}

// `args` leaves out the program's name, for which the path stands in argv[0]. If execv fails,
// _exit ends the child without running the exit handlers copied from the test process, RemoveLeft
// among them.
[[noreturn]] void Exec(const std::string& path, const std::vector<std::string>& args) {
  // Restore default signal handling the test runner may have changed.
  signal(SIGPIPE, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  // A blocked mask and ignored signals both survive execv. Run ignores SIGPIPE in the test
  // process, so without these resets the program would inherit that.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  _exit(127);
}

// The shell of a job: the session leader on the terminal, which runs the
// program in a process group of its own in the foreground, tells its process
// id on `told`, waits while it is stopped and continued, and ends as it does.
[[noreturn]] void RunAsJob(const std::string& path, const std::vector<std::string>& args, int told) {
  const pid_t program = fork();
  if (program < 0) _exit(127);
  if (program == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_IGN);  // taking the foreground from the shell's group
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    Exec(path, args);
  }
  // Set on both sides of the fork, so the group exists before the id is told, whichever process
  // runs first.
  setpgid(program, program);
  const ssize_t sent = write(told, &program, sizeof program);
  (void)sent;
  close(told);
  int status = 0;
  // The two flags make waitpid return for a stop or a continuation too; neither test below matches
  // then, and the loop waits on.
  while (waitpid(program, &status, WUNTRACED | WCONTINUED) == program || errno == EINTR) {
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
      // Ends by the same signal, so that whoever waits for the shell sees what befell the program.
      // The _exit is reached only if the raised signal did not end the shell.
      signal(WTERMSIG(status), SIG_DFL);
      raise(WTERMSIG(status));
      _exit(128 + WTERMSIG(status));
    }
  }
  _exit(127);
}

// An end by signal 9 gives term_signal 9 and exit_code 137, as a shell reports it. A normal exit
// leaves term_signal as the caller had it.
void DecodeStatus(int status, int& exit_code, int& term_signal) {
  if (WIFEXITED(status)) {
    exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    term_signal = WTERMSIG(status);
    exit_code = 128 + term_signal;
  }
}

}  // namespace

std::string ProgramPath(std::string_view name) { return std::string(RECURSIONS_BIN_DIR) + "/" + std::string(name); }

std::string TestToolPath(std::string_view name) {
  return std::string(RECURSIONS_TEST_TOOL_DIR) + "/" + std::string(name);
}

RunResult Run(const std::string& path, const RunOptions& options) { return Run(path, {}, options); }

// One poll loop feeds the input and reads both outputs, so neither side can block the other on a
// full pipe. A single deadline covers the loop and the wait for the end after it.
RunResult Run(const std::string& path, const std::vector<std::string>& args, const RunOptions& options) {
  // A program that ends before it has read all its input (memory run out,
  // an error report) closes the pipe: the write then fails with EPIPE, which
  // ends the feeding, instead of the signal ending the test.
  static const bool pipe_signal_ignored = (signal(SIGPIPE, SIG_IGN), true);
  (void)pipe_signal_ignored;
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  const bool feed_input = !options.stdin_file && !options.stdin_closed;
  // Close-on-exec rids the program of the original pipe ends, while the copies dup2 makes stay
  // open. Otherwise it would hold the write end of its own input and never see that input end.
  if (feed_input && pipe2(in_pipe, O_CLOEXEC) != 0) Fail("pipe");
  if (!options.stdout_file && pipe2(out_pipe, O_CLOEXEC) != 0) Fail("pipe");
  if (pipe2(err_pipe, O_CLOEXEC) != 0) Fail("pipe");

  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    setsid();
    if (feed_input) {
      dup2(in_pipe[0], 0);
    } else if (options.stdin_file) {
      const int fd = open(options.stdin_file->c_str(), O_RDONLY);
      // 126 tells a redirection that failed from a program that could not be started, 127.
      if (fd < 0) _exit(126);
      dup2(fd, 0);
      close(fd);
    } else {
      close(0);
    }
    if (options.stdout_file) {
      const int fd = open(options.stdout_file->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) _exit(126);
      dup2(fd, 1);
      close(fd);
    } else {
      dup2(out_pipe[1], 1);
    }
    dup2(err_pipe[1], 2);
    SetEnvironment(options.env, options.unset_env);
    Exec(path, args);
  }

  // The parent must drop the child's ends: while it held a write end itself, the outputs would
  // never come to their end.
  if (feed_input) close(in_pipe[0]);
  if (!options.stdout_file) close(out_pipe[1]);
  close(err_pipe[1]);

  RunResult result;
  int in_fd = feed_input ? in_pipe[1] : -1;
  int out_fd = options.stdout_file ? -1 : out_pipe[0];
  int err_fd = err_pipe[0];
  if (options.stdout_closed_pipe && out_fd >= 0) {
    close(out_fd);
    out_fd = -1;
  }
  std::size_t written = 0;
  // A blocking write of a large input could wait on a program that itself waits for its output to
  // be read.
  if (in_fd >= 0) fcntl(in_fd, F_SETFL, O_NONBLOCK);
  if (in_fd >= 0 && options.input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  const auto deadline = Clock::now() + options.timeout;
  // Only the outputs keep the loop going; input not yet taken when both have ended is dropped.
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    // With 2500 ms left this waits 1000 at most, then looks at the deadline again. After an
    // interrupted poll each revents is still 0, so the loop below does nothing.
    const int ready = poll(fds, static_cast<nfds_t>(n), static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) Fail("poll");
    for (int i = 0; i < n; ++i) {
      // A hang-up or an error sets revents as well, and the read or write below then finds out
      // which it is.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in_fd) {
        const ssize_t w = write(in_fd, options.input.data() + written, options.input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        // Any other error, such as EPIPE, counts the rest as written, so that the input is closed
        // just below.
        if (w < 0 && errno != EAGAIN && errno != EINTR) written = options.input.size();
        if (written >= options.input.size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buf[65536];
      const ssize_t r = read(fds[i].fd, buf, sizeof buf);
      if (r > 0) {
        (fds[i].fd == out_fd ? result.out : result.err).append(buf, static_cast<std::size_t>(r));
      } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
        close(fds[i].fd);
        if (fds[i].fd == out_fd)
          out_fd = -1;
        else
          err_fd = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  if (out_fd >= 0) close(out_fd);
  if (err_fd >= 0) close(err_fd);
  int status = 0;
  while (true) {
    rusage usage{};
    // A program may close its outputs and run on, so its end is polled for until the deadline.
    // Once it has been killed, the wait may block. wait4 is used because it also gives this
    // child's own memory peak.
    const pid_t w = wait4(pid, &status, result.timed_out ? 0 : WNOHANG, &usage);
    if (w == pid) {
      result.max_rss_kb = usage.ru_maxrss;
      break;
    }
    if (w < 0 && errno != EINTR) Fail("waitpid");
    if (Clock::now() > deadline) {
      result.timed_out = true;
      kill(pid, SIGKILL);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  DecodeStatus(status, result.exit_code, result.signal);
  return result;
}

PtySession::PtySession(const std::string& path, const std::vector<std::pair<std::string, std::string>>& env,
                       const std::vector<std::string>& unset_env, const std::vector<std::string>& args, Job job) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) Fail("openpty");
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Taken before the fork, so these are the settings before the program can change them. The
  // parent keeps the slave side open, which lets Settings work after the program has ended.
  tcgetattr(slave_, &initial_);
  // Under a shell, the shell tells the program's process id on this pipe.
  int told[2] = {-1, -1};
  if (job == Job::kUnderShell && pipe2(told, O_CLOEXEC) != 0) Fail("pipe");
  pid_ = fork();
  if (pid_ < 0) Fail("fork");
  if (pid_ == 0) {
    // Only a session leader without a terminal can take one as its controlling terminal, so setsid
    // must come before the ioctl.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, 0);
    dup2(slave_, 1);
    dup2(slave_, 2);
    SetEnvironment(env, unset_env);
    if (job == Job::kUnderShell) RunAsJob(path, args, told[1]);
    Exec(path, args);
  }
  // pid_ is the child to wait for, program_ the one to signal; they differ only under a shell.
  program_ = pid_;
  if (job == Job::kUnderShell) {
    // Closed before the read, so that a shell that dies early gives an end of file here and not an
    // endless wait.
    close(told[1]);
    pid_t program = -1;
    if (read(told[0], &program, sizeof program) != static_cast<ssize_t>(sizeof program)) Fail("job start");
    close(told[0]);
    program_ = program;
  }
}

PtySession::~PtySession() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtySession::Send(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = write(master_, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      Fail("write to terminal");
    }
    done += static_cast<std::size_t>(w);
  }
}

// False stands alike for silence, an end and an error; callers go by their own deadlines.
bool PtySession::ReadSome(std::chrono::milliseconds timeout) {
  pollfd fd{master_, POLLIN, 0};
  const int ready = poll(&fd, 1, static_cast<int>(timeout.count()));
  if (ready <= 0) return false;
  char buf[65536];
  const ssize_t r = read(master_, buf, sizeof buf);
  if (r <= 0) return false;
  output_.append(buf, static_cast<std::size_t>(r));
  return true;
}

// Searches all output since `from`, so text that came before the call counts too. The search
// precedes the deadline check, so text from the last read is still found.
bool PtySession::WaitFor(std::string_view text, std::chrono::milliseconds timeout, std::size_t from) {
  const auto deadline = Clock::now() + timeout;
  while (output_.find(text, from) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    ReadSome(std::min(left, std::chrono::milliseconds(100)));
  }
  return true;
}

void PtySession::Drain(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline && ReadSome(quiet)) {
  }
}

// Reads while it waits, since a program blocked on a full terminal would never end. After a
// timeout the program is killed and this and later calls return -1.
int PtySession::Wait(std::chrono::milliseconds timeout) {
  if (reaped_) return exit_code_;
  const auto deadline = Clock::now() + timeout;
  while (true) {
    int status = 0;
    const pid_t w = waitpid(pid_, &status, WNOHANG);
    if (w == pid_) {
      reaped_ = true;
      DecodeStatus(status, exit_code_, term_signal_);
      // What the program wrote last may still be in the terminal after it has ended.
      Drain(std::chrono::milliseconds(50), std::chrono::milliseconds(2000));
      return exit_code_;
    }
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      reaped_ = true;
      exit_code_ = -1;
      return -1;
    }
    ReadSome(std::chrono::milliseconds(10));
  }
}

// Finding the program ended also reaps it and stores its status; a later Wait then returns that at
// once, without reading further output.
bool PtySession::Running() {
  if (reaped_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    reaped_ = true;
    DecodeStatus(status, exit_code_, term_signal_);
    return false;
  }
  return true;
}

void PtySession::Signal(int signo) { kill(program_, signo); }

termios PtySession::Settings() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

void PtySession::SetSettings(const termios& settings) { tcsetattr(slave_, TCSANOW, &settings); }

bool PtySession::WaitUntilStopped(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // The state is the first field after the command's name in parentheses.
    const std::string stat = ReadFile("/proc/" + std::to_string(program_) + "/stat");
    // The last parenthesis counts, as the name may hold some itself: in "7 (a)b) T 1" it is at 6
    // and the state at 8.
    const auto close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T') return true;
    ReadSome(std::chrono::milliseconds(10));
  }
  return false;
}

PipedChild::~PipedChild() {
  CloseReader();
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void PipedChild::Adopt(pid_t pid, int reader) {
  pid_ = pid;
  reader_ = reader;
}

// True means that another call may bring more, also after an interrupted read; false means the
// end, an error or a closed reader.
bool PipedChild::ReadSome(std::size_t block) {
  if (reader_ < 0) return false;
  char bytes[std::size_t{1} << 16];
  const ssize_t n = read(reader_, bytes, std::min(block, sizeof bytes));
  if (n > 0) received_.append(bytes, static_cast<std::size_t>(n));
  return n > 0 || (n < 0 && errno == EINTR);
}

void PipedChild::CloseReader() {
  if (reader_ >= 0) close(reader_);
  reader_ = -1;
}

void PipedChild::Signal(int signo) const { kill(pid_, signo); }

// Reads to the end before waiting, because a child blocked on a full pipe would not exit. There is
// no time limit.
int PipedChild::Finish() {
  while (ReadSome(std::size_t{1} << 16)) {
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  return Ended(status);
}

// Here the pipe is left to fill. -1 means the child still runs and is not reaped, so Finish or the
// destructor can still wait for it.
int PipedChild::WaitWithoutReading(std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) return Ended(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

int PipedChild::Ended(int status) {
  reaped_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The control flags, c_cflag, and the line speeds are not compared.
bool SameTerminalMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A file that cannot be opened reads as empty, which lets callers poll for one not yet written.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The blanks are zero bytes that ftruncate adds without writing them: a head of 3 and 1000 blanks
// make a file of 1003 bytes.
TempFile LongLineFile(std::string_view head, std::uint64_t blanks) {
  TempFile file("long-line");
  const std::string& path = file.Path();
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) Fail("open " + path);
  const bool ok = write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                  ftruncate(fd, static_cast<off_t>(head.size() + blanks)) == 0;
  close(fd);
  if (!ok) Fail("write " + path);
  return file;
}

std::string TempDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

namespace {

// The X's are replaced in place, so the path returned is the real one, and it already exists,
// which keeps the name taken.
std::string MadeTemp(std::string_view stem, bool directory) {
  std::string path = TempDirectory() + "/recursions-" + std::string(stem) + "-XXXXXX";
  if (directory) {
    if (mkdtemp(path.data()) == nullptr) Fail("mkdtemp " + path);
  } else {
    const int fd = mkstemp(path.data());
    if (fd < 0) Fail("mkstemp " + path);
    close(fd);
  }
  return path;
}

// The paths TempPath handed out, removed at the end of the process.
std::vector<std::string>& LeftToRemove() {
  // Never deleted, so the list still exists when RemoveLeft runs at exit, whatever the order of
  // static destruction.
  static auto* paths = new std::vector<std::string>;
  return *paths;
}

void RemoveLeft() {
  for (const std::string& path : LeftToRemove()) unlink(path.c_str());
}

}  // namespace

TempFile::TempFile(std::string_view stem) : path_(MadeTemp(stem, false)) {}

TempFile::~TempFile() {
  if (!path_.empty()) unlink(path_.c_str());
}

// The empty path marks the source as owning nothing, so its destructor does not remove the file.
TempFile::TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TempDir::TempDir(std::string_view stem) : path_(MadeTemp(stem, true)) {}

TempDir::~TempDir() {
  // With an error code remove_all reports failure without throwing a filesystem error out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempPath(std::string_view stem) {
  // The static registers the removal once, on the first call, however many paths follow.
  static const bool registered = std::atexit(RemoveLeft) == 0;
  (void)registered;
  std::string path = MadeTemp(stem, false);
  LeftToRemove().push_back(path);
  return path;
}

}  // namespace support
