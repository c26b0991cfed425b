// ackermann, run as a person runs it.
#include "arithmetic/calculator_run.hpp"

namespace {

using calculator::Case;

const std::string kPrompt = "Введите 2 целых числа: ";

Case Result(const char* name, std::string input, const std::string& value) {
  return {name, std::move(input), kPrompt + "A= " + value + "\r\n", 0};
}
Case Fails(const char* name, std::string input, int code) { return {name, std::move(input), kPrompt, code}; }

class AckermannPiped : public testing::TestWithParam<Case> {};

TEST_P(AckermannPiped, WritesTheResultLine) { calculator::ExpectPiped("ackermann", GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Dialogues, AckermannPiped,
    testing::Values(
        Result("zero_zero", "0 0\n\n", "1"), Result("two_three", "2 3\n\n", "9"),
        Result("three_three", "3 3\n\n", "61"), Result("four_zero", "4 0\n\n", "13"),
        // The largest computations, 693964 and 640145 activations.
        Result("three_seven", "3 7\n\n", "1021"), Result("two_564", "2 564\n\n", "1131"),
        // A(1, n) nests n + 2 activations: 1133 is the limit.
        Result("one_1131_deepest", "1 1131\n\n", "1133"), Fails("one_1132", "1 1132\n\n", 202),
        Fails("two_565", "2 565\n\n", 202), Fails("three_eight", "3 8\n\n", 202),
        Fails("four_one", "4 1\n\n", 202), Fails("five_zero", "5 0\n\n", 202),
        Fails("negative_m", "-1 0\n\n", 202), Fails("negative_n", "1 -1\n\n", 202),
        // n + 1 is Integer arithmetic.
        Result("successor_wraps", "0 32767\n\n", "-32768"), Result("successor_of_negative", "0 -5\n\n", "-4"),
        Result("successor_of_most_negative", "0 -32768\n\n", "-32767"),
        Result("reduced_to_16_bits", "0 65538\n\n", "3"),
        // Both numbers are one reading step.
        Result("third_number_discarded", "2 3 7\n\n", "9"), Result("on_two_lines", "2\n3\n\n", "9"),
        Result("blank_line_between", "2\n\n  \n3\n\n", "9"),
        Result("input_ends_after_the_first", "2", "3"), Result("end_of_input_reads_zeros", "", "1"),
        Fails("second_not_a_number", "2 x\n\n", 106), Fails("sign_without_digits", "-\n\n", 106)),
    calculator::CaseName);

TEST(AckermannRedirected, FileHoldsExactlyWhatWasWritten) {
  const auto [bytes, code] = calculator::RunRedirected("ackermann", "3 7\r\n\r\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(bytes, "Введите 2 целых числа: A= 1021\r\n");
}

TEST(AckermannTerminal, PromptThenResultThenWaitsForEnter) {
  calculator::ExpectTerminalDialogue("ackermann", {{kPrompt, "2\r"}, {"2\r\n", "3\r"}, {"A= 9", ""}});
}

}  // namespace
