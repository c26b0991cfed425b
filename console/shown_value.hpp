// A value from outside (the environment) quoted in a one-line message: what
// could move the message off its line or change how the terminal shows it
// is written as an escape. Control bytes and bytes that are no part of valid
// UTF-8 become \xNN; the C1 controls and the bidirectional controls (the
// marks and the embeddings, overrides and isolates, which reorder the text
// shown after them) become \uNNNN.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace console {

namespace detail {

// The length of the valid UTF-8 sequence at the start of `text` and its code
// point, or 0 when the first byte starts none (overlong forms, surrogates
// and code points past U+10FFFF are not valid).
inline std::size_t Utf8Sequence(std::string_view text, char32_t& code_point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code_point = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code_point = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code_point = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    code_point = (code_point << 6) | (byte(i) & 0x3Fu);
  }
  if (code_point < least || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return 0;
  return length;
}

inline bool ShownEscaped(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace detail

inline std::string ShownValue(std::string_view value) {
  std::string shown;
  while (!value.empty()) {
    char32_t c = 0;
    const std::size_t length = detail::Utf8Sequence(value, c);
    char escape[12];
    if (length == 0 || c < 32 || c == 127) {
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(value[0])));
      shown += escape;
      value.remove_prefix(1);
    } else if (detail::ShownEscaped(c)) {
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      shown += escape;
      value.remove_prefix(length);
    } else {
      shown.append(value.substr(0, length));
      value.remove_prefix(length);
    }
  }
  return shown;
}

}  // namespace console
