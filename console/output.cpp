/*
 * Gathers text in a fixed block and writes it to a descriptor in a way that a signal handler can
 * finish at whatever point it strikes. Put and PutRaw fill the block through Append, and Flush has
 * WriteHeld send it and then empties it. The program's own fill mark is length_; the handler goes
 * by published_ and sent_. If it strikes during a write, it leaves its closing function in then_,
 * which EndIfAsked picks up.
 */
#include "console/output.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/console.hpp"
#include "console/control.hpp"
#include "console/text.hpp"

namespace console::detail {

bool WaitUntilWritable(int fd) {
  pollfd p{fd, POLLOUT, 0};
  poll(&p, 1, 1000);
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && WaitUntilWritable(fd)) continue;
    return false;
  }
  return true;
}

Output::Output(int fd, bool interactive) : fd_(fd), interactive_(interactive), block_(new char[kBlock]) {}

void Output::Track(unsigned char byte) {
  if (byte == kCR) {
    column_ = 0;
  } else if (byte == kBS) {
    if (column_ > 0) --column_;
  } else if (byte >= 32) {
    // With width 80 the column goes from 79 to 80 and stays there until the next character, which
    // lands on the new row and makes it 1.
    column_ = column_ >= width_ ? 1 : column_ + 1;
  }
}

void Output::Append(const char* bytes, std::size_t length) {
  while (length > 0) {
    if (length_ == kBlock && !Flush()) AbortRun(kOutputFailed);
    const std::size_t n = std::min(length, kBlock - length_);
    std::memcpy(block_.get() + length_, bytes, n);
    length_ += n;
    bytes += n;
    length -= n;
  }
}

void Output::Put(std::string_view cp866) {
  for (const char ch : cp866) {
    const auto byte = static_cast<unsigned char>(ch);
    if (interactive_) Track(byte);
    // Room for the longest character is made beforehand, so Append never has to flush between the
    // bytes of one character.
    if (kBlock - length_ < kLongestByte && !Flush()) AbortRun(kOutputFailed);
#if CONSOLE_CP866_TERMINAL
    Append(&ch, 1);
#else
    char utf8[kLongestByte];
    Append(utf8, Cp866ToUtf8(byte, utf8));
#endif
  }
  Publish();
}

void Output::PutWhole(std::string_view cp866) {
  if (kBlock - length_ < cp866.size() * kLongestByte && !Flush()) AbortRun(kOutputFailed);
  Put(cp866);
}

void Output::PutRaw(std::string_view bytes) {
  Append(bytes.data(), bytes.size());
  if (!Flush()) AbortRun(kOutputFailed);
}

void Output::OperationDone() {
  if (interactive_ && !Flush()) AbortRun(kOutputFailed);
}

bool Output::Flush() {
  Publish();
  const bool ok = !failed_ && WriteHeld();
  // published_ drops before sent_: a signal between the two finds nothing left to write. The other
  // way round it would write the whole block a second time.
  published_.store(0, std::memory_order_release);
  sent_.store(0, std::memory_order_release);
  length_ = 0;
  // A failure is permanent: the held bytes are dropped and every later Flush returns false.
  if (!ok) failed_ = true;
  return ok;
}

bool Output::WriteHeld() {
  while (true) {
    const std::size_t from = sent_.load(std::memory_order_relaxed);
    if (from >= length_) return true;
    // From here until the count holds what the write took, a signal handler
    // cannot tell what has been written: it leaves the rest to this loop.
    writing_.store(true, std::memory_order_seq_cst);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const ssize_t n = write(fd_, block_.get() + from, length_ - from);
    // Kept at once, because the calls that follow may change errno before it is examined.
    const int error = errno;
    if (n > 0) sent_.store(from + static_cast<std::size_t>(n), std::memory_order_release);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    writing_.store(false, std::memory_order_seq_cst);
    // Comes after writing_ is cleared: a signal before that has left its function in then_, and a
    // later one writes the rest itself.
    EndIfAsked();
    if (n > 0 || (n < 0 && error == EINTR)) continue;
    if (n < 0 && error == EAGAIN && WaitUntilWritable(fd_)) continue;
    errno = error;
    return false;
  }
}

void Output::EndIfAsked() {
  void (*then)() = then_.load(std::memory_order_acquire);
  if (then == nullptr) return;
  const std::size_t to = published_.load(std::memory_order_acquire);
  const std::size_t from = sent_.load(std::memory_order_acquire);
  if (from < to) WriteAll(fd_, std::string_view(block_.get() + from, to - from));
  then();
}

bool Output::FlushFromSignal(void (*then)()) {
  if (writing_.load(std::memory_order_seq_cst)) {
    then_.store(then, std::memory_order_release);
    return false;
  }
  const std::size_t to = published_.load(std::memory_order_acquire);
  const std::size_t from = sent_.load(std::memory_order_acquire);
  if (failed_ || from >= to) return true;
  WriteAll(fd_, std::string_view(block_.get() + from, to - from));
  return true;
}

}  // namespace console::detail
