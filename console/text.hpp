// Texts in code page 866.
//
// The programs hold their texts as code page 866 bytes, one byte a letter.
// The literal suffix _cp866 turns a UTF-8 source literal into those bytes at
// compile time, so a program writes
//     WriteText("Введите целое число: "_cp866);
// and a letter with no place in the code page does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// The Unicode code point of each code page 866 byte from 128 to 255.
inline constexpr std::array<char32_t, 128> kCp866Upper = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// The code page 866 byte of a code point, or -1 when it has none.
constexpr int Cp866FromCodePoint(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (std::size_t i = 0; i < kCp866Upper.size(); ++i) {
    if (kCp866Upper[i] == c) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// The UTF-8 form of one code page 866 byte; returns its length (1 to 3).
constexpr std::size_t Cp866ToUtf8(unsigned char byte, char* out) {
  if (byte < 0x80) {
    out[0] = static_cast<char>(byte);
    return 1;
  }
  const char32_t c = kCp866Upper[byte - 0x80u];
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (c >> 12));
  out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (c & 0x3F));
  return 3;
}

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {  // NOLINT: implicit by design
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

// Decodes the literal; sets `ok` false on malformed UTF-8 or an unmapped letter.
template <std::size_t N>
constexpr std::size_t EncodeCp866(const Utf8Literal<N>& lit, char* out, bool& ok) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < N;) {
    const auto b = static_cast<unsigned char>(lit.bytes[i]);
    char32_t c = 0;
    std::size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1Fu;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0Fu;
      len = 3;
    } else {
      ok = false;
      return n;
    }
    for (std::size_t k = 1; k < len; ++k) {
      if (i + k + 1 >= N) {
        ok = false;
        return n;
      }
      c = (c << 6) | (static_cast<unsigned char>(lit.bytes[i + k]) & 0x3Fu);
    }
    const int code = Cp866FromCodePoint(c);
    if (code < 0) {
      ok = false;
      return n;
    }
    if (out != nullptr) out[n] = static_cast<char>(code);
    ++n;
    i += len;
  }
  return n;
}

template <Utf8Literal L>
struct Cp866Storage {
  static constexpr std::size_t Size() {
    bool ok = true;
    return EncodeCp866(L, nullptr, ok);
  }
  static constexpr bool Valid() {
    bool ok = true;
    EncodeCp866(L, nullptr, ok);
    return ok;
  }
  static_assert(Valid(), "text has a letter outside code page 866");
  static constexpr std::array<char, Size() + 1> kBytes = [] {
    std::array<char, Size() + 1> a{};
    bool ok = true;
    EncodeCp866(L, a.data(), ok);
    return a;
  }();
};

}  // namespace detail

inline namespace literals {
template <detail::Utf8Literal L>
constexpr std::string_view operator""_cp866() {
  using S = detail::Cp866Storage<L>;
  return std::string_view(S::kBytes.data(), S::Size());
}
}  // namespace literals

}  // namespace console
