// The screen console's line editor, as a pure state machine over keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace console {

struct Key {
  enum class Kind { kCharacter, kEnter, kBackspace, kEscape, kIgnored };
  Kind kind;
  unsigned char character = 0;  // code page 866, for kCharacter
};

// Turns the bytes a terminal sends into keys: UTF-8 letters become code page
// 866 characters (or pass unchanged in a build for a code page 866
// terminal), CR or LF is Enter (CR LF counts once), Backspace and Delete
// erase. Esc begins the sequences of arrows and function keys (ESC [ ...,
// ESC O x) and the strings some terminals send unasked (ESC ] ... BEL or
// ESC \, ESC P ... ESC \), which are dropped whole; a control byte such as
// CR cuts a sequence short and counts as itself. Esc followed by any other
// byte is the Esc key and then that byte. An Esc with nothing after it yet
// may be the start of a sequence that arrives in pieces: the decoder holds
// it until more bytes come, or until Settle says that none came in time.
class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}
  void Feed(std::string_view block, std::vector<Key>& keys);
  // True while an Esc waits for what may follow it.
  bool EscapePending() const { return state_ == State::kEscape; }
  // Nothing followed in time: a waiting Esc is the Esc key.
  void Settle(std::vector<Key>& keys);

 private:
  enum class State { kGround, kEscape, kControlSequence, kSingleShift, kString, kStringEscape, kUtf8 };
  // A byte outside every sequence.
  void TakeGround(unsigned char b, bool was_after_cr, std::vector<Key>& keys);
  // A byte of an escape sequence, after the Esc that began it; false when
  // the byte is not part of it and is to be read afresh.
  bool TakeInSequence(unsigned char b, std::vector<Key>& keys);
  // A byte after the lead byte of a UTF-8 letter; false when it is no
  // continuation byte, which breaks the letter off.
  bool TakeUtf8(unsigned char b, std::vector<Key>& keys);
  void StartUtf8(unsigned char lead_bits, int continuation_bytes);

  bool utf8_;
  State state_ = State::kGround;
  bool string_ends_at_bel_ = false;
  bool after_cr_ = false;
  char32_t code_point_ = 0;
  int utf8_left_ = 0;
};

// What one key does to the screen.
struct EditEffect {
  std::string echo;        // characters to show at the cursor
  std::size_t erased = 0;  // characters to erase before the cursor first
  bool delivered = false;  // Enter: the line is complete
};

class LineEditor {
 public:
  static constexpr std::size_t kCapacity = 126;

  EditEffect Apply(const Key& key);
  // The completed line followed by CR LF; the editor starts a new line.
  std::string TakeLine();
  // Forgets the line typed so far, with nothing shown.
  void Discard() { line_.clear(); }
  const std::string& Line() const { return line_; }

 private:
  std::string line_;
};

}  // namespace console
