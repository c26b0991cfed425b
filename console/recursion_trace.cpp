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
// entry's indent as a routine with a result returns, and one line "end"
// there as a routine without one returns; a value an activation comes to
// hold as "v=5" at its entry's indent. A run cut short ends the tree with
// one line that says what cut it:
//     # cut short: run-time error 202
//
// A file whose name ends in ".json" receives the same events in the Trace
// Event format instead (the trace viewers' own: Perfetto, speedscope,
// Chromium's), one event a line:
//     {"traceEvents":[
//     {"name":"process_name","ph":"M","pid":1,"tid":1,"args":{"name":"factorial"}}
//     ,{"name":"Fact(n=3)","cat":"Fact","ph":"B","pid":1,"tid":1,"ts":12,"args":{"n":3}}
//     ...
//     ,{"name":"Fact(n=3)","cat":"Fact","ph":"E","pid":1,"tid":1,"ts":40,"args":{"result":6}}
//     ],"displayTimeUnit":"ms"}
// a begin event ("B") as an activation enters, an end event ("E") as it
// returns, a held value as an instant event ("i"), each at its time in
// microseconds from the trace's start. However the run ends the events
// stay balanced and the file whole: a run cut short ends every activation
// still open with an end event that says what cut it ("cut"), innermost
// first, and then the closing brackets.
//
// The lines are held in a block of fixed size, so memory stays the same
// however long the run and the trace never ends in the middle of a line.
// To a terminal or a pipe each line goes out as it is made; to a file the
// block goes out, whole lines only, when it is full, when the program waits
// (for a reply, for Enter, while its drawing is paused or paced), and as
// the run ends, however it ends. A file that cannot be opened for writing
// is refused at the start; one that fails later is given up, the run going
// on as before, and one line on the standard error says so at the end.
//
// A trace that names the file the output goes to (/dev/stdout with the
// output sent to a file, say) is written through the output itself, so
// that the dialogue and the tree stand in the file in the order they were
// made, neither overwriting the other.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/device.hpp"
#include "console/recursion.hpp"
#include "console/shown_value.hpp"

#ifdef __EMSCRIPTEN__
// The program's name as the page gives it (web/library.js).
extern "C" void web_program_name(char* buffer, int capacity);
#endif

namespace console::detail {

namespace {

constexpr const char* kVariable = "RECURSIONS_TRACE";
constexpr std::string_view kCutMark = "# cut short: ";
constexpr std::string_view kEndMark = "end";
constexpr std::string_view kEventsSuffix = ".json";

// Where the lines go: a descriptor of the trace's own, or the run's output,
// for a trace that names the output's own file.
enum class Sink { kOwn, kOutput };

// The indented tree, or the trace viewers' events.
enum class Form { kTree, kEvents };

char* Copy(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The steady clock in microseconds; safe in a signal handler.
std::int64_t Microseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

#ifdef __EMSCRIPTEN__
const char* ProgramName() {
  static char name[64] = {};
  if (name[0] == '\0') web_program_name(name, sizeof name);
  return name;
}
#else
const char* ProgramName() { return program_invocation_short_name; }
#endif

// --- The pieces of an event's line, each written into room made for it ----

// The room an event's line takes beyond its texts: the fields' names, the
// time and the brackets.
constexpr std::size_t kEventRoom = 160;

// A value as JSON: a number or a truth as itself, a list as the text the
// tree shows ("[5: 419, ...]").
char* WriteJson(char* out, const recursion::Value& value) {
  const bool text = value.TheKind() == recursion::Value::Kind::kList;
  if (text) *out++ = '"';
  out = recursion::WriteShown(out, value);
  if (text) *out++ = '"';
  return out;
}

// ,{"name":"
char* BeginEvent(char* out) { return Copy(out, ",{\"name\":\""); }

// After the name: the category (the routine), the phase, the thread and the
// time, up to where the arguments would go.
char* EventFields(char* out, std::string_view routine, char phase, std::int64_t ts) {
  out = Copy(out, "\",\"cat\":\"");
  out = Copy(out, routine);
  out = Copy(out, "\",\"ph\":\"");
  *out++ = phase;
  if (phase == 'i') out = Copy(out, "\",\"s\":\"t");
  out = Copy(out, "\",\"pid\":1,\"tid\":1,\"ts\":");
  return std::to_chars(out, out + 24, ts).ptr;
}

// The label an activation entered with: without the value it came to hold.
char* WriteEntryLabel(char* out, const recursion::Frame& frame) {
  recursion::Frame entered = frame;
  entered.holds = false;
  return recursion::WriteLabel(out, entered);
}

class TreeTrace final : public recursion::Watcher {
 public:
  TreeTrace(int fd, Sink sink, Form form, std::string_view path, bool own_file)
      : fd_(fd), sink_(sink), form_(form), own_file_(own_file), crlf_(isatty(fd) != 0), start_(Microseconds()) {
    // Made now, while the heap may be used: the end may come in a signal
    // handler, where only plain storage may.
    const std::string shown = ShownValue(path);
    std::snprintf(failure_, sizeof failure_, "%s: %s names \"%s\", which could not be written in full: ", ProgramName(),
                  kVariable, shown.c_str());
    // A terminal or a pipe shows each line as it is made; a file, a device
    // such as /dev/null, takes the block.
    struct stat opened {};
    line_by_line_ = crlf_ || (fstat(fd, &opened) == 0 && (S_ISFIFO(opened.st_mode) || S_ISSOCK(opened.st_mode)));
  }

  // The events' opening, before their first: at once into a file of the
  // trace's own, and with the first event into the output, which is made
  // only once the program uses it.
  void Begin() {
    if (form_ == Form::kEvents && sink_ == Sink::kOwn) Open();
  }

  void Entered() override {
    const recursion::Frame& frame = recursion::Stack().back();
    if (form_ == Form::kEvents) {
      if (!begun_) Open();
      char* out = Room(0, 2 * recursion::LabelRoom(frame) + frame.RoutineName().size() + kEventRoom);
      out = BeginEvent(out);
      out = recursion::WriteLabel(out, frame);
      out = EventFields(out, frame.RoutineName(), 'B', Microseconds() - start_);
      out = Copy(out, ",\"args\":{");
      for (std::size_t i = 0; i < frame.count; ++i) {
        if (i > 0) *out++ = ',';
        *out++ = '"';
        out = Copy(out, frame.ArgumentName(i));
        out = Copy(out, "\":");
        out = WriteJson(out, frame.values[i]);
      }
      out = Copy(out, "}}");
      ++open_;
      Ended(out);
      return;
    }
    char* out = Room(depth_, recursion::LabelRoom(frame));
    out = recursion::WriteLabel(out, frame);
    ++open_;
    Ended(out);
    ++depth_;
  }

  void Holds(std::string_view name, const recursion::Value& value) override {
    if (form_ == Form::kEvents) {
      if (!begun_) Open();
      const recursion::Frame& frame = recursion::Stack().back();
      char* out = Room(0, 2 * (name.size() + recursion::kShownRoom) + frame.RoutineName().size() + kEventRoom);
      out = BeginEvent(out);
      out = Copy(out, name);
      *out++ = '=';
      out = recursion::WriteShown(out, value);
      out = EventFields(out, frame.RoutineName(), 'i', Microseconds() - start_);
      out = Copy(out, ",\"args\":{\"");
      out = Copy(out, name);
      out = Copy(out, "\":");
      out = WriteJson(out, value);
      out = Copy(out, "}}");
      Ended(out);
      return;
    }
    char* out = Room(depth_ - 1, name.size() + 1 + recursion::kShownRoom);
    out = Copy(out, name);
    *out++ = '=';
    out = recursion::WriteShown(out, value);
    Ended(out);
  }

  void Returned(const recursion::Value* result) override {
    if (form_ == Form::kEvents) {
      if (!begun_) Open();
      const recursion::Frame& frame = recursion::Stack().back();
      char* out =
          Room(0, recursion::LabelRoom(frame) + frame.RoutineName().size() + recursion::kShownRoom + kEventRoom);
      out = BeginEvent(out);
      out = WriteEntryLabel(out, frame);
      out = EventFields(out, frame.RoutineName(), 'E', Microseconds() - start_);
      if (result != nullptr) {
        out = Copy(out, ",\"args\":{\"result\":");
        out = WriteJson(out, *result);
        *out++ = '}';
      }
      *out++ = '}';
      --open_;
      Ended(out);
      return;
    }
    --depth_;
    char* out = Room(depth_, 2 + recursion::kShownRoom);
    if (result != nullptr) {
      out = Copy(out, "= ");
      out = recursion::WriteShown(out, *result);
    } else {
      out = Copy(out, kEndMark);
    }
    --open_;
    Ended(out);
  }

  // The program is about to wait: the complete lines held go out, so that
  // the file holds the trace so far while it waits.
  void Waiting() override { Drain(); }

  // As the run ends: the complete lines held written out, then `cut` on a
  // line of its own when the run was cut short (the events: an end event
  // for each activation still open, and the closing brackets), then the
  // failure told on the standard error. Safe in a signal handler. When the
  // signal came in the middle of one of the trace's own writes, whose
  // progress is not known until it returns, it writes nothing and returns
  // false: that write, once it returns, writes out the rest and then calls
  // `then`.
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
  // committed_ holds the bytes of the complete lines in its low bits and
  // the activations whose entry they hold open above them.
  static constexpr int kOpenShift = 32;
  static constexpr std::uint64_t kBytesMask = (std::uint64_t{1} << kOpenShift) - 1;
  // ... and, in its top bit, whether they hold the events' opening.
  static constexpr std::uint64_t kBegunBit = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kOpenMask = ~kBytesMask & ~kBegunBit;

  // The events' opening: the array, and the process's name as its first
  // event, so that every event after it begins with its comma. Written into
  // `out`, which has room for kOpeningRoom more than the program's name.
  static constexpr std::size_t kOpeningRoom = 128;
  static char* WriteOpening(char* out, std::string_view line_end) {
    out = Copy(out, "{\"traceEvents\":[");
    out = Copy(out, line_end);
    out = Copy(out, "{\"name\":\"process_name\",\"ph\":\"M\",\"pid\":1,\"tid\":1,\"args\":{\"name\":\"");
    out = Copy(out, ProgramName());
    return Copy(out, "\"}}");
  }

  void Open() {
    char* out = Room(0, kOpeningRoom + std::strlen(ProgramName()));
    out = WriteOpening(out, crlf_ ? "\r\n" : "\n");
    begun_ = true;
    Ended(out);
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

  // The line that Room began ends at `end`: its line end goes in the room
  // Room left for it.
  void Ended(char* end) {
    if (!long_.empty()) {
      Put(std::string_view(long_.data(), static_cast<std::size_t>(end - long_.data())));
      Put(crlf_ ? std::string_view("\r\n") : std::string_view("\n"));
      long_.clear();
    } else {
      if (crlf_) *end++ = '\r';
      *end++ = '\n';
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

  std::uint64_t Committed(std::size_t bytes) const {
    return (begun_ ? kBegunBit : 0) | static_cast<std::uint64_t>(std::max<std::int64_t>(open_, 0)) << kOpenShift |
           bytes;
  }

  // The line just ended is complete.
  void EndLine() {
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
      committed_.store(Committed(0), std::memory_order_release);
      return;
    }
    committed_.store(Committed(used_), std::memory_order_release);
    if (line_by_line_) Drain();
  }

  // Writes out the complete lines held, and empties the block once they
  // are all written. Lines are only ever complete here (between events).
  void Drain() {
    if (sink_ != Sink::kOwn || fd_ < 0) return;
    const std::uint64_t committed = committed_.load(std::memory_order_relaxed);
    const std::size_t whole = committed & kBytesMask;
    if (whole == 0) return;
    WriteHeld(whole, true);
    if (sent_.load(std::memory_order_relaxed) < whole || used_ != whole) return;
    // As in Spill: the count of complete lines goes first.
    committed_.store(committed & ~kBytesMask, std::memory_order_release);
    sent_.store(0, std::memory_order_release);
    written_ += static_cast<off_t>(whole);
    used_ = 0;
  }

  // A full block: the complete lines go out, and the line begun moves to
  // the start of the block. A line never fills a block by itself (the
  // deepest indent is a few thousand blanks), but one that did would go
  // out as it stands.
  void Spill() {
    const std::uint64_t committed = committed_.load(std::memory_order_relaxed);
    std::size_t whole = committed & kBytesMask;
    if (whole == 0) whole = used_;
    WriteHeld(whole, true);
    // The count of complete lines goes first: a signal handler that looks
    // in between finds nothing left to write.
    committed_.store(committed & ~kBytesMask, std::memory_order_release);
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
    const std::uint64_t committed = committed_.load(std::memory_order_acquire);
    std::size_t to = 0;
    if (sink_ == Sink::kOwn) {
      to = committed & kBytesMask;
      WriteHeld(to, false);
    }
    if (form_ == Form::kEvents) {
      if (closed_ == 0) {
        closed_ = 1;
        CloseEvents(cut, static_cast<std::int64_t>((committed & kOpenMask) >> kOpenShift), (committed & kBegunBit) != 0,
                    to);
      }
    } else if (cut != nullptr && fd_ >= 0) {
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
      committed_.store(committed & ~kBytesMask, std::memory_order_release);
      sent_.store(0, std::memory_order_release);
    }
    if (failed_ != 0) {
      WriteAll(STDERR_FILENO, failure_);
      WriteAll(STDERR_FILENO, "\n");
      failed_ = 0;  // said once, however many ends follow
    }
  }

  // The events' end: the `open` activations whose entry stands in the
  // trace end, the innermost first, saying what cut them (nothing at a
  // normal end), and the brackets close; the opening first when the trace
  // does not hold it yet (`begun`). Plain storage only: this may run
  // in a signal handler.
  void CloseEvents(const char* cut, std::int64_t open, bool begun, std::size_t kept) {
    if (fd_ < 0) return;
    char said[2 * 64 + 1];
    std::size_t length = 0;
    if (cut != nullptr) {
      // Escaped for JSON; the words are plain, but are the program's own.
      for (const char* c = cut; *c != '\0' && length + 2 < sizeof said && c - cut < 64; ++c) {
        if (static_cast<unsigned char>(*c) < 0x20) continue;
        if (*c == '"' || *c == '\\') said[length++] = '\\';
        said[length++] = *c;
      }
    }
    const std::string_view line_end = crlf_ ? "\r\n" : "\n";
    const std::int64_t ts = Microseconds() - start_;
    char line[4096];
    // The line from `line` to `out` written, with its line end; false (the
    // trace given up) when it could not be.
    const auto written = [&](char* out) {
      out = Copy(out, line_end);
      if (WriteAll(fd_, std::string_view(line, static_cast<std::size_t>(out - line)))) return true;
      Fail(errno, kept);
      return false;
    };
    if (!begun) {
      // No event made: the opening, then at once the end.
      char* out = WriteOpening(line, line_end);
      if (!written(out)) return;
    }
    for (std::int64_t i = open - 1; i >= 0; --i) {
      const recursion::Frame& frame = recursion::detail::g_frames[i];
      if (recursion::LabelRoom(frame) + frame.RoutineName().size() + sizeof said + kEventRoom > sizeof line) continue;
      char* out = BeginEvent(line);
      out = WriteEntryLabel(out, frame);
      out = EventFields(out, frame.RoutineName(), 'E', ts);
      if (cut != nullptr) {
        out = Copy(out, ",\"args\":{\"cut\":\"");
        out = Copy(out, std::string_view(said, length));
        out = Copy(out, "\"}");
      }
      *out++ = '}';
      if (!written(out)) return;
    }
    // Cut with no activation open (after the outermost returned, or before
    // the first entered): the cut is an instant event of the whole run.
    if (cut != nullptr && open == 0) {
      char* out =
          Copy(line, ",{\"name\":\"cut short\",\"cat\":\"run\",\"ph\":\"i\",\"s\":\"g\",\"pid\":1,\"tid\":1,\"ts\":");
      out = std::to_chars(out, out + 24, ts).ptr;
      out = Copy(out, ",\"args\":{\"cut\":\"");
      out = Copy(out, std::string_view(said, length));
      out = Copy(out, "\"}}");
      if (!written(out)) return;
    }
    char* out = Copy(line, "],\"displayTimeUnit\":\"ms\"}");
    written(out);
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
#ifdef __EMSCRIPTEN__
    const char* cause = strerror(error);
#else
    const char* cause = strerrordesc_np(error);
#endif
    const std::size_t at = std::strlen(failure_);
    std::snprintf(failure_ + at, sizeof failure_ - at, "%s", cause != nullptr ? cause : "an error");
    failed_ = 1;
  }

  int fd_;
  Sink sink_;
  Form form_;
  bool own_file_ = false;  // a file of the trace's own, written from its start
  off_t written_ = 0;      // the bytes of the blocks written out whole
  Output* output_ = nullptr;
  bool crlf_;  // a terminal's lines end in CR LF
  bool line_by_line_ = false;
  std::int64_t start_;  // the clock as the trace began
  std::int64_t depth_ = 0;
  std::int64_t open_ = 0;  // the activations whose entry is written and not their end
  bool begun_ = false;     // the events' opening made
  char buffer_[kBlock];
  std::size_t used_ = 0;
  std::string long_;  // a line too long for a block, being made
  // The bytes of complete lines (with the activations they hold open), and
  // those of them written; only ever stored whole, for a signal handler to
  // write the rest.
  std::atomic<std::uint64_t> committed_{0};
  std::atomic<std::size_t> sent_{0};
  std::atomic<bool> writing_{false};
  std::atomic<const char*> cut_{nullptr};
  std::atomic<void (*)()> then_{nullptr};
  volatile sig_atomic_t failed_ = 0;
  volatile sig_atomic_t closed_ = 0;  // the events' end written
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
      std::fprintf(stderr, "%s: %s names \"%s\", which cannot be written: %s\n", ProgramName(), kVariable,
                   ShownValue(path).c_str(), std::strerror(errno));
      std::exit(2);
    }
    fd = AboveStandardStreams(fd);
    struct stat opened {};
    own_file = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  }
  const std::string_view named(path);
  const Form form = named.size() > kEventsSuffix.size() && named.ends_with(kEventsSuffix) ? Form::kEvents : Form::kTree;
  static TreeTrace trace(fd, sink, form, path, own_file);
  trace.Begin();
  g_trace = &trace;
  WhenTheRunEnds(WriteOutTrace);
  recursion::Watch(&trace);
}

}  // namespace console::detail
