/*
 * Reads a whole token as a signed 32-bit value, in decimal or in hex after a dollar sign, and
 * gives nothing on an empty digit part, a stray character or a value out of range. Both forms
 * accumulate in 64 bits and test after each digit, so the sum cannot overflow however long the
 * token is.
 */
#include "console/number.hpp"

namespace console {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> ParseNumberToken(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  if (!token.empty() && token.front() == '$') {
    token.remove_prefix(1);
    if (token.empty()) return std::nullopt;
    std::uint64_t bits = 0;
    for (const char c : token) {
      const int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      bits = bits * 16 + static_cast<std::uint64_t>(d);
      if (bits > 0xFFFFFFFFu) return std::nullopt;
    }
    auto value = static_cast<std::uint32_t>(bits);
    // Negation modulo 2^32: -$1 becomes 0xFFFFFFFF, which is -1.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
  }
  if (token.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (const char c : token) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    // One more than the positive limit passes here, since -2147483648 needs it; the sign is
    // checked after the loop.
    if (magnitude > 2147483648u) return std::nullopt;
  }
  if (!negative && magnitude > 2147483647u) return std::nullopt;
  const auto bits = static_cast<std::uint32_t>(magnitude);
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

}  // namespace console
