// A minimal PNG writer for the README pictures: a one-bit grey image (white
// lines on black), its pixel rows held in stored deflate blocks, so no
// compression library is needed.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace pictures {

// Encode packs the pixels into rows, wraps them in a zlib stream and frames that as PNG chunks in
// memory; Save then writes the finished bytes to disk. The only state kept between calls is the
// CRC table, built on first use.
class PngWriter {
 public:
  // `lit(x, y)` tells whether the pixel at (x, y) is lit.
  template <typename Lit>
  static std::vector<std::uint8_t> Encode(int width, int height, Lit lit) {
    // Rounds up to whole bytes: a width of 10 gives (10 + 7) / 8 = 2, with the last six bits left
    // zero as padding.
    const std::size_t row_bytes = (static_cast<std::size_t>(width) + 7) / 8;
    std::vector<std::uint8_t> raw;
    raw.reserve((row_bytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      raw.push_back(0);  // filter: none
      for (std::size_t b = 0; b < row_bytes; ++b) {
        std::uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int x = static_cast<int>(b * 8) + bit;
          // The leftmost pixel takes the highest bit: x = 0 sets 0x80, x = 7 sets 0x01. The width
          // test comes first so that lit is not called for padding columns.
          if (x < width && lit(x, y)) byte = static_cast<std::uint8_t>(byte | (0x80u >> bit));
        }
        raw.push_back(byte);
      }
    }

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {1, 0, 0, 0, 0});  // bit depth 1, grey, deflate, no filter, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", Stored(raw));
    Chunk(png, "IEND", {});
    return png;
  }

  static bool Save(const std::string& path, const std::vector<std::uint8_t>& png) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // If the open failed, the write does nothing and this yields false.
    return static_cast<bool>(out);
  }

 private:
  // Most significant byte first, as PNG requires.
  static void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
  }

  static std::uint32_t Crc(const std::vector<std::uint8_t>& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
      std::array<std::uint32_t, 256> t{};
      for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
      }
      return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
  }

  static void Chunk(std::vector<std::uint8_t>& png, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    // The CRC covers type and data but not the length. Taking four characters drops the literal's
    // terminating zero.
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    Put32(png, Crc(typed));
  }

  // A zlib stream of stored (uncompressed) deflate blocks.
  static std::vector<std::uint8_t> Stored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    // A stored block's length field has 16 bits, so 70000 bytes become blocks of 65535 and 4465,
    // only the second flagged as last. Testing at the end gives empty input its one final block.
    do {
      const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
      const bool last = at + n == raw.size();
      z.push_back(last ? 1 : 0);
      const auto len = static_cast<std::uint16_t>(n);
      const auto nlen = static_cast<std::uint16_t>(~len);
      z.insert(z.end(), {static_cast<std::uint8_t>(len & 0xFFu), static_cast<std::uint8_t>(len >> 8),
                         static_cast<std::uint8_t>(nlen & 0xFFu), static_cast<std::uint8_t>(nlen >> 8)});
      z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + n));
      at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, stored high byte first, unlike the block lengths. A
    // single byte 5 gives a = 6, b = 6, hence 0x00060006.
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
      a = (a + byte) % 65521u;
      b = (b + a) % 65521u;
    }
    Put32(z, (b << 16) | a);
    return z;
  }
};

}  // namespace pictures
