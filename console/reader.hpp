// Reading numbers and skipping lines over a stream of input bytes.
//
// The reader holds one block of input at a time, so it reads any amount of
// input in constant memory; a number or a line may span blocks.
#pragma once

#include <cstddef>

#include "console/control.hpp"
#include "console/integer.hpp"

namespace console {

// Where the input bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fetches the next block into `buffer`, waiting for it if need be; returns
  // its length, or 0 when the input is exhausted.
  virtual std::size_t Fetch(char* buffer, std::size_t capacity) = 0;
};

class InputReader {
 public:
  enum class Outcome { kNumber, kEndOfInput, kInvalid };
  struct Result {
    Outcome outcome;
    Integer value;  // the low 16 bits of the number; 0 otherwise
  };

  explicit InputReader(ByteSource& source) : source_(source) {}

  // Skips bytes of code 32 or less, then reads one token of at most 32
  // bytes. End of input (exhausted, or a Ctrl-Z next, which stays unread)
  // gives kEndOfInput.
  Result ReadNumber();

  // Discards bytes through the next line end: CR (with an LF right after it)
  // or LF alone. Stops earlier at end of input, leaving a Ctrl-Z unread.
  void SkipLine();

  // True once a read has met the end of the input.
  bool Ended() const { return ended_; }

 private:
  static constexpr std::size_t kBlock = 1 << 16;

  // The next byte, or -1 when the input is exhausted.
  int Peek();
  void Take() { ++pos_; }

  ByteSource& source_;
  char buffer_[kBlock] = {};
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool exhausted_ = false;
  bool drop_lf_ = false;  // an LF next belongs to the CR just consumed
  bool ended_ = false;
};

}  // namespace console
