// The operations every program calls.
#include <charconv>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/device.hpp"
#include "console/reader.hpp"

namespace console {

namespace {

// Inside WaitForEnter: a wait for input there waits for the Enter that goes on.
bool awaiting_enter = false;
// The last ReadNumber met the end of the input instead of a number.
bool last_number_was_the_end = false;

// Created at the first read and shared by all input operations, so SkipLine goes on where
// ReadNumber stopped.
InputReader& Reader() {
  static InputReader reader(detail::TheDevice());
  return reader;
}

// A pending break is acted on before the text is put out.
void Write(std::string_view cp866) {
  detail::Device& device = detail::TheDevice();
  detail::CheckBreak();
  device.Text().Put(cp866);
  device.Text().OperationDone();
}

}  // namespace

void WriteText(std::string_view cp866) { Write(cp866); }

// Pads on the left: 42 at width 5 gets three spaces, and a number wider than `width` is written
// whole. Padding and digits go out in one Write.
void WriteNumber(LongInt value, int width) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<int>(end - digits);
  std::string text;
  if (width > length) text.assign(static_cast<std::size_t>(width - length), ' ');
  text.append(digits, end);
  Write(text);
}

void EndLine() { Write("\r\n"); }

// The end of the input does not abort: the result's value is returned, and LastNumberWasTheEnd
// tells the two apart until the next read. Only an invalid number ends the run, reported at
// `where`.
Integer ReadNumber(std::source_location where) {
  detail::CheckBreak();
  const InputReader::Result result = Reader().ReadNumber();
  last_number_was_the_end = result.outcome == InputReader::Outcome::kEndOfInput;
  if (result.outcome == InputReader::Outcome::kInvalid) AbortRun(kInvalidNumber, where);
  return result.value;
}

void SkipLine() {
  detail::CheckBreak();
  Reader().SkipLine();
}

// The flag is up just while SkipLine waits, so AwaitingEnter can tell this wait from others.
void WaitForEnter() {
  awaiting_enter = true;
  SkipLine();
  awaiting_enter = false;
}

namespace detail {
bool AwaitingEnter() { return awaiting_enter; }
}  // namespace detail

// SkipLine drops the rest of the answer's line, so it is not taken for the next input.
Integer AskNumber(std::string_view cp866_prompt, std::source_location where) {
  WriteText(cp866_prompt);
  const Integer value = ReadNumber(where);
  SkipLine();
  return value;
}

bool InputEnded() { return Reader().Ended(); }

bool LastNumberWasTheEnd() { return last_number_was_the_end; }

void AbortRun(int code, std::source_location where) { detail::EndTheRun(detail::Ending::kReport, code, where); }

// The location passed is this line, not the caller's; `why` carries the reason.
void EndRun(int code, const char* why) {
  detail::EndTheRun(detail::Ending::kQuiet, code, std::source_location::current(), why);
}

}  // namespace console
