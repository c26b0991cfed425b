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

// A routine's nesting limit: the stack test made on entry to every
// activation. Each activation costs a weight (1 for a plain count); the
// activation that would bring the total above the limit ends the run with
// error 202 before it does anything.
class NestingLimit {
 public:
  // A routine whose recursion never comes near the stack's end.
  static constexpr std::int32_t kNeverReached = INT32_MAX;

  explicit NestingLimit(std::int32_t limit);
  NestingLimit(const NestingLimit& other);
  NestingLimit& operator=(const NestingLimit&) = default;
  ~NestingLimit();

  void Enter(std::int32_t weight, std::source_location where) {
    used_ += weight;
    if (used_ > limit_) [[unlikely]]
      AbortRun(kStackOverflow, where);
  }
  void Leave(std::int32_t weight) { used_ -= weight; }

  // The weights of the open activations, and what is left of the limit.
  std::int32_t Used() const { return used_; }
  std::int32_t Room() const { return limit_ - used_; }

 private:
  std::int32_t limit_;
  std::int32_t used_ = 0;
};

// The weights of the open activations over every nesting limit of this
// thread: the depth of its recursion now, where each activation counts 1.
std::int64_t NestingNow();

// One activation of a recursive routine: counted against the routine's
// nesting limit for as long as it lives, and reported (recursion.hpp) as
// it enters, with its arguments, and as it returns, with its result.
//     Activation entry{FactNesting, FactCall, n};
//     Activation entry{{FibNesting, weight}, FibCall, n};
class Activation {
 public:
  // The limit the activation counts against, with its weight there.
  struct Within {
    Within(NestingLimit& nesting, std::int32_t cost = 1, std::source_location at = std::source_location::current())
        : limit(nesting), weight(cost), where(at) {}
    NestingLimit& limit;
    std::int32_t weight;
    std::source_location where;
  };

  template <std::size_t N, typename... Values>
  Activation(Within within, const Routine<N>& routine, const Values&... values)
      : limit_(within.limit), weight_(within.weight) {
    static_assert(sizeof...(Values) == N, "one value for each argument the routine names");
    limit_.Enter(weight_, within.where);
    if (recursion::Watched()) [[unlikely]] {
      recursion::detail::Push<N>(routine.names.data(), values...);
      reported_ = kEntered;
      if (recursion::detail::Told()) [[unlikely]]
        recursion::detail::Entered();
    }
  }
  ~Activation() {
    if (reported_ == kEntered) [[unlikely]] {
      if (recursion::detail::ToldReturn()) [[unlikely]]
        recursion::detail::Returned(nullptr);
      recursion::detail::Pop();
    }
    limit_.Leave(weight_);
  }
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;

  // The routine's result, reported as the activation returns it.
  template <typename Result>
  Result Returns(Result result) {
    if (reported_ == kEntered) [[unlikely]] {
      if (recursion::detail::ToldReturn()) [[unlikely]] {
        const recursion::Value value = recursion::Reported(result);
        recursion::detail::Returned(&value);
      }
      recursion::detail::Pop();
      reported_ = kReturned;
    }
    return result;
  }

  // The activation has run `activations` activations below it, nesting at
  // most `depth` deep, without reporting them: allowed while the watcher
  // takes one event in many (recursion::EachEvent() false).
  void CountsBelow(std::uint64_t activations, std::int64_t depth) {
    if (reported_ == kEntered) recursion::detail::Skipped(activations, depth);
  }

  // A value the activation holds from now on, such as a number it read.
  template <typename Held>
  void Holds(std::string_view name, Held value) {
    if (reported_ == kEntered) [[unlikely]]
      recursion::detail::Holds(name, recursion::Reported(value));
  }

 private:
  enum Report : std::uint8_t { kNot, kEntered, kReturned };

  NestingLimit& limit_;
  std::int32_t weight_;
  Report reported_ = kNot;
};

}  // namespace console
