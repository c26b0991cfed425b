// reverse, run as a person runs it.
#include <string>

#include "arithmetic/calculator_run.hpp"

namespace {

using calculator::Case;

// This prompt ends its line, so the numbers, or an error report, start on a line of their own.
const std::string kPrompt = "Вводите числа (0-конец ввода):\r\n";

// The numbers 1 to `count`, one a line, then a 0.
std::string Count(int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += std::to_string(i) + "\n";
  return s + "0\n\n";
}
// What the program writes back for them.
std::string CountedBack(int count) {
  // The closing 0 is written back too, and first, being the last number read: CountedBack(2) is 0,
  // 2, 1.
  std::string s = "0\r\n";
  for (int i = count; i >= 1; --i) s += std::to_string(i) + "\r\n";
  return s;
}

Case Echo(const char* name, std::string input, const std::string& lines) {
  return {name, std::move(input), kPrompt + lines, 0};
}
// Used for failing runs only. They show no numbers, not even those already read, because writing
// starts only once the 0 has been met.
const calculator::OneAnswer kAnswer{kPrompt, ""};

class ReversePiped : public testing::TestWithParam<Case> {};

TEST_P(ReversePiped, EchoesTheNumbersBackwards) { calculator::ExpectPiped("reverse", GetParam()); }

// 70000 - 65536 = 4464, and $FFFF is -1 as a signed 16-bit number. The Ctrl-Z text is split in two
// because "\x1a3" would be read as one longer hexadecimal escape; the 3 behind it must not come
// back.
INSTANTIATE_TEST_SUITE_P(
    Dialogues, ReversePiped,
    testing::Values(Echo("four_lines", "5\n7\n-3\n0\n\n", "0\r\n-3\r\n7\r\n5\r\n"),
                    Echo("zero_first", "0\n\n", "0\r\n"),
                    Echo("written_as_read_in_16_bits", "70000\n$FFFF\n0\n\n", "0\r\n-1\r\n4464\r\n"),
                    Echo("one_number_a_line", "1 2\n0\n\n", "0\r\n1\r\n"),
                    Echo("blank_lines_passed_over", "\n4\n   \n\n0\n\n", "0\r\n4\r\n"),
                    // End of input reads as a 0.
                    Echo("input_ends_without_zero", "1\n2\n3\n", "0\r\n3\r\n2\r\n1\r\n"), Echo("no_input", "", "0\r\n"),
                    Echo("ctrl_z_ends_input",
                         "1\n2\n\x1a"
                         "3\n0\n",
                         "0\r\n2\r\n1\r\n"),
                    // 2644 activations hold the 2643 numbers and the 0.
                    Echo("deepest_that_fits", Count(2643), CountedBack(2643)),
                    kAnswer.Fails("one_number_too_many", Count(2644), 202),
                    kAnswer.Fails("not_a_number_writes_nothing", "5\n7\n12abc\n0\n", 106)),
    calculator::CaseName);

TEST(ReverseRedirected, FileHoldsExactlyWhatWasWritten) {
  const auto [bytes, code] = calculator::RunRedirected("reverse", "5\r\n7\r\n-3\r\n0\r\n\r\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(bytes, "Вводите числа (0-конец ввода):\r\n0\r\n-3\r\n7\r\n5\r\n");
}

TEST(ReverseRedirected, TooManyNumbersLeaveOnlyThePromptAndTheReport) {
  const auto [bytes, code] = calculator::RunRedirected("reverse", Count(2644));
  EXPECT_EQ(code, 202);
  calculator::ExpectOutput(bytes, kPrompt, 202);
}

TEST(ReverseTerminal, NumbersComeBackAfterTheZero) {
  // The terminal turns each "\n" written into "\r\n", so the program's own "\r\n" arrives as
  // "\r\r\n". That tells the answer "0\r\r\n" from the echo of the typed 0, which ends in a plain
  // "\r\n".
  calculator::ExpectTerminalDialogue(
      "reverse", {{"ввода):", "5\r"}, {"5\r\n", "-3\r"}, {"-3\r\n", "0\r"}, {"0\r\r\n-3\r\r\n5", ""}});
}

TEST(ReverseTerminal, EndOfFileEndsTheList) {
  // The session is driven by hand because ExpectTerminalDialogue demands a program still waiting
  // for Enter, whereas this run ends by itself.
  support::PtySession s(support::ProgramPath("reverse"));
  ASSERT_TRUE(s.WaitFor("ввода):"));
  // The end of file is sent right after an Enter, on an empty line; behind typed characters it
  // would only hand those over. It then reads as the closing 0.
  s.Send("8\r9\r\x04");  // the terminal's end of file
  EXPECT_EQ(s.Wait(), 0);
  EXPECT_NE(s.Output().find("0\r\r\n9\r\r\n8\r\r\n"), std::string::npos) << s.Output();
}

}  // namespace
