// The console dialogue of every program.
//
// A program writes texts and numbers, reads whole numbers from typed lines,
// and ends normally by returning from main (the output still held back is
// written out then). Failures never return: they end the run with the
// run-time error report
//     Runtime error NNN at SSSS:OOOO.
// on the standard output and exit code NNN.
//
// Two faces implement these operations; a program links one of them:
//   console_streams  the process's standard input and output
//   console_screen   the screen console: a line editor on the terminal
#pragma once

#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string_view>

#include "console/integer.hpp"
#include "console/recursion.hpp"
#include "console/text.hpp"

namespace console {

// Run-time error codes.
inline constexpr int kOutputFailed = 101;
inline constexpr int kInvalidNumber = 106;
inline constexpr int kDivisionByZero = 200;
inline constexpr int kRangeCheck = 201;
inline constexpr int kStackOverflow = 202;
inline constexpr int kOutOfMemory = 203;
inline constexpr int kRealOverflow = 205;
inline constexpr int kInvalidRealOperation = 207;

// Writes code page 866 text, with no line end and no blanks added.
void WriteText(std::string_view cp866);
// Writes the value in decimal, right-aligned in a field of `width` characters.
void WriteNumber(LongInt value, int width);
// Writes CR LF.
void EndLine();

// Reads the next number of the input and yields its low 16 bits; 0 at end of
// input. A token that is not a number ends the run with error 106, reported
// at the place of the call.
Integer ReadNumber(std::source_location where = std::source_location::current());
// Discards the input through the next line end.
void SkipLine();
// Waits for the next line end and discards that line.
void WaitForEnter();

// A prompt and a reading step of one number: WriteText(prompt), then
// ReadNumber() and SkipLine().
Integer AskNumber(std::string_view cp866_prompt, std::source_location where = std::source_location::current());

// True once a read has met the end of the input (exhausted, or a Ctrl-Z
// next); known without waiting for more input.
bool InputEnded();
// True when the last number read found the end of the input in its place
// (and so read as 0), rather than a number typed before the end.
bool LastNumberWasTheEnd();

// Writes out the output, writes the report and ends the run with `code`.
[[noreturn]] void AbortRun(int code, std::source_location where = std::source_location::current());

// Writes out the output and ends the run with `code`, without a report;
// `why`, a few words for the end of a trace ("the window was closed").
[[noreturn]] void EndRun(int code, const char* why = nullptr);

// Truncates a Real toward zero and keeps the low 16 bits of the whole
// number. A value outside the Long integer range, or not a number at all,
// ends the run with error 207.
// Inline: the figure programs truncate every coordinate they work out.
inline Integer Trunc(double value, std::source_location where = std::source_location::current()) {
  // The Long integer range, with the fraction cut off toward zero.
  if (!(value > -2147483649.0 && value < 2147483648.0)) [[unlikely]]
    AbortRun(kInvalidRealOperation, where);
  return LowWord(static_cast<std::int64_t>(value));
}

// What an activation weighs on its routine's nesting limit, by the call
// that makes it: the outermost one (made from outside the routine), and an
// activation's first and second calls of the routine (the second weight for
// every later one too). A plain count weighs 1 throughout.
struct CallWeights {
  std::int32_t outermost = 1;
  std::int32_t first = 1;
  std::int32_t second = 1;

  constexpr bool Plain() const { return outermost == 1 && first == 1 && second == 1; }
};

// A routine's nesting limit: the stack test made on entry to every
// activation. Each activation costs a weight (1 for a plain count); the
// activation that would bring the total above the limit ends the run with
// error 202 before it does anything.
class NestingLimit {
 public:
  // A routine whose recursion never comes near the stack's end.
  static constexpr std::int32_t kNeverReached = INT32_MAX;

  // The report of a limit reached names the place of the limit's declaration.
  explicit NestingLimit(std::int32_t limit, CallWeights weights = {},
                        std::source_location declared = std::source_location::current());
  NestingLimit(const NestingLimit& other);
  NestingLimit& operator=(const NestingLimit&) = default;
  ~NestingLimit();

  // One activation on the limit, for as long as it lives: weighed by the
  // call that made it, and tested on entry.
  class Nested {
   public:
    explicit Nested(NestingLimit& limit) : limit_(limit) {
      if (limit.plain_) [[likely]] {
        limit.Enter(1);
        return;
      }
      caller_ = limit.calls_made_;
      weight_ = caller_ == nullptr  ? limit.weights_.outermost
                : (*caller_)++ == 0 ? limit.weights_.first
                                    : limit.weights_.second;
      limit.calls_made_ = &made_;
      limit.Enter(weight_);
    }
    ~Nested() {
      limit_.Leave(weight_);
      if (!limit_.plain_) limit_.calls_made_ = caller_;
    }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    NestingLimit& limit_;
    std::int32_t weight_ = 1;
    std::int32_t made_ = 0;           // the calls of the routine this activation has made
    std::int32_t* caller_ = nullptr;  // its caller's, or none for the outermost
  };

  // The weights of the open activations, and what is left of the limit.
  std::int32_t Used() const { return used_; }
  std::int32_t Room() const { return limit_ - used_; }
  const CallWeights& Weights() const { return weights_; }

 private:
  void Enter(std::int32_t weight) {
    used_ += weight;
    if (used_ > limit_) [[unlikely]]
      AbortRun(kStackOverflow, declared_);
  }
  void Leave(std::int32_t weight) { used_ -= weight; }

  std::int32_t limit_;
  std::int32_t used_ = 0;
  CallWeights weights_;
  bool plain_;  // weights_.Plain(), kept for the test made at every entry
  std::source_location declared_;
  // The count of calls made by the innermost open activation, while the
  // weights are not plain.
  std::int32_t* calls_made_ = nullptr;
};

// The weights of the open activations over every nesting limit of the
// program: the depth of its recursion now, where each activation counts 1.
std::int64_t NestingNow();

}  // namespace console
