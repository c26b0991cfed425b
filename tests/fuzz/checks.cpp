/*
 * Turns arbitrary bytes into runs of the number reader, the line editor and the raster, and
 * compares each run with a second account of the result. The leading one or two bytes choose the
 * settings and the rest is the input proper, so a saved input replays the same way. The reader is
 * held against Model, the editor against a plain string and an imitated screen line, and the
 * raster against a larger raster. The first disagreement ends a check; an input too short for its
 * settings passes.
 */
#include "fuzz/checks.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string_view>
#include <vector>

#include "console/integer.hpp"
#include "console/line_editor.hpp"
#include "console/reader.hpp"
#include "drawing/raster.hpp"

namespace fuzz {

namespace {

// Serves the input in blocks whose sizes follow a seed.
class SplitSource : public console::ByteSource {
 public:
  SplitSource(std::string_view input, std::uint8_t seed) : input_(input), seed_(seed) {}
  // The wanted sizes run from 1 to 40, so tokens and CR LF pairs get cut at varied places. From
  // seed 0 the state becomes 41, which wants 2 bytes, then 218, which wants 19. Once the input is
  // used up, 0 is returned.
  std::size_t Fetch(char* buffer, std::size_t capacity) override {
    seed_ = static_cast<std::uint8_t>(seed_ * 73u + 41u);
    const std::size_t want = 1 + seed_ % 40u;
    const std::size_t n = std::min({want, capacity, input_.size() - pos_});
    input_.copy(buffer, n, pos_);
    pos_ += n;
    return n;
  }

 private:
  std::string_view input_;
  std::uint8_t seed_;
  std::size_t pos_ = 0;
};

// The grammar, written plainly over the whole input.
class Model {
 public:
  explicit Model(std::string_view input) : in_(input) {}

  // "E" at end of input, "!" for an invalid token, else the number.
  std::string ReadNumber() {
    while (pos_ < in_.size() && Byte(pos_) != 26 && Byte(pos_) <= 32) ++pos_;
    // Byte 26 ends the input without being consumed, so every later read answers "E" too and
    // SkipLine stays put.
    if (pos_ == in_.size() || Byte(pos_) == 26) return "E";
    // A token is cut at 32 bytes; the rest of a longer run is left for the next call.
    std::string token;
    while (pos_ < in_.size() && Byte(pos_) > 32 && token.size() < 32) token.push_back(in_[pos_++]);
    const std::optional<long long> v = Value(token);
    if (!v) return "!";
    return std::to_string(console::LowWord(*v));
  }

  void SkipLine() {
    while (pos_ < in_.size() && Byte(pos_) != 26) {
      const unsigned char c = Byte(pos_++);
      if (c == 10) return;
      if (c == 13) {
        if (pos_ < in_.size() && Byte(pos_) == 10) ++pos_;
        return;
      }
    }
  }

 private:
  unsigned char Byte(std::size_t i) const { return static_cast<unsigned char>(in_[i]); }

  // The length is checked as text before converting, so stoll and stoull never meet a number too
  // long for them. The whole token must match: "12a" and a bare "-" have no value.
  static std::optional<long long> Value(const std::string& token) {
    static const std::regex decimal("([+-]?)([0-9]+)");
    static const std::regex hex("([+-]?)\\$([0-9A-Fa-f]+)");
    std::smatch m;
    if (std::regex_match(token, m, decimal)) {
      std::string digits = m[2].str();
      // Leading zeros go but the last digit stays: "007" becomes "7" and "000" becomes "0".
      digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
      const std::string limit = m[1] == "-" ? "2147483648" : "2147483647";
      // At equal length, text order is numeric order: "2147483648" is refused, while "-2147483648"
      // fits.
      if (digits.size() > 10 || (digits.size() == 10 && digits > limit)) return std::nullopt;
      const long long magnitude = std::stoll(digits);
      return m[1] == "-" ? -magnitude : magnitude;
    }
    if (std::regex_match(token, m, hex)) {
      std::string digits = m[2].str();
      digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
      if (digits.size() > 8) return std::nullopt;
      long long bits = static_cast<long long>(std::stoull(digits, nullptr, 16));
      // The digits are a signed 32-bit pattern and the written sign applies afterwards: $FFFFFFFF
      // is -1, and -$FFFFFFFF is 1.
      if (bits >= 2147483648LL) bits -= 4294967296LL;
      return m[1] == "-" ? -bits : bits;
    }
    return std::nullopt;
  }

  std::string_view in_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string CheckReader(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return {};
  const std::uint8_t pattern = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
  SplitSource source(input, data[1]);
  console::InputReader reader(source);
  Model model(input);
  int ends = 0;
  // Going on to three ends compares reads made after the first one too. The step limit stops runs
  // that never get there, as with pattern 255, which only skips lines.
  for (int step = 0; step < 200 && ends < 3; ++step) {
    // Bit step % 8 of the pattern picks the call: pattern 2 skips a line at steps 1, 9, 17 and so
    // on, and reads a number at the others.
    if ((pattern >> (step % 8) & 1) != 0) {
      reader.SkipLine();
      model.SkipLine();
      continue;
    }
    const std::string expected = model.ReadNumber();
    const console::InputReader::Result r = reader.ReadNumber();
    std::string got;
    switch (r.outcome) {
      case console::InputReader::Outcome::kEndOfInput:
        got = "E";
        break;
      case console::InputReader::Outcome::kInvalid:
        got = "!";
        break;
      case console::InputReader::Outcome::kNumber:
        got = std::to_string(r.value);
        break;
    }
    if (got != expected) return "read " + std::to_string(step) + ": got " + got + ", model " + expected;
    if (got == "!") break;
    if (got == "E") ++ends;
  }
  return {};
}

std::string CheckEditor(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return {};
  const std::string_view keys_typed(reinterpret_cast<const char*>(data + 1), size - 1);
  console::KeyDecoder decoder;
  console::LineEditor editor;
  std::string model;                   // the line as the keys say
  std::vector<std::string> delivered;  // what the editor gave
  std::vector<std::string> expected;   // what the model gave
  std::string screen_line;             // what the screen shows of the line
  // The low four bits give blocks of 1 to 16 bytes and the next bit the pauses: 0x12 means blocks
  // of 3 with a pause after each.
  const std::size_t block = 1 + data[0] % 16u;
  const bool pauses = (data[0] & 0x10u) != 0;  // nothing more comes in time after each block
  // Every CR, and every LF not right after a CR, is an Enter: no sequence
  // swallows one.
  std::size_t enters_typed = 0;
  for (std::size_t i = 0; i < keys_typed.size(); ++i) {
    if (keys_typed[i] == '\r' || (keys_typed[i] == '\n' && (i == 0 || keys_typed[i - 1] != '\r'))) ++enters_typed;
  }
  // The bound is inclusive so that Settle runs at the end even when the blocks fit exactly: 32
  // keys in blocks of 16 get a third pass that feeds nothing and only settles.
  for (std::size_t at = 0; at <= keys_typed.size(); at += block) {
    std::vector<console::Key> keys;
    if (at < keys_typed.size()) decoder.Feed(keys_typed.substr(at, block), keys);
    if (pauses || at + block > keys_typed.size()) decoder.Settle(keys);
    if (decoder.EscapePending() && (pauses || at + block > keys_typed.size())) return "an Esc left waiting";
    for (const console::Key& key : keys) {
      switch (key.kind) {
        case console::Key::Kind::kCharacter:
          if (key.character < 32) return "a control byte decoded as a character";
          if (model.size() < 126) model.push_back(static_cast<char>(key.character));
          break;
        case console::Key::Kind::kBackspace:
          if (!model.empty()) model.pop_back();
          break;
        case console::Key::Kind::kEscape:
          model.clear();
          break;
        case console::Key::Kind::kEnter:
          expected.push_back(model + "\r\n");
          model.clear();
          break;
        case console::Key::Kind::kIgnored:
          break;
      }
      const console::EditEffect e = editor.Apply(key);
      // An effect erases first and echoes after. This check must precede the subtraction below,
      // which would otherwise wrap around.
      if (e.erased > screen_line.size()) return "erased more than the screen shows";
      screen_line.erase(screen_line.size() - e.erased);
      if (e.delivered) {
        if (e.echo != "\r\n") return "Enter not echoed as CR LF";
        std::string line = editor.TakeLine();
        if (line != screen_line + "\r\n") return "delivered line differs from the screen";
        delivered.push_back(std::move(line));
        screen_line.clear();
      } else {
        screen_line += e.echo;
      }
      if (editor.Line().size() > 126) return "line longer than 126 characters";
      if (editor.Line() != screen_line) return "screen and line differ";
    }
  }
  if (delivered != expected) return "delivered lines differ from the keys";
  if (delivered.size() != enters_typed) return "an Enter swallowed or made up";
  return {};
}

std::string CheckRaster(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return {};
  const int aspect = (data[0] & 1) != 0 ? drawing::kSquareAspect : 1 + (data[0] >> 1) * 97;
  const bool near = (data[1] & 1) != 0;
  // Near the screen: coordinates within this margin around it.
  constexpr int kMargin = 700;
  drawing::Raster screen(aspect);
  drawing::Raster wide(aspect, drawing::Raster::kWidth + 2 * kMargin + 1, drawing::Raster::kHeight + 2 * kMargin + 1,
                       -kMargin, -kMargin);
  std::size_t at = 2;
  // Two bytes, low one first: 0x2C 0x01 is 300. Past the end the value is 0, so a figure cut short
  // is completed with zeros.
  auto next = [&]() -> std::int64_t {
    std::uint16_t v = 0;
    if (at + 1 < size) v = static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
    at += 2;
    return v;
  };
  auto coordinate = [&](bool vertical) {
    const std::int64_t v = next();
    if (!near) return console::LowWord(v);
    // Near coordinates reach 350 beyond the edges: 300 becomes -50. With radii below 175, circles
    // stay within the margin of 700 sideways.
    const int span = (vertical ? drawing::Raster::kHeight : drawing::Raster::kWidth) + 2 * (kMargin / 2);
    return static_cast<console::Integer>(v % span - kMargin / 2);
  };
  while (at < size) {
    const std::uint8_t op = data[at++] % 4;
    const console::Integer x1 = coordinate(false), y1 = coordinate(true);
    if (op == 0) {
      // Both surfaces get the same calls, pen moves included, since DrawTo is given only an end
      // point.
      screen.MovePen(x1, y1);
      wide.MovePen(x1, y1);
    } else if (op == 1) {
      screen.DrawTo(x1, y1);
      wide.DrawTo(x1, y1);
    } else if (op == 2) {
      const console::Integer x2 = coordinate(false), y2 = coordinate(true);
      screen.DrawSegment(x1, y1, x2, y2);
      wide.DrawSegment(x1, y1, x2, y2);
    } else {
      const std::int64_t r = next();
      const auto radius = static_cast<std::uint16_t>(near ? r % (kMargin / 4) : r);
      screen.DrawCircle(x1, y1, radius);
      wide.DrawCircle(x1, y1, radius);
    }
  }
  // Other figures may leave the wide surface too, so their pixels are not compared and the run
  // only has to finish.
  if (!near) return {};
  for (int y = 0; y < drawing::Raster::kHeight; ++y) {
    for (int x = 0; x < drawing::Raster::kWidth; ++x) {
      if (screen.ColourAt(x, y) != wide.ColourAt(x, y)) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs from the wide surface";
      }
    }
  }
  return {};
}

}  // namespace fuzz
