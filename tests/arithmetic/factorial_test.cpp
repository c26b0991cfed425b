// factorial, run as a person runs it.
#include "arithmetic/calculator_run.hpp"

namespace {

using calculator::Case;

const std::string kPrompt = "Введите целое число: ";

// Takes its own copy of kPrompt, which therefore has to be initialised first, by standing above
// it.
const calculator::OneAnswer kAnswer{kPrompt, "f= "};

class FactorialPiped : public testing::TestWithParam<Case> {};

TEST_P(FactorialPiped, WritesTheResultLine) { calculator::ExpectPiped("factorial", GetParam()); }

// 13! is 6227020800, and less 2^32 that leaves 1932053504. 32! and 33! contain the factor 2
// exactly 31 times, so only the sign bit remains; 34! contains it 32 times, and every later
// product stays 0, as at 1586. -32768 less 1 wraps to 32767, still far too many steps above 1.
INSTANTIATE_TEST_SUITE_P(
    Dialogues, FactorialPiped,
    testing::Values(
        kAnswer.Result("one", "1\n\n", "1"), kAnswer.Result("five", "5\n\n", "120"),
        kAnswer.Result("twelve_largest_exact", "12\n\n", "479001600"),
        // From 13 the product keeps its low 32 bits.
        kAnswer.Result("thirteen_wraps", "13\n\n", "1932053504"), kAnswer.Result("fourteen", "14\n\n", "1278945280"),
        kAnswer.Result("sixteen", "16\n\n", "2004189184"), kAnswer.Result("seventeen_negative", "17\n\n", "-288522240"),
        kAnswer.Result("twenty", "20\n\n", "-2102132736"), kAnswer.Result("thirty_two", "32\n\n", "-2147483648"),
        kAnswer.Result("thirty_three", "33\n\n", "-2147483648"), kAnswer.Result("thirty_four_zero", "34\n\n", "0"),
        kAnswer.Result("deepest_that_fits", "1586\n\n", "0"),
        // 65541 is 5 in 16 bits.
        kAnswer.Result("reduced_to_16_bits", "65541\n\n", "120"),
        kAnswer.Result("blank_lines_then_rest_of_line_ignored", "\n   \n 5 7\n\n", "120"),
        kAnswer.Result("terminal_line_ends", "6\r\n\r\n", "720"), kAnswer.Fails("one_too_deep", "1587\n\n", 202),
        kAnswer.Fails("zero_never_reaches_one", "0\n\n", 202), kAnswer.Fails("minus_one", "-1\n\n", 202),
        kAnswer.Fails("most_negative_wraps_upward", "-32768\n\n", 202),
        kAnswer.Fails("end_of_input_reads_zero", "", 202), kAnswer.Fails("not_a_number", "12abc\n\n", 106),
        kAnswer.Fails("beyond_long_range", "2147483648\n\n", 106)),
    calculator::CaseName);

TEST(FactorialRedirected, FileHoldsExactlyWhatWasWritten) {
  const auto [bytes, code] = calculator::RunRedirected("factorial", "17\r\n\r\n");
  EXPECT_EQ(code, 0);
  // The bytes are compared whole, so the file must hold no echo of the 17 and no padding between
  // the label and the minus sign.
  EXPECT_EQ(bytes, "Введите целое число: f= -288522240\r\n");
}

TEST(FactorialRedirected, ReportFollowsThePromptInTheFile) {
  const auto [bytes, code] = calculator::RunRedirected("factorial", "0\r\n");
  EXPECT_EQ(code, 202);
  // The address in the report may vary, so ExpectOutput matches it by pattern where a plain
  // comparison would need fixed digits.
  calculator::ExpectOutput(bytes, kPrompt, 202);
}

TEST(FactorialTerminal, PromptThenResultThenWaitsForEnter) {
  // The search for the result starts behind the prompt and passes over the echoed 10, so the echo
  // needs no step of its own.
  calculator::ExpectTerminalDialogue("factorial", {{kPrompt, "10\r"}, {"f= 3628800", ""}});
}

}  // namespace
