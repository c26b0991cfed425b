// The tree of activations written as the run goes, to the file named by
// RECURSIONS_TRACE ("-" for the standard error):
//     Fact(n=3)
//       Fact(n=2)
//         Fact(n=1)
//         = 1
//       = 2
//     = 6
// One line for each entry, the routine with its arguments, indented two
// blanks for each open activation around it; one line "= result" at the
// entry's indent as a routine with a result returns; a value an activation
// comes to hold as "v=5" at its entry's indent. A run cut short ends the
// tree with one line that says what cut it:
//     # cut short: run-time error 202
//
// The lines are held in a block of fixed size and written, whole lines
// only, when it is full and as the run ends, however it ends, so memory
// stays the same however long the run and the tree never ends in the middle
// of a line. A file that cannot be opened for writing is refused at the
// start; one that fails later is given up, the run going on as before, and
// one line on the standard error says so at the end.
//
// A trace that names the file the output goes to (/dev/stdout with the
// output sent to a file, say) is written through the output itself, so
// that the dialogue and the tree stand in the file in the order they were
// made, neither overwriting the other.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/device.hpp"
#include "console/recursion.hpp"
#include "console/shown_value.hpp"

namespace console::detail {

namespace {

constexpr const char* kVariable = "RECURSIONS_TRACE";
constexpr std::string_view kCutMark = "# cut short: ";

// Where the lines go: a descriptor of the trace's own, or the run's output,
// for a trace that names the output's own file.
enum class Sink { kOwn, kOutput };

class TreeTrace final : public recursion::Watcher {
 public:
  TreeTrace(int fd, Sink sink, std::string_view path, bool own_file)
      : fd_(fd), sink_(sink), own_file_(own_file), crlf_(isatty(fd) != 0) {
    // Made now, while the heap may be used: the end may come in a signal
    // handler, where only plain storage may.
    const std::string shown = ShownValue(path);
    std::snprintf(failure_, sizeof failure_,
                  "%s: %s names \"%s\", which could not be written in full: ", program_invocation_short_name, kVariable,
                  shown.c_str());
  }

  void Entered() override {
    const recursion::Frame& frame = recursion::Stack().back();
    char* out = Room(depth_, recursion::LabelRoom(frame));
    out = recursion::WriteLabel(out, frame);
    Ended(out);
    ++depth_;
  }

  void Holds(std::string_view name, const recursion::Value& value) override {
    char* out = Room(depth_ - 1, name.size() + 1 + recursion::kShownRoom);
    out = Copy(out, name);
    *out++ = '=';
    out = recursion::WriteShown(out, value);
    Ended(out);
  }

  void Returned(const recursion::Value* result) override {
    --depth_;
    if (result == nullptr) return;
    char* out = Room(depth_, 2 + recursion::kShownRoom);
    out = Copy(out, "= ");
    out = recursion::WriteShown(out, *result);
    Ended(out);
  }

  // As the run ends: the complete lines held written out, then `cut` on a
  // line of its own when the run was cut short, then the failure told on
  // the standard error. Safe in a signal handler. When the signal came in
  // the middle of one of the trace's own writes, whose progress is not
  // known until it returns, it writes nothing and returns false: that write,
  // once it returns, writes out the rest and then calls `then`.
  bool WriteOut(const char* cut, void (*then)()) {
    if (writing_.load(std::memory_order_seq_cst)) {
      cut_.store(cut, std::memory_order_release);
      then_.store(then, std::memory_order_release);
      return false;
    }
    Finish(cut);
    return true;
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;

  static char* Copy(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }

  // The block's room for a line of `text` characters after the indent of
  // `depth` open activations, with its line end: the indent written, and
  // where the text goes. A line too long for a block goes through `long_`.
  char* Room(std::int64_t depth, std::size_t text) {
    const std::size_t indent = 2 * static_cast<std::size_t>(std::max<std::int64_t>(depth, 0));
    const std::size_t need = indent + text + 2;
    char* out = nullptr;
    if (need > kBlock) {
      long_.assign(need, ' ');
      out = long_.data();
    } else {
      if (used_ + need > kBlock) Spill();
      out = buffer_ + used_;
    }
    std::memset(out, ' ', indent);
    return out + indent;
  }

  // The line that Room began ends at `end`.
  void Ended(char* end) {
    if (!long_.empty()) {
      Put(std::string_view(long_.data(), static_cast<std::size_t>(end - long_.data())));
      long_.clear();
    } else {
      used_ = static_cast<std::size_t>(end - buffer_);
    }
    EndLine();
  }

  void Put(std::string_view text) {
    while (!text.empty()) {
      if (used_ == kBlock) Spill();
      const std::size_t n = std::min(text.size(), kBlock - used_);
      std::memcpy(buffer_ + used_, text.data(), n);
      used_ += n;
      text.remove_prefix(n);
    }
  }

  void EndLine() {
    Put(crlf_ ? std::string_view("\r\n") : std::string_view("\n"));
    if (sink_ == Sink::kOutput && output_ == nullptr) {
      output_ = &TheDevice().Text();
      // The screen console on a terminal writes there, not to the file.
      if (output_->Fd() != fd_) sink_ = Sink::kOwn;
    }
    if (sink_ == Sink::kOutput) {
      // Handed over whole: the output never writes half of it.
      output_->PutWhole(std::string_view(buffer_, used_));
      output_->OperationDone();
      used_ = 0;
      return;
    }
    complete_.store(used_, std::memory_order_release);
  }

  // A full block: the complete lines go out, and the line begun moves to
  // the start of the block. A line never fills a block by itself (the
  // deepest indent is a few thousand blanks), but one that did would go
  // out as it stands.
  void Spill() {
    std::size_t whole = complete_.load(std::memory_order_relaxed);
    if (whole == 0) whole = used_;
    WriteHeld(whole, true);
    // The count of complete lines goes first: a signal handler that looks
    // in between finds nothing left to write.
    complete_.store(0, std::memory_order_release);
    sent_.store(0, std::memory_order_release);
    written_ += static_cast<off_t>(whole);
    used_ -= whole;
    std::memmove(buffer_, buffer_ + whole, used_);
  }

  // Writes the block up to `to` from where the writes have got; given up on
  // the first failure. `interruptible`: the run's own writes, in the middle
  // of which a signal may come to end the run.
  void WriteHeld(std::size_t to, bool interruptible) {
    while (true) {
      const std::size_t from = sent_.load(std::memory_order_relaxed);
      if (from >= to || fd_ < 0) return;
      // From here until the count holds what the write took, a signal
      // handler cannot tell what has been written: it leaves the rest to
      // this loop.
      if (interruptible) writing_.store(true, std::memory_order_seq_cst);
      std::atomic_signal_fence(std::memory_order_seq_cst);
      const ssize_t n = write(fd_, buffer_ + from, to - from);
      const int error = errno;
      if (n > 0) sent_.store(from + static_cast<std::size_t>(n), std::memory_order_release);
      std::atomic_signal_fence(std::memory_order_seq_cst);
      if (interruptible) {
        writing_.store(false, std::memory_order_seq_cst);
        EndIfAsked();
      }
      if (n > 0 || (n < 0 && error == EINTR)) continue;
      if (n < 0 && error == EAGAIN && WaitUntilWritable(fd_)) continue;
      // A file keeps the tree to the end of its last whole line.
      std::size_t kept = sent_.load(std::memory_order_relaxed);
      while (kept > 0 && buffer_[kept - 1] != '\n') --kept;
      Fail(n == 0 ? EIO : error, kept);
    }
  }

  // Once a write has returned: a signal that came during it ends the run now.
  void EndIfAsked() {
    void (*then)() = then_.load(std::memory_order_acquire);
    if (then == nullptr) return;
    Finish(cut_.load(std::memory_order_acquire));
    then();
  }

  void Finish(const char* cut) {
    std::size_t to = 0;
    if (sink_ == Sink::kOwn) {
      to = complete_.load(std::memory_order_acquire);
      WriteHeld(to, false);
    }
    if (cut != nullptr && fd_ >= 0) {
      // Built in plain storage: this may run in a signal handler.
      char line[96];
      std::size_t length = 0;
      const auto add = [&](std::string_view text) {
        const std::size_t n = std::min(text.size(), sizeof line - length);
        std::memcpy(line + length, text.data(), n);
        length += n;
      };
      add(kCutMark);
      add(std::string_view(cut, std::min<std::size_t>(std::strlen(cut), 64)));
      add(crlf_ ? "\r\n" : "\n");
      if (!WriteAll(fd_, std::string_view(line, length))) Fail(errno, to);
    }
    if (sink_ == Sink::kOwn) {
      complete_.store(0, std::memory_order_release);
      sent_.store(0, std::memory_order_release);
    }
    if (failed_ != 0) {
      WriteAll(STDERR_FILENO, failure_);
      WriteAll(STDERR_FILENO, "\n");
      failed_ = 0;  // said once, however many ends follow
    }
  }

  // Given up: the run goes on, and the end says why the trace stops short.
  // A file of the trace's own is cut back to the end of the block's last
  // whole line, `kept` bytes into it, where a write stopped in the middle
  // of one. The cause in English words that take nothing from the heap.
  void Fail(int error, std::size_t kept) {
    if (own_file_) {
      const int ignored = ftruncate(fd_, written_ + static_cast<off_t>(kept));
      (void)ignored;
    }
    fd_ = -1;
    const char* cause = strerrordesc_np(error);
    const std::size_t at = std::strlen(failure_);
    std::snprintf(failure_ + at, sizeof failure_ - at, "%s", cause != nullptr ? cause : "an error");
    failed_ = 1;
  }

  int fd_;
  Sink sink_;
  bool own_file_ = false;  // a file of the trace's own, written from its start
  off_t written_ = 0;      // the bytes of the blocks written out whole
  Output* output_ = nullptr;
  bool crlf_;  // a terminal's lines end in CR LF
  std::int64_t depth_ = 0;
  char buffer_[kBlock];
  std::size_t used_ = 0;
  std::string long_;  // a line too long for a block, being made
  // The bytes of complete lines, and those of them written; only ever
  // stored whole, for a signal handler to write the rest.
  std::atomic<std::size_t> complete_{0};
  std::atomic<std::size_t> sent_{0};
  std::atomic<bool> writing_{false};
  std::atomic<const char*> cut_{nullptr};
  std::atomic<void (*)()> then_{nullptr};
  volatile sig_atomic_t failed_ = 0;
  char failure_[640] = {};
};

TreeTrace* g_trace = nullptr;

bool WriteOutTrace(const char* cut, void (*then)()) { return g_trace == nullptr || g_trace->WriteOut(cut, then); }

// Whether the path names the file that the descriptor writes to.
bool NamesTheFileOf(const char* path, int fd) {
  struct stat named {};
  struct stat open {};
  return stat(path, &named) == 0 && fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace

void StartRecursionTrace() {
  const char* path = std::getenv(kVariable);
  if (path == nullptr) return;
  int fd = -1;
  Sink sink = Sink::kOwn;
  bool own_file = false;
  if (std::strcmp(path, "-") == 0) {
    fd = STDERR_FILENO;
  } else if (NamesTheFileOf(path, STDOUT_FILENO)) {
    // Opened anew, the file would be cut to nothing and written from its
    // start, over the output.
    fd = STDOUT_FILENO;
    sink = Sink::kOutput;
  } else if (NamesTheFileOf(path, STDERR_FILENO)) {
    fd = STDERR_FILENO;
  } else {
    fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      std::fprintf(stderr, "%s: %s names \"%s\", which cannot be written: %s\n", program_invocation_short_name,
                   kVariable, ShownValue(path).c_str(), std::strerror(errno));
      std::exit(2);
    }
    fd = AboveStandardStreams(fd);
    struct stat opened {};
    own_file = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  }
  static TreeTrace trace(fd, sink, path, own_file);
  g_trace = &trace;
  WhenTheRunEnds(WriteOutTrace);
  recursion::Watch(&trace);
}

}  // namespace console::detail
