// prime, run as a person runs it.
#include "arithmetic/calculator_run.hpp"

namespace {

using calculator::Case;

const std::string kPrompt = "Какое число : ";
// Both verdicts end their line, unlike the prompt, so the verdict stands on the prompt's line and
// the cursor below it.
const std::string kPrime = "число является простым\r\n";
const std::string kNotPrime = "число не является простым\r\n";

Case Prime(const char* name, std::string input) { return {name, std::move(input), kPrompt + kPrime, 0}; }
Case NotPrime(const char* name, std::string input) { return {name, std::move(input), kPrompt + kNotPrime, 0}; }
// Serves only for Fails, which expects the prompt and the report; the two verdicts are built by
// Prime and NotPrime.
const calculator::OneAnswer kAnswer{kPrompt, ""};

class PrimePiped : public testing::TestWithParam<Case> {};

TEST_P(PrimePiped, WritesTheVerdict) { calculator::ExpectPiped("prime", GetParam()); }

// The verdicts fit a search that climbs from 2 to the first divisor and then compares it with the
// number. 1589 stops at 7 and is answered although it is larger than 1583, while 1597 would need
// 1596 steps. -7 also stops at 7, which is not -7, so it is no prime; 1 and -1 have no divisor
// from 2 up and run into the limit.
INSTANTIATE_TEST_SUITE_P(
    Dialogues, PrimePiped,
    testing::Values(Prime("two", "2\n\n"), Prime("three", "3\n\n"), NotPrime("four", "4\n\n"),
                    NotPrime("zero", "0\n\n"),
                    // The largest prime answered, 1582 divisors deep.
                    Prime("largest_answered", "1583\n\n"), NotPrime("seven_times_227", "1589\n\n"),
                    NotPrime("composite_beyond_the_limit", "32767\n\n"),
                    // The largest prime factor that a composite of the range can have as its smallest.
                    NotPrime("181_squared", "32761\n\n"), kAnswer.Fails("first_prime_too_deep", "1597\n\n", 202),
                    kAnswer.Fails("largest_prime_of_the_range", "32749\n\n", 202),
                    kAnswer.Fails("one_never_answers", "1\n\n", 202), kAnswer.Fails("minus_one", "-1\n\n", 202),
                    kAnswer.Fails("minus_a_large_prime", "-1597\n\n", 202), NotPrime("minus_two", "-2\n\n"),
                    NotPrime("minus_seven", "-7\n\n"), NotPrime("most_negative", "-32768\n\n"),
                    // 65543 is 7 in 16 bits.
                    Prime("reduced_to_16_bits", "65543\n\n"), Prime("hexadecimal", "$1F\n\n"),
                    NotPrime("end_of_input_reads_zero", ""), kAnswer.Fails("lone_dollar", "$\n\n", 106),
                    kAnswer.Fails("decimal_point", "1.5\n\n", 106)),
    calculator::CaseName);

TEST(PrimeRedirected, FileHoldsExactlyWhatWasWritten) {
  // 1583 takes the deepest search that still gets an answer, so this also covers a long run with
  // redirected output.
  const auto [bytes, code] = calculator::RunRedirected("prime", "1583\r\n\r\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(bytes, "Какое число : число является простым\r\n");
}

TEST(PrimeTerminal, PromptThenVerdictThenWaitsForEnter) {
  // 91 = 7 * 13. The awaited text includes the negation, so the opposite verdict could not satisfy
  // this step.
  calculator::ExpectTerminalDialogue("prime", {{kPrompt, "91\r"}, {"число не является простым", ""}});
}

}  // namespace
