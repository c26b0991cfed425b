// fibonacci, run as a person runs it.
#include "arithmetic/calculator_run.hpp"

namespace {

using calculator::Case;

const std::string kPrompt = "Введите целое число: ";

const calculator::OneAnswer kAnswer{kPrompt, "f= "};

class FibonacciPiped : public testing::TestWithParam<Case> {};

TEST_P(FibonacciPiped, WritesTheResultLine) { calculator::ExpectPiped("fibonacci", GetParam()); }

INSTANTIATE_TEST_SUITE_P(Dialogues, FibonacciPiped,
                         testing::Values(kAnswer.Result("one", "1\n\n", "1"), kAnswer.Result("two", "2\n\n", "1"),
                                         kAnswer.Result("three", "3\n\n", "2"), kAnswer.Result("ten", "10\n\n", "55"),
                                         kAnswer.Result("twenty", "20\n\n", "6765"),
                                         kAnswer.Result("thirty", "30\n\n", "832040"),
                                         // 65546 is 10 in 16 bits.
                                         kAnswer.Result("reduced_to_16_bits", "65546\n\n", "55"),
                                         kAnswer.Result("rest_of_line_ignored", "  \n10 20\n\n", "55"),
                                         // These reach the nesting limit on the first descent through the
                                         // calls for n - 2, so they end at once.
                                         kAnswer.Fails("zero", "0\n\n", 202), kAnswer.Fails("minus_one", "-1\n\n", 202),
                                         kAnswer.Fails("most_negative", "-32768\n\n", 202),
                                         kAnswer.Fails("first_descent_too_deep", "3173\n\n", 202),
                                         kAnswer.Fails("largest", "32767\n\n", 202),
                                         kAnswer.Fails("end_of_input_reads_zero", "", 202),
                                         kAnswer.Fails("not_a_number", "1O\n\n", 106)),
                         calculator::CaseName);

// The largest exact result, and the first one that wraps: from 47 the sum
// keeps its low 32 bits. 47 makes some 6 * 10^9 calls of the plain routine:
// under half a second in the optimised build, about half a minute in the
// sanitizer build (no optimisation), which the time allowed covers with
// room for a busy machine.
class FibonacciLong : public testing::TestWithParam<Case> {};

TEST_P(FibonacciLong, WritesTheResultLine) {
  calculator::ExpectPiped("fibonacci", GetParam(), std::chrono::minutes(4));
}

INSTANTIATE_TEST_SUITE_P(Wrap, FibonacciLong,
                         testing::Values(kAnswer.Result("forty_six_largest_exact", "46\n\n", "1836311903"),
                                         kAnswer.Result("forty_seven_wraps", "47\n\n", "-1323752223")),
                         calculator::CaseName);

// The same program with a room of 98 for its chains of activations: each
// call for n - 1 takes 7 of it, so Fib(16), whose deepest chain makes 14 such
// calls, just fits and Fib(17) does not.
class FibonacciShallow : public testing::TestWithParam<Case> {};

TEST_P(FibonacciShallow, LimitWeighsTheCallsForNMinusOne) {
  calculator::ExpectPipedAt(support::TestToolPath("fibonacci_shallow"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Room98, FibonacciShallow,
                         testing::Values(kAnswer.Result("deepest_chain_fits", "16\n\n", "987"),
                                         kAnswer.Fails("deepest_chain_one_too_long", "17\n\n", 202),
                                         kAnswer.Result("one", "1\n\n", "1"), kAnswer.Fails("zero", "0\n\n", 202)),
                         calculator::CaseName);

TEST(FibonacciRedirected, FileHoldsExactlyWhatWasWritten) {
  const auto [bytes, code] = calculator::RunRedirected("fibonacci", "30\r\n\r\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(bytes, "Введите целое число: f= 832040\r\n");
}

TEST(FibonacciRedirected, ReportFollowsThePromptInTheFile) {
  const auto [bytes, code] = calculator::RunRedirected("fibonacci", "3173\r\n");
  EXPECT_EQ(code, 202);
  calculator::ExpectOutput(bytes, kPrompt, 202);
}

TEST(FibonacciTerminal, PromptThenResultThenWaitsForEnter) {
  calculator::ExpectTerminalDialogue("fibonacci", {{kPrompt, "25\r"}, {"f= 75025", ""}});
}

}  // namespace
