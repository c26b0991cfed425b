#include "console/output.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/console.hpp"
#include "console/control.hpp"
#include "console/text.hpp"

namespace console::detail {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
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

Output::Output(int fd, bool interactive) : fd_(fd), interactive_(interactive) {
  buffer_.reserve(kBlock + 8);
}

void Output::Track(unsigned char byte) {
  if (byte == kCR) {
    column_ = 0;
  } else if (byte == kBS) {
    if (column_ > 0) --column_;
  } else if (byte >= 32) {
    column_ = column_ >= width_ ? 1 : column_ + 1;
  }
}

void Output::Put(std::string_view cp866) {
  for (const char ch : cp866) {
    const auto byte = static_cast<unsigned char>(ch);
    if (interactive_) Track(byte);
#if CONSOLE_CP866_TERMINAL
    buffer_.push_back(ch);
#else
    char utf8[3];
    buffer_.append(utf8, Cp866ToUtf8(byte, utf8));
#endif
    if (buffer_.size() >= kBlock && !Flush()) AbortRun(kOutputFailed);
  }
}

void Output::PutRaw(std::string_view bytes) {
  buffer_.append(bytes);
  if (!Flush()) AbortRun(kOutputFailed);
}

void Output::OperationDone() {
  if (interactive_ && !Flush()) AbortRun(kOutputFailed);
}

bool Output::Flush() {
  if (failed_) {
    buffer_.clear();
    return false;
  }
  const bool ok = WriteAll(fd_, buffer_);
  buffer_.clear();
  if (!ok) failed_ = true;
  return ok;
}

}  // namespace console::detail
