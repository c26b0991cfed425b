/*
 * Turns raw terminal bytes into keys, and keys into edits of one line. Feed offers each byte to
 * the handler of the state the decoder is in; a handler that refuses it returns false, and the
 * same byte is then read afresh from the ground state. State lives in members, so a letter or
 * sequence may be split between blocks. LineEditor writes nothing itself: Apply reports what the
 * caller must erase and echo, and TakeLine is called once an effect says delivered.
 */
#include "console/line_editor.hpp"

#include "console/control.hpp"
#include "console/text.hpp"

namespace console {

void KeyDecoder::Feed(std::string_view block, std::vector<Key>& keys) {
  for (const char c : block) {
    const auto b = static_cast<unsigned char>(c);
    // The flag lasts for exactly one byte, also across blocks: in CR LF the LF finds it set and
    // adds no second Enter, while in LF LF both count.
    const bool was_after_cr = after_cr_;
    after_cr_ = false;
    if (state_ == State::kUtf8 && TakeUtf8(b, keys)) continue;
    if (state_ != State::kGround && state_ != State::kUtf8 && TakeInSequence(b, keys)) continue;
    state_ = State::kGround;
    TakeGround(b, was_after_cr, keys);
  }
}

void KeyDecoder::Settle(std::vector<Key>& keys) {
  if (state_ != State::kEscape) return;
  state_ = State::kGround;
  keys.push_back({Key::Kind::kEscape});
}

bool KeyDecoder::TakeInSequence(unsigned char b, std::vector<Key>& keys) {
  // A control byte cuts a control sequence short and counts as itself, so
  // that a sequence broken off by Enter does not swallow the Enter; so does
  // a byte outside ASCII.
  const bool foreign = b < 0x20 || b > 0x7E;
  switch (state_) {
    case State::kEscape:
      state_ = State::kGround;
      if (b == '[') {
        state_ = State::kControlSequence;
      } else if (b == 'O') {
        state_ = State::kSingleShift;
      } else if (b == ']' || b == 'P') {
        state_ = State::kString;
        string_ends_at_bel_ = b == ']';
      } else {
        // Esc pressed, then a key typed before the Esc was taken.
        keys.push_back({Key::Kind::kEscape});
        return false;
      }
      return true;
    case State::kControlSequence:
      if (foreign) break;
      // Parameter bytes lie below 0x40 and keep the state: in ESC [ 3 ~ the 3 (0x33) is passed
      // over and the ~ (0x7E) ends the sequence.
      if (b >= 0x40) state_ = State::kGround;  // the final byte
      return true;
    case State::kSingleShift:
      if (foreign) break;
      state_ = State::kGround;
      return true;
    case State::kString:
      if (b == kESC) {
        state_ = State::kStringEscape;
      } else if (b == kBEL && string_ends_at_bel_) {
        state_ = State::kGround;
      } else if (b == kCR || b == kLF) {
        break;
      }
      return true;
    case State::kStringEscape:
      if (b == '\\') {
        state_ = State::kGround;
        return true;
      }
      state_ = State::kEscape;  // no string terminator: the Esc begins a sequence of its own
      // The state is now kEscape, whose case never calls back here, so the recursion is one level
      // deep.
      return TakeInSequence(b, keys);
    case State::kGround:
    case State::kUtf8:
      break;
  }
  state_ = State::kGround;
  return false;
}

bool KeyDecoder::TakeUtf8(unsigned char b, std::vector<Key>& keys) {
  if ((b & 0xC0) != 0x80) return false;  // broken sequence: dropped, this byte read afresh
  // Six bits join per byte: D0 96 starts with 0x10 from the lead byte and gives 0x10 << 6 | 0x16 =
  // 0x416.
  code_point_ = (code_point_ << 6) | (b & 0x3Fu);
  if (--utf8_left_ == 0) {
    state_ = State::kGround;
    const int c = Cp866FromCodePoint(code_point_);
    // A letter with no character from 32 up still yields a key, an ignored one.
    if (c >= 32) {
      keys.push_back({Key::Kind::kCharacter, static_cast<unsigned char>(c)});
    } else {
      keys.push_back({Key::Kind::kIgnored});
    }
  }
  return true;
}

void KeyDecoder::StartUtf8(unsigned char lead_bits, int continuation_bytes) {
  state_ = State::kUtf8;
  code_point_ = lead_bits;
  utf8_left_ = continuation_bytes;
}

void KeyDecoder::TakeGround(unsigned char b, bool was_after_cr, std::vector<Key>& keys) {
  if (b == kESC) {
    state_ = State::kEscape;
  } else if (b == kCR) {
    keys.push_back({Key::Kind::kEnter});
    after_cr_ = true;
  } else if (b == kLF) {
    if (!was_after_cr) keys.push_back({Key::Kind::kEnter});
  } else if (b == kBS || b == kDEL) {
    keys.push_back({Key::Kind::kBackspace});
  } else if (b < 32) {
    keys.push_back({Key::Kind::kIgnored});
  } else if (b < 128 || !utf8_) {
    keys.push_back({Key::Kind::kCharacter, b});
  } else if ((b & 0xE0) == 0xC0) {
    StartUtf8(b & 0x1Fu, 1);
  } else if ((b & 0xF0) == 0xE0) {
    StartUtf8(b & 0x0Fu, 2);
  } else if ((b & 0xF8) == 0xF0) {
    StartUtf8(b & 0x07u, 3);
  } else {
    keys.push_back({Key::Kind::kIgnored});
  }
}

EditEffect LineEditor::Apply(const Key& key) {
  EditEffect effect;
  switch (key.kind) {
    case Key::Kind::kCharacter:
      // At capacity the character is neither stored nor echoed, so the screen and the line stay
      // equal.
      if (key.character >= 32 && line_.size() < kCapacity) {
        line_.push_back(static_cast<char>(key.character));
        effect.echo.push_back(static_cast<char>(key.character));
      }
      break;
    case Key::Kind::kBackspace:
      if (!line_.empty()) {
        line_.pop_back();
        effect.erased = 1;
      }
      break;
    case Key::Kind::kEscape:
      // The length must be read before the clearing, or nothing would be erased on the screen.
      effect.erased = line_.size();
      line_.clear();
      break;
    case Key::Kind::kEnter:
      effect.echo = "\r\n";
      effect.delivered = true;
      break;
    case Key::Kind::kIgnored:
      break;
  }
  return effect;
}

std::string LineEditor::TakeLine() {
  std::string line = std::move(line_);
  // A moved-from string has unspecified contents; the clear guarantees that the next line starts
  // empty.
  line_.clear();
  line += "\r\n";
  return line;
}

}  // namespace console
