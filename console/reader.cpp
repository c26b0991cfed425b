/*
 * Takes input one byte at a time through Peek, which refills the one-block buffer when it runs out
 * and is where a read waits. Peek leaves its byte unread, so Take must follow to move on. A Ctrl-Z
 * is not taken, so later reads stop at it again.
 */
#include "console/reader.hpp"

#include <optional>
#include <string_view>

#include "console/number.hpp"
#include "console/recursion.hpp"

namespace console {

int InputReader::Peek() {
  while (true) {
    if (pos_ < len_) {
      const auto byte = static_cast<unsigned char>(buffer_[pos_]);
      if (drop_lf_) {
        drop_lf_ = false;
        if (byte == kLF) {
          ++pos_;
          continue;
        }
      }
      return byte;
    }
    if (exhausted_) return -1;
    pos_ = 0;
    // The program waits for input here: a trace held so far goes out first.
    recursion::Waiting();
    len_ = source_.Fetch(buffer_, kBlock);
    if (len_ == 0) exhausted_ = true;
  }
}

InputReader::Result InputReader::ReadNumber() {
  int c = 0;
  while (true) {
    c = Peek();
    if (c < 0 || c == kCtrlZ) {
      ended_ = true;
      return {Outcome::kEndOfInput, 0};
    }
    if (c > 32) break;
    Take();
  }
  char token[kTokenLimit];
  std::size_t length = 0;
  // The end of input (-1) also fails this test; bytes past the limit stay for the next read.
  while (length < kTokenLimit && (c = Peek()) > 32) {
    token[length++] = static_cast<char>(c);
    Take();
  }
  const std::optional<std::int32_t> value = ParseNumberToken(std::string_view(token, length));
  if (!value) return {Outcome::kInvalid, 0};
  return {Outcome::kNumber, LowWord(*value)};
}

void InputReader::SkipLine() {
  while (true) {
    const int c = Peek();
    if (c < 0 || c == kCtrlZ) {
      ended_ = true;
      return;
    }
    Take();
    if (c == kLF) return;
    if (c == kCR) {
      // Looking for the LF here could wait for input after the line has ended, so the next Peek
      // drops it.
      drop_lf_ = true;
      return;
    }
  }
}

}  // namespace console
