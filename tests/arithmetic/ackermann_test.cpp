// ackermann, run as a person runs it.
#include "arithmetic/calculator_run.hpp"

namespace {

using calculator::Case;

// The text has no line end, so the result label or the error report continues on the same line.
const std::string kPrompt = "Введите 2 целых числа: ";

// Copies kPrompt during start-up, so it must stay below it: constants of one file are initialised
// in the order they are defined.
const calculator::OneAnswer kAnswer{kPrompt, "A= "};

class AckermannPiped : public testing::TestWithParam<Case> {};

TEST_P(AckermannPiped, WritesTheResultLine) { calculator::ExpectPiped("ackermann", GetParam()); }

// Each result that nests deepest has a neighbour that fails. A(2, 564) calls A(1, 1129), which
// nests 1131, so 1132 with its caller; A(2, 565) calls A(1, 1131) and needs 1134, one above the
// limit. 65538 - 65536 = 2 gives A(0, 2) = 3.
INSTANTIATE_TEST_SUITE_P(
    Dialogues, AckermannPiped,
    testing::Values(
        kAnswer.Result("zero_zero", "0 0\n\n", "1"), kAnswer.Result("two_three", "2 3\n\n", "9"),
        kAnswer.Result("three_three", "3 3\n\n", "61"), kAnswer.Result("four_zero", "4 0\n\n", "13"),
        // The largest computations, 693964 and 640145 activations.
        kAnswer.Result("three_seven", "3 7\n\n", "1021"), kAnswer.Result("two_564", "2 564\n\n", "1131"),
        // A(1, n) nests n + 2 activations: 1133 is the limit.
        kAnswer.Result("one_1131_deepest", "1 1131\n\n", "1133"), kAnswer.Fails("one_1132", "1 1132\n\n", 202),
        kAnswer.Fails("two_565", "2 565\n\n", 202), kAnswer.Fails("three_eight", "3 8\n\n", 202),
        kAnswer.Fails("four_one", "4 1\n\n", 202), kAnswer.Fails("five_zero", "5 0\n\n", 202),
        kAnswer.Fails("negative_m", "-1 0\n\n", 202), kAnswer.Fails("negative_n", "1 -1\n\n", 202),
        // n + 1 is Integer arithmetic.
        kAnswer.Result("successor_wraps", "0 32767\n\n", "-32768"),
        kAnswer.Result("successor_of_negative", "0 -5\n\n", "-4"),
        kAnswer.Result("successor_of_most_negative", "0 -32768\n\n", "-32767"),
        kAnswer.Result("reduced_to_16_bits", "0 65538\n\n", "3"),
        // Both numbers are one reading step.
        kAnswer.Result("third_number_discarded", "2 3 7\n\n", "9"), kAnswer.Result("on_two_lines", "2\n3\n\n", "9"),
        kAnswer.Result("blank_line_between", "2\n\n  \n3\n\n", "9"),
        kAnswer.Result("input_ends_after_the_first", "2", "3"), kAnswer.Result("end_of_input_reads_zeros", "", "1"),
        kAnswer.Fails("second_not_a_number", "2 x\n\n", 106), kAnswer.Fails("sign_without_digits", "-\n\n", 106)),
    calculator::CaseName);

TEST(AckermannRedirected, FileHoldsExactlyWhatWasWritten) {
  const auto [bytes, code] = calculator::RunRedirected("ackermann", "3 7\r\n\r\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(bytes, "Введите 2 целых числа: A= 1021\r\n");
}

TEST(AckermannTerminal, PromptThenResultThenWaitsForEnter) {
  // The numbers go on two lines here. The second step waits for the echo "2\r\n", searched for
  // behind the prompt, before typing 3. The last step types nothing, as the helper itself presses
  // the final Enter.
  calculator::ExpectTerminalDialogue("ackermann", {{kPrompt, "2\r"}, {"2\r\n", "3\r"}, {"A= 9", ""}});
}

}  // namespace
