// The screen console's keys and line editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/line_editor.hpp"

namespace {

using console::EditEffect;
using console::Key;
using console::KeyDecoder;
using console::LineEditor;

// What a person sees and what the program gets after typing `typed`, in
// blocks as the terminal sends them: the screen is modelled as a string
// where an erase removes the character before the cursor. An empty block is
// a pause: nothing more came in time.
struct Outcome {
  // Holds the echoed text as it stands after every erase, with the CR LF echoed for each Enter
  // still in it.
  std::string screen;
  std::vector<std::string> lines;
};

// One decoder and one editor serve all the blocks, so a sequence begun in one block can end in the
// next: "1\x1b[" followed by "A2\r" gives just 12. Only the list of keys starts afresh with each
// block.
Outcome Type(const std::vector<std::string>& blocks, bool utf8 = true) {
  KeyDecoder decoder(utf8);
  LineEditor editor;
  Outcome out;
  for (const auto& block : blocks) {
    std::vector<Key> keys;
    if (block.empty()) {
      // A pause settles an ESC still waiting for its continuation. In "12\x1b", "", "[3\r" the ESC
      // becomes a key of its own and clears the line, and "[3" is then plain text; without the
      // pause "[" would have continued a sequence.
      decoder.Settle(keys);
    } else {
      decoder.Feed(block, keys);
    }
    for (const Key& key : keys) {
      const EditEffect e = editor.Apply(key);
      // Erases are applied before the echo of the same key. Each takes one byte off the screen, so
      // the model holds only while a character echoes as one byte: if the Russian letter echoed as
      // two, a single erase would leave the first behind.
      for (std::size_t i = 0; i < e.erased; ++i) {
        // An erase with nothing on the screen is a failure, so Backspace at the start of a line
        // has to report zero erased.
        EXPECT_FALSE(out.screen.empty());
        out.screen.pop_back();
      }
      out.screen += e.echo;
      // The line is taken before the next key is applied, so one block with two Enters, such as
      // "1\r\n2\r\n", yields two separate lines.
      if (e.delivered) out.lines.push_back(editor.TakeLine());
    }
  }
  return out;
}

// The name becomes part of the test's name, so it has to be unique in the suite and made of
// letters, digits and underscores.
struct EditCase {
  const char* name;
  // Some literals are split after a hex escape because the escape swallows every hex digit that
  // follows: "\x7f4" would be one oversized character, not DEL and then 4.
  std::vector<std::string> blocks;
  std::string screen;
  std::vector<std::string> lines;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside EditCase; a failure
// then prints the case's name.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditorTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditorTest, ScreenAndLines) {
  const Outcome o = Type(GetParam().blocks);
  EXPECT_EQ(o.screen, GetParam().screen);
  EXPECT_EQ(o.lines, GetParam().lines);
}

// A string opened by ESC ] ends at BEL or at ESC \, but one opened by ESC P runs on past BEL: in
// the device string case the x after \x07 is still dropped. Enter breaks off any unfinished
// sequence and still counts as Enter, so "1\x1b]2;x\r3\r" delivers 1 and then 3.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditorTest,
    testing::Values(EditCase{"enter_delivers_with_cr_lf", {"12\r"}, "12\r\n", {"12\r\n"}},
                    EditCase{"lf_is_enter_too", {"12\n"}, "12\r\n", {"12\r\n"}},
                    EditCase{"cr_lf_is_one_enter", {"1\r\n2\r\n"}, "1\r\n2\r\n", {"1\r\n", "2\r\n"}},
                    EditCase{"backspace_erases",
                             {"123\x7f\x7f"
                              "4\r"},
                             "14\r\n",
                             {"14\r\n"}},
                    EditCase{"ctrl_h_erases", {"12\b3\r"}, "13\r\n", {"13\r\n"}},
                    EditCase{"backspace_at_start_does_nothing",
                             {"\x7f\x7f"
                              "5\r"},
                             "5\r\n",
                             {"5\r\n"}},
                    EditCase{"esc_removes_the_line", {"123", "\x1b", "9\r"}, "9\r\n", {"9\r\n"}},
                    EditCase{"arrow_sequences_dropped_whole", {"1\x1b[A\x1b[D\x1bOP\x1b[15~2\r"}, "12\r\n", {"12\r\n"}},
                    EditCase{"controls_ignored",
                             {"1\t\x1a\x03\x01"
                              "2\r"},
                             "12\r\n",
                             {"12\r\n"}},
                    EditCase{"russian_letter_is_one_character",
                             {"\xd0\xaf\x7f"
                              "3\r"},
                             "3\r\n",
                             {"3\r\n"}},
                    EditCase{"sequence_split_across_blocks", {"1\x1b[", "A2\r"}, "12\r\n", {"12\r\n"}},
                    EditCase{"sequence_split_after_its_esc", {"1\x1b", "[A2\r"}, "12\r\n", {"12\r\n"}},
                    EditCase{"esc_with_nothing_after_it_in_time", {"12\x1b", "", "[3\r"}, "[3\r\n", {"[3\r\n"}},
                    EditCase{"esc_and_a_key_in_one_block",
                             {"12\x1b"
                              "5\r"},
                             "5\r\n",
                             {"5\r\n"}},
                    EditCase{"esc_esc_is_two_escs", {"12\x1b\x1b", "", "3\r"}, "3\r\n", {"3\r\n"}},
                    EditCase{"esc_then_enter", {"12\x1b\r"}, "\r\n", {"\r\n"}},
                    EditCase{"control_sequence_cut_short_by_enter", {"7\x1b[5\r"}, "7\r\n", {"7\r\n"}},
                    EditCase{"single_shift_cut_short_by_enter", {"7\x1bO\r"}, "7\r\n", {"7\r\n"}},
                    EditCase{"string_ended_by_bel_skipped",
                             {"1\x1b]11;rgb:0000/0000/0000\x07"
                              "2\r"},
                             "12\r\n",
                             {"12\r\n"}},
                    EditCase{"string_ended_by_st_skipped",
                             {"1\x1b]0;title\x1b\\"
                              "2\r"},
                             "12\r\n",
                             {"12\r\n"}},
                    EditCase{"device_string_skipped",
                             {"1\x1bP1$r0m\x07x\x1b\\"
                              "2\r"},
                             "12\r\n",
                             {"12\r\n"}},
                    EditCase{
                        "string_split_across_blocks", {"1\x1b]11;rgb:", "ffff/0\x1b", "\\2\r"}, "12\r\n", {"12\r\n"}},
                    EditCase{"string_cut_short_by_enter", {"1\x1b]2;x\r3\r"}, "1\r\n3\r\n", {"1\r\n", "3\r\n"}},
                    EditCase{"esc_in_a_string_begins_a_sequence", {"1\x1b]x\x1b[A2\r"}, "12\r\n", {"12\r\n"}}),
    [](const testing::TestParamInfo<EditCase>& p) { return std::string(p.param.name); });

// The limit counts typed characters without the CR LF, so a full line is 128 bytes. Of the 130
// sevens the last four are neither kept nor echoed, and Enter still works on the full line.
TEST(Editor, LineHoldsAtMost126Characters) {
  const Outcome o = Type({std::string(130, '7') + "\r"});
  ASSERT_EQ(o.lines.size(), 1u);
  EXPECT_EQ(o.lines[0], std::string(126, '7') + "\r\n");
  EXPECT_EQ(o.screen, std::string(126, '7') + "\r\n");
  // After an erase there is room for one more.
  const Outcome p = Type({std::string(127, '1') + "\x7f"
                                                  "23\r"});
  // The 127th 1 is refused, the erase brings 126 down to 125, the 2 fills the last place and the 3
  // is refused.
  EXPECT_EQ(p.lines[0], std::string(125, '1') + "2\r\n");
}

TEST(Editor, LettersDecodeToCodePage866) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.Feed("\xd0\x90\xd1\x8f\xe2\x82\xac", keys);  // А я €
  ASSERT_EQ(keys.size(), 3u);
  // The two-byte letters each give one key. The codes are compared as positive numbers, so a
  // signed character type here would turn 0x80 into -128 and fail.
  EXPECT_EQ(keys[0].character, 0x80);
  EXPECT_EQ(keys[1].character, 0xEF);
  EXPECT_EQ(keys[2].kind, Key::Kind::kIgnored);  // no place in the code page
}

}  // namespace
