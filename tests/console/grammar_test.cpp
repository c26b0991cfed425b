// The number grammar and the line discipline, over input split into blocks
// of every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/number.hpp"
#include "console/reader.hpp"
#include "console/text.hpp"

namespace {

using console::InputReader;
using console::ParseNumberToken;

struct TokenCase {
  const char* token;
  // Empty means the token is refused. Zero can't stand for that, since "-0" is a valid token with
  // the value 0.
  std::optional<std::int32_t> value;
};

// Shows the token itself in GoogleTest's messages, and has to be in the namespace of TokenCase to
// be found.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.token; }

class TokenTest : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenTest, ValueOrRefusal) {
  EXPECT_EQ(ParseNumberToken(GetParam().token), GetParam().value) << "token " << GetParam().token;
}

// Decimal tokens must fit the signed 32-bit range, while hex digits may fill all 32 bits and are
// read as two's complement: $FFFFFFFF is -1, and $100000000 is refused. Leading zeros never count
// towards overflow. The lowest value is written as -2147483647 - 1 because 2147483648 doesn't fit
// an int before the minus is applied.
INSTANTIATE_TEST_SUITE_P(
    Tokens, TokenTest,
    testing::Values(TokenCase{"42", 42}, TokenCase{"+5", 5}, TokenCase{"-0", 0}, TokenCase{"007", 7},
                    TokenCase{"$1F", 31}, TokenCase{"$1f", 31}, TokenCase{"-$10", -16}, TokenCase{"+$10", 16},
                    TokenCase{"2147483647", 2147483647}, TokenCase{"-2147483648", -2147483647 - 1},
                    TokenCase{"$FFFFFFFF", -1}, TokenCase{"$80000000", -2147483647 - 1},
                    TokenCase{"-$80000000", -2147483647 - 1}, TokenCase{"$0000000000000000000000000000001", 1},
                    TokenCase{"00000000000000000000002147483647", 2147483647}, TokenCase{"2147483648", std::nullopt},
                    TokenCase{"-2147483649", std::nullopt}, TokenCase{"$100000000", std::nullopt},
                    TokenCase{"99999999999999999999", std::nullopt}, TokenCase{"12abc", std::nullopt},
                    TokenCase{"1.5", std::nullopt}, TokenCase{"5,6", std::nullopt}, TokenCase{"$", std::nullopt},
                    TokenCase{"-", std::nullopt}, TokenCase{"+", std::nullopt}, TokenCase{"+-5", std::nullopt},
                    TokenCase{"$G", std::nullopt}, TokenCase{"$-5", std::nullopt}, TokenCase{"-$", std::nullopt},
                    TokenCase{"0x10", std::nullopt}, TokenCase{"", std::nullopt}));

// Serves a fixed input in blocks of a given size.
class BlockSource : public console::ByteSource {
 public:
  // The block size has to be at least 1, as a block of 0 would make the first fetch look like the
  // end of input.
  BlockSource(std::string input, std::size_t block) : input_(std::move(input)), block_(block) {}
  // Gives the least of the block size, the room in the buffer and what is left. At the end that is
  // 0, which tells the reader the input is over, and it stays 0 on later calls.
  std::size_t Fetch(char* buffer, std::size_t capacity) override {
    const std::size_t n = std::min({block_, capacity, input_.size() - pos_});
    input_.copy(buffer, n, pos_);
    // The position can't pass the end, because n never exceeds what is left; so the subtraction
    // above can't wrap round.
    pos_ += n;
    ++fetches_;
    return n;
  }
  std::size_t fetches_ = 0;

 private:
  std::string input_;
  std::size_t block_;
  std::size_t pos_ = 0;
};

// Runs a script of reads ('R') and line skips ('S') and writes what the
// reads gave: a number, "E" for end of input, "!" for an invalid number
// (which ends the script, as it ends the run).
std::string Script(const std::string& input, const std::string& ops, std::size_t block) {
  // Declared before the reader, so that it outlives the reader that fetches from it.
  BlockSource source(input, block);
  InputReader reader(source);
  std::string out;
  for (const char op : ops) {
    if (op == 'S') {
      // A skip writes nothing, so its effect shows only in what the next read gives.
      reader.SkipLine();
      continue;
    }
    const InputReader::Result r = reader.ReadNumber();
    if (!out.empty()) out += ' ';
    if (r.outcome == InputReader::Outcome::kInvalid) return out + "!";
    // End of input doesn't stop the script. Later reads still run, which is how "E E" checks that
    // the end is reported again.
    out += r.outcome == InputReader::Outcome::kEndOfInput ? "E" : std::to_string(r.value);
  }
  return out;
}

struct ScriptCase {
  const char* name;
  std::string input;
  std::string ops;
  std::string expected;
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class LineTest : public testing::TestWithParam<ScriptCase> {};

// Blocks of 1 part every CR from its LF, those of 31, 32 and 33 fall on either side of the 32-byte
// token limit, and 4096 holds each of these inputs whole. The result may not depend on where a
// block ends.
TEST_P(LineTest, SameForEveryBlockSize) {
  const ScriptCase& c = GetParam();
  for (const std::size_t block : std::vector<std::size_t>{1, 2, 3, 7, 31, 32, 33, 4096}) {
    EXPECT_EQ(Script(c.input, c.ops, block), c.expected) << c.name << ", blocks of " << block;
  }
}

// A number read keeps only its low 16 bits, as a signed value: 70000 - 65536 is 4464, and 40000 -
// 65536 is -25536. A token stops at 32 bytes, so 32 zeros and a 1 read as 0, with the 1 left for
// the next read unless a skip drops it. In "1\r\n\n2\r\n" the first skip takes CR and LF together
// and the second takes the lone LF.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    testing::Values(ScriptCase{"blanks_around", "  42  \r\n", "RS", "42"},
                    ScriptCase{"low_16_bits", "70000\r\n40000\r\n-40000\r\n$FFFF\r\n2147483647\r\n-2147483648\r\n",
                               "RSRSRSRSRSRS", "4464 -25536 25536 -1 -1 0"},
                    ScriptCase{"blank_and_empty_lines_skipped", "\r\n   \r\n\t\r\n7\r\n", "RS", "7"},
                    ScriptCase{"rest_of_line_discarded", "5 7\r\n9\r\n", "RSRS", "5 9"},
                    ScriptCase{"two_numbers_one_step", "5 7\r\n9\r\n", "RRSRS", "5 7 9"},
                    ScriptCase{"two_numbers_two_lines", "5\r\n7\r\n", "RRS", "5 7"},
                    ScriptCase{"token_cut_after_32_bytes", "000000000000000000000000000000001\r\n8\r\n", "RSRS", "0 8"},
                    ScriptCase{"cut_token_rest_read_next", "000000000000000000000000000000001\r\n", "RR", "0 1"},
                    ScriptCase{"invalid_number", "12abc\r\n", "RS", "!"},
                    ScriptCase{"invalid_after_good", "3 x\r\n", "RR", "3 !"},
                    ScriptCase{"end_of_input", "", "RSRS", "E E"}, ScriptCase{"end_after_number", "5", "RSRS", "5 E"},
                    ScriptCase{"ctrl_z_is_end_and_stays",
                               "5\r\n\x1a"
                               "7\r\n",
                               "RSRSRSR", "5 E E E"},
                    ScriptCase{"ctrl_z_ends_token", "12\x1a", "RR", "12 E"},
                    ScriptCase{"lf_alone_ends_line", "1 2\n3\n", "RSRS", "1 3"},
                    ScriptCase{"cr_alone_ends_line", "1 2\r3 4\r5\r", "RSRSRS", "1 3 5"},
                    ScriptCase{"lf_after_cr_belongs_to_it", "1\r\n\n2\r\n", "RSSRS", "1 2"},
                    ScriptCase{"skip_on_empty_line_after_cr", "1\r\r2\r", "RSSRS", "1 2"},
                    ScriptCase{"control_bytes_are_blanks", "\x01\x02\x7f", "R", "!"},
                    ScriptCase{"high_bytes_are_token_bytes",
                               "\x80"
                               "5",
                               "R", "!"}),
    [](const testing::TestParamInfo<ScriptCase>& p) { return std::string(p.param.name); });

TEST(ReaderMemory, LongLineWithoutEndReadInBlocks) {
  // Sixty-four megabytes of blanks, then a number: fetched in blocks of the
  // reader's own size, so memory stays that of one block.
  class Blanks : public console::ByteSource {
   public:
    std::size_t Fetch(char* buffer, std::size_t capacity) override {
      // Once the blanks are used up, a single 9 is served and then 0 for good, so the number is
      // ended by the end of input and not by a line end.
      if (left_ == 0) {
        if (done_) return 0;
        done_ = true;
        buffer[0] = '9';
        return 1;
      }
      const std::size_t n = std::min(capacity, left_);
      std::fill(buffer, buffer + n, ' ');
      left_ -= n;
      // Records the room the reader offered, not the bytes given, since that is what shows the
      // size of its buffer.
      largest_ = std::max(largest_, capacity);
      return n;
    }
    std::size_t left_ = std::size_t{64} << 20;
    std::size_t largest_ = 0;
    bool done_ = false;
  } source;
  InputReader reader(source);
  const InputReader::Result r = reader.ReadNumber();
  EXPECT_EQ(r.outcome, InputReader::Outcome::kNumber);
  EXPECT_EQ(r.value, 9);
  // A reader that gathered the whole line before parsing could still return 9; the limit of 65,536
  // bytes on one fetch is what catches a buffer growing with the line.
  EXPECT_LE(source.largest_, std::size_t{1} << 16);
}

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
  for (int byte = 32; byte < 256; ++byte) {
    // DEL is left out, as are the control codes below 32, so the round trip is checked for the
    // other 223 bytes.
    if (byte == 127) continue;
    char utf8[3];
    const std::size_t n = console::Cp866ToUtf8(static_cast<unsigned char>(byte), utf8);
    // Goes through unsigned char so that a byte above 0x7F isn't sign-extended into a huge code
    // point.
    const auto at = [&](std::size_t i) { return char32_t{static_cast<unsigned char>(utf8[i])}; };
    char32_t c = 0;
    if (n == 1) c = at(0);
    // The test decodes UTF-8 by itself, so the two conversions are checked against the standard
    // and not just against each other. Byte 0x80 gives D0 90: 0x10 shifted by 6, with 0x10 added,
    // is U+0410.
    if (n == 2) c = ((at(0) & 0x1Fu) << 6) | (at(1) & 0x3Fu);
    // Block and line-drawing characters take three bytes: 0xB0 gives E2 96 91, which joins to
    // U+2591.
    if (n == 3) c = ((at(0) & 0x0Fu) << 12) | ((at(1) & 0x3Fu) << 6) | (at(2) & 0x3Fu);
    EXPECT_EQ(console::Cp866FromCodePoint(c), byte) << "byte " << byte;
  }
}

TEST(CodePage, RussianLettersAreOneByteEach) {
  using namespace console::literals;
  // The 27 bytes of UTF-8 become 15. Small letters lie in two separate runs of the code page, from
  // 0xA0 and from 0xE0, and this text has letters from both.
  EXPECT_EQ("Число решений: "_cp866, std::string_view("\x97\xa8\xe1\xab\xae\x20\xe0\xa5\xe8\xa5\xad\xa8\xa9\x3a\x20"));
  // These two stand outside the alphabet's runs, so a conversion by offset alone would miss them.
  EXPECT_EQ("Ёё"_cp866, std::string_view("\xf0\xf1"));
}

}  // namespace
