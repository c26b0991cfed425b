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
// comes to hold as "v=5" at its entry's indent.
//
// The lines are held in a block of fixed size and written when it is full
// and as the run ends, however it ends, so memory stays the same however
// long the run. A file that cannot be opened for writing is refused at the
// start; one that fails later is given up, and the run goes on as before.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/device.hpp"
#include "console/recursion.hpp"

namespace console::detail {

namespace {

constexpr const char* kVariable = "RECURSIONS_TRACE";

class TreeTrace final : public recursion::Watcher {
 public:
  explicit TreeTrace(int fd) : fd_(fd), line_end_(isatty(fd) != 0 ? "\r\n" : "\n") {}

  void Entered() override {
    Indent(depth_);
    Put(recursion::Label(recursion::Stack().back()));
    EndLine();
    ++depth_;
  }

  void Holds(std::string_view name, const recursion::Value& value) override {
    Indent(depth_ - 1);
    Put(name);
    Put("=");
    Put(recursion::Shown(value));
    EndLine();
  }

  void Returned(const recursion::Value* result) override {
    --depth_;
    if (result == nullptr) return;
    Indent(depth_);
    Put("= ");
    Put(recursion::Shown(*result));
    EndLine();
  }

  // Writes out the lines held; safe in a signal handler, which writes the
  // complete lines only.
  void WriteOut() {
    if (writing_.exchange(true)) return;
    WriteAll(buffer_, complete_.load());
    used_ = 0;
    complete_.store(0);
    writing_.store(false);
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;

  void Indent(std::int64_t depth) {
    for (std::int64_t i = 0; i < depth; ++i) Put("  ");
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
    Put(line_end_);
    complete_.store(used_);
  }

  // A full block: what it holds goes out, a line begun in it too.
  void Spill() {
    writing_.store(true);
    WriteAll(buffer_, used_);
    used_ = 0;
    complete_.store(0);
    writing_.store(false);
  }

  void WriteAll(const char* bytes, std::size_t length) {
    while (length > 0 && fd_ >= 0) {
      const ssize_t written = write(fd_, bytes, length);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        fd_ = -1;  // given up: the run itself goes on
        return;
      }
      bytes += written;
      length -= static_cast<std::size_t>(written);
    }
  }

  int fd_;
  std::string_view line_end_;
  std::int64_t depth_ = 0;
  char buffer_[kBlock];
  std::size_t used_ = 0;
  std::atomic<std::size_t> complete_{0};  // the bytes of complete lines
  std::atomic<bool> writing_{false};
};

TreeTrace* g_trace = nullptr;

void WriteOutTrace() {
  if (g_trace != nullptr) g_trace->WriteOut();
}

}  // namespace

void StartRecursionTrace() {
  const char* path = std::getenv(kVariable);
  if (path == nullptr) return;
  int fd = -1;
  if (std::strcmp(path, "-") == 0) {
    fd = STDERR_FILENO;
  } else {
    fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      std::fprintf(stderr, "%s: %s names \"%s\", which cannot be written: %s\n", program_invocation_short_name,
                   kVariable, path, std::strerror(errno));
      std::exit(2);
    }
    fd = AboveStandardStreams(fd);
  }
  static TreeTrace trace(fd);
  g_trace = &trace;
  WhenTheRunEnds(WriteOutTrace);
  recursion::Watch(&trace);
}

}  // namespace console::detail
