// Running the built programs as a person meets them: with pipes or files for
// the standard streams, or on a pseudo-terminal.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

// The path of a built program in the build's bin directory.
std::string ProgramPath(std::string_view name);

// The path of a helper executable built beside the tests.
std::string TestToolPath(std::string_view name);

struct RunOptions {
  std::string input;                                     // fed to standard input through a pipe
  std::optional<std::string> stdin_file;                 // or standard input read from this file
  bool stdin_closed = false;                             // or standard input closed altogether
  std::optional<std::string> stdout_file;                // standard output written to this file
  bool stdout_closed_pipe = false;                       // standard output a pipe whose reader is gone
  std::vector<std::pair<std::string, std::string>> env;  // added to the environment
  std::vector<std::string> unset_env;                    // removed from the environment
  std::chrono::milliseconds timeout{60000};
};

struct RunResult {
  std::string out;  // standard output, when it was a pipe
  std::string err;  // standard error
  int exit_code = -1;
  int signal = 0;  // the signal that ended the child, 0 if none
  bool timed_out = false;
  long max_rss_kb = 0;  // the child's peak resident size
};

// Runs the program in a new session, with no controlling terminal.
RunResult Run(const std::string& path, const RunOptions& options = {});
// The same, with arguments (for the test tools; the programs read none).
RunResult Run(const std::string& path, const std::vector<std::string>& args, const RunOptions& options);

// How a program on a pseudo-terminal is started: as the leader of the
// terminal's session, or as a job of a shell with job control (a process
// group of its own in the foreground, so that a stop signal stops it).
enum class Job { kSessionLeader, kUnderShell };

// A program running on a pseudo-terminal of its own, as its controlling
// terminal and its standard streams.
class PtySession {
 public:
  explicit PtySession(const std::string& path, const std::vector<std::pair<std::string, std::string>>& env = {},
                      const std::vector<std::string>& unset_env = {}, const std::vector<std::string>& args = {},
                      Job job = Job::kSessionLeader);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types bytes at the terminal.
  void Send(std::string_view bytes);
  // Waits until the output shown so far holds `text` after `from`; false on timeout.
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000),
               std::size_t from = 0);
  // Reads what arrives within `quiet` of silence (at most `limit` in all).
  void Drain(std::chrono::milliseconds quiet = std::chrono::milliseconds(200),
             std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  const std::string& Output() const { return output_; }
  // Waits for the program to end; its exit code, or -1 on timeout (the child is then killed).
  int Wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));
  // True while the program has not ended.
  bool Running();
  // Sends a signal to the program (not to a shell it runs under).
  void Signal(int signo);
  // The terminal's settings as they are now.
  termios Settings() const;
  // Changes them, as a shell does when it takes the terminal back.
  void SetSettings(const termios& settings);
  // True once the program is stopped (by job control), within the timeout.
  bool WaitUntilStopped(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  // The terminal's settings before the program started.
  const termios& InitialSettings() const { return initial_; }
  int TerminatingSignal() const { return term_signal_; }
  pid_t Pid() const { return pid_; }

 private:
  bool ReadSome(std::chrono::milliseconds timeout);

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;      // the child: the program, or the shell it runs under
  pid_t program_ = -1;  // the program
  bool reaped_ = false;
  int exit_code_ = -1;
  int term_signal_ = 0;
  termios initial_{};
  std::string output_;
};

// A program a test has started with one pipe to read from (its output, or
// its trace): what has come through the pipe so far, and the program's end.
// Gone with the test, it closes the pipe and kills a program still running.
class PipedChild {
 public:
  PipedChild() = default;
  ~PipedChild();
  PipedChild(const PipedChild&) = delete;
  PipedChild& operator=(const PipedChild&) = delete;

  // The program, and the reading end of its pipe (-1 as the program when it
  // could not be started).
  void Adopt(pid_t pid, int reader);
  bool Started() const { return pid_ > 0; }

  // One read of at most `block` bytes (64 KiB at most), kept; false once
  // the pipe has ended.
  bool ReadSome(std::size_t block);
  void CloseReader();
  void Signal(int signo) const;
  // Reads the rest and waits for the end: the exit code, or 128 and the
  // signal's number.
  int Finish();
  // Waits for the end without reading any more, for `time` at most: the
  // exit code as Finish gives it, or -1 while the program still runs.
  int WaitWithoutReading(std::chrono::milliseconds time);
  const std::string& Received() const { return received_; }

 private:
  int Ended(int status);

  pid_t pid_ = -1;
  int reader_ = -1;
  bool reaped_ = false;
  std::string received_;
};

// True when the settings that matter to a person at the terminal agree.
bool SameTerminalMode(const termios& a, const termios& b);

// Reads a whole file.
std::string ReadFile(const std::string& path);

// The directory of the tests' temporary files: TMPDIR when it names one,
// otherwise /tmp.
std::string TempDirectory();

// A fresh, empty temporary file of its own, recursions-<stem>-XXXXXX in
// TempDirectory() (made with mkstemp), removed with the object: at the end
// of the test that made it however the test ends, a failed assertion or an
// exception included. Whatever the name holds by then goes, a file the test
// or the program made again under it or a fifo alike.
class TempFile {
 public:
  explicit TempFile(std::string_view stem);
  ~TempFile();
  TempFile(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  TempFile& operator=(TempFile&&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A fresh, empty directory of its own, recursions-<stem>-XXXXXX in
// TempDirectory(), removed with everything in it with the object.
class TempDir {
 public:
  explicit TempDir(std::string_view stem);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A temporary file holding `head` and then `blanks` NUL bytes, which the
// programs read as blanks, with no line end: a line of any length that costs
// no disk space.
TempFile LongLineFile(std::string_view head, std::uint64_t blanks);

// The path of a fresh, empty temporary file, as TempFile makes it. The caller
// removes it; whatever is left under the name when the process ends is
// removed then. TempFile, which removes it at once, is the one to use.
std::string TempPath(std::string_view stem);

}  // namespace support
