// radix, run as a person runs it.
#include "arithmetic/calculator_run.hpp"

namespace {

using calculator::Case;

const std::string kNumberPrompt = "Какое число перевести: ";
const std::string kBasePrompt = "В систему с основанием: ";

// The number prompt, `base_prompts` base prompts and then the digits, with no
// line end after them.
std::string Shown(int base_prompts, const std::string& digits) {
  std::string s = kNumberPrompt;
  for (int i = 0; i < base_prompts; ++i) s += kBasePrompt;
  return s + digits;
}

Case Digits(const char* name, std::string input, const std::string& digits) {
  return {name, std::move(input), Shown(1, digits), 0};
}

class RadixPiped : public testing::TestWithParam<Case> {};

TEST_P(RadixPiped, WritesTheDigits) { calculator::ExpectPiped("radix", GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Dialogues, RadixPiped,
    testing::Values(Digits("five_in_two", "5\n2\n\n", "101"), Digits("hundred_in_ten", "100\n10\n\n", "100"),
                    Digits("largest_in_two", "32767\n2\n\n", "111111111111111"),
                    // Each digit is written as its decimal value.
                    Digits("digits_fifteen", "255\n16\n\n", "1515"), Digits("single_digit_ten", "10\n16\n\n", "10"),
                    Digits("one_and_zero", "16\n16\n\n", "10"), Digits("one_and_ten", "26\n16\n\n", "110"),
                    Digits("zero_in_two", "0\n2\n\n", "0"), Digits("zero_in_sixteen", "0\n16\n\n", "0"),
                    // A negative number writes only its remainder.
                    Digits("minus_five_in_two", "-5\n2\n\n", "-1"), Digits("minus_25_in_ten", "-25\n10\n\n", "-5"),
                    Digits("minus_20_in_ten", "-20\n10\n\n", "0"),
                    Digits("most_negative_in_sixteen", "-32768\n16\n\n", "0"),
                    Digits("base_reduced_to_16_bits", "255\n65546\n\n", "255"),
                    Digits("number_reduced_to_16_bits", "65541\n2\n\n", "101"),
                    // A base outside 2 to 16 asks for the base again, and only for it.
                    Case{"bases_refused_until_one_fits", "9\n1\n0\n-3\n17\n100\n2\n\n", Shown(6, "1001"), 0},
                    Case{"rest_of_base_line_ignored", "9\n17 3\n3\n\n", Shown(2, "100"), 0},
                    // At end of input the base reads as 0: the run ends instead of asking forever.
                    Case{"input_ends_at_the_base_prompt", "7\n1\n", Shown(2, ""), 0},
                    // A base refused on the input's last line, with no line end after it,
                    // is asked for again all the same; the end then reads as 0.
                    Case{"input_ends_within_the_base_line", "7\n17", Shown(2, ""), 0},
                    Case{"base_one_on_the_last_line", "5\r\n1", Shown(2, ""), 0},
                    Case{"base_zero_typed_on_the_last_line", "5\r\n0", Shown(2, ""), 0},
                    Case{"base_fitting_on_the_last_line", "5\r\n2", Shown(1, "101"), 0},
                    Case{"no_input_at_all", "", Shown(1, ""), 0},
                    Case{"number_not_a_number", "5,6\n2\n", kNumberPrompt, 106},
                    Case{"base_not_a_number", "5\n1\n+-5\n", Shown(2, ""), 106}),
    calculator::CaseName);

TEST(RadixRedirected, FileHoldsExactlyWhatWasWritten) {
  const auto [bytes, code] = calculator::RunRedirected("radix", "26\r\n20\r\n16\r\n\r\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(bytes, "Какое число перевести: В систему с основанием: В систему с основанием: 110");
}

TEST(RadixTerminal, DigitsStayBehindTheCursorUntilEnter) {
  calculator::ExpectTerminalDialogue(
      "radix", {{kNumberPrompt, "255\r"}, {kBasePrompt, "40\r"}, {kBasePrompt, "16\r"}, {"1515", ""}});
}

TEST(RadixTerminal, EndOfFileAtTheBasePromptEndsTheRun) {
  using namespace std::chrono_literals;
  support::PtySession s(support::ProgramPath("radix"));
  ASSERT_TRUE(s.WaitFor(kNumberPrompt));
  s.Send("5\r");
  ASSERT_TRUE(s.WaitFor(kBasePrompt));
  s.Send("\x04");  // the terminal's end of file
  EXPECT_EQ(s.Wait(), 0);
}

}  // namespace
