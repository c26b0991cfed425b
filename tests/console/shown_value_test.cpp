// A value from outside quoted in a message: nothing in it can move the
// message off its line or change how the terminal shows what follows.
#include "console/shown_value.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Quoted {
  const char* name;
  std::string value;
  std::string shown;
};

void PrintTo(const Quoted& q, std::ostream* os) { *os << q.name; }

class ShownValue : public testing::TestWithParam<Quoted> {};

TEST_P(ShownValue, EscapesWhatCouldChangeTheLine) {
  EXPECT_EQ(console::ShownValue(GetParam().value), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ShownValue,
    testing::Values(Quoted{"plain", "fast", "fast"}, Quoted{"empty", "", ""},
                    // Text in any script stays as it is.
                    Quoted{"cyrillic", "\u0431\u044b\u0441\u0442\u0440\u043e", "\u0431\u044b\u0441\u0442\u0440\u043e"},
                    Quoted{"four_byte_sequence", "x\U0001F600y", "x\U0001F600y"},
                    // Control characters, C0, DEL and C1.
                    Quoted{"line_end_and_tab", "4\n\t", "4\\x0A\\x09"},
                    Quoted{"escape_sequence", "\x1b[2J", "\\x1B[2J"}, Quoted{"delete", "\x7f", "\\x7F"},
                    Quoted{"c1_control_sequence_introducer",
                           "\xc2\x9b"
                           "2J",
                           "\\u009B2J"},
                    // The bidirectional controls, which reorder the text shown after them.
                    Quoted{"right_to_left_override", "1 \u202e2", "1 \\u202E2"},
                    Quoted{"embeddings_and_pop", "\u202a\u202b\u202c\u202d", "\\u202A\\u202B\\u202C\\u202D"},
                    Quoted{"isolates", "\u2066\u2067\u2068\u2069", "\\u2066\\u2067\\u2068\\u2069"},
                    Quoted{"marks", "\u200e\u200f\u061c", "\\u200E\\u200F\\u061C"},
                    // Bytes that are no part of valid UTF-8, each on its own.
                    Quoted{"lone_byte", "\xff", "\\xFF"}, Quoted{"continuation_alone", "a\x80z", "a\\x80z"},
                    Quoted{"sequence_cut_short", "4\xd0", "4\\xD0"},
                    Quoted{"sequence_cut_by_ascii", "\xe2\x80x", "\\xE2\\x80x"},
                    Quoted{"overlong_slash", "\xc0\xaf", "\\xC0\\xAF"},
                    Quoted{"overlong_three_bytes", "\xe0\x80\xaf", "\\xE0\\x80\\xAF"},
                    Quoted{"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
                    Quoted{"beyond_the_last_code_point", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}),
    [](const testing::TestParamInfo<Quoted>& p) { return std::string(p.param.name); });

}  // namespace
