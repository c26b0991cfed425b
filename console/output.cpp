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

bool WriteAll(int fd, std::string_view bytes, std::atomic<std::size_t>* sent) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      if (sent != nullptr) sent->fetch_add(static_cast<std::size_t>(n), std::memory_order_release);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 1000);
      continue;
    }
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

void Output::PutRaw(std::string_view bytes) {
  Append(bytes.data(), bytes.size());
  if (!Flush()) AbortRun(kOutputFailed);
}

void Output::OperationDone() {
  if (interactive_ && !Flush()) AbortRun(kOutputFailed);
}

bool Output::Flush() {
  Publish();
  const bool ok = !failed_ && WriteAll(fd_, std::string_view(block_.get(), length_), &sent_);
  published_.store(0, std::memory_order_release);
  sent_.store(0, std::memory_order_release);
  length_ = 0;
  if (!ok) failed_ = true;
  return ok;
}

void Output::FlushFromSignal() {
  const std::size_t to = published_.load(std::memory_order_acquire);
  const std::size_t from = sent_.load(std::memory_order_acquire);
  if (failed_ || from >= to) return;
  WriteAll(fd_, std::string_view(block_.get() + from, to - from));
}

}  // namespace console::detail
