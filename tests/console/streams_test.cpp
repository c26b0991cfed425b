// The standard-streams face, run as a program with pipes and files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "support/process.hpp"

namespace {

using support::RunOptions;

std::string Probe() { return support::TestToolPath("console_probe_streams"); }

// Used with regex_match, which must cover the whole string, so any output before or after the one
// report line fails the match. Group 1 is the error number.
const std::regex kReport("Runtime error (\\d{3}) at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");

// One run of the probe: the bytes fed to its standard input and the exact bytes expected back,
// prompts included.
struct ReadCase {
  const char* name;
  // Numbers read after each "? " prompt; passed to the probe as text.
  int per_step;
  std::string input;
  std::string output;
};

// Found by googletest through argument-dependent lookup, so a failure names the case and not the
// struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class StreamsRead : public testing::TestWithParam<ReadCase> {};

TEST_P(StreamsRead, EchoesWhatWasRead) {
  const ReadCase& c = GetParam();
  RunOptions options;
  options.input = c.input;
  const auto r = support::Run(Probe(), {"read", std::to_string(c.per_step)}, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, c.output);
}

// Values wrap to 16 bits: 70000 - 65536 = 4464, and $FFFF reads as -1. With two per step, the 8
// left on the first line is dropped, while 1 and 2 are gathered from separate lines. A step that
// meets the end of input reads zeros and is the last; a final line without a line end gets no
// further prompt. The Ctrl-Z literal is split because "\x1a4" would be taken as one longer hex
// escape.
INSTANTIATE_TEST_SUITE_P(Lines, StreamsRead,
                         testing::Values(ReadCase{"one_per_line", 1, "42\r\n-7\r\n", "? [42]\r\n? [-7]\r\n? [0]\r\n"},
                                         ReadCase{"host_line_ends", 1, "5 7\n$FFFF\n", "? [5]\r\n? [-1]\r\n? [0]\r\n"},
                                         ReadCase{"blank_lines_passed_over", 1, "\n\n   \n9\n", "? [9]\r\n? [0]\r\n"},
                                         ReadCase{"two_per_step", 2, "5 7 8\n1\n2\n",
                                                  "? [5][7]\r\n? [1][2]\r\n? [0][0]\r\n"},
                                         ReadCase{"ctrl_z_ends_input", 1,
                                                  "3\r\n\x1a"
                                                  "4\r\n",
                                                  "? [3]\r\n? [0]\r\n"},
                                         ReadCase{"no_final_line_end", 1, "70000", "? [4464]\r\n"}),
                         [](const testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

TEST(StreamsErrors, InvalidNumberReportsAfterTheOutput) {
  RunOptions options;
  options.input = "5\r\n12abc\r\n";
  const auto r = support::Run(Probe(), {"read", "1"}, options);
  EXPECT_EQ(r.exit_code, 106);
  std::smatch m;
  // The match results hold iterators into this string, so it has to be a named object that
  // outlives them.
  const std::string tail = r.out.substr(std::string("? [5]\r\n? ").size());
  EXPECT_EQ(r.out.substr(0, 9), "? [5]\r\n? ");
  ASSERT_TRUE(std::regex_match(tail, m, kReport)) << r.out;
  EXPECT_EQ(m[1], "106");
}

TEST(StreamsErrors, EachPlaceHasItsOwnFixedLocation) {
  RunOptions a, b;
  a.input = "x\n";
  b.input = "1.5\n";
  const auto first = support::Run(Probe(), {"read", "1"}, a);
  const auto second = support::Run(Probe(), {"read", "1"}, b);
  EXPECT_EQ(first.out, second.out);  // the same place, the same report
  const auto nest = support::Run(Probe(), {"nest", "3", "4"}, {});
  EXPECT_EQ(nest.exit_code, 202);
  EXPECT_TRUE(std::regex_match(nest.out, kReport)) << nest.out;
  // The last 12 characters are the location, "XXXX:XXXX." plus CR LF. Comparing whole outputs
  // would prove nothing, since the prompt and error number differ anyway.
  EXPECT_NE(nest.out.substr(nest.out.size() - 12), first.out.substr(first.out.size() - 12));
}

// A second argument equal to the first passes; one more, 1323 against 1322, gives error 202.
TEST(StreamsErrors, NestingLimitIsExact) {
  EXPECT_EQ(support::Run(Probe(), {"nest", "1322", "1322"}, {}).out, "ok");
  const auto over = support::Run(Probe(), {"nest", "1322", "1323"}, {});
  EXPECT_EQ(over.exit_code, 202);
  EXPECT_EQ(over.out.substr(0, 18), "Runtime error 202 ");
}

// The fraction is dropped first, then the range is checked, then the low 16 bits are shown: -70000
// + 65536 = -4464, and 2147483647 ends in FFFF, hence -1. So 2147483647.5 still fits and
// 2147483648 does not.
TEST(StreamsErrors, TruncOutsideTheLongRangeIsInvalidRealOperation) {
  EXPECT_EQ(support::Run(Probe(), {"trunc", "-70000.9"}, {}).out, "-4464");
  EXPECT_EQ(support::Run(Probe(), {"trunc", "2147483647.5"}, {}).out, "-1");
  const auto r = support::Run(Probe(), {"trunc", "2147483648"}, {});
  EXPECT_EQ(r.exit_code, 207);
  EXPECT_EQ(r.out.substr(0, 18), "Runtime error 207 ");
  EXPECT_EQ(support::Run(Probe(), {"trunc", "nan"}, {}).exit_code, 207);
}

TEST(StreamsOutput, FieldsLineEndsAndTextBytes) {
  const auto r = support::Run(Probe(), {"write"}, {});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "  -5|123|0|-2147483648|  7\r\nЧисло решений: Ёё");
}

// The same text as in the test above, from a probe whose expected bytes are not UTF-8.
TEST(StreamsOutput, ForACodePage866TerminalTheBytesGoUnchanged) {
  const auto r = support::Run(support::TestToolPath("console_probe_cp866"), {"write"}, {});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "  -5|123|0|-2147483648|  7\r\n\x97\xa8\xe1\xab\xae \xe0\xa5\xe8\xa5\xad\xa8\xa9: \xf0\xf1");
}

TEST(StreamsOutput, FullDiskEndsWith101) {
  RunOptions options;
  // This device opens normally and refuses each write for lack of space, so the error can only
  // surface when output is written out.
  options.stdout_file = "/dev/full";
  const auto small = support::Run(Probe(), {"write"}, options);
  EXPECT_EQ(small.exit_code, 101);
  EXPECT_EQ(small.signal, 0);
  const auto large = support::Run(support::ProgramPath("knighttour"), options);
  EXPECT_EQ(large.exit_code, 101);
}

// Writing to a pipe without a reader raises SIGPIPE, which kills a process by default. A zero
// signal with code 101 shows that the failed write was reported as an ordinary output error.
TEST(StreamsOutput, ClosedPipeEndsWith101NotASignal) {
  RunOptions options;
  options.stdout_closed_pipe = true;
  const auto r = support::Run(support::ProgramPath("knighttour"), options);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 101);
}

TEST(StreamsInput, EndOfInputAtWaitReturnsAtOnce) {
  RunOptions closed;
  closed.stdin_closed = true;
  const auto r = support::Run(Probe(), {"wait"}, closed);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "waitingdone");
  EXPECT_EQ(support::Run(Probe(), {"wait"}, {}).out, "waitingdone");
}

TEST(StreamsInput, GigabyteLineReadInBoundedMemory) {
  // "5", then a gigabyte of NUL bytes (blanks to the reader) with no line end.
  const support::TempFile line = support::LongLineFile("5", std::uint64_t{1} << 30);
  RunOptions options;
  options.stdin_file = line.Path();
  const auto r = support::Run(Probe(), {"read", "1"}, options);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "? [5]\r\n");
  // The limit is 64 MiB against a 1 GiB line, so a reader that stored the line whole would exceed
  // it.
  EXPECT_LT(r.max_rss_kb, 64 * 1024) << "peak resident size in KiB";
}

}  // namespace
