#include "console/line_editor.hpp"

#include "console/control.hpp"
#include "console/text.hpp"

namespace console {

void KeyDecoder::Feed(std::string_view block, std::vector<Key>& keys) {
  for (std::size_t i = 0; i < block.size(); ++i) {
    const auto b = static_cast<unsigned char>(block[i]);
    const bool was_after_cr = after_cr_;
    after_cr_ = false;
    switch (state_) {
      case State::kEscape:
        if (b == '[') {
          state_ = State::kControlSequence;
        } else if (b == 'O') {
          state_ = State::kSingleShift;
        } else if (b == kESC) {
          keys.push_back({Key::Kind::kEscape});
        } else {
          state_ = State::kGround;  // Alt with a key: dropped
        }
        continue;
      case State::kControlSequence:
        if (b >= 0x40 && b <= 0x7E) state_ = State::kGround;
        continue;
      case State::kSingleShift:
        state_ = State::kGround;
        continue;
      case State::kUtf8:
        if ((b & 0xC0) == 0x80) {
          code_point_ = (code_point_ << 6) | (b & 0x3Fu);
          if (--utf8_left_ == 0) {
            state_ = State::kGround;
            const int c = Cp866FromCodePoint(code_point_);
            if (c >= 32) {
              keys.push_back({Key::Kind::kCharacter, static_cast<unsigned char>(c)});
            } else {
              keys.push_back({Key::Kind::kIgnored});
            }
          }
          continue;
        }
        state_ = State::kGround;  // broken sequence: dropped, this byte read afresh
        break;
      case State::kGround:
        break;
    }
    if (b == kESC) {
      if (i + 1 == block.size()) {
        keys.push_back({Key::Kind::kEscape});
      } else {
        state_ = State::kEscape;
      }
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
      state_ = State::kUtf8;
      code_point_ = b & 0x1Fu;
      utf8_left_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
      state_ = State::kUtf8;
      code_point_ = b & 0x0Fu;
      utf8_left_ = 2;
    } else if ((b & 0xF8) == 0xF0) {
      state_ = State::kUtf8;
      code_point_ = b & 0x07u;
      utf8_left_ = 3;
    } else {
      keys.push_back({Key::Kind::kIgnored});
    }
  }
}

EditEffect LineEditor::Apply(const Key& key) {
  EditEffect effect;
  switch (key.kind) {
    case Key::Kind::kCharacter:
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
  line_.clear();
  line += "\r\n";
  return line;
}

}  // namespace console
